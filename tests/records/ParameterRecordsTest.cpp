/*
 * Checks the fixed-layout records of the device against their raw bytes: texts, numbers,
 * thresholds, flags and version marks. WriteRecord and ReadRecord move a record to and from a byte
 * array, which lets a test look at an exact offset, while the Encode and Decode functions and the
 * records' own methods turn fields into Qt values. Texts are Windows-1251, one byte per character,
 * and may fill their field with no terminating zero. The tests share no state; each builds its own
 * records, mostly cleared ones.
 */
#include "records/ParameterRecords.h"
#include "records/GlobalSettings.h"
#include "records/IdentBlock.h"
#include "records/ModeRecord.h"
#include "records/RecordBytes.h"
#include "platform/Text1251.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <typeinfo>

#include <array>
#include <cstring>
#include <vector>

using namespace records;

namespace
{

QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

template <class T> QByteArray Bytes(const T& record)
{
    std::uint8_t out[sizeof(T)];
    WriteRecord(out, record);
    return Bytes(out, sizeof(T));
}

// Random bytes in every position, reserved ones included.
template <class T> std::vector<std::uint8_t> Noise(quint32 seed)
{
    std::vector<std::uint8_t> bytes(sizeof(T));
    // The seed makes the noise the same on each run; the upper bound is exclusive, which gives 0
    // to 255.
    QRandomGenerator rng(seed);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng.bounded(256));
    return bytes;
}

} // namespace

TEST(ParameterRecords, IdentBlockViewKeepsUnusedBytesAndEveryField)
{
    std::vector<std::uint8_t> in = Noise<TIdentBlock>(7);
    // Texts must end with a zero or fill the width to survive a decode; put Windows-1251 letters in.
    TIdentBlock block = ReadRecord<TIdentBlock>(in.data());
    TIdentInfo info = DecodeIdentBlock(block);
    info.Marka = QStringLiteral("КС-45717К-1");
    info.Owner = QStringLiteral("ООО «Стройкран» №2, ёлка");
    // Starts from the original block, because EncodeIdentBlock writes the known fields and leaves
    // the reserved bytes as it finds them.
    TIdentBlock rebuilt = block;
    EncodeIdentBlock(info, rebuilt);
    // The unused bytes run from 490 to the end of the block: 490 + 22 = 512.
    EXPECT_EQ(Bytes(rebuilt.Reserved490, 22), Bytes(block.Reserved490, 22));
    EXPECT_EQ(DecodeIdentBlock(rebuilt), info);
}

TEST(ParameterRecords, IdentTextsAreCutToTheirWidthAndNeverReachTheNextField)
{
    struct Case {
        // A pointer to member lets one loop go through the text fields; width and offset are in
        // bytes of the stored block.
        QString TIdentInfo::*field;
        int width;
        std::size_t offset;
        const char* name;
    };
    // The gaps between texts hold numbers: RegNum ends at 32 + 16 = 48, the two bytes of RegYear
    // follow, and RegProd starts at 50.
    const Case cases[] = {
        {&TIdentInfo::RegType, 32, 0, "RegType"},
        {&TIdentInfo::RegNum, 16, 32, "RegNum"},
        {&TIdentInfo::RegProd, 50, 50, "RegProd"},
        {&TIdentInfo::RegSetupName, 50, 104, "RegSetupName"},
        {&TIdentInfo::Marka, 32, 154, "Marka"},
        {&TIdentInfo::Number, 16, 186, "Number"},
        {&TIdentInfo::Prod, 50, 204, "Prod"},
        {&TIdentInfo::Owner, 50, 254, "Owner"},
        {&TIdentInfo::Group, 2, 304, "Group"},
        {&TIdentInfo::Enter, 20, 307, "Enter"},
        {&TIdentInfo::FIO_Naladchika, 32, 331, "FIO_Naladchika"},
        {&TIdentInfo::MestoRaboty, 32, 363, "MestoRaboty"},
        {&TIdentInfo::Nomer_Ydostovereniya, 45, 395, "Nomer_Ydostovereniya"},
        {&TIdentInfo::SrokDeistviya, 28, 440, "SrokDeistviya"},
        {&TIdentInfo::GroupL, 9, 472, "GroupL"},
        {&TIdentInfo::GroupM, 9, 481, "GroupM"},
    };
    // Numbers that are not zero, so that a text running past its field would change one of them;
    // the texts are left empty and would show an overrun too.
    TIdentInfo neighbours;
    neighbours.RegYear = 2015;
    neighbours.RegSetup = 44380;
    neighbours.Year = 2010;
    neighbours.SrokYears = 20;
    neighbours.OTK_Setup = 44300;
    neighbours.Srok = 25.5f;
    for (const Case& c : cases) {
        // Full width exactly: no terminating zero, read back as the whole width.
        const QString full = QString(c.width, QChar(0x0416)); // "Ж"
        TIdentInfo info = neighbours;
        info.*c.field = full;
        TIdentBlock block{};
        EncodeIdentBlock(info, block);
        std::uint8_t raw[512];
        WriteRecord(raw, block);
        // The last byte of the field is part of the text, so no room was kept for a terminating
        // zero.
        EXPECT_NE(raw[c.offset + c.width - 1], 0) << c.name;
        EXPECT_EQ(DecodeIdentBlock(block).*c.field, full) << c.name;

        // Longer than the field (the configurator's edits take up to 64): the first width bytes only.
        const QString longer = full.left(c.width - 1) + QStringLiteral("ёЁ№12345678901234567890");
        // The text is 22 characters too long, and its last character to be kept is "ё", so a cut
        // one place too early or too late is seen.
        info.*c.field = longer;
        // Encodes over the block that still holds the full-width text, so the old contents must be
        // replaced.
        EncodeIdentBlock(info, block);
        EXPECT_EQ(DecodeIdentBlock(block).*c.field, longer.left(c.width)) << c.name;
        TIdentInfo others = DecodeIdentBlock(block);
        // Puts the tested field back to its starting value, so that one comparison covers the
        // other fields.
        others.*c.field = neighbours.*c.field;
        EXPECT_EQ(others, neighbours) << c.name << " reached another field";
    }
}

TEST(ParameterRecords, IdentCyrillicSignsRoundTripInWindows1251)
{
    TIdentInfo info;
    info.Owner = QStringLiteral("Ёлкин и сыновья №1");
    info.FIO_Naladchika = QStringLiteral("Семёнов Пётр");
    TIdentBlock block{};
    EncodeIdentBlock(info, block);
    EXPECT_EQ(block.Owner[0], 0xA8);  // "Ё"
    // "№" is character 16 of the owner, counted from zero. It and "Ё" lie outside the unbroken run
    // of Russian letters from 0xC0 to 0xFF, so an offset formula alone would get them wrong.
    EXPECT_EQ(block.Owner[16], 0xB9); // "№"
    EXPECT_EQ(DecodeIdentBlock(block).Owner, info.Owner);
    EXPECT_EQ(DecodeIdentBlock(block).FIO_Naladchika, info.FIO_Naladchika);
}

TEST(ParameterRecords, IdentNumbersAndDayNumbers)
{
    TIdentInfo info;
    info.RegYear = 2021;
    info.Year = 1999;
    info.Srok = 12.5f;
    info.RegSetup = 0; // no installation date yet
    info.OTK_Setup = DateToDayNumber(QDate(2021, 7, 3));
    TIdentBlock block{};
    EncodeIdentBlock(info, block);
    std::uint8_t raw[512];
    WriteRecord(raw, block);
    // Low byte first: 2021 is 0x07E5.
    EXPECT_EQ(Bytes(raw + 48, 2), QByteArray("\xE5\x07", 2));
    EXPECT_EQ(Bytes(raw + 100, 4), QByteArray(4, '\0'));
    // 44380 is 0xAD5C, stored in four bytes with the low one first.
    EXPECT_EQ(Bytes(raw + 327, 4), QByteArray("\x5C\xAD\x00\x00", 4)); // 44380
    const TIdentInfo back = DecodeIdentBlock(block);
    // Day number 0 stands for no date and has to come back as an invalid one.
    EXPECT_FALSE(DayNumberToDate(back.RegSetup).isValid());
    EXPECT_EQ(DayNumberToDate(back.OTK_Setup), QDate(2021, 7, 3));
    EXPECT_EQ(back.Srok, 12.5f);
    EXPECT_EQ(back.Year, 1999);
}

TEST(ParameterRecords, ThresholdsTravelAsSignedBytes)
{
    struct Case {
        int percent;
        std::uint8_t byte;
        int shown;
    };
    // Percentages are cut to a signed byte and not limited: -4 becomes 256 - 4 = 0xFC, and 200 is
    // stored as 0xC8, which reads back as 200 - 256 = -56.
    const Case cases[] = {{-4, 0xFC, -4},   {-2, 0xFE, -2},     {0, 0x00, 0},
                          {125, 0x7D, 125}, {-100, 0x9C, -100}, {200, 0xC8, -56}};
    for (const Case& c : cases) {
        TModeRecord mode{};
        mode.SetThreshold(9, c.percent); // NullDown, byte 19
        std::uint8_t raw[256];
        WriteRecord(raw, mode);
        EXPECT_EQ(raw[19], c.byte) << c.percent;
        EXPECT_EQ(mode.NullDown, c.shown);
        EXPECT_EQ(mode.Threshold(9), c.shown);
    }
    TModeRecord mode{};
    // A field assigned directly needs the same conversion, which ThresholdByte does.
    mode.StopUnload = ThresholdByte(-2);
    std::uint8_t raw[256];
    WriteRecord(raw, mode);
    EXPECT_EQ(raw[16], 0xFE);
    EXPECT_THROW(mode.Threshold(11), std::out_of_range);
}

TEST(ParameterRecords, ModeTableEndsAtFirstZeroReach)
{
    TModeRecord mode{};
    mode.Vylet[0] = {4.0f, 10.0f};
    mode.Vylet[1] = {8.0f, 5.0f};
    // Row 2 is left at zero, so row 3 is filled but not counted.
    mode.Vylet[3] = {12.0f, 3.0f};
    EXPECT_EQ(mode.ZoneCount(), 2);
    for (int r = 0; r < 16; ++r)
        mode.Vylet[r] = {1.0f + r, 1.0f};
    // A full table has no closing zero row, so the count must stop at the sixteenth.
    EXPECT_EQ(mode.ZoneCount(), 16);
    EXPECT_EQ(EquipmentNames().size(), 9);
    EXPECT_EQ(EquipmentNames().at(7), QStringLiteral("7 - Вилы крана-штабелёра"));
}

TEST(ParameterRecords, ReachCorrectionForRolledPlatform)
{
    struct Case {
        double x, h;
        int k;
        double dL;
    };
    // The expected values agree with x * (cos a - 1) + h * sin a, where a is 3 degrees times k.
    // For x = 2.5, h = 0, k = 5: 2.5 * (cos 15° - 1) = -0.0852.
    const Case cases[] = {
        {2.5, 0, 0, 0.0},
        {2.5, 0, 5, -0.08518543427732927}, // shown as -0,0852
        {0, 1.0, 2, 0.10452846326765346},
        {1.0, 1.0, 1, 0.05096549099751768},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ReachCorrection(c.x, c.h, c.k), c.dL, 1e-12) << c.k;
}

TEST(ParameterRecords, PortSpeedBitsAndIntervals)
{
    struct Case {
        bool on;
        int index;
        std::uint8_t flags;
    };
    // Bit 0 is the on switch and speed index i sets bit i + 1: index 6 gives 0x80 + 1 = 0x81. An
    // index of -1 or 7 sets no speed bit and so reads back as -1.
    const Case cases[] = {{true, 6, 0x81},   {true, 5, 0x41},  {false, 1, 0x04}, {true, 0, 0x03},
                          {false, -1, 0x00}, {true, -1, 0x01}, {true, 7, 0x01}};
    for (const Case& c : cases) {
        EXPECT_EQ(PortFlags(c.on, c.index), c.flags) << c.index;
        EXPECT_EQ(PortSpeedIndex(c.flags), c.index >= 0 && c.index < 7 ? c.index : -1);
    }
    EXPECT_EQ(PortSpeedIndex(0x06), 1); // the highest of several set bits: 9600
    EXPECT_EQ(PortSpeedIndex(0xFF), 6);
    // 0xC4 has bits 7, 6 and 2 set. With the lower limit the search skips the top two and finds
    // bit 2, which is index 1.
    EXPECT_EQ(PortSpeedIndex(0xC4, kModBusTopSpeedBit), 1); // the ModBus byte has no bits 6 and 7
    EXPECT_EQ(kPortSpeeds[PortSpeedIndex(0x81)], 460800);

    EXPECT_EQ(IntervalByte(700), 7);
    // The byte counts units of 100 ms, rounded down, so 5099 gives 50. Results outside 0..255 are
    // held at the nearer end.
    EXPECT_EQ(IntervalByte(5099), 50);
    EXPECT_EQ(IntervalByte(100000), 255);
    EXPECT_EQ(IntervalByte(-300), 0);
    EXPECT_EQ(IntervalMilliseconds(7), 700);
}

TEST(ParameterRecords, GlobalSettingsPreliminaryStopIsUnsignedAndNamesAreFixedTexts)
{
    std::uint8_t raw[256] = {};
    // As a signed byte this would read -56, which is what the PredvarTime check rules out.
    raw[40] = 200;
    raw[87] = 0xFF; // input 1 without a function
    raw[88] = 4;
    std::memcpy(raw + 41, "Mech1234", 8); // full width, no zero
    // The names are 8 bytes wide, so the second starts at 41 + 8 = 49. The digit 2 is written as
    // \x32 because a plain 2 would be taken into the hex escape before it.
    std::memcpy(raw + 49, "\xCC\xE5\xF5\x32\0", 5);
    const TGlobalSettings settings = ReadRecord<TGlobalSettings>(raw);
    EXPECT_EQ(settings.PredvarTime, 200);
    EXPECT_LT(settings.In[0], 0);
    EXPECT_EQ(InputFunctionNames().at(settings.In[1]), QStringLiteral("Блокировка"));
    EXPECT_EQ(settings.MechNameText(0), "Mech1234");
    EXPECT_EQ(settings.MechNameText(1), QStringLiteral("Мех2"));
    TGlobalSettings changed = settings;
    changed.SetMechName(2, QStringLiteral("Стрела поворотная"));
    // The first eight characters are kept, the space among them.
    EXPECT_EQ(changed.MechNameText(2), QStringLiteral("Стрела п"));
    // The neighbour stays empty, so the cut name did not run on into it.
    EXPECT_EQ(changed.MechNameText(3), QString());
    EXPECT_THROW(changed.MechNameText(4), std::out_of_range);
    EXPECT_EQ(InputFunctionNames().size(), 5);
    EXPECT_EQ(OutputFunctionNames().size(), 15);
}

TEST(ParameterRecords, OperationRecordAndFirmwareTexts)
{
    TOperationRecord op{};
    // The order is minute, hour, day, month and year counted from 2000.
    op.Time = TRPTime{5, 9, 3, 7, 21};
    op.SetName(QStringLiteral("Иванов И.И."));
    EXPECT_EQ(op.ToString(), QStringLiteral("03.07.2021  09:05 Иванов И.И."));
    op.Time.Month = 13;
    // With an impossible month the whole date and time are dropped, but the space before the name
    // stays.
    EXPECT_EQ(op.ToString(), QStringLiteral(" Иванов И.И."));
    op.SetName(QString(40, QChar('x')));
    EXPECT_EQ(op.NameText(), QString(32, QChar('x')));

    TFirmwareVersion fw{};
    fw.SetModel(QStringLiteral("ZRT4-750"));
    const std::int8_t version[4] = {1, 2, 3, static_cast<std::int8_t>(200)};
    std::memcpy(fw.Version, version, 4);
    EXPECT_EQ(fw.ModelText(), "ZRT4-750");
    // The version parts are signed bytes, so 200 is printed as -56.
    EXPECT_EQ(fw.ToString(), QStringLiteral("ZRT4-750 (версия 1.2.3.-56)"));

    TLongTermBlock block{};
    block.SetAccessCode(QStringLiteral("1234567890"));
    EXPECT_EQ(block.AccessCodeText(), "12345678");
    block.SetOperations(kOperationClock | kOperationLimiterText);
    // The two operations combine to bits 0 and 5, and SetOperations has to write the same value to
    // the copy.
    EXPECT_EQ(block.Operations, 0x21);
    EXPECT_EQ(block.OperationsCopy, 0x21);
}

TEST(ParameterRecords, LimiterTextIsCrLfLinesCutTo1024Bytes)
{
    const QByteArray two = EncodeLimiterText(QStringLiteral("Кран КС-3577\nГрузоподъёмность 14 т"));
    ASSERT_EQ(two.size(), 1024);
    EXPECT_TRUE(two.startsWith(platform::ToCp1251(QStringLiteral("Кран КС-3577\r\nГрузоподъёмность 14 т"))));
    EXPECT_EQ(two.at(35), '\0');
    EXPECT_NE(two.at(34), '\0');
    // Decoding keeps CR LF; it does not go back to the single line feed that was passed in.
    EXPECT_EQ(DecodeLimiterText(reinterpret_cast<const std::uint8_t*>(two.constData())),
              QStringLiteral("Кран КС-3577\r\nГрузоподъёмность 14 т"));

    const QByteArray ten = EncodeLimiterText(QStringLiteral("0123456789"));
    EXPECT_EQ(ten, QByteArray("0123456789") + QByteArray(1014, '\0'));

    const QByteArray longText = EncodeLimiterText(QString(1100, QChar(0x0451)));
    EXPECT_EQ(longText, QByteArray(1024, '\xB8'));
    // A full area has no zero byte and is read as exactly 1,024 characters, nothing beyond it.
    std::vector<std::uint8_t> area(1100, 0xB8);
    EXPECT_EQ(DecodeLimiterText(area.data()).size(), 1024);
}

TEST(ParameterRecords, NormalisationDataVersion)
{
    TNormalisationBlock block{};
    EXPECT_FALSE(block.HasCurrentDataVersion());
    block.SetCurrentDataVersion();
    std::uint8_t raw[256];
    WriteRecord(raw, block);
    // The three version bytes are at 72 to 74; the length is given because the last of them is
    // zero.
    EXPECT_EQ(Bytes(raw + 72, 3), QByteArray("\x04\x03\x00", 3));
    EXPECT_TRUE(block.HasCurrentDataVersion());
    // Changes the third byte alone, so a check that looked at just the first two would fail here.
    block.DataVersion[2] = 1;
    EXPECT_FALSE(block.HasCurrentDataVersion());
}
