/*
 * Turns numbers and dates into text, and text back into numbers, with the locale's separators and
 * date format or the overrides held in the globals below. For output a double becomes a Decimal of
 * at most 15 digits, RoundDigits cuts it to the places shown, and the text is put together digit
 * by digit. FormatFloat picks a pattern section by the value's sign and hands it to
 * FormatMagnitude, or falls back on FloatToStr. Separators are looked up during each conversion,
 * so a changed override applies from the next one. The Try functions write their result only on
 * success.
 */
#include "platform/Regional.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform
{

namespace
{

// Null means that nothing is overridden and DecimalSeparator asks the locale.
QChar overriddenSeparator;
QChar overriddenThousands;
// A flag of its own is needed because a null overriddenThousands is a valid override: it turns
// grouping off.
bool thousandsOverridden = false;
QString overriddenDateFormat;

// A finite non-negative double as decimal digits: value = 0.d1d2d3... * 10^pointPos.
struct Decimal {
    QString digits; // no leading zeros; empty for zero
    // Zero or negative for values below 0.1 or so close under 1: 0.5 is "5" with pointPos 0, 0.05
    // is "5" with pointPos -1.
    int pointPos = 0;
};

// Digits of |value| to `significant` places, rounded by the C library (to nearest).
Decimal ToDecimal(double value, int significant)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0.0)
        return d;
    char buf[64];
    // The precision of %e counts the digits after the point, hence one less than significant.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    // buf: "d.ddddde[+-]xx"
    QString mantissa;
    const char* p = buf;
    // Copying digits alone drops the point, whichever character the C locale uses for it.
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa += QLatin1Char(*p);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    d.digits = mantissa;
    // %e puts the point after the first digit and Decimal puts it before, hence the added one:
    // 497.65 prints with e+02 and gets pointPos 3.
    d.pointPos = exponent + 1;
    while (d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    return d;
}

// Numbers are shown from their decimal value, as the engineer reads it, not from their binary one: the
// value is first taken to 15 significant digits, and the half-away-from-zero rounding to the digits shown
// works on those. 29 859 / 60 (497.6499999999999773 in binary) thus shows 497,7 with one decimal.
constexpr int kFormatDigits = 15;

// Keeps `keep` leading digits, rounding half away from zero (the magnitude is rounded up on a 5).
void RoundDigits(Decimal& d, int keep)
{
    // Nothing to cut. Zero with keep 0 also leaves here, before d.digits[keep] could read past the
    // end.
    if (keep >= d.digits.size())
        return;
    // The value is less than a tenth of the last place shown, so it rounds to zero: 0.004 with one
    // decimal has pointPos -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep].toLatin1() >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == QLatin1Char('9')) {
            d.digits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0) {
            d.digits[i] = QChar(d.digits[i].unicode() + 1);
        } else {
            // All kept digits were 9, or none was kept, so the carry opens a new place in front.
            // 9.96 to one decimal keeps 99, which turns into 00 and then 100 with pointPos 2, read
            // as 10.0; 0.6 to no decimals becomes 1.
            d.digits.prepend(QLatin1Char('1'));
            ++d.pointPos;
        }
    }
    while (d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    // Empty digits are the mark by which FormatMagnitude recognises a value that rounded to zero.
    if (d.digits.isEmpty())
        d.pointPos = 0;
}

// Digit at decimal position `pos` (1 = first digit after the leading "0.").
QChar DigitAt(const Decimal& d, int index)
{
    // The index counts from 0. Outside the stored digits it yields zeros, which restores stripped
    // trailing zeros and, for negative indexes, the zeros right after the point: 0.05 read from
    // index -1 gives 0, then 5.
    return (index >= 0 && index < d.digits.size()) ? d.digits[index] : QLatin1Char('0');
}

// One semicolon-separated part of a pattern, reduced to the literal text around the number and the
// counts that shape it. "#,##0.0#" gives 4 integer placeholders with 1 required, 2 fraction places
// with 1 required, and thousands set.
struct Section {
    QString prefix;
    QString suffix;
    int intPlaceholders = 0; // '0' and '#' before the point
    int intRequired = 0;     // '0' before the point
    int fracRequired = 0;    // up to the last '0' after the point
    int fracTotal = 0;       // every placeholder after the point
    bool thousands = false;
    bool scientific = false;
    bool expSignAlways = false;
    int expDigits = 0;
    bool hasPlaceholder = false;
};

// Scans in three states: before the number, where other text goes to prefix; inBody, where
// placeholders are counted; and bodyDone, where the rest goes to suffix. The first character that
// cannot belong to the number ends the body for good, so a later 0 or # is plain text.
Section ParseSection(const QString& text)
{
    Section s;
    bool inBody = false;
    bool afterPoint = false;
    bool bodyDone = false;
    int lastFracZero = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quotes are tested before the other cases so that a quoted 0, # or point stays literal.
        // Without a closing quote the literal runs to the end of the section.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            const QString literal = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (inBody || bodyDone ? s.suffix : s.prefix) += literal;
            if (inBody)
                bodyDone = true, inBody = false;
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (bodyDone) {
            s.suffix += c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            inBody = true;
            s.hasPlaceholder = true;
            if (afterPoint) {
                ++s.fracTotal;
                // The last 0 decides, so a # standing before it becomes required too: ".#0"
                // requires two places.
                if (c == QLatin1Char('0'))
                    lastFracZero = s.fracTotal;
            } else {
                ++s.intPlaceholders;
                if (c == QLatin1Char('0'))
                    ++s.intRequired;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            inBody = true;
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // The comma's place inside the integer part does not matter; it just switches on
            // grouping by three.
            if (inBody)
                s.thousands = true;
            else
                s.prefix += c;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && inBody && i + 1 < text.size() &&
                   (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.scientific = true;
            s.expSignAlways = text[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < text.size() && text[i] == QLatin1Char('0') && s.expDigits < 4) {
                ++s.expDigits;
                ++i;
            }
            // The inner loop stopped one past the last exponent zero, and the for loop will step
            // forward again.
            --i;
            inBody = false;
            bodyDone = true;
        } else if (inBody) {
            inBody = false;
            bodyDone = true;
            s.suffix += c;
        } else {
            s.prefix += c;
        }
    }
    s.fracRequired = lastFracZero;
    return s;
}

// A separator goes in wherever a multiple of three digits remains: in 1234567, before indexes 1
// and 4. Zeros padded on by the caller are grouped as well.
QString GroupThousands(const QString& digits)
{
    const QChar sep = ThousandSeparator();
    if (sep.isNull())
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// Reads every fraction place from firstIndex, then drops trailing zeros down to the required
// count: 1.5 with "0.0##" reads 500 and keeps 5.
QString FractionText(const Decimal& d, int firstIndex, const Section& s)
{
    QString frac;
    for (int i = 0; i < s.fracTotal; ++i)
        frac += DigitAt(d, firstIndex + i);
    while (frac.size() > s.fracRequired && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return frac;
}

// Formats a non-negative magnitude with one section; `isZero` reports whether the rounded text is zero.
QString FormatMagnitude(const Section& s, double magnitude, bool& isZero)
{
    Decimal d = ToDecimal(magnitude, kFormatDigits);
    QString body;
    if (s.scientific) {
        const int intDigits = std::max(1, s.intPlaceholders);
        // Rounding must precede the exponent, because a carry moves the point: 9.999 with
        // "0.00E+00" becomes digit 1 with pointPos 2, so the exponent is 1 and the text 1.00E+01
        // with a point as separator.
        RoundDigits(d, intDigits + s.fracTotal);
        isZero = d.digits.isEmpty();
        const int exponent = isZero ? 0 : d.pointPos - intDigits;
        QString intPart;
        for (int i = 0; i < intDigits; ++i)
            intPart += DigitAt(d, i);
        // Leading positions that are '#' stay blank when they hold a zero.
        int strip = 0;
        // Stored digits have no leading zeros, so only a zero value has anything to strip here,
        // and at least one digit is left.
        while (strip < intDigits - std::max(1, s.intRequired) && intPart[strip] == QLatin1Char('0'))
            ++strip;
        body = intPart.mid(strip);
        const QString frac = FractionText(d, intDigits, s);
        if (!frac.isEmpty())
            body += DecimalSeparator() + frac;
        QString expText = QString::number(std::abs(exponent));
        while (expText.size() < s.expDigits)
            expText.prepend(QLatin1Char('0'));
        body += QLatin1Char('E');
        if (exponent < 0)
            body += QLatin1Char('-');
        else if (s.expSignAlways)
            body += QLatin1Char('+');
        body += expText;
        return s.prefix + body + s.suffix;
    }

    // Keeps the integer digits plus the fraction places: 1234.56 with "0.0" keeps 5 of 123456,
    // giving 12346, shown as 1234.6.
    RoundDigits(d, d.pointPos + s.fracTotal);
    isZero = d.digits.isEmpty();
    QString intPart;
    // Below 1 this adds nothing; the leading zero comes from intRequired, so "#.0" shows 0.5
    // without one.
    for (int i = 0; i < d.pointPos; ++i)
        intPart += DigitAt(d, i);
    while (intPart.size() < s.intRequired)
        intPart.prepend(QLatin1Char('0'));
    if (s.thousands)
        intPart = GroupThousands(intPart);
    body = intPart;
    const QString frac = FractionText(d, d.pointPos, s);
    if (!frac.isEmpty())
        body += DecimalSeparator() + frac;
    return s.prefix + body + s.suffix;
}

QString NonFinite(double value)
{
    // NaN has to be tested first: its comparison with 0 is false, and it would come out as INF.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Blanks and control characters around a number are ignored.
QString TrimBlanks(const QString& text)
{
    int b = 0;
    int e = text.size();
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QChar DecimalSeparator()
{
    if (!overriddenSeparator.isNull())
        return overriddenSeparator;
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point[0];
}

void SetDecimalSeparator(QChar separator)
{
    overriddenSeparator = separator;
}

// A null result means that digits are not grouped.
QChar ThousandSeparator()
{
    if (thousandsOverridden)
        return overriddenThousands;
    const QString group = QLocale().groupSeparator();
    return group.isEmpty() ? QChar() : group[0];
}

void SetThousandSeparator(QChar separator, bool useLocale)
{
    // With useLocale set, the separator passed in is stored but has no effect.
    thousandsOverridden = !useLocale;
    overriddenThousands = separator;
}

QString ShortDateFormat()
{
    if (!overriddenDateFormat.isEmpty())
        return overriddenDateFormat;
    return QLocale().dateFormat(QLocale::ShortFormat);
}

void SetShortDateFormat(const QString& format)
{
    overriddenDateFormat = format;
}

QString DateToStr(const QDate& date)
{
    return date.toString(ShortDateFormat());
}

// The sections are positive, negative and zero, in that order. An empty or absent negative section
// means the positive one with a minus in front, and the zero section is chosen by the rounded
// text, not by the value itself.
QString FormatFloat(const QString& pattern, double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    const QStringList parts = pattern.split(QLatin1Char(';'));
    const Section positive = ParseSection(parts.value(0));
    if (!positive.hasPlaceholder && parts.size() == 1) {
        // An empty pattern means the general format.
        if (pattern.isEmpty())
            return FloatToStr(value);
    }
    // Beyond 18 digits the general format is used as well.
    if (std::fabs(value) >= 1e18 && !positive.scientific)
        return FloatToStr(value);

    bool isZero = false;
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        // The magnitude is passed without its sign, so the negative section must show it:
        // "0.0;(0.0)" puts -2.5 in parentheses with no minus.
        const QString text = FormatMagnitude(ParseSection(parts[1]), -value, isZero);
        if (!isZero || parts.size() < 3 || parts[2].isEmpty())
            return text;
    } else {
        const QString text = FormatMagnitude(positive, std::fabs(value), isZero);
        if (!isZero) {
            if (value < 0)
                return QLatin1Char('-') + text;
            return text;
        }
        if (parts.size() < 3 || parts[2].isEmpty())
            return text; // a value that rounds to zero carries no minus sign
    }
    // Reached only when the value rounded to zero and a non-empty third section exists.
    return FormatMagnitude(ParseSection(parts[2]), 0.0, isZero);
}

// General format: up to 15 significant digits, no grouping and no trailing zeros. Zero, negative
// zero included, returns early without a sign.
QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = ToDecimal(value, 15);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int exponent = d.pointPos - 1;
    // Exponents from -5 to 14 are written in full: 0.00001 stays as it is, while 0.000001 becomes
    // 1E-6 and 1e15 becomes 1E15.
    if (exponent < -5 || exponent >= 15) {
        QString text = sign + d.digits.left(1);
        if (d.digits.size() > 1)
            text += DecimalSeparator() + d.digits.mid(1);
        text += QLatin1Char('E');
        if (exponent < 0)
            text += QLatin1Char('-');
        return text + QString::number(std::abs(exponent));
    }
    QString intPart;
    QString frac;
    if (d.pointPos <= 0) {
        intPart = QStringLiteral("0");
        // A negative pointPos counts the zeros between the point and the first digit: 0.05 has -1
        // and gives 0 followed by 5.
        frac = QString(-d.pointPos, QLatin1Char('0')) + d.digits;
    } else {
        for (int i = 0; i < d.pointPos; ++i)
            intPart += DigitAt(d, i);
        frac = d.digits.mid(d.pointPos);
    }
    return frac.isEmpty() ? sign + intPart : sign + intPart + DecimalSeparator() + frac;
}

// Copies the accepted characters into plain, with the region's separator replaced by a point.
// Grouping separators inside the number are not skipped, so grouped text is refused.
bool TryStrToFloat(const QString& text, double& value)
{
    const QString t = TrimBlanks(text);
    const QChar sep = DecimalSeparator();
    int i = 0;
    const int n = t.size();
    QString plain;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        plain += t[i++];
    int mantissaDigits = 0;
    while (i < n && IsDigit(t[i])) {
        plain += t[i++];
        ++mantissaDigits;
    }
    if (i < n && t[i] == sep) {
        plain += QLatin1Char('.');
        ++i;
        while (i < n && IsDigit(t[i])) {
            plain += t[i++];
            ++mantissaDigits;
        }
    }
    // Digits on one side of the separator are enough, but a lone sign or separator is no number.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            plain += t[i++];
        int expDigits = 0;
        while (i < n && IsDigit(t[i])) {
            plain += t[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // The syntax was checked above against the region's separator; the digits are parsed the C way.
    bool ok = false;
    const double result = QLocale::c().toDouble(plain, &ok);
    // Catches values outside the range of a double, such as 1E999, which pass the syntax check.
    if (!ok || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

double StrToFloat(const QString& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw ConvertError(
            QStringLiteral("'%1' не является правильным дробным числом").arg(text).toStdString());
    return value;
}

// Accepts an optional sign, then decimal digits or hexadecimal ones after $ or 0x. A prefix or
// sign with nothing behind it is refused.
bool TryStrToInt(const QString& text, int& value)
{
    const QString t = TrimBlanks(text);
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negative = t[i++] == QLatin1Char('-');
    int base = 10;
    if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == QLatin1Char('0') &&
               (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return false;
    long long magnitude = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // Starting at base makes any unknown character fail the check below, which also refuses
        // the letters a to f in decimal text.
        int d = base;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d >= base)
            return false;
        magnitude = magnitude * base + d;
        // Stopping just above 32 bits keeps long digit strings from overflowing magnitude.
        if (magnitude > 0x100000000LL)
            return false;
    }
    // Hexadecimal text is a 32-bit pattern ("$FFFFFFFF" is -1); decimal text must fit the signed range.
    long long signedValue = negative ? -magnitude : magnitude;
    // A signed hexadecimal number is not wrapped: "-$1" is -1, while "-$FFFFFFFF" falls below the
    // int range and is refused.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFLL && magnitude > std::numeric_limits<int>::max())
        signedValue = magnitude - 0x100000000LL;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw ConvertError(
            QStringLiteral("'%1' не является правильным целым числом").arg(text).toStdString());
    return value;
}

// Returns the character to insert, or null to reject the key. Both point and comma turn into the
// current separator, the one TryStrToFloat expects, and control characters such as Backspace pass
// through.
QChar FilterNumericKey(QChar key, bool allowMinus)
{
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        return DecimalSeparator();
    if (IsDigit(key) || key.unicode() < 0x20 || key.unicode() == 0x7F)
        return key;
    if (allowMinus && key == QLatin1Char('-'))
        return key;
    return QChar();
}

} // namespace platform
