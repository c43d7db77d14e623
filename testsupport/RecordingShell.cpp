#include "testsupport/RecordingShell.h"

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

bool RecordingShell::openDocument(const QString& path)
{
    opened << path;
    return result;
}

void RecordingShell::beep()
{
    ++beeps;
}

} // namespace platform
