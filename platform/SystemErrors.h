#pragma once
#include <QString>

class QFileDevice;
class QLoggingCategory;

namespace platform
{

// The failure texts of the operating system and of Qt that reach the user in English (strerror under
// the C locale, the shell's own words), as a Russian desktop words them: the common cases (input/output
// error, access refused, not found, no space, a device gone) are put into Russian wherever they stand in
// the text; a text with none of them is returned as it is.
QString RussianSystemText(const QString& systemText);

// The same; the system's own text is kept in the log category of the place that failed, `what` saying
// what it was doing.
QString RussianSystemText(const QLoggingCategory& category, const QString& what, const QString& systemText);

// The failure of a file as the user reads it; the file's name and the system's text go to `category`.
QString FileErrorText(const QLoggingCategory& category, const QFileDevice& file);

} // namespace platform
