#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No };

// Every prompt the programs show goes through this service, so that tests can answer them.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                                 MsgIcon icon) = 0;
    // Returns false when cancelled; value is the initial text and, on OK, the entered one.
    virtual bool inputQuery(const QString& title, const QString& prompt, QString& value,
                            bool passwordEcho) = 0;
    // Return the chosen path, or an empty text when cancelled.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& dir) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& dir,
                                 const QString& proposedName) = 0;
    virtual void showException(const QString& text) = 0;
};

// The installed service (the Qt one unless a test installed another).
DialogService& dialogs();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setDialogs(DialogService* service);

// Shortcuts with the names the handlers use.
void ShowMessage(const QString& text);
MsgResult MessageBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon);
bool InputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho = false);

// A file-dialog filter as Qt's dialogs read it. A filter may be given as pairs separated by "|", a
// description and then its patterns separated by ";" ("ZRT Data|*.wcf", "Data|*.a;*.b|All|*.*"): that is
// how the configuration-file dialog's filter is fixed, and the dialogs' callers and the scripted dialogs of
// the tests see the text as written. Qt would show it as one entry that matches no file, so it becomes
// "ZRT Data (*.wcf)" or "Data (*.a *.b);;All (*.*)". A filter without "|" is Qt's own and is returned as
// it is.
QString QtFileFilter(const QString& filter);

// Qt implementation: modal boxes over the active window.
class QtDialogs : public DialogService {
public:
    void showMessage(const QString& text) override;
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    bool inputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho) override;
    QString openFileName(const QString& title, const QString& filter, const QString& dir) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& dir,
                         const QString& proposedName) override;
    void showException(const QString& text) override;
};

} // namespace platform
