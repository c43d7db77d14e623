/*
 * Tests the mode page as a round trip: a record is shown, some fields may be edited, and the page
 * is applied to a record again. Two profiles stand for pages that differ in captions, start values
 * and in what an apply stores. Most tests start from one sample record and compare single fields
 * or the raw bytes, so a value changed by mere display or rounding is noticed. The failing cases
 * register the expected message before the apply and then require the record to be unchanged.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstring>
#include <gtest/gtest.h>

#include "records/ModeRecord.h"
#include "testsupport/TestSupport.h"
#include "windows/LoadTableOwner.h"
#include "windows/ModePage.h"

using windows::GridCell;
using windows::SetGridCell;

namespace
{

// A page that stores every field it shows and marks its apply with bit 5 of byte 22.
const windows::ModePageProfile kStoringProfile{
    .correctionSheetCaption = "Поправка крена платформы к вылету",
    .functionsGroupTitle = " Функции управления программой",
    .geometryGroupTitle = "Геометрия стрелы, м",
    .hiddenPerekosCaption = "Второй стоп стрела",
    .applyFailedMessage = "Ошибка при обработке данных!\nПроверьте введёные значения.",
    .equipmentNames = records::EquipmentNames,
    .stopMaxStart = 125,
    .perekosStart = 120,
    .stopUnloadStart = -2,
    .cycleStartStart = 5,
    .cycleEndStart = 4,
    .showsAutoCorrection = false,
    .setsFlagB5 = true,
    .recomputesCorrectionsAlways = true,
    .storesModeCoefficient = true,
};

// The profile takes a function that returns the list, so this one changes item 1 in its own copy
// and leaves the common names as they are.
QStringList hookFirstEquipment()
{
    QStringList names = records::EquipmentNames();
    names[1] = QStringLiteral("1 - Крюк");
    return names;
}

// A page that keeps the stored corrections and mode coefficient and shows the automatic-correction box.
const windows::ModePageProfile kKeepingProfile{
    .correctionSheetCaption = "Поправка на вылет",
    .functionsGroupTitle = " Функции управления реле Р1, Р2, Р3 ,P4",
    .geometryGroupTitle = "Стрела, м",
    .hiddenPerekosCaption = "Запрет по значению Qmax",
    .applyFailedMessage = "Ошибка при обработке данных!\nПроверьте введенные значения.",
    .equipmentNames = hookFirstEquipment,
    .stopMaxStart = 120,
    .perekosStart = 30,
    .stopUnloadStart = -4,
    .cycleStartStart = 6,
    .cycleEndStart = 5,
    .showsAutoCorrection = true,
    .setsFlagB5 = false,
    .recomputesCorrectionsAlways = false,
    .storesModeCoefficient = false,
};

// A record with values that read back exactly from their texts, and every flag bit as given.
records::TModeRecord sampleRecord(std::uint8_t flagsA, std::uint8_t flagsB)
{
    // The fill below also reaches bytes that no assignment here sets. They keep the 0x5A pattern,
    // so an apply that overwrites one shows up in a byte comparison.
    records::TModeRecord r{};
    std::memset(&r, 0x5A, sizeof r); // reserved bytes must survive an apply
    // Deliberately not 1: the page shows item 1 and an apply stores 1, so byte 0 is expected to
    // change.
    r.Equipment = 5;
    r.RelayCnt = 1;
    // The capacity edit shows this as "12,3", yet an apply without an edit must give back 12.25.
    r.SumGruz = 12.25f;
    r.CoefMode = 1.5f;
    // These equal the start values of kStoringProfile, each within its spin's range.
    const std::int8_t thresholds[11] = {90, 110, 125, 90, 90, 120, -2, 5, 4, -4, 5};
    for (int i = 0; i < 11; ++i)
        r.SetThreshold(i, thresholds[i]);
    r.FlagsA = flagsA;
    r.FlagsB = flagsB;
    r.KGMa = 10.5f;
    r.KGMb = 2.25f;
    r.KGMc = -0.125f;
    // The corrections fit the zero axis offset and height set below. A page that recalculates them
    // gets 0 again, so these bytes stay equal.
    for (int k = 0; k < 6; ++k)
        r.DeltaL[k] = 0;
    r.DlinaStr = 21.75f;
    r.DlinaRukoyati = 3.5f;
    r.AxisOffset = 0;
    r.AxisHight = 0;
    r.AxisKruk = 0.5f;
    r.PopravkaDY1 = 1.1f;
    r.PopravkaDY2 = -0.3f;
    r.PopravkaKren = 0;
    r.Lmin = 3;
    r.Lmax = 22.5f;
    // Zones 0 to 4 get reaches 3, 7, 11, 15, 19 and loads 25, 21, 17, 13, 9; the other eleven are
    // zero.
    for (int z = 0; z < 16; ++z)
        r.Vylet[z] = z < 5 ? records::TLoadZone{3.0f + 4 * z, 25.0f - 4 * z} : records::TLoadZone{0, 0};
    r.Tenzo = 100;
    return r;
}

// QByteArray copies the data here, so the result is a snapshot that later changes to the record do
// not touch.
QByteArray bytesOf(const records::TModeRecord& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST(ModePage, ThresholdsTravelAsSignedBytes)
{
    // A stored byte of 0x80 or more stands for its value minus 256: 0xFC is 252 - 256 = -4 and
    // 0x90 is 144 - 256 = -112.
    const struct {
        int index;
        std::uint8_t stored;
        int shown;
        std::uint8_t back;
    } cases[] = {
        {9, 0xFC, -4, 0xFC}, // "Уход нуля вниз" -4
        {6, 0xFE, -2, 0xFE}, // "Запрет по слабине" -2
        {0, 90, 90, 90},
        // Beyond the spin's range: shown in full and written back as read (formerly held at the limit).
        {2, 0x7F, 127, 0x7F},
        {7, 0x90, -112, 0x90}, // -112 below "Начало цикла регистрации"'s 0
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        windows::ModePage page(kStoringProfile);
        records::TModeRecord r = sampleRecord(0, 0);
        std::uint8_t byte = c.stored;
        // The eleven thresholds lie at bytes 10 to 20 of the record. Writing the byte directly
        // keeps SetThreshold out of the check.
        std::memcpy(reinterpret_cast<char*>(&r) + 10 + c.index, &byte, 1);
        page.showRecord(r);
        EXPECT_EQ(page.thresholdSpins[static_cast<std::size_t>(c.index)]->value(), c.shown) << c.index;
        ASSERT_TRUE(page.applyTo(r));
        // Reading the raw byte back shows that the sign was not lost and that no limit of the spin
        // was applied.
        EXPECT_EQ(static_cast<std::uint8_t>(bytesOf(r)[10 + c.index]), c.back) << c.index;
    }
}

TEST(ModePage, ApplySetsItsFlagBitsAndLeavesEveryOtherByte)
{
    // The pairs cover all bits clear, all set and two mixtures. From 0x17 and 0xC3 an apply makes
    // 0xFF and 0xE2: the first gains 0xE8, the second loses bit 0 and gains bit 5.
    const struct {
        std::uint8_t flagsA;
        std::uint8_t flagsB;
    } cases[] = {{0x00, 0x00}, {0xFF, 0xFF}, {0x17, 0xC3}, {0x80, 0x01}};
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        windows::ModePage page(kStoringProfile);
        // The record as read stays constant and the apply works on a copy, so both states are at
        // hand for the comparison.
        const records::TModeRecord read = sampleRecord(c.flagsA, c.flagsB);
        page.showRecord(read);
        records::TModeRecord applied = read;
        ASSERT_TRUE(page.applyTo(applied));
        const QByteArray before = bytesOf(read);
        const QByteArray after = bytesOf(applied);
        // Bytes 21 and 22 are FlagsA and FlagsB. The cast avoids a negative number from a signed
        // char when the high bit is set.
        const auto a = static_cast<std::uint8_t>(after[21]);
        const auto b = static_cast<std::uint8_t>(after[22]);
        EXPECT_EQ(a & 0xE8, 0xE8) << int(c.flagsA);            // bits 3, 5, 6, 7 set
        EXPECT_EQ(a & 0x17, c.flagsA & 0x17) << int(c.flagsA); // the boxes as read
        EXPECT_EQ(b & 0x01, 0) << int(c.flagsB);               // bit 0 cleared
        EXPECT_EQ(b & 0x20, 0x20) << int(c.flagsB);            // bit 5 set
        EXPECT_EQ(b & 0xDE, c.flagsB & 0xDE) << int(c.flagsB); // the others as read
        EXPECT_EQ(static_cast<std::uint8_t>(after[0]), 1);     // the device list shows item 1
        // Byte 0 is checked above and the two flag bytes have their own rules, so they are left
        // out. The rest includes floats whose text is shorter than their value.
        for (int i = 1; i < 256; ++i) {
            if (i == 21 || i == 22)
                continue;
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
}

TEST(ModePage, APageWithoutBit5LeavesItAndEachPageStartsWithItsProfilesValues)
{
    testsupport::Prompts prompts;
    windows::ModePage keeping(kKeepingProfile);
    windows::ModePage storing(kStoringProfile);
    // The lists differ at indexes 2, 5, 6, 7 and 8, which are the five start values a profile
    // sets. The other six are the same on both pages.
    const int keepingStart[] = {90, 110, 120, 90, 90, 30, -4, 6, 5, -4, 5};
    const int storingStart[] = {90, 110, 125, 90, 90, 120, -2, 5, 4, -4, 5};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(keeping.thresholdSpins[static_cast<std::size_t>(i)]->value(), keepingStart[i]) << i;
        EXPECT_EQ(storing.thresholdSpins[static_cast<std::size_t>(i)]->value(), storingStart[i]) << i;
    }
    records::TModeRecord r = sampleRecord(0, 0);
    keeping.showRecord(r);
    ASSERT_TRUE(keeping.applyTo(r));
    // The record started with FlagsB 0, so a set bit could come only from this page's apply.
    EXPECT_EQ(r.FlagsB & 0x20, 0);
}

TEST(ModePage, ReachCorrectionsTakeEitherSeparator)
{
    // The same offset of 2.5 is written with a point, with a comma and with blanks around it; each
    // must give the same corrections.
    const struct {
        const char* offset;
        const char* height;
    } cases[] = {{"2.5", "0"}, {"2,5", "0,0"}, {" 2.50 ", "0.0"}};
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        windows::ModePage page(kStoringProfile);
        records::TModeRecord r = sampleRecord(0, 0);
        page.showRecord(r);
        page.axisOffsetEdit->setText(QString::fromLatin1(c.offset));
        page.axisHeightEdit->setText(QString::fromLatin1(c.height));
        ASSERT_TRUE(page.applyTo(r)) << c.offset;
        // Grid row k + 1 belongs to DeltaL[k], as row 0 holds the headings. Row 1 gets no
        // correction from the offset.
        EXPECT_EQ(GridCell(*page.deltaTable, 1, 1), QStringLiteral("0,0"));
        // 2.5 cos 15° - 2.5 = -0.085185..., in the table's "0.0####" format.
        EXPECT_EQ(GridCell(*page.deltaTable, 1, 6), QStringLiteral("-0,08519"));
        // The record takes the rounded number from the table, -0.08519, and not the longer result
        // of the formula.
        EXPECT_EQ(r.DeltaL[5], -0.08519f);
        EXPECT_FLOAT_EQ(r.AxisOffset, 2.5f);
    }
}

TEST(ModePage, TableCellsWithEitherSeparatorAreStoredAsTheyRead)
{
    testsupport::Prompts prompts;
    windows::ModePage page(kStoringProfile);
    records::TModeRecord r = sampleRecord(0, 0);
    page.showRecord(r);
    // 12.25 and 7.125 have exact binary forms, so the float comparisons below need no tolerance.
    SetGridCell(*page.loadTable, 1, 1, QStringLiteral("12.25"));
    SetGridCell(*page.loadTable, 2, 1, QStringLiteral("7,125"));
    page.capacityEdit->setText(QStringLiteral("12,25"));
    ASSERT_TRUE(page.applyTo(r));
    EXPECT_EQ(r.Vylet[0].Reach, 12.25f);
    EXPECT_EQ(r.Vylet[0].Load, 7.125f);
    EXPECT_EQ(r.SumGruz, 12.25f);
}

TEST(ModePage, AnApplyThatFailsChangesNothing)
{
    const struct {
        const char* name;
        // Makes one field unreadable after the record has been shown. The two axis fields have
        // messages of their own; the others give the profile's general one.
        std::function<void(windows::ModePage&)> spoil;
        QString message;
    } cases[] = {
        {"empty table cell", [](auto& p) { SetGridCell(*p.loadTable, 2, 16, QString()); },
         QStringLiteral("Ошибка при обработке данных!\nПроверьте введёные значения.")},
        {"capacity", [](auto& p) { p.capacityEdit->setText(QStringLiteral("12,5,1")); },
         QStringLiteral("Ошибка при обработке данных!\nПроверьте введёные значения.")},
        {"axis offset", [](auto& p) { p.axisOffsetEdit->setText(QStringLiteral("x")); },
         QStringLiteral("Смещение оси задано неверно")},
        {"axis height", [](auto& p) { p.axisHeightEdit->setText(QString()); },
         QStringLiteral("Высота оси задана неверно")},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        windows::ModePage page(kStoringProfile);
        // A successful apply would turn these flags into 0xE8 and 0x20, so flags written before
        // the failure would be seen.
        const records::TModeRecord read = sampleRecord(0x00, 0x01);
        page.showRecord(read);
        // A valid edit next to the bad field: 50 instead of 90 must not reach the record either.
        page.thresholdSpins[0]->setValue(50);
        c.spoil(page);
        records::TModeRecord r = read;
        // The message has to be announced before the apply, which is the call that raises it.
        prompts.expectMessage(c.message);
        EXPECT_FALSE(page.applyTo(r)) << c.name;
        EXPECT_EQ(bytesOf(r), bytesOf(read)) << c.name;
    }
}

// Each page carries its profile's texts.
TEST(ModePage, EachPageShowsItsProfilesTexts)
{
    const struct {
        const char* profile;
        // A reference, so the page is built from the profile object itself and not from a copy.
        const windows::ModePageProfile& pageProfile;
        const char* correctionSheet;
        const char* functions;
        const char* geometry;
        const char* hiddenLabel;
        const char* applyFailed;
    } cases[] = {
        {"keeping", kKeepingProfile, "Поправка на вылет", " Функции управления реле Р1, Р2, Р3 ,P4",
         "Стрела, м", "Запрет по значению Qmax", "Ошибка при обработке данных!\nПроверьте введенные значения."},
        {"storing", kStoringProfile, "Поправка крена платформы к вылету",
         " Функции управления программой", "Геометрия стрелы, м", "Второй стоп стрела",
         "Ошибка при обработке данных!\nПроверьте введёные значения."},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        windows::ModePage page(c.pageProfile);
        EXPECT_EQ(page.tableSheets->tabText(page.tableSheets->indexOf(page.deltaSheet)),
                  QString::fromUtf8(c.correctionSheet))
            << c.profile;
        EXPECT_EQ(qobject_cast<QGroupBox*>(page.functionsGroup)->title(), QString::fromUtf8(c.functions))
            << c.profile;
        EXPECT_EQ(qobject_cast<QGroupBox*>(page.geometryGroup)->title(), QString::fromUtf8(c.geometry))
            << c.profile;
        ASSERT_NE(page.hiddenPerekosLabel, nullptr) << c.profile;
        EXPECT_EQ(page.hiddenPerekosLabel->text(), QString::fromUtf8(c.hiddenLabel)) << c.profile;
        // Label and spin stay paired as buddies although both are hidden on each page.
        EXPECT_EQ(page.hiddenPerekosLabel->buddy(), page.thresholdSpins[5]) << c.profile;
        EXPECT_TRUE(page.hiddenPerekosLabel->isHidden()) << c.profile;
        EXPECT_TRUE(page.thresholdSpins[5]->isHidden()) << c.profile;
        // "Автокоррекция нормировки" is shown where the profile says.
        EXPECT_EQ(page.autoCorrectionBox->isHidden(), std::string(c.profile) == "storing") << c.profile;
        // The texts of the controls every page has stay the same.
        EXPECT_EQ(page.boomCorrectionButton->toolTip(), QStringLiteral("Расчет поправки на вылет")) << c.profile;

        const records::TModeRecord read = sampleRecord(0, 0);
        page.showRecord(read);
        // One unreadable field is enough to bring up the profile's message, and the record must
        // stay as read.
        page.minReachEdit->clear();
        records::TModeRecord r = read;
        prompts.expectMessage(QString::fromUtf8(c.applyFailed));
        EXPECT_FALSE(page.applyTo(r)) << c.profile;
        EXPECT_EQ(bytesOf(r), bytesOf(read)) << c.profile;
    }
}

TEST(ModePage, RelayByteTheListCannotShowIsKept)
{
    testsupport::Prompts prompts;
    windows::ModePage page(kStoringProfile);
    records::TModeRecord r = sampleRecord(0, 0);
    r.RelayCnt = 7;
    page.showRecord(r);
    // -1 means that no item is selected, since the list has none for 7. The apply must not write
    // that -1 into the record.
    EXPECT_EQ(page.relayCombo->currentIndex(), -1);
    // Equipment behaves differently: the stored 5 is shown as item 1 and is replaced by 1 at the
    // apply.
    EXPECT_EQ(page.equipmentCombo->currentIndex(), 1);
    ASSERT_TRUE(page.applyTo(r));
    EXPECT_EQ(r.RelayCnt, 7);
    EXPECT_EQ(r.Equipment, 1);
}

TEST(ModePage, ValuesTheFormatsCannotHoldAreShownInFullAndComeBackUnchanged)
{
    testsupport::Prompts prompts;
    windows::ModePage page(kStoringProfile);
    // The flags already have the bits an apply sets, and bit 0 of the second byte is clear, so
    // they add no difference below.
    records::TModeRecord r = sampleRecord(0xE8, 0x20);
    r.Tenzo = 0.000123f;          // hidden, "0.0###" would make it 0.0001
    r.PopravkaDY1 = 123.456789f;  // more decimals than "0.0###"
    r.Lmax = -0.0000015f;         // shown as "-0,0" by its pattern
    r.Vylet[1].Load = 21.123456f; // the table keeps five decimals
    r.DeltaL[3] = -0.0123456f;
    r.SumGruz = 12.345f;
    page.showRecord(r);
    EXPECT_EQ(page.tenzoEdit->text(), QStringLiteral("0,000123"));
    EXPECT_EQ(page.correctionDY1Edit->text(), QStringLiteral("123,45679"));
    EXPECT_EQ(page.maxReachEdit->text(), QStringLiteral("-0,0000015"));
    // Floats near 21 lie about 0.0000019 apart, so 21,123455 and 21.123456 name the same stored
    // value. The shorter text is therefore no loss.
    EXPECT_EQ(GridCell(*page.loadTable, 2, 2), QStringLiteral("21,123455"));
    // The capacity as the protocols print it, the value in full in the hint.
    EXPECT_EQ(page.capacityEdit->text(), QStringLiteral("12,3"));
    EXPECT_EQ(page.capacityEdit->toolTip(), QStringLiteral("В приборе: 12,345"));

    // This page recomputes the reach corrections from the axis (here 0: all zero).
    records::TModeRecord applied = r;
    ASSERT_TRUE(page.applyTo(applied));
    // Starts from the record as read and changes only what an apply may change: the equipment, the
    // six corrections and the flag bits.
    records::TModeRecord expected = r;
    expected.Equipment = 1;
    for (int k = 0; k < 6; ++k)
        expected.DeltaL[k] = 0;
    expected.FlagsA = static_cast<std::uint8_t>(r.FlagsA | 0xE8);
    // Hex text makes a difference readable byte by byte in the failure message. SumGruz must still
    // be 12.345 here, although its edit shows "12,3".
    EXPECT_EQ(bytesOf(applied).toHex(' '), bytesOf(expected).toHex(' '));

    // An edited field takes its text.
    page.capacityEdit->setText(QStringLiteral("12,5"));
    page.tenzoEdit->setText(QStringLiteral("0,0002"));
    // Applied a second time without showing the record again: the two edited fields change, while
    // the untouched correction still returns its full value.
    ASSERT_TRUE(page.applyTo(applied));
    EXPECT_EQ(applied.SumGruz, 12.5f);
    EXPECT_EQ(applied.Tenzo, 0.0002f);
    EXPECT_EQ(applied.PopravkaDY1, 123.456789f);
}

TEST(ModePage, EveryPageStoresTheSensorCorrections)
{
    // The keeping profile leaves the reach corrections and the mode coefficient alone, but these
    // three corrections are stored under both profiles.
    for (const windows::ModePageProfile* profile :
         {&kStoringProfile, &kKeepingProfile}) {
        testsupport::Prompts prompts;
        windows::ModePage page(*profile);
        records::TModeRecord r = sampleRecord(0, 0);
        page.showRecord(r);
        // The new values differ from the sample's 1.1, -0.3 and 0, so a field that is not stored
        // is noticed.
        page.correctionDY1Edit->setText(QStringLiteral("2,5"));
        page.correctionDY2Edit->setText(QStringLiteral("-1,5"));
        page.rollCorrectionEdit->setText(QStringLiteral("0,7"));
        ASSERT_TRUE(page.applyTo(r));
        EXPECT_EQ(r.PopravkaDY1, 2.5f);
        EXPECT_EQ(r.PopravkaDY2, -1.5f);
        EXPECT_EQ(r.PopravkaKren, 0.7f);
    }
}

TEST(ModePage, ShowsValuesInTheRegionsFormat)
{
    testsupport::Prompts prompts;
    windows::ModePage page(kStoringProfile);
    page.showRecord(sampleRecord(0, 0));
    EXPECT_EQ(page.capacityEdit->text(), QStringLiteral("12,3")); // one decimal, as printed
    EXPECT_EQ(page.coefficientCEdit->text(), QStringLiteral("-0,125"));
    // The zone number is counted from 0, so grid row 3 shows 2. Its reach is 3 + 4 * 2 = 11, while
    // row 6 is the first of the empty zones.
    EXPECT_EQ(GridCell(*page.loadTable, 0, 3), QStringLiteral("2"));
    EXPECT_EQ(GridCell(*page.loadTable, 1, 3), QStringLiteral("11,0"));
    EXPECT_EQ(GridCell(*page.loadTable, 1, 6), QStringLiteral("0,0"));
}

} // namespace
