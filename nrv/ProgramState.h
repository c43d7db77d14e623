#pragma once
#include <QString>

#include "nrv/Classification.h"
#include "records/RecorderImage.h"

namespace nrv
{

// What the viewer knows beyond the shown recorder: set from the command line, the settings and the
// engineer's choices while the program runs. The program object owns it; a new one starts afresh.
struct ProgramState {
    QString portName;                                    // the chosen serial port
    QString tempFolder;                                  // the user's temporary folder
    QString startupFile;                                 // a data file named on the command line
    QString fallbackOperator = QStringLiteral("Мастер"); // operator of the hidden identification shortcut
    bool skipVersionCheck = false;                       // "/try"
};

// The recorder the viewer shows: its image, whether the image was accepted, and how the crane classifies.
struct RecorderDocument {
    records::TRecorderImage image;
    bool loaded = false; // the image passed the data-version test
    ClassificationResults classification;
    int sensorCount = 0;
    double periodStartDate = 0; // days since 30.12.1899
    // The shown recorder was read through the reader in this run (not opened from a data file).
    bool fromReader = false;
};

} // namespace nrv
