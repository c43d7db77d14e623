#pragma once
#include <QString>

#include "reports/HtmlFrame.h"
#include "reports/ReportSource.h"

namespace reports
{

// The inspection documents. Each appends one whole document to lines: the head with the title, its
// title block and sections, the foot. maxRows limits the list positions the cycle tables look at. A
// failure ends the document where it happened, with its message shown (WriteDocument).

// The check of the parameter recorder after manufacture, installation, repair or adjustment and in
// service, with blanks for the values found in fact.
void WriteProtocol1(const ReportSource& source, Lines& lines, const QString& title, int maxRows);
// How efficiently the crane is used in service.
void WriteProtocol2(const ReportSource& source, Lines& lines, const QString& title, int maxRows);
// For the conclusion of an industrial-safety expert examination of the crane.
void WriteProtocol3(const ReportSource& source, Lines& lines, const QString& title, int maxRows);
// For the investigation of a crane accident, with blanks for its time, place and nature.
void WriteProtocol4(const ReportSource& source, Lines& lines, const QString& title, int maxRows);
// The report on the crane's work over a chosen period, from the period page's controls.
void WriteProtocol5(const ReportSource& source, Lines& lines, const QString& title, int maxRows);
// The working sheet of the recorder check: identification, the check plan with a table of maxRows blank
// rows (never more than kMaxJournalRows), conditions and specialist.
void WriteJournal(const ReportSource& source, Lines& lines, const QString& title, int maxRows);

// The cycle ring's slots: the journal never has more rows than a recorder can hold cycles.
constexpr int kMaxJournalRows = 2909;

} // namespace reports
