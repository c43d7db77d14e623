#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidgetItem;

namespace windows
{

class OptionalDateEdit;

// Controls that show a value stored in a device record and, while the engineer has not changed what they
// show, give the stored bytes back exactly: a page that is applied unchanged writes back what it read,
// bit for bit, even where the control's format, range or width cannot hold the value.
//
// A control counts as edited when its text (or value) differs from what was shown; a text changed by
// code (a recomputation, the load-characteristic editor) counts as edited as well.

// The text of a single-precision value in full: the fewest decimals (at least minDecimals) that read back
// as the same value, with the region's decimal separator; non-finite values as the region formats them.
QString FullFloatText(float value, int minDecimals = 1);

// The text a pattern ("0.0###", "0.0") gives, when it reads back as the stored value; the full text
// otherwise.
QString StoredFloatText(float value, const QString& pattern);

// Line edits.
// Shows text and remembers stored as the bytes behind it.
void ShowStoredBytes(QLineEdit* edit, const QString& text, const QByteArray& stored);
// The stored bytes while the edit shows the text it was given; nothing once it was changed (or never
// shown a stored value).
std::optional<QByteArray> UneditedBytes(const QLineEdit* edit);
// Forgets the stored value: the edit is taken as its text reads from now on.
void ForgetStored(QLineEdit* edit);

// Memos, the same way as line edits: a text area whose bytes the memo cannot show (line ends it reads
// alike, bytes after the terminator) goes back as it was stored while the memo shows what it was given.
void ShowStoredBytes(QPlainTextEdit* memo, const QString& text, const QByteArray& stored);
std::optional<QByteArray> UneditedBytes(const QPlainTextEdit* memo);

// A float field in an edit: shown with the pattern where the pattern reads back exactly, in full otherwise.
// With keepPatternText the pattern's text is shown even when it is shorter than the value (the value in
// full goes to the tool tip), for fields the programs print with a fixed number of decimals.
void ShowStoredFloat(QLineEdit* edit, float stored, const QString& pattern, bool keepPatternText = false);
// The field from the edit: the stored bits while unedited, the text converted otherwise. False (field
// untouched) when the text is not a number a single-precision field can hold.
bool TakeStoredFloat(const QLineEdit* edit, float& field);

// Fixed-width Windows-1251 texts: the bytes up to the first zero shown; while unedited every byte of the
// field comes back, those after the terminator included.
void ShowStoredText(QLineEdit* edit, const QByteArray& field);
// The field's bytes: stored while unedited, otherwise the text encoded, cut to width and zero padded.
QByteArray TakeStoredText(const QLineEdit* edit, int width);

// Cells of string grids, the same way as line edits.
void ShowStoredFloat(QTableWidgetItem* cell, float stored, const QString& pattern);
bool TakeStoredFloat(const QTableWidgetItem* cell, float& field);

// Spin boxes: a stored value outside the spin's range widens the range just enough to show it (the
// engineer sees what the device holds instead of a value brought to a limit); showing a value inside
// the range brings back the range the spin was built with.
void ShowStoredInt(QSpinBox* spin, int stored);

// Decimal spin boxes: the value shown in full, the spin's decimals and range widened as needed (and brought
// back for a value that fits); a value that cannot be shown so ("nan", too many decimals) is named as
// "В приборе: N" on the spin. While the value is the one shown, the stored bits come back.
void ShowStoredFloat(QDoubleSpinBox* spin, float stored);
float TakeStoredFloat(const QDoubleSpinBox* spin);

// Controls that choose a date or an item: a stored value that none of their dates or items stands for is
// shown on the control itself as "В приборе: N", and comes back while nothing else is chosen.

// Date edits of a day number; date is the day it names (null when it names none).
void ShowStoredDay(OptionalDateEdit* edit, const QDate& date, std::uint32_t dayNumber);
// The stored day number while the edit shows what it was given; built once another date was chosen.
std::uint32_t TakeStoredDay(const OptionalDateEdit* edit, std::uint32_t built);

// Combo boxes: the item of that index; with no such item none is selected and the box says the value.
void ShowStoredIndex(QComboBox* combo, int stored);
// The selected item's index; the stored value while none is selected.
int TakeStoredIndex(const QComboBox* combo);

// A group of exclusive buttons, button i standing for value i: with no button for the value none is
// checked and the group's title says the value until one is.
void ShowStoredChoice(QGroupBox* group, const QList<QAbstractButton*>& buttons, int stored);
// The index of the checked button; the stored value while none is checked.
int TakeStoredChoice(const QGroupBox* group, const QList<QAbstractButton*>& buttons);

} // namespace windows
