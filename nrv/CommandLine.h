#pragma once
#include <QString>
#include <QStringList>

namespace nrv
{

// What the viewer's command line asks for.
struct CommandLine {
    QString file;                  // the first argument naming an existing file (any extension)
    bool serviceMode = false;      // "/Jgoblin": the extended page and the erase box
    bool extendedPage = false;     // "/ext"
    bool fileButton = false;       // "/d": the hidden "write to file" button
    bool skipVersionCheck = false; // "/try"
    bool altSkin = false;          // "/alt"
};

// Arguments (without the program) are split into files and switches: an argument that names an existing
// file is that file and is never searched for switches (a path may well contain "/d"); the others are
// joined without separator and each switch is a case-sensitive substring of that text.
CommandLine ParseCommandLine(const QStringList& args);

} // namespace nrv
