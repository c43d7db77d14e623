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

} // namespace reports
