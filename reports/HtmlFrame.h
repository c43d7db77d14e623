#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "reports/ReportSource.h"

namespace reports
{

// A document: one entry per line, no entry holding a line break.
using Lines = QStringList;

// Constant pieces the writers begin their lines with.
namespace html
{
inline const QString H1Open = QStringLiteral("<H1 align=\"center\">");
inline const QString H1Close = QStringLiteral("</H1>");
inline const QString H2Open = QStringLiteral("<H2 align=\"left\"><U>");
// The closing tags stand in this order in every document.
inline const QString H2Close = QStringLiteral("</H2></U>");
inline const QString ParaLeft = QStringLiteral("<P align=\"left\">");
inline const QString TablePlain =
    QStringLiteral("<TABLE style=\"font-size: 12pt; margin-top: 5\" cellpadding=\"0\" cellspacing=\"0\" "
                   "width=\"100%\" id=\"AutoNumber1\">");
inline const QString TableGrid = QStringLiteral(
    "<TABLE border=\"1\" bordercolor=\"#111111\" style=\"font-size: 11pt; margin-top: 5\" cellpadding=\"0\" "
    "cellspacing=\"0\" width=\"100%\" id=\"AutoNumber1\">");
inline const QString Th2 = QStringLiteral("<TH width=\"2%\" align=\"center\">");
inline const QString Th17 = QStringLiteral("<TH width=\"17%\" align=\"center\">");
inline const QString Th7 = QStringLiteral("<TH width=\"7%\" align=\"center\">");
inline const QString Th18 = QStringLiteral("<TH width=\"18%\" align=\"center\">");
inline const QString Th12 = QStringLiteral("<TH width=\"12%\" align=\"center\">");
// The row-number cell has no blank of its own; the value cells end with one so that an empty value
// still shows its cell.
inline const QString Td2 = QStringLiteral("<TD width=\"2%\" align=\"center\">");
inline const QString Td17 = QStringLiteral("<TD width=\"17%\" align=\"center\">&nbsp;");
inline const QString Td8 = QStringLiteral("<TD width=\"8%\" align=\"center\">&nbsp;");
inline const QString Td18 = QStringLiteral("<TD width=\"18%\" align=\"center\">&nbsp;");
inline const QString Td12 = QStringLiteral("<TD width=\"12%\" align=\"center\">&nbsp;");
} // namespace html

// "&", "<", ">" and the double quote as character references ("&" first); nothing else changes.
QString Escaped(const QString& text);
// A text from the window as it goes into a line: CR and LF become blanks (a line holds no break),
// characters Windows-1251 lacks become "?", then Escaped.
QString DocumentText(const QString& text);
// The current text of a field's control, treated as DocumentText.
QString ControlText(const ReportSource& source, Field field);
// A run of n underscores, the blank for a hand entry.
QString Blank(int n);

// The title a program has when it sets none: its file name without folder, cut before the first ".",
// every character after the first in lower case ("MY.PROG.EXE" -> "My").
QString ApplicationTitle(const QString& programFileName);

// The nine head lines and the two foot lines of every document.
void WriteHead(Lines& lines, const QString& title, const QString& applicationTitle);
void WriteFoot(Lines& lines);

// Writes a whole document: the head, the body, the foot. A failure ends the document where it
// happened: its message is shown in the application's error box and the lines written so far stay,
// without the foot.
void WriteDocument(Lines& lines, const ReportSource& source, const QString& title,
                   const std::function<void()>& body);

// The bytes of the document file: Windows-1251, no byte-order mark, every line ended by CR LF.
QByteArray EncodeDocument(const Lines& lines);

} // namespace reports
