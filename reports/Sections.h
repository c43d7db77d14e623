#pragma once
#include <QString>

#include "reports/HtmlFrame.h"
#include "reports/ReportSource.h"

namespace reports
{

// The numbered sections the documents are made of. Each appends its lines; the number ("1" to "7") is
// written before the heading and before each numbered item ("4" gives the items 4.1. ...) unchanged.
// None handles a failure: a failure ends the whole document.

// Crane passport: type, maker, serial, year, owner, capacity, group, commissioning, service life.
void WriteCraneIdentSection(const ReportSource& source, const QString& number, Lines& lines);
// Recorder passport and the normalisation table of mode 1 (its rows only when mode 1 is configured).
void WriteRecorderIdentSection(const ReportSource& source, const QString& number, Lines& lines);
// One row of the normalisation table from an item of the normalisation list.
void WriteCalibrationRow(const ListRow& item, Lines& lines);

// Long-term storage: seven counters, the cycles by load and, when mechanism control is on, the
// mechanism hours by load.
void WriteLongTermSection(const ReportSource& source, const QString& number, Lines& lines);
void WriteLoadDistributionTable(const ReportSource& source, Lines& lines);
void WriteMechanismTimeTable(const ReportSource& source, Lines& lines);

// The crane's classification as the viewer computed it.
void WriteIsoSection(const ReportSource& source, const QString& number, Lines& lines);

// The last work cycles and limiter trips, each table looking at no more than maxRows list positions.
void WriteOperativeSection(const ReportSource& source, const QString& number, Lines& lines, int maxRows);
// The same with the load split into a registered column and a blank actual one, for the recorder check.
void WriteOperativeSectionRegisteredActual(const ReportSource& source, const QString& number, Lines& lines,
                                           int maxRows);
void WriteStopTable(const ReportSource& source, Lines& lines, int maxRows);

// Conditions of the check, the specialist who processed the data, the conclusion with its signatures.
void WriteConditionsSection(const QString& number, Lines& lines);
void WriteSpecialistSection(const ReportSource& source, const QString& number, Lines& lines);
// The specialist's lines without heading or paragraph: name, employer, certificate, validity, signature.
void WriteSpecialistLines(const ReportSource& source, Lines& lines);
void WriteConclusionSection(Lines& lines);

// Image offsets of the two bits the sections read.
constexpr std::size_t kMode1FlagsOffset = 277;     // mode 1, byte 21: bit 7 mode configured
constexpr std::size_t kMechanismControlOffset = 1283; // global settings, byte 3: bit 0 mechanism control

} // namespace reports
