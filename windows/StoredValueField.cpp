#include "windows/StoredValueField.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <QVariant>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/Regional.h"
#include "platform/Text1251.h"
#include "windows/LoadChart.h"
#include "windows/NumericEdit.h"

namespace windows
{

namespace
{

// Where a control keeps what it was shown and the bytes behind it.
constexpr char kShownText[] = "storedValueShownText";
constexpr char kStoredBytes[] = "storedValueBytes";
constexpr char kBuiltMinimum[] = "storedValueBuiltMinimum";
constexpr char kBuiltMaximum[] = "storedValueBuiltMaximum";
constexpr int kCellShownText = Qt::UserRole + 101;
constexpr int kCellStoredBytes = Qt::UserRole + 102;

QByteArray bytesOfFloat(float value)
{
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

bool floatOfBytes(const QByteArray& bytes, float& value)
{
    if (bytes.size() != sizeof value)
        return false;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return true;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A text as a single-precision field takes it; false when it is no number or too large for one.
bool textToFloat(const QString& text, float& value)
{
    double parsed = 0;
    if (!ParseDecimal(text, parsed) || std::fabs(parsed) > FLT_MAX)
        return false;
    value = ToSingle(parsed);
    return true;
}

void rememberShown(QObject* control, const QString& shownText, const QByteArray& stored)
{
    control->setProperty(kShownText, shownText);
    control->setProperty(kStoredBytes, stored);
}

// The stored bytes while the control's text is the one it was shown with.
std::optional<QByteArray> storedWhileShown(const QObject* control, const QString& text)
{
    const QVariant shown = control->property(kShownText);
    if (!shown.isValid() || shown.toString() != text)
        return std::nullopt;
    return control->property(kStoredBytes).toByteArray();
}

// The range a spin box was built with, remembered the first time a stored value widens it.
template <class Spin, class Value> void fitRange(Spin* spin, Value low, Value high)
{
    if (!spin->property(kBuiltMinimum).isValid()) {
        spin->setProperty(kBuiltMinimum, QVariant::fromValue(spin->minimum()));
        spin->setProperty(kBuiltMaximum, QVariant::fromValue(spin->maximum()));
    }
    const auto minimum = spin->property(kBuiltMinimum).template value<Value>();
    const auto maximum = spin->property(kBuiltMaximum).template value<Value>();
    spin->setRange(std::min(minimum, low), std::max(maximum, high));
}

} // namespace

QString FullFloatText(float value, int minDecimals)
{
    if (!std::isfinite(value))
        return platform::FormatFloat(QStringLiteral("0.0"), value);
    // A single needs at most 9 significant digits; its smallest values need up to 45 decimals for them.
    QString text;
    for (int decimals = std::max(0, minDecimals); decimals <= 60; ++decimals) {
        text = QString::number(static_cast<double>(value), 'f', decimals);
        if (sameBits(ToSingle(text.toDouble()), value))
            break;
    }
    text.replace(QLatin1Char('.'), platform::DecimalSeparator());
    return text;
}

QString StoredFloatText(float value, const QString& pattern)
{
    const QString text = platform::FormatFloat(pattern, static_cast<double>(value));
    float back = 0;
    if (textToFloat(text, back) && sameBits(back, value))
        return text;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    int minDecimals = 0;
    if (dot >= 0)
        while (dot + 1 + minDecimals < pattern.size() && pattern[dot + 1 + minDecimals] == QLatin1Char('0'))
            ++minDecimals;
    return FullFloatText(value, minDecimals);
}

void ShowStoredBytes(QLineEdit* edit, const QString& text, const QByteArray& stored)
{
    edit->setText(text);
    // The text as the edit holds it: a length limit or a validator may have changed it.
    rememberShown(edit, edit->text(), stored);
}

std::optional<QByteArray> UneditedBytes(const QLineEdit* edit)
{
    return storedWhileShown(edit, edit->text());
}

void ShowStoredBytes(QPlainTextEdit* memo, const QString& text, const QByteArray& stored)
{
    memo->setPlainText(text);
    // The text as the memo holds it: it may have changed line ends or cut the text.
    rememberShown(memo, memo->toPlainText(), stored);
}

std::optional<QByteArray> UneditedBytes(const QPlainTextEdit* memo)
{
    return storedWhileShown(memo, memo->toPlainText());
}

void ForgetStored(QLineEdit* edit)
{
    edit->setProperty(kShownText, QVariant());
    edit->setProperty(kStoredBytes, QVariant());
}

void ShowStoredFloat(QLineEdit* edit, float stored, const QString& pattern, bool keepPatternText)
{
    const QString full = StoredFloatText(stored, pattern);
    const QString shown =
        keepPatternText ? platform::FormatFloat(pattern, static_cast<double>(stored)) : full;
    ShowStoredBytes(edit, shown, bytesOfFloat(stored));
    edit->setToolTip(shown == full ? QString() : QStringLiteral("В приборе: ") + full);
}

bool TakeStoredFloat(const QLineEdit* edit, float& field)
{
    if (const std::optional<QByteArray> stored = UneditedBytes(edit); stored && floatOfBytes(*stored, field))
        return true;
    return textToFloat(edit->text(), field);
}

void ShowStoredText(QLineEdit* edit, const QByteArray& field)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(field.constData());
    ShowStoredBytes(edit, platform::ReadFixedText(data, static_cast<std::size_t>(field.size())), field);
}

QByteArray TakeStoredText(const QLineEdit* edit, int width)
{
    if (const std::optional<QByteArray> stored = UneditedBytes(edit); stored && stored->size() == width)
        return *stored;
    QByteArray field(width, '\0');
    platform::WriteFixedText(reinterpret_cast<std::uint8_t*>(field.data()), static_cast<std::size_t>(width),
                             edit->text());
    return field;
}

void ShowStoredFloat(QTableWidgetItem* cell, float stored, const QString& pattern)
{
    cell->setText(StoredFloatText(stored, pattern));
    cell->setData(kCellShownText, cell->text());
    cell->setData(kCellStoredBytes, bytesOfFloat(stored));
}

bool TakeStoredFloat(const QTableWidgetItem* cell, float& field)
{
    const QVariant shown = cell->data(kCellShownText);
    if (shown.isValid() && shown.toString() == cell->text() &&
        floatOfBytes(cell->data(kCellStoredBytes).toByteArray(), field))
        return true;
    return textToFloat(cell->text(), field);
}

void ShowStoredInt(QSpinBox* spin, int stored)
{
    fitRange(spin, stored, stored);
    spin->setValue(stored);
}

void ShowStoredFloat(QDoubleSpinBox* spin, float stored)
{
    if (!std::isfinite(stored)) {
        // A spin box cannot show it: its lower limit is shown, the bits kept while unedited.
        spin->setValue(spin->minimum());
    } else {
        // The limits the spin's decimals can hold on either side of the value.
        const double value = static_cast<double>(stored);
        const double scale = std::pow(10.0, spin->decimals());
        fitRange(spin, std::floor(value * scale) / scale, std::ceil(value * scale) / scale);
        spin->setValue(value);
    }
    spin->setProperty(kShownText, spin->value());
    spin->setProperty(kStoredBytes, bytesOfFloat(stored));
    spin->setToolTip(sameBits(ToSingle(spin->value()), stored)
                         ? QString()
                         : QStringLiteral("В приборе: ") + FullFloatText(stored, 0));
}

float TakeStoredFloat(const QDoubleSpinBox* spin)
{
    const QVariant shown = spin->property(kShownText);
    float stored = 0;
    if (shown.isValid() && shown.toDouble() == spin->value() &&
        floatOfBytes(spin->property(kStoredBytes).toByteArray(), stored))
        return stored;
    return ToSingle(spin->value());
}

} // namespace windows
