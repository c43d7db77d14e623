#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/Dialogs.h"

// What every fuzz target shares: the application object, prompts that answer themselves, a private
// scratch folder, and the check that stops a run on a broken promise.
namespace fuzzing
{

// Creates the application object once (the offscreen platform, Russian formats).
void StartApplication();

// A folder of this process for the files a target writes; removed at exit.
QString ScratchDir();

// Stops the run with a report when a promise of the code under test does not hold.
[[noreturn]] void Broken(const char* what, const QString& detail = QString());
inline void Expect(bool promise, const char* what, const QString& detail = QString())
{
    if (!promise)
        Broken(what, detail);
}

// Every prompt is answered at once: Cancel, No, an empty path; messages are counted.
class SilentDialogs : public platform::DialogService
{
public:
    int shown = 0;
    void showMessage(const QString&) override { ++shown; }
    platform::MsgResult messageBox(const QString&, const QString&, platform::MsgButtons,
                                   platform::MsgIcon) override
    {
        ++shown;
        return platform::MsgResult::Cancel;
    }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void showException(const QString&) override { ++shown; }
};

} // namespace fuzzing
