#pragma once
#include <QChar>
#include <QDate>
#include <QString>
#include <stdexcept>

namespace platform
{

// The conversion error of StrToFloat / StrToInt: the text is not a number of the region.
class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Regional settings: follow QLocale's default unless a test overrides them.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);      // QChar() restores the locale's
QString ShortDateFormat();                      // QDate format text, "dd.MM.yyyy" in Russia
void SetShortDateFormat(const QString& format); // empty restores the locale's
QString DateToStr(const QDate& date);           // the short date text
// Thousands separator of "#,##0" patterns (a no-break space in Russia); useLocale restores the locale's.
QChar ThousandSeparator();
void SetThousandSeparator(QChar separator, bool useLocale = false);

// FormatFloat with the programs' number patterns: "0", "0.0", "0.00", "0.0###", "#,##0.00", "0.000E+00";
// rounding half away from zero; the decimal separator of the region. Up to three sections
// "positive;negative;zero"; text outside the digit placeholders (or quoted) is copied.
QString FormatFloat(const QString& pattern, double value);
// FloatToStr: general format with 15 significant digits, no trailing zeros, region separator.
QString FloatToStr(double value);
// StrToFloat: leading and trailing blanks allowed; only the region's separator is a separator.
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);
int StrToInt(const QString& text); // decimal or "$"-hex; ConvertError otherwise
bool TryStrToInt(const QString& text, int& value);

// Key filter of the numeric edits: "." and "," become the decimal separator, digits and control
// characters pass, "-" passes when allowed; any other key is dropped (returns a null QChar).
QChar FilterNumericKey(QChar key, bool allowMinus = false);

} // namespace platform
