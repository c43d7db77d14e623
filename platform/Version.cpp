/*
 * Holds one version block for the whole process, replaced or cleared as a unit; the text getters
 * return copies from it.
 */
#include "platform/Version.h"

namespace platform
{

namespace
{

VersionInfo current;
// Kept apart from the texts, so a block registered with empty texts still counts as present.
bool present = false;

} // namespace

void SetVersionInfo(const VersionInfo& info)
{
    current = info;
    present = true;
}

void ClearVersionInfo()
{
    current = VersionInfo();
    present = false;
}

bool HasVersionInfo()
{
    return present;
}
const VersionInfo& GetVersionInfo()
{
    return current;
}

QString FileVersion()
{
    return current.fileVersion;
}
QString FileDescription()
{
    return current.description;
}
QString Comments()
{
    return current.comment;
}
QString CompanyName()
{
    return current.company;
}
QString ProductName()
{
    return current.productName;
}
QString ProductVersion()
{
    return current.productVersion;
}

} // namespace platform
