#include "windows/StoredValueField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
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
#include "windows/OptionalDateEdit.h"

namespace windows
{

namespace
{

// Where a control keeps what it was shown and the bytes behind it.
constexpr char kShownText[] = "storedValueShownText";
constexpr char kStoredBytes[] = "storedValueBytes";
constexpr char kBuiltMinimum[] = "storedValueBuiltMinimum";
constexpr char kBuiltMaximum[] = "storedValueBuiltMaximum";
constexpr char kStoredChoice[] = "storedValueChoice";
constexpr char kBuiltTitle[] = "storedValueBuiltTitle";
constexpr char kBuiltDecimals[] = "storedValueBuiltDecimals";
constexpr char kBuiltSpecialText[] = "storedValueBuiltSpecialText";
// More decimals than this make a spin box unreadable; such a value is named in words instead.
constexpr int kMostSpinDecimals = 6;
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

QString storedValueText(qint64 value)
{
    return QStringLiteral("В приборе: ") + QString::number(value);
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
    if (!spin->property(kBuiltDecimals).isValid()) {
        spin->setProperty(kBuiltDecimals, spin->decimals());
        spin->setProperty(kBuiltSpecialText, spin->specialValueText());
        // The extra decimals only show what the device holds: a value the engineer enters has the
        // precision the spin was built with. While the engineer types, the text is left alone until the
        // edit is finished, so that the digits being typed are not reformatted under the cursor.
        const auto takeBuiltDecimals = [spin] {
            const QVariant shown = spin->property(kShownText);
            const int built = spin->property(kBuiltDecimals).toInt();
            if (shown.isValid() && shown.toDouble() != spin->value() && spin->decimals() != built)
                spin->setDecimals(built);
        };
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [spin, takeBuiltDecimals] {
            const auto* text = spin->findChild<QLineEdit*>();
            if (!text || !text->isModified())
                takeBuiltDecimals();
        });
        QObject::connect(spin, &QDoubleSpinBox::editingFinished, spin, takeBuiltDecimals);
    }
    const int builtDecimals = spin->property(kBuiltDecimals).toInt();
    spin->setProperty(kShownText, QVariant()); // what follows is no edit
    // A stored value with more decimals than the spin was built with widens its decimals just enough to
    // show it; one that no sensible number of decimals shows (or no number at all) is named on the spin
    // itself, at its lower limit, so the engineer never takes a rounded value for what the device holds.
    const QString full = FullFloatText(stored, builtDecimals);
    const int separator = full.indexOf(platform::DecimalSeparator());
    const int decimals = separator < 0 ? builtDecimals : static_cast<int>(full.size() - separator - 1);
    if (!std::isfinite(stored) || decimals > kMostSpinDecimals) {
        spin->setDecimals(builtDecimals);
        spin->setSpecialValueText(QStringLiteral("В приборе: ") + full);
        spin->setValue(spin->minimum());
    } else {
        spin->setSpecialValueText(spin->property(kBuiltSpecialText).toString());
        spin->setDecimals(std::max(builtDecimals, decimals));
        const double value = static_cast<double>(stored);
        fitRange(spin, value, value);
        spin->setValue(value);
    }
    spin->setProperty(kShownText, spin->value());
    spin->setProperty(kStoredBytes, bytesOfFloat(stored));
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

void ShowStoredDay(OptionalDateEdit* edit, const QDate& date, std::uint32_t dayNumber)
{
    edit->setDate(date);
    const QString text = date.isValid() ? edit->text() : storedValueText(dayNumber);
    ShowStoredBytes(edit->textEdit(), text,
                    QByteArray(reinterpret_cast<const char*>(&dayNumber), sizeof dayNumber));
}

std::uint32_t TakeStoredDay(const OptionalDateEdit* edit, std::uint32_t built)
{
    const std::optional<QByteArray> stored = UneditedBytes(edit->textEdit());
    std::uint32_t dayNumber = built;
    if (stored && stored->size() == sizeof dayNumber)
        std::memcpy(&dayNumber, stored->constData(), sizeof dayNumber);
    return dayNumber;
}

void ShowStoredIndex(QComboBox* combo, int stored)
{
    combo->setProperty(kStoredChoice, stored);
    const bool listed = stored >= 0 && stored < combo->count();
    combo->setCurrentIndex(listed ? stored : -1);
    combo->setPlaceholderText(listed ? QString() : storedValueText(stored));
}

int TakeStoredIndex(const QComboBox* combo)
{
    const QVariant stored = combo->property(kStoredChoice);
    return combo->currentIndex() < 0 && stored.isValid() ? stored.toInt() : combo->currentIndex();
}

void ShowStoredChoice(QGroupBox* group, const QList<QAbstractButton*>& buttons, int stored)
{
    if (!group->property(kBuiltTitle).isValid()) {
        group->setProperty(kBuiltTitle, group->title());
        // Choosing a button ends the note of what the device holds.
        for (QAbstractButton* button : buttons)
            QObject::connect(button, &QAbstractButton::toggled, group, [group](bool checked) {
                if (checked)
                    group->setTitle(group->property(kBuiltTitle).toString());
            });
    }
    group->setProperty(kStoredChoice, stored);
    if (stored >= 0 && stored < buttons.size()) {
        buttons[stored]->setChecked(true);
        group->setTitle(group->property(kBuiltTitle).toString());
        return;
    }
    // Exclusive buttons let go of their check only outside their exclusivity.
    for (QAbstractButton* button : buttons) {
        QButtonGroup* buttonGroup = button->group();
        const bool exclusive = buttonGroup ? buttonGroup->exclusive() : button->autoExclusive();
        if (buttonGroup)
            buttonGroup->setExclusive(false);
        else
            button->setAutoExclusive(false);
        button->setChecked(false);
        if (buttonGroup)
            buttonGroup->setExclusive(exclusive);
        else
            button->setAutoExclusive(exclusive);
    }
    group->setTitle(storedValueText(stored));
}

int TakeStoredChoice(const QGroupBox* group, const QList<QAbstractButton*>& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return group->property(kStoredChoice).toInt();
}

} // namespace windows
