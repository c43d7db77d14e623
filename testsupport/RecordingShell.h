#pragma once
#include <QStringList>

#include "platform/Shell.h"

namespace platform
{

// Records every request and answers with `result`; installs itself for its lifetime and restores the
// service it replaced.
class RecordingShell : public ShellService
{
public:
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    bool openDocument(const QString& path) override;
    void beep() override;

    QStringList opened;
    int beeps = 0;
    bool result = true;

private:
    ShellService* previous_;
};

} // namespace platform
