#pragma once
#include <QStringList>

#include "platform/Shell.h"

namespace platform
{

// Records every request and, while `failure` is not empty, reports it from the event loop as the desktop
// would; installs itself for its lifetime and restores the service it replaced.
class RecordingShell : public ShellService
{
public:
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    void openDocument(const QString& path, QObject* context, OpenFailed failed) override;
    void beep() override;

    QStringList opened;
    int beeps = 0;
    QString failure;

private:
    ShellService* previous_;
};

} // namespace platform
