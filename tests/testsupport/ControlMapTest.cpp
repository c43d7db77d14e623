/*
 * Checks the two halves of the control map helpers separately. CheckOnlyFields compares records
 * before and after a change and lists its complaints, so an empty list means that the difference
 * agrees with the claimed fields. ApplyControlChange finds a widget below a root by its object
 * name, changes it, and returns an empty string, or a text when it refuses. The record tests build
 * their bytes by hand and use no widgets, while the widget test counts signals and touches no
 * records.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <bit>
#include <cstring>
#include <gtest/gtest.h>

#include "testsupport/ControlMap.h"

using namespace testsupport;

namespace
{

// The array comes in by value, so the caller's copy keeps its bytes. The range offset to offset +
// 3 must lie inside it, because nothing here checks that.
QByteArray withFloat(QByteArray bytes, int offset, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::memcpy(bytes.data() + offset, &bits, 4);
    return bytes;
}

} // namespace

TEST(ControlMapCheck, ChangesInsideTheFieldsPassAndEveryOtherBitFails)
{
    const QByteArray read(16, '\x11');
    const RecordBytes base{{"block1", read}, {"block2", read}};
    RecordBytes changed = base;
    // On a little-endian machine 2.5f is stored as 00 00 20 40. None of these bytes equals the
    // filler 0x11, so all four count as changed. That gives the 4 in the sum 4 + 1 below; the 1 is
    // the claimed field of block2 that did not move.
    changed["block1"] = withFloat(read, 4, 2.5f);

    EXPECT_TRUE(CheckOnlyFields(base, changed, {{"block1", 4, 4, 0, "f32:2.5"}}, true).isEmpty());
    EXPECT_EQ(CheckOnlyFields(base, changed, {{"block1", 4, 4, 0, "f32:2.4"}}, true).size(), 1);
    // The same bytes claimed for another record: every changed byte is outside.
    EXPECT_EQ(CheckOnlyFields(base, changed, {{"block2", 4, 4}}, true).size(), 4 + 1);
    // A field that should have moved and did not.
    EXPECT_EQ(CheckOnlyFields(base, base, {{"block2", 0, 2}}, true).size(), 1);
    // The last argument decides whether a claimed field has to move; with false an untouched field
    // is no complaint.
    EXPECT_TRUE(CheckOnlyFields(base, base, {{"block2", 0, 2}}, false).isEmpty());
    // A value the record already held: the row proves nothing about its control.
    EXPECT_EQ(CheckOnlyFields(changed, changed, {{"block1", 4, 4, 0, "f32:2.5"}}, true).size(), 1);
}

TEST(ControlMapCheck, BitMasksAndValueKinds)
{
    QByteArray read(8, '\0');
    read[2] = char(0xFA);
    QByteArray written = read;
    written[2] = char(0xFB); // bit 0 set
    const RecordBytes base{{"settings", read}};
    const RecordBytes changed{{"settings", written}};

    EXPECT_TRUE(CheckOnlyFields(base, changed, {{"settings", 2, 1, 0x01, "bits:1"}}, true).isEmpty());
    // Fails on two grounds: the changed bit 0 lies outside mask 0x02, and the claimed bit 1 stayed
    // as it was.
    EXPECT_FALSE(CheckOnlyFields(base, changed, {{"settings", 2, 1, 0x02}}, true).isEmpty());
    EXPECT_FALSE(CheckOnlyFields(base, changed, {{"settings", 2, 1, 0x01, "bits:0"}}, true).isEmpty());

    // Bytes FB FF read as little-endian 0xFFFB, which is -5 signed and 65531 unsigned, so the
    // claim u16:65530 below misses by one. Byte 2 still differs from the base, hence its field in
    // both lists.
    written[4] = char(0xFB);
    written[5] = char(0xFF);
    const RecordBytes signedChange{{"settings", written}};
    const std::vector<Field> fields{{"settings", 2, 1, 0x01}, {"settings", 4, 2, 0, "i16:-5"}};
    EXPECT_TRUE(CheckOnlyFields(base, signedChange, fields, true).isEmpty());
    EXPECT_FALSE(CheckOnlyFields(base, signedChange,
                                 {{"settings", 2, 1, 0x01}, {"settings", 4, 2, 0, "u16:65530"}}, true)
                     .isEmpty());
}

TEST(ControlMapCheck, TextsRecordSizesAndBadFields)
{
    QByteArray read(10, '\0');
    QByteArray written = read;
    written.replace(0, 3, "\xC0\xC1\xC2"); // "АБВ" in Windows-1251
    EXPECT_TRUE(
        CheckOnlyFields({{"ident", read}}, {{"ident", written}}, {{"ident", 0, 6, 0, "text:АБВ"}}, true)
            .isEmpty());
    EXPECT_FALSE(
        CheckOnlyFields({{"ident", read}}, {{"ident", written}}, {{"ident", 0, 6, 0, "text:АБ"}}, true)
            .isEmpty());
    // A record that lost a byte, a record that is gone, and a field over bytes 8 to 11 of a
    // 10-byte record are complaints even where no field has to move.
    EXPECT_FALSE(CheckOnlyFields({{"ident", read}}, {{"ident", read.left(9)}}, {}, false).isEmpty());
    EXPECT_FALSE(CheckOnlyFields({{"ident", read}}, {}, {}, false).isEmpty());
    EXPECT_FALSE(CheckOnlyFields({{"ident", read}}, {{"ident", read}}, {{"ident", 8, 4}}, false).isEmpty());
}

TEST(ControlMapApply, ChangesControlsAsAUserDoes)
{
    QWidget root;
    auto* edit = new QLineEdit(&root);
    edit->setObjectName("eFakt");
    edit->setText("1,0");
    auto* box = new QCheckBox(&root);
    box->setObjectName("chbFunc");
    auto* combo = new QComboBox(&root);
    combo->setObjectName("cbType");
    combo->addItems({"А", "Б", "В"});
    auto* spin = new QSpinBox(&root);
    spin->setObjectName("seTime");
    spin->setRange(0, 1000);
    auto* hidden = new QLineEdit(&root);
    hidden->setObjectName("eHidden");
    // The root is never shown either, yet the other controls accept changes, so a control counts
    // as hidden by its own state and not by whether it is on screen.
    hidden->hide();
    auto* off = new QLineEdit(&root);
    off->setObjectName("eOff");
    off->setEnabled(false);

    // Qt emits textEdited and activated for user actions but not for setText or setCurrentIndex,
    // so these counters tell real input from a value set by code.
    int edited = 0, finished = 0, toggled = 0, activated = -1;
    QObject::connect(edit, &QLineEdit::textEdited, [&] { ++edited; });
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++finished; });
    QObject::connect(box, &QCheckBox::toggled, [&] { ++toggled; });
    QObject::connect(combo, &QComboBox::activated, [&](int i) { activated = i; });

    EXPECT_EQ(ApplyControlChange(&root, {"p", "eFakt", Change::Type, "-2,5"}), QString());
    EXPECT_EQ(edit->text(), "-2,5");
    EXPECT_EQ(edited, 1 + 4); // the deletion of the selection, then one per key
    EXPECT_EQ(finished, 1);

    // Check asks for a state and Toggle for a flip, so the second Check emits nothing.
    EXPECT_EQ(ApplyControlChange(&root, {"p", "chbFunc", Change::Check}), QString());
    EXPECT_EQ(ApplyControlChange(&root, {"p", "chbFunc", Change::Check}), QString());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(toggled, 1);
    EXPECT_EQ(ApplyControlChange(&root, {"p", "chbFunc", Change::Toggle}), QString());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(toggled, 2);

    EXPECT_EQ(ApplyControlChange(&root, {"p", "cbType", Change::ChooseText, "В"}), QString());
    EXPECT_EQ(activated, 2);
    // Three items have the indexes 0 to 2, so 3 is refused.
    EXPECT_FALSE(ApplyControlChange(&root, {"p", "cbType", Change::ChooseIndex, "3"}).isEmpty());

    EXPECT_EQ(ApplyControlChange(&root, {"p", "seTime", Change::Type, "345"}), QString());
    EXPECT_EQ(spin->value(), 345);

    EXPECT_FALSE(ApplyControlChange(&root, {"p", "eHidden", Change::Type, "1"}).isEmpty());
    EXPECT_FALSE(ApplyControlChange(&root, {"p", "eOff", Change::Type, "1"}).isEmpty());
    EXPECT_FALSE(ApplyControlChange(&root, {"p", "eNone", Change::Type, "1"}).isEmpty());
    EXPECT_FALSE(ApplyControlChange(&root, {"p", "chbFunc", Change::Type, "1"}).isEmpty());
}
