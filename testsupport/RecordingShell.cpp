/*
 * Logs open and beep requests in place of the desktop and can report a set failure later.
 */
#include "testsupport/RecordingShell.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform
{

RecordingShell::RecordingShell() : previous_(&shell())
{
    setShell(this);
}
RecordingShell::~RecordingShell()
{
    setShell(previous_);
}

void RecordingShell::openDocument(const QString& path, QObject* context, OpenFailed failed)
{
    opened << path;
    if (failure.isEmpty() || !failed)
        return;
    // The reason is copied now, so a later change of `failure` does not alter this report.
    QTimer::singleShot(0, context ? context : qApp, [failed, reason = failure] { failed(reason); });
}

void RecordingShell::beep()
{
    ++beeps;
}

} // namespace platform
