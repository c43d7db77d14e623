/*
 * Checks the helpers that show a stored value in an edit, memo, grid cell or spin box and later
 * take it back. A ShowStored call remembers the exact value beside what the widget displays. While
 * the display is unchanged, the matching TakeStored call, or UneditedBytes() for memos, returns
 * the remembered bits or bytes; after an edit the widget's own content counts. Opening and saving
 * a form therefore does not alter values that the display rounds, cuts or cannot show at all.
 * Expected decimal texts use a comma.
 */
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "windows/StoredValueField.h"

namespace
{

// Compares floats by representation: a NaN is unequal even to itself, and == would not tell 0 from
// -0.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(StoredValueField, FloatsAreShownInFullWhereThePatternCannotHoldThem)
{
    // The pattern sets the least number of decimals and gives way when it would lose digits.
    // 0.000123 under 0.0### would read 0,0001, so all its digits are shown instead. A null text
    // leaves the exact display open and tests only the way back.
    const struct {
        float value;
        const char* pattern;
        const char* shown;
    } cases[] = {
        {12.25f, "0.0###", "12,25"},
        {0.000123f, "0.0###", "0,000123"},
        {7.5f, "0.0###", "7,5"},
        {100.0f, "0.0###", "100,0"},
        {-1.5f, "0.0###", "-1,5"},
        {123.456789f, "0.0", "123,45679"},
        {-0.0123456f, "0.0####", "-0,0123456"},
        {16777216.0f, "0.0", "16777216,0"},
        {1e-30f, "0.0", nullptr},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        windows::ShowStoredFloat(&edit, c.value, QString::fromLatin1(c.pattern));
        if (c.shown) {
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.value;
        }
        float back = 0;
        ASSERT_TRUE(windows::TakeStoredFloat(&edit, back));
        EXPECT_EQ(bitsOf(back), bitsOf(c.value)) << c.value;
        // The shown text itself reads back as the stored value: nothing is hidden from the engineer.
        edit.setText(edit.text() + QStringLiteral(" "));
        ASSERT_TRUE(windows::TakeStoredFloat(&edit, back)) << edit.text().toStdString();
        EXPECT_EQ(bitsOf(back), bitsOf(c.value)) << c.value;
    }
}

TEST(StoredValueField, UneditedEditsGiveTheStoredBitsEditedOnesTheirText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float stored;
        // True holds the display to the pattern even where digits are lost, so 12.345 reads 12,3.
        bool keepPattern;
        const char* typed; // nullptr: left as shown
        bool converts;
        float expected;
    } cases[] = {
        {12.345f, true, nullptr, true, 12.345f}, // shown "12,3", the bits kept
        {12.345f, true, "12,3", true, 12.345f},  // typed what it shows: still unedited
        {12.345f, true, "12,4", true, 12.4f},    {12.345f, true, "12.4", true, 12.4f},
        {12.345f, true, "", false, 0},           {12.345f, true, "1e40", false, 0}, // beyond a single
        {nan, false, nullptr, true, nan},        {nan, false, "3", true, 3.0f},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        windows::ShowStoredFloat(&edit, c.stored, QStringLiteral("0.0"), c.keepPattern);
        if (c.typed)
            edit.setText(QString::fromLatin1(c.typed));
        // A marker: a failed conversion must leave the caller's variable as it was, so -7 is
        // expected back for the empty text and for 1e40, which exceeds a float's largest value of
        // about 3.4e38.
        float field = -7;
        EXPECT_EQ(windows::TakeStoredFloat(&edit, field), c.converts) << (c.typed ? c.typed : "-");
        EXPECT_EQ(bitsOf(field), bitsOf(c.converts ? c.expected : -7.0f)) << (c.typed ? c.typed : "-");
    }
}

TEST(StoredValueField, TextsKeepEveryByteWhileUnedited)
{
    // The explicit length of 12 takes in the zero byte and what follows it. The edit shows only
    // the text before that zero, yet the unedited field must return all twelve bytes.
    QByteArray field("ABC\0garbage\xff", 12);
    QLineEdit edit;
    windows::ShowStoredText(&edit, field);
    EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
    EXPECT_EQ(windows::TakeStoredText(&edit, 12).toHex(), field.toHex());
    // An edited text is encoded as Windows-1251, one byte per letter, and filled up with zeros, so
    // nothing of the old tail survives.
    edit.setText(QStringLiteral("Кран"));
    EXPECT_EQ(windows::TakeStoredText(&edit, 12).toHex(),
              QByteArray("\xca\xf0\xe0\xed\0\0\0\0\0\0\0\0", 12).toHex());
    edit.setText(QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Sixteen letters are cut to the field's twelve, which leaves no room for a closing zero.
    EXPECT_EQ(windows::TakeStoredText(&edit, 12), QByteArray("ABCDEFGHIJKL"));
    // Without this, typing ABC would match the text first shown and bring the old bytes after the
    // zero back.
    windows::ForgetStored(&edit);
    edit.setText(QStringLiteral("ABC"));
    EXPECT_EQ(windows::TakeStoredText(&edit, 12).toHex(), QByteArray("ABC\0\0\0\0\0\0\0\0\0", 12).toHex());
}

TEST(StoredValueField, MemosGiveTheirStoredBytesWhileTheyShowWhatTheyWereGiven)
{
    const char bytes[] = "one\ntwo\r\nthree\r\0old";
    // Drops only the literal's own closing zero; the one inside the text belongs to the stored
    // bytes.
    const QByteArray stored(bytes, sizeof bytes - 1);
    QPlainTextEdit memo;
    EXPECT_FALSE(windows::UneditedBytes(&memo)) << "nothing shown yet";
    // The memo turns the lone carriage return at the end into a line break, so its text differs
    // from the string passed in. The check for edits must compare with what the memo really shows.
    windows::ShowStoredBytes(&memo, QStringLiteral("one\ntwo\nthree\r"), stored);
    ASSERT_TRUE(windows::UneditedBytes(&memo));
    EXPECT_EQ(windows::UneditedBytes(&memo)->toHex(), stored.toHex());
    memo.appendPlainText(QStringLiteral("four"));
    EXPECT_FALSE(windows::UneditedBytes(&memo)) << "an edited text";
    windows::ShowStoredBytes(&memo, QStringLiteral("one"), stored);
    memo.selectAll();
    memo.insertPlainText(QStringLiteral("one"));
    EXPECT_TRUE(windows::UneditedBytes(&memo)) << "typed back to what was shown";
}

TEST(StoredValueField, GridCellsKeepTheirBitsUntilTheirTextChanges)
{
    QTableWidgetItem cell;
    windows::ShowStoredFloat(&cell, 21.123456f, QStringLiteral("0.0####"));
    // Five decimals cannot tell this float from its neighbours, so a sixth appears. The last digit
    // is 5 because 21,123455 already reads back as the same float.
    EXPECT_EQ(cell.text(), QStringLiteral("21,123455"));
    float field = 0;
    ASSERT_TRUE(windows::TakeStoredFloat(&cell, field));
    EXPECT_EQ(field, 21.123456f);
    cell.setText(QStringLiteral("21,1"));
    ASSERT_TRUE(windows::TakeStoredFloat(&cell, field));
    EXPECT_EQ(field, 21.1f);
    cell.setText(QStringLiteral("x"));
    EXPECT_FALSE(windows::TakeStoredFloat(&cell, field));
}

TEST(StoredValueField, SpinBoxesShowValuesBeyondTheirRangeAndGetItBackLater)
{
    QSpinBox spin;
    spin.setRange(0, 125);
    windows::ShowStoredInt(&spin, 127);
    EXPECT_EQ(spin.value(), 127);
    // The range stretches for one value only: showing -112 lowers the minimum and puts the
    // maximum, raised for 127, back to 125.
    windows::ShowStoredInt(&spin, -112);
    EXPECT_EQ(spin.value(), -112);
    EXPECT_EQ(spin.maximum(), 125);
    windows::ShowStoredInt(&spin, 90);
    EXPECT_EQ(spin.minimum(), 0);
    EXPECT_EQ(spin.maximum(), 125);
    EXPECT_EQ(spin.value(), 90);
}

TEST(StoredValueField, DecimalSpinBoxesShowWhatTheirDecimalsCannotAndKeepTheBits)
{
    QDoubleSpinBox spin;
    spin.setDecimals(1);
    spin.setRange(0, 99);
    windows::ShowStoredFloat(&spin, 7.45f);
    // With one decimal the spin box would round 7.45 on entry, so it gets a second one for as long
    // as it shows this value.
    EXPECT_EQ(spin.decimals(), 2);
    EXPECT_EQ(spin.text(), QStringLiteral("7,45"));
    EXPECT_EQ(windows::TakeStoredFloat(&spin), 7.45f);
    spin.setValue(8.04); // an edit has the spin's own precision again
    EXPECT_EQ(spin.decimals(), 1);
    // The spin box rounds 8.04 to 8.0 once it is back to one decimal, and this rounded value is
    // the one taken.
    EXPECT_EQ(windows::TakeStoredFloat(&spin), 8.0f);
    windows::ShowStoredFloat(&spin, 250.25f); // beyond its range
    EXPECT_GE(spin.maximum(), 250.25);
    EXPECT_EQ(spin.text(), QStringLiteral("250,25"));
    EXPECT_EQ(windows::TakeStoredFloat(&spin), 250.25f);
    windows::ShowStoredFloat(&spin, 1.0f);
    // A value that fits restores both the range and the decimals, so nothing of the widening for
    // 250.25 is left.
    EXPECT_DOUBLE_EQ(spin.maximum(), 99.0);
    EXPECT_EQ(spin.decimals(), 1);
    EXPECT_EQ(spin.text(), QStringLiteral("1,0"));
}

// Digits typed into a spin that shows a stored value with extra decimals are not reformatted under the
// cursor; the spin's own precision comes back when the edit is finished.
TEST(StoredValueField, TypingIntoAWidenedDecimalSpinKeepsWhatIsTyped)
{
    QDoubleSpinBox spin;
    spin.setDecimals(1);
    spin.setRange(0, 99);
    windows::ShowStoredFloat(&spin, 7.45f);
    ASSERT_EQ(spin.decimals(), 2);
    // Sends the key events straight to the spin box, so the test needs neither a visible window
    // nor the keyboard focus.
    const auto press = [&spin](int key, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&spin, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&spin, &up);
    };
    spin.selectAll();
    press(Qt::Key_Delete);
    // The value changes after the very first digit. Going back to one decimal at that moment would
    // leave no room for the 7.
    for (const QChar c : QStringLiteral("3,27"))
        press(Qt::Key_unknown, QString(c));
    EXPECT_DOUBLE_EQ(spin.value(), 3.27);
    // Return finishes the edit; only now is 3.27 rounded to the spin box's one decimal, giving
    // 3.3.
    press(Qt::Key_Return);
    EXPECT_EQ(spin.decimals(), 1);
    EXPECT_EQ(windows::TakeStoredFloat(&spin), 3.3f);
}

TEST(StoredValueField, DecimalSpinBoxesNameAValueTheyCannotShow)
{
    const float tiny = 1.0e-20f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One value is far too small for any sensible number of decimals, the other is no number at
    // all. Both are named in the text instead of being shown as a false 0.
    for (const float stored : {tiny, nan}) {
        QDoubleSpinBox spin;
        spin.setDecimals(2);
        spin.setRange(0, 99);
        windows::ShowStoredFloat(&spin, stored);
        EXPECT_TRUE(spin.text().startsWith(QStringLiteral("В приборе: "))) << spin.text().toStdString();
        const float back = windows::TakeStoredFloat(&spin);
        // Compared byte by byte, because the NaN would fail an ordinary comparison with itself.
        EXPECT_EQ(std::memcmp(&back, &stored, sizeof back), 0);
        spin.setValue(5.0);
        EXPECT_EQ(windows::TakeStoredFloat(&spin), 5.0f);
        // After a message, a value that fits must appear as a plain number with the spin box's own
        // two decimals.
        windows::ShowStoredFloat(&spin, 2.5f);
        EXPECT_EQ(spin.text(), QStringLiteral("2,50"));
    }
}

} // namespace
