/*
 * Checks the conversions between the device's three binary records and the values a user sees and
 * edits. The Show functions turn a record into values and the Build functions turn values back.
 * For settings and normir, Build writes into an existing record and has to leave the bytes that
 * the user cannot edit, so those tests fill the record with a pattern first and compare
 * afterwards. For ident, Build returns a new record together with messages about years it could
 * not read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Text1251.h"
#include "records/LuvaRecords.h"

using records::LuvaIdentValues;
using records::LuvaSettingsShown;
using records::LuvaSettingsValues;
using records::TLuvaIdent;
using records::TLuvaNormir;
using records::TLuvaSettings;

namespace
{

// Takes the length from the caller, since the fields compared here may hold zeros or have no
// terminating zero.
QByteArray bytesOf(const void* p, std::size_t n)
{
    return QByteArray(static_cast<const char*>(p), static_cast<qsizetype>(n));
}

// A settings record with a varied byte in each position, so that a byte lost or moved by a
// conversion is noticed. For example, byte 17 gets 145 + 37 * 17 = 774, stored as 6.
TLuvaSettings patterned()
{
    TLuvaSettings s;
    auto* b = reinterpret_cast<std::uint8_t*>(&s);
    for (std::size_t i = 0; i < sizeof s; ++i)
        b[i] = static_cast<std::uint8_t>(0x91 + 37 * i);
    // The three floats are set after the loop, because pattern bytes could form a value that is
    // not finite and would stop ShowLuvaSettings early.
    s.Gruz1 = 12000.0f;
    s.Gruz2 = 8000.0f;
    s.Porsh_Shtok = 1.25f;
    return s;
}

TEST(LuvaSettings, BuildKeepsTheDevicesBitsAndBytesAndMarksTheRecordConfigured)
{
    // The four values pair bit 6 clear and set with the six function bits clear and set, so that
    // keeping bit 6 cannot be mistaken for copying a neighbour.
    for (std::uint8_t flags :
         {std::uint8_t{0x00}, std::uint8_t{0x40}, std::uint8_t{0xFF}, std::uint8_t{0x3F}}) {
        for (std::uint8_t sensors : {std::uint8_t{0x00}, std::uint8_t{0xF0}, std::uint8_t{0xA5}}) {
            TLuvaSettings s = patterned();
            s.Flags = flags;
            s.Sensors = sensors;
            // Build changes s in place, so the copy to compare with is taken before it.
            const TLuvaSettings before = s;
            // Show, change every control the user has, build.
            LuvaSettingsValues v = records::ShowLuvaSettings(s).values;
            // Functions 0, 2 and 4 are on, which gives bits 1 + 4 + 16 = 0x15; sensors 1 and 3
            // give 2 + 8 = 0x0A.
            v.functions = {true, false, true, false, true, false};
            v.sensorsInUse = {false, true, false, true};
            v.thresholds = {10, 20, 30, 40, 50, 125};
            v.capacity1 = 5000;
            v.filterCoefficient = 32;
            v.relayDelay = 1;
            v.adcType = 3;
            v.sensorSource = 1;
            v.ratio = 0.5;
            records::BuildLuvaSettings(v, s);

            EXPECT_EQ(s.Flags & 0x40, before.Flags & 0x40) << "bit 6 of byte 14";
            EXPECT_EQ(s.Flags & 0x80, 0x80) << "bit 7 of byte 14 always set";
            EXPECT_EQ(s.Flags & 0x3F, 0x15);
            EXPECT_EQ(s.Sensors & 0xF0, before.Sensors & 0xF0) << "bits 4-7 of byte 16";
            EXPECT_EQ(s.Sensors & 0x0F, 0x0A);
            EXPECT_EQ(s.Configuration, before.Configuration) << "byte 17";
            EXPECT_EQ(bytesOf(s.Reserved25, 7), bytesOf(before.Reserved25, 7)) << "bytes 25-31";
            // The last of the six thresholds lands in PsSound.
            EXPECT_EQ(s.PsSound, 125);
            EXPECT_EQ(s.FiltrK, 32);
            EXPECT_EQ(s.TipACP, 3);
            EXPECT_EQ(s.PTKInit, 1);
            EXPECT_EQ(s.Gruz1, 5000.0f);
            // 0.5 and 5000 are exact in a float, so plain equality is enough.
            EXPECT_EQ(s.Porsh_Shtok, 0.5f);
        }
    }
}

TEST(LuvaSettings, ShowThenBuildGivesTheSameBytesBackExceptTheConfiguredBit)
{
    TLuvaSettings s = patterned();
    // Build sets bit 7 whatever it was, so it has to be set before the copy is taken. The pattern
    // already gives 0x97 in byte 14; this line keeps the test from depending on that.
    s.Flags |= 0x80;
    const TLuvaSettings before = s;
    records::BuildLuvaSettings(records::ShowLuvaSettings(s).values, s);
    EXPECT_EQ(bytesOf(&s, sizeof s), bytesOf(&before, sizeof before));
}

// The values are shown in a fixed order: capacities, then thresholds, then the ratio. A capacity
// that is not finite therefore leaves the thresholds unfilled, while a bad ratio comes after them;
// in both cases the ratio stays at 1.
TEST(LuvaSettings, AValueThatIsNoNumberStopsTheShowingAndTheRatioShowsOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float gruz1, gruz2, ratio;
        LuvaSettingsShown::StopAt stop;
        bool thresholdsShown;
        double ratioShown;
    };
    const Case cases[] = {
        {1000, 2000, 1.5f, LuvaSettingsShown::StopAt::Nothing, true, 1.5},
        {nan, 2000, 1.5f, LuvaSettingsShown::StopAt::Capacity1, false, 1.0},
        {1000, inf, 1.5f, LuvaSettingsShown::StopAt::Capacity2, false, 1.0},
        {1000, 2000, nan, LuvaSettingsShown::StopAt::Ratio, true, 1.0},
    };
    for (const Case& c : cases) {
        TLuvaSettings s = patterned();
        s.Gruz1 = c.gruz1;
        s.Gruz2 = c.gruz2;
        s.Porsh_Shtok = c.ratio;
        const LuvaSettingsShown shown = records::ShowLuvaSettings(s);
        EXPECT_EQ(shown.stopAt, c.stop);
        EXPECT_EQ(shown.values.ratio, c.ratioShown);
        // A zero on both sides would look like a shown threshold, so PrevStop must also be nonzero
        // to count.
        EXPECT_EQ(shown.values.thresholds[0] == s.PrevStop && s.PrevStop != 0, c.thresholdsShown);
    }
}

TEST(LuvaNormir, RowsShowBothModesWithASignedDifference)
{
    TLuvaNormir n{};
    n.Modes[0].Zero[0] = 4000;
    n.Modes[0].Nominal[0] = 30000;
    n.Modes[1].Zero[3] = 65535;
    n.Modes[1].Nominal[3] = 100;
    const auto rows = records::ShowLuvaNormir(n);
    // Stops before rows[7] is read from a list that is too short. Rows run mode by mode with four
    // sensors to a mode, so row 7 is Modes[1], sensor index 3.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0].mode, QStringLiteral("Режим №1"));
    EXPECT_EQ(rows[0].sensor, QStringLiteral("Датчик №1"));
    EXPECT_EQ(rows[0].difference, QStringLiteral("26000"));
    EXPECT_EQ(rows[7].mode, QStringLiteral("Режим №2"));
    EXPECT_EQ(rows[7].sensor, QStringLiteral("Датчик №4"));
    EXPECT_EQ(rows[7].zero, QStringLiteral("65535"));
    // 100 - 65535 needs a signed type wider than 16 bits; in 16 unsigned bits it would wrap to
    // 101.
    EXPECT_EQ(rows[7].difference, QStringLiteral("-65435"));
}

TEST(LuvaNormir, BuildStoresTheCodesAndSetsTheMarkerBytes)
{
    TLuvaNormir n{};
    // 0xEE differs from the marker values 0 and 1, so a marker byte that was not written would
    // show.
    std::memset(&n, 0xEE, sizeof n);
    const TLuvaNormir before = n;
    auto rows = records::ShowLuvaNormir(n);
    rows[5].zero = QStringLiteral("123");
    // Spaces around a code are accepted. Row 5 is mode index 1, sensor index 1.
    rows[5].nominal = QStringLiteral(" 65535 ");
    rows[5].difference = QStringLiteral("not read");
    // An empty message means success.
    EXPECT_TRUE(records::BuildLuvaNormir(rows, n).isEmpty());
    EXPECT_EQ(n.Modes[1].Zero[1], 123);
    EXPECT_EQ(n.Modes[1].Nominal[1], 65535);
    // An unedited row goes through text and back: 0xEEEE is shown as 61166 and stored as the same
    // code.
    EXPECT_EQ(n.Modes[0].Zero[0], before.Modes[0].Zero[0]);
    // The length is given because the literal begins with zeros, which would otherwise end it at
    // once.
    EXPECT_EQ(bytesOf(n.Marker, 3), QByteArray("\x00\x00\x01", 3));
    EXPECT_EQ(bytesOf(n.Reserved32, 8), bytesOf(before.Reserved32, 8));
    // Codes, reserved bytes and marker fill the record: 32 + 8 + 3 + 5 = 48.
    EXPECT_EQ(bytesOf(n.Reserved43, 5), bytesOf(before.Reserved43, 5));
}

TEST(LuvaNormir, EmptyListOrABadCodeChangesNothing)
{
    TLuvaNormir n{};
    std::memset(&n, 0xEE, sizeof n);
    const TLuvaNormir before = n;
    // With no rows the record is left alone altogether; not even the marker bytes are set.
    EXPECT_TRUE(records::BuildLuvaNormir({}, n).isEmpty());
    EXPECT_EQ(bytesOf(&n, sizeof n), bytesOf(&before, sizeof before));

    // 65536 is one above the largest 16-bit code; the others are negative, not a number, and
    // empty.
    for (const char* bad : {"65536", "-1", "12a", ""}) {
        auto rows = records::ShowLuvaNormir(n);
        // Row 6 is 1 * 4 + 2, reported from one as mode 2, sensor 3. Six good rows come before it,
        // so the record stays whole only if nothing is stored until the rows have been checked.
        rows[6].nominal = QString::fromLatin1(bad);
        const QString message = records::BuildLuvaNormir(rows, n);
        EXPECT_TRUE(message.contains(QStringLiteral("режим 2, датчик 3"))) << message.toStdString();
        EXPECT_EQ(bytesOf(&n, sizeof n), bytesOf(&before, sizeof before)) << bad;
    }
}

// Leaves version empty, because it is made from the firmware bytes, which BuildLuvaIdent fills
// with zeros.
LuvaIdentValues sampleIdent()
{
    LuvaIdentValues v;
    v.regType = QStringLiteral("ЛУВА-2");
    v.regNum = QStringLiteral("00417");
    v.regYear = QStringLiteral("2023");
    v.regProd = QStringLiteral("Завод");
    v.regSetup = QDate(2024, 3, 12);
    v.regSetupName = QStringLiteral("Петров");
    v.marka = QStringLiteral("Кран");
    v.number = QStringLiteral("1187");
    v.year = QStringLiteral("2019");
    v.prod = QStringLiteral("Крановый завод");
    v.owner = QStringLiteral("Владелец");
    v.otkSetup = QDate(2023, 11, 28);
    v.passWord = QStringLiteral("5827");
    return v;
}

TEST(LuvaIdent, LongTextsAreCutToTheirFieldsWithoutTouchingTheNeighbours)
{
    LuvaIdentValues v = sampleIdent();
    const QString sixtyFour = QString(60, QChar(0x0416)) + QStringLiteral("ABCD"); // "Ж" x 60 + ABCD
    v.regProd = sixtyFour;
    v.owner = sixtyFour;
    const records::LuvaIdentBuilt built = records::BuildLuvaIdent(v);
    EXPECT_TRUE(built.messages.isEmpty());
    // The fields hold 59 bytes and the text has 64 characters, so five are lost: the last "Ж" and
    // "ABCD". Each "Ж" is one byte in Windows-1251, and no terminating zero is left.
    const QByteArray expected = platform::ToCp1251(sixtyFour.left(59));
    EXPECT_EQ(bytesOf(built.ident.RegProd, 59), expected);
    EXPECT_EQ(bytesOf(built.ident.Owner, 59), expected);
    // From here on the checks are on the other fields, which a text written past its end could
    // have damaged.
    EXPECT_EQ(built.ident.RegYear, 2023);
    EXPECT_EQ(built.ident.RegSetup, static_cast<std::uint32_t>(45363)); // 12.03.2024
    EXPECT_EQ(platform::ReadFixedText(built.ident.RegSetupName, 59), QStringLiteral("Петров"));
    EXPECT_EQ(platform::ReadFixedText(built.ident.Prod, 59), QStringLiteral("Крановый завод"));
    EXPECT_EQ(built.ident.OTK_Setup, static_cast<std::uint32_t>(45258)); // 28.11.2023
    EXPECT_EQ(platform::ReadFixedText(built.ident.Marka, 32), QStringLiteral("Кран"));
}

TEST(LuvaIdent, BuildTrimsTextsFillsZerosAndTakesFourCharactersOfTheCode)
{
    LuvaIdentValues v = sampleIdent();
    v.regNum = QStringLiteral("  0123456789ABCDEF  ");
    // Trimming comes before cutting: the other order would keep a leading space and give " 123".
    v.passWord = QStringLiteral(" 123456 ");
    const TLuvaIdent i = records::BuildLuvaIdent(v).ident;
    EXPECT_EQ(bytesOf(i.RegNum, 16), QByteArray("0123456789ABCDEF")) << "16 characters, no terminating zero";
    EXPECT_EQ(i.RegYear, 2023);
    EXPECT_EQ(bytesOf(i.PassWord, 4), QByteArray("1234"));
    // The values carry no firmware or reserved bytes, so the new record has zeros there.
    EXPECT_EQ(bytesOf(i.FirmwareModel, 8), QByteArray(8, '\0'));
    EXPECT_EQ(bytesOf(i.FirmwareVersion, 4), QByteArray(4, '\0'));
    EXPECT_EQ(i.Reserved356, 0);
    EXPECT_EQ(bytesOf(i.Reserved361, 23), QByteArray(23, '\0'));
}

TEST(LuvaIdent, YearsThatAreNotNumbersGiveTheirMessagesAndStayZero)
{
    struct Case {
        const char* regYear;
        const char* year;
        QStringList messages;
    };
    // "99999" is made of digits but does not fit the field, and an empty year is no number either;
    // both give the same message as letters do. When both years fail, the registration message
    // comes first.
    const Case cases[] = {
        {"2023", "2019", {}},
        {"20x3", "2019", {records::kRegYearMessage}},
        {"2023", "", {records::kCraneYearMessage}},
        {"99999", "abc", {records::kRegYearMessage, records::kCraneYearMessage}},
    };
    for (const Case& c : cases) {
        LuvaIdentValues v = sampleIdent();
        v.regYear = QString::fromLatin1(c.regYear);
        v.year = QString::fromLatin1(c.year);
        const records::LuvaIdentBuilt built = records::BuildLuvaIdent(v);
        EXPECT_EQ(built.messages, c.messages) << c.regYear << " " << c.year;
        // A year that fails is stored as 0 and does not keep the other one from being stored.
        EXPECT_EQ(built.ident.RegYear, c.messages.contains(records::kRegYearMessage) ? 0 : 2023);
        EXPECT_EQ(built.ident.Year, c.messages.contains(records::kCraneYearMessage) ? 0 : 2019);
        EXPECT_EQ(platform::ReadFixedText(built.ident.Owner, 59), QStringLiteral("Владелец"))
            << "the build goes on";
    }
}

TEST(LuvaIdent, ShowAndBuildRoundTripEveryField)
{
    TLuvaIdent i = records::BuildLuvaIdent(sampleIdent()).ident;
    // Put in after the build, which leaves them zero. Both texts fill their fields, so reading has
    // to stop at the width.
    std::memcpy(i.FirmwareModel, "LUVA2-WF", 8);
    std::memcpy(i.FirmwareVersion, "1.14", 4);
    const LuvaIdentValues shown = records::ShowLuvaIdent(i);
    EXPECT_EQ(shown.version, QStringLiteral("LUVA2-WF (1.14)"));
    LuvaIdentValues expected = sampleIdent();
    // sampleIdent has no version, and the line above has already checked it, so it is taken over
    // to let the whole structures be compared.
    expected.version = shown.version;
    EXPECT_EQ(shown, expected);
}

// Dates are unsigned day numbers: only those that name a day of the calendar from 31.12.1899 on show as a
// date; the others (none, erased, beyond the calendar) show no date.
TEST(LuvaIdent, OnlyDayNumbersOfTheCalendarShowAsDates)
{
    struct Case {
        std::uint32_t day;
        QDate date; // null: no date
    };
    // 2958465 is the last day with a four-digit year, and one more gives no date. From 0x80000000
    // on, a signed reading would turn the numbers negative.
    const Case cases[] = {
        {0, QDate()},
        {1, QDate(1899, 12, 31)},
        {45356, QDate(2024, 3, 5)},
        {2958465, QDate(9999, 12, 31)},
        {2958466, QDate()},
        {0x7FFFFFFFu, QDate()},
        {0x80000000u, QDate()},
        {0xFFFFFF00u, QDate()},
        {0xFFFFFFFFu, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        TLuvaIdent i{};
        i.RegSetup = c.day;
        i.OTK_Setup = c.day;
        const LuvaIdentValues shown = records::ShowLuvaIdent(i);
        // Two null dates compare equal, so one check serves both outcomes.
        EXPECT_EQ(shown.regSetup, c.date);
        EXPECT_EQ(shown.otkSetup, c.date);
    }
}

} // namespace
