#pragma once
#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

namespace nrv
{

class ViewerWindow;

// Settings of a common file dialog, handed to platform::dialogs() by the pages that use it.
struct FileDialogSettings {
    QString title;
    QString filter;
    QString defaultExt;
};

// The program's actions, bound to the main window's tool buttons.
class ViewerActions : public QObject
{
    Q_OBJECT
public:
    explicit ViewerActions(ViewerWindow* main, QObject* parent = nullptr);
    ~ViewerActions() override;

    QList<QAction*> ActionList1;
    QAction* GetFromCopyr = nullptr;
    QAction* GetFromFile = nullptr;
    QAction* SaveData = nullptr;
    QAction* OpenPrev = nullptr;
    QAction* PkrSave = nullptr;
    QAction* Help = nullptr;
    QAction* ShutDown = nullptr;

    // The chart pictures of the statistics and operative pages.
    const FileDialogSettings SavePictureDialog1{QStringLiteral("Сохранение графика"),
                                                 QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp")};

    void GetFromCopyrExecute();
    void GetFromFileExecute();
    void SaveDataExecute();
    void OpenPrevExecute();
    void PkrSaveExecute();
    void HelpExecute();
    void ShutDownExecute();

private:
    QAction* action(const char* name, const QString& caption, const QString& hint, int helpContext,
                    void (ViewerActions::*handler)());
    ViewerWindow* main_;
};

extern ViewerActions* viewerActions;

} // namespace nrv
