#pragma once
#include <QString>

namespace platform
{

// The program's version block: texts each program's main() registers from its build definitions.
// An empty text stands for a text the block does not carry.
struct VersionInfo {
    QString fileVersion;    // "0.0.0.41"
    QString description;    // FileDescription
    QString comment;        // Comments
    QString company;        // CompanyName
    QString productName;    // ProductName
    QString productVersion; // ProductVersion
};

void SetVersionInfo(const VersionInfo& info);
void ClearVersionInfo(); // as if the executable had no version block
bool HasVersionInfo();
const VersionInfo& GetVersionInfo();

QString FileVersion();
QString FileDescription();
QString Comments();
QString CompanyName();
QString ProductName();
QString ProductVersion();

} // namespace platform
