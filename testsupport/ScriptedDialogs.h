#pragma once
#include <QList>
#include <functional>

#include "platform/Dialogs.h"

namespace platform {

// Answers the programs' prompts from a queue, for tests. Every dialog is recorded. A dialog of another
// kind than the next queued answer, or one with no answer queued, is reported through the failure
// handler (tests make it fail the test) and answered with Cancel / No / an empty path.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Message, Box, Input, OpenFile, SaveFile, Exception };

    struct Record {
        Kind kind;
        QString title;
        QString text;     // message text, prompt, filter
        QString initial;  // input dialogs: the text the dialog started with
        bool passwordEcho = false;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;  // restores the previous service

    // Queue the answers in the order the dialogs will appear.
    ScriptedDialogs& expectMessage(const QString& text = {});  // empty: any text
    ScriptedDialogs& answerBox(MsgResult result);
    ScriptedDialogs& answerInput(const QString& value);         // OK with that value
    ScriptedDialogs& cancelInput();
    ScriptedDialogs& answerOpenFile(const QString& path);       // empty: cancelled
    ScriptedDialogs& answerSaveFile(const QString& path);
    ScriptedDialogs& expectException();

    const QList<Record>& records() const { return records_; }
    QStringList messages() const;  // texts of the message and exception boxes shown so far
    int pending() const { return static_cast<int>(queue_.size()); }

    void setFailureHandler(std::function<void(const QString&)> handler) { onFailure_ = std::move(handler); }

    void showMessage(const QString& text) override;
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    bool inputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho) override;
    QString openFileName(const QString& title, const QString& filter, const QString& dir) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& dir,
                         const QString& proposedName) override;
    void showException(const QString& text) override;

private:
    struct Answer {
        Kind kind;
        QString text;
        MsgResult result = MsgResult::Ok;
        bool ok = true;
    };
    bool take(Kind kind, const Record& record, Answer& out);

    DialogService* previous_ = nullptr;
    QList<Answer> queue_;
    QList<Record> records_;
    std::function<void(const QString&)> onFailure_;
};

} // namespace platform
