/*
 * Checks how a recorder image becomes the texts and dates an engineer reads, and how a reading
 * date is compared with the start of the report period. A helper fills an image with values at the
 * edges of their fields, and the tests decode it and compare the results. One test changes the
 * installation day in its own copy and decodes again. The period check needs no image: it takes
 * two date texts.
 */
#include "nrv/Identification.h"
#include "platform/Regional.h"
#include "platform/Text1251.h"

#include <gtest/gtest.h>

using namespace records;
using namespace nrv;

namespace
{

// Each block is a local variable, so nothing reaches the image until its set call; a field changed
// after that call would not be decoded.
TRecorderImage ImageWithPassport()
{
    TRecorderImage image;
    TIdentBlock ident{};
    platform::WriteFixedText(ident.RegNum, sizeof(ident.RegNum), QStringLiteral("0123456789ABCDEF"));
    platform::WriteFixedText(ident.Marka, sizeof(ident.Marka), QStringLiteral("КС-45717К-1"));
    platform::WriteFixedText(ident.Owner, sizeof(ident.Owner), QStringLiteral("ООО «Подъём»"));
    ident.Year = 2011;
    ident.RegYear = -3;
    ident.Srok = 24.96f;
    ident.RegSetup = 45356; // 05.03.2024
    ident.OTK_Setup = 0;
    platform::WriteFixedText(ident.FIO_Naladchika, sizeof(ident.FIO_Naladchika),
                             QStringLiteral("Иванов И.И."));
    platform::WriteFixedText(ident.GroupL, sizeof(ident.GroupL), QStringLiteral("M5M5M4M4"));
    image.setIdentBlock(ident);

    TLongTermBlock longTerm{};
    // The fields run minute, hour, day, month, two-digit year: {7, 14, 5, 3, 24} is shown as
    // 05.03.2024 14:07.
    longTerm.ReadingDate = TRPTime{7, 14, 5, 3, 24};
    longTerm.ClockSet.Time = TRPTime{0, 8, 1, 2, 24};
    longTerm.ClockSet.SetName(QStringLiteral("Петров"));
    longTerm.PassportChange.Time = TRPTime{61, 8, 1, 2, 24}; // invalid time: only the blank and the name
    longTerm.PassportChange.SetName(QStringLiteral("Сидоров"));
    longTerm.Firmware.SetModel(QStringLiteral("ZRT4-750"));
    longTerm.Firmware.Version[0] = 1;
    longTerm.Firmware.Version[1] = 2;
    // As a signed byte, 200 becomes 200 - 256 = -56, and the version text prints it with its sign.
    longTerm.Firmware.Version[2] = static_cast<std::int8_t>(200);
    longTerm.Firmware.Version[3] = 4;
    image.setLongTermBlock(longTerm);

    TNormalisationBlock norm{};
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 4; ++s) {
            // Mode m and sensor s land in calibration row 4 * m + s. For m = 1 and s = 0 the
            // values are 100 and 2000, shown in row 4 with their difference 1900.
            norm.Modes[m].Zero[s] = static_cast<std::int16_t>(100 * m + s);
            norm.Modes[m].Nominal[s] = static_cast<std::int16_t>(1000 * (m + 1) + s);
        }
        // The index stands for a sensor here, not a mode: Current[3] appears as 60003 in the row
        // of sensor 4. Values above 32767 show that the field is read unsigned.
        norm.Current[m] = static_cast<std::uint16_t>(60000 + m);
    }
    norm.Modes[2].Zero[1] = 32767;
    norm.Modes[2].Nominal[1] = -32768; // lower than zero: negative, computed without overflow
    image.setNormalisation(norm);
    image.setLimiterText(QStringLiteral("Строка 1\r\nСтрока 2"));
    return image;
}

} // namespace

TEST(Identification, TextsOfThePassportAndTheLongTermBlock)
{
    const IdentificationTexts t = DecodeIdentification(ImageWithPassport());
    EXPECT_EQ(t.recorderSerial, QStringLiteral("0123456789ABCDEF")); // full width, no zero byte
    EXPECT_EQ(t.craneType, QStringLiteral("КС-45717К-1")); // unaffected by the full serial before it
    EXPECT_EQ(t.craneOwner, QStringLiteral("ООО «Подъём»"));
    EXPECT_EQ(t.recorderType, QString()); // begins with a zero byte
    EXPECT_EQ(t.craneYear, QStringLiteral("2011"));
    EXPECT_EQ(t.recorderYear, QStringLiteral("-3"));
    EXPECT_EQ(t.serviceLife, platform::FormatFloat(QStringLiteral("0.0"), 24.96f));
    EXPECT_EQ(t.serviceLife, QStringLiteral("25,0"));
    EXPECT_EQ(t.winchGroup, QStringLiteral("M5M5M4M4"));
    EXPECT_EQ(t.installationDate, QDate(2024, 3, 5));
    EXPECT_FALSE(t.installDateUnset);
    // OTK_Setup is 0, and day 0 of the count is 30 December 1899; day 45356 is 5 March 2024.
    EXPECT_EQ(t.inspectionDate, QDate(1899, 12, 30));
    EXPECT_EQ(t.adjusterName, QStringLiteral("Иванов И.И."));
    EXPECT_EQ(t.clockSet, QStringLiteral("01.02.2024  08:00 Петров"));
    EXPECT_EQ(t.passportChange, QStringLiteral(" Сидоров"));
    EXPECT_EQ(t.programChange, QStringLiteral(" "));
    EXPECT_EQ(t.readingDate, QStringLiteral("05.03.2024  14:07"));
    EXPECT_EQ(t.programVersion, QStringLiteral("ZRT4-750 (версия 1.2.-56.4)"));
    EXPECT_EQ(t.limiterInfo, QStringLiteral("Строка 1\r\nСтрока 2"));
}

TEST(Identification, NormalisationRowsWithCurrentValuesInModeOneOnly)
{
    const IdentificationTexts t = DecodeIdentification(ImageWithPassport());
    EXPECT_EQ(t.calibration[0], QStringList({"Дат №1", "0", "1000", "1000", "60000"}));
    EXPECT_EQ(t.calibration[3], QStringList({"Дат №4", "3", "1003", "1000", "60003"}));
    EXPECT_EQ(t.calibration[4], QStringList({"Дат №1", "100", "2000", "1900", ""}));
    // Row 9 is m = 2, s = 1. The difference -32768 - 32767 = -65535 does not fit in 16 bits.
    EXPECT_EQ(t.calibration[9], QStringList({"Дат №2", "32767", "-32768", "-65535", ""}));
    for (int row = 4; row < kCalibrationRows; ++row)
        EXPECT_TRUE(t.calibration[static_cast<std::size_t>(row)].last().isEmpty()) << row;
}

TEST(Identification, ZeroInstallationDayIsUnset)
{
    TRecorderImage image = ImageWithPassport();
    TIdentBlock ident = image.identBlock();
    ident.RegSetup = 0;
    image.setIdentBlock(ident);
    const IdentificationTexts t = DecodeIdentification(image);
    EXPECT_TRUE(t.installDateUnset);
    EXPECT_EQ(t.installationDate, QDate(1899, 12, 30));
    ident.RegSetup = 2147483647; // beyond the calendar: shown as no date
    image.setIdentBlock(ident);
    EXPECT_TRUE(DecodeIdentification(image).installDateUnset);
}

TEST(Identification, ReportPeriodCheck)
{
    // The dates in the table are written day.month.year, so the format is set before the first
    // check.
    platform::SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        const char* reading;
        const char* start;
        PeriodCheck expected;
    };
    // A start date counts from midnight, so a reading at 00:00 that day is Ok. The 2023 case has a
    // later day but an earlier year, which a plain text comparison would misjudge. Blank readings
    // mean no clock; an unparsable reading or an empty start skips the comparison and gives Ok.
    for (const Case& c : std::vector<Case>{
             {"05.03.2024  14:07", "05.03.2024", PeriodCheck::Ok},                 // same day, later time
             {"04.03.2024  23:59", "05.03.2024", PeriodCheck::ReadingBeforeStart}, // a minute before
             {"05.03.2024  00:00", "05.03.2024", PeriodCheck::Ok},
             {"06.03.2023  10:00", "05.03.2024", PeriodCheck::ReadingBeforeStart},
             {"", "05.03.2024", PeriodCheck::NoClock},
             {"   ", "05.03.2024", PeriodCheck::NoClock},
             {"31.02.2024  10:00", "05.03.2024", PeriodCheck::Ok}, // does not parse: not compared
             {"05.03.20123  10:00", "05.03.2024", PeriodCheck::Ok},
             {"04.03.2024  10:00", "", PeriodCheck::Ok}}) {
        EXPECT_EQ(CheckReportPeriod(QString::fromUtf8(c.reading), QString::fromUtf8(c.start)), c.expected)
            << c.reading << " / " << c.start;
    }
    platform::SetShortDateFormat(QString());
}
