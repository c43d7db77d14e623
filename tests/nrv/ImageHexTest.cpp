/*
 * Checks the hex view of a recorder image: how bytes become a grid of cells, how addresses map to
 * rows and colours, and how edited cells become bytes again. The model is filled from a byte
 * range, holds the cells as texts and writes them back into a buffer, so the round trip is
 * compared with the source image. The free functions for parsing, colouring and jumping are tested
 * on their own. Grid rows in the model count from 0, while jump rows count from 1.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <cstring>

#include "nrv/ImageHex.h"
#include "records/RecorderImage.h"
#include "sim/RecorderImageBuilder.h"

using namespace nrv;

namespace
{

// Built on the first call and then shared by the tests. It is const because they compare against
// it; a test that needs other bytes changes the model or a copy.
const records::TRecorderImage& Image()
{
    static const records::TRecorderImage image = sim::RecorderImageBuilder::build(5);
    return image;
}

TEST(ImageHex, AddressTexts)
{
    // Addresses are padded to four digits and grow beyond that: 0x10 gives 0010, 0xAD030 keeps all
    // five.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0000"}, {0x10, "0010"}, {0x1000, "1000"}, {0xABC0, "ABC0"}, {0x10000, "10000"}, {0xAD030, "AD030"}};
    for (const auto& [address, text] : cases)
        EXPECT_EQ(HexAddressText(address), QLatin1String(text)) << address;
    EXPECT_EQ(HexByteText(0), QStringLiteral("00"));
    EXPECT_EQ(HexByteText(0xAF), QStringLiteral("AF"));
}

TEST(ImageHex, TheCellsOfARowResolveToItsAddresses)
{
    ImageHexModel model;
    model.fill(0, Image().data(), records::TRecorderImage::size());
    // 708672 bytes at 16 a row make 44292 rows; column 0 holds the address and columns 1 to 16 the
    // bytes.
    ASSERT_EQ(model.rowCount(), 44292);
    ASSERT_EQ(model.columnCount(), 17);
    const int row = 0x10000 / 16; // grid row 4097
    EXPECT_EQ(model.cellText(row, 0), QStringLiteral("10000"));
    EXPECT_EQ(model.cellText(0x1000 / 16, 0), QStringLiteral("1000"));
    for (int column = 1; column <= 16; ++column) {
        EXPECT_EQ(model.cellAddress(row, column), 0x10000u + static_cast<std::size_t>(column - 1));
        EXPECT_EQ(model.cellText(row, column), HexByteText(Image().data()[0x10000 + column - 1]));
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("00"));
    EXPECT_EQ(model.headerData(16, Qt::Horizontal).toString(), QStringLiteral("0F"));
}

TEST(ImageHex, AFillFromAnUnevenStartLeavesTheFirstCellsEmpty)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ImageHexModel model;
    // The grid starts at the multiple of 16 below the start, 0x20, so three cells stay empty and
    // the first byte lands in column 4. Row 0 then takes 13 bytes, and the last two, 14 and 15, go
    // to columns 1 and 2 of row 1.
    model.fill(0x23, bytes, sizeof(bytes));
    EXPECT_EQ(model.base(), 0x20u);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cellText(0, 0), QStringLiteral("0020"));
    EXPECT_EQ(model.cellText(0, 3), QString());
    EXPECT_EQ(model.cellText(0, 4), QStringLiteral("01"));
    EXPECT_EQ(model.cellText(1, 2), QStringLiteral("0F"));
    EXPECT_EQ(model.cellText(1, 3), QString());
    EXPECT_FALSE(model.data(model.index(0, 3), Qt::BackgroundRole).isValid());
}

TEST(ImageHex, RegionColours)
{
    struct Case {
        std::size_t address;
        const char* text;
        std::optional<QColor> colour;
    };
    // Addresses come in pairs around the borders of regions, such as 63 and 64, or 9215 and 9216.
    // Records are 22 bytes and pages 528 bytes long, and their colours alternate by number. The
    // pages end before 131072 + 900 * 528 = 606272, and inside them the text FF gives grey instead
    // of the page colour.
    const Case cases[] = {
        {0, "12", QColor(0x8000FF)},
        {63, "12", QColor(0x8000FF)},
        {64, "12", QColor(0x808000)},
        {74, "12", QColor(0x7CAFFF)},
        {75, "12", std::nullopt},
        {256, "FF", QColor(0xFF454D)},
        {2212, "12", QColor(0xC86D4D)},
        {2213, "12", QColor(0x00FF00)},
        {2220, "12", QColor(0x00FF00)},
        {2221, "12", QColor(0xFF0000)},
        {2222, "12", QColor(0xFF0000)},
        {2223, "12", QColor(0xC86D4D)},
        {9215, "12", QColor(0xCCFFFF)},
        {9216, "12", std::nullopt},
        {25600, "12", QColor(0xFFABFF)},       // trip record 0: even
        {25622, "12", QColor(0xCCABFF)},       // trip record 1: odd
        {38400, "FF", QColor(0xAA95FF)},       // "FF" keeps the region colour outside the operative area
        {38422, "12", QColor(0x0095FF)},
        {131072, "12", QColor(0xE033FF)},      // page 0: even
        {131072 + 528, "12", QColor(0xFF33FF)}, // page 1: odd
        {131072 + 5, "FF", QColor(0x808080)},
        {606271, "FF", QColor(0x808080)},
        {606272, "FF", std::nullopt},
        {102400, "12", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexRegionColour(c.address, QString::fromLatin1(c.text)), c.colour) << c.address;
}

TEST(ImageHex, HexTexts)
{
    struct Case {
        const char* text;
        std::uint64_t value;
        std::uint8_t byte;
    };
    // Either letter case and one trailing H are accepted; any other stray character, or no digit
    // at all, gives 0. The byte is the low eight bits, so 100H gives 0x00.
    const Case cases[] = {{"1FF", 0x1FF, 0xFF}, {"ff", 0xFF, 0xFF}, {"100H", 0x100, 0x00}, {"100h", 0x100, 0},
                          {"7a", 0x7A, 0x7A},   {"G1", 0, 0},        {"", 0, 0},            {"1 2", 0, 0},
                          {"-1", 0, 0},         {"H", 0, 0},         {"AD030", 0xAD030, 0x30}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHexText(QString::fromLatin1(c.text)).value, c.value) << c.text;
        EXPECT_EQ(HexCellByte(QString::fromLatin1(c.text)), c.byte) << c.text;
    }
    // Nineteen digits exceed 64 bits, which sets the overflow flag, yet the cell's byte still
    // comes from the last two digits.
    const HexNumber huge = ParseHexText(u"123456789ABCDEF0123");
    EXPECT_TRUE(huge.overflow);
    EXPECT_EQ(HexCellByte(u"123456789ABCDEF0123"), 0x23);
}

TEST(ImageHex, JumpRows)
{
    const int rows = 44292;
    // The result is address / 16 + 1, limited to the row count: 0x100 gives 16 + 1 = 17, and 72
    // gives 4 + 1 = 5. The second argument is the overflow flag, which leads to the last row
    // whatever the address. An empty grid gives 0.
    EXPECT_EQ(HexJumpRow(ParseHexText(u"100H").value, false, rows), 17);
    EXPECT_EQ(HexJumpRow(0, false, rows), 1);
    EXPECT_EQ(HexJumpRow(72, false, rows), 5);
    EXPECT_EQ(HexJumpRow(0xAD03F, false, rows), rows); // the image's last byte
    EXPECT_EQ(HexJumpRow(0xAD040, false, rows), rows); // beyond the image: the last row
    EXPECT_EQ(HexJumpRow(0xFFFFFFFF, false, rows), rows);
    EXPECT_EQ(HexJumpRow(5, true, rows), rows);
    EXPECT_EQ(HexJumpRow(5, false, 0), 0);
}

TEST(ImageHex, WriteBackWithoutEditsGivesTheSameBytes)
{
    ImageHexModel model;
    model.fill(0, Image().data(), records::TRecorderImage::size());
    records::TRecorderImage out;
    EXPECT_EQ(model.writeBack(out.data(), out.size()), out.size());
    EXPECT_TRUE(out == Image());
}

TEST(ImageHex, EditedCellsAreWrittenBackAsTheirLowEightBits)
{
    ImageHexModel model;
    model.fill(0, Image().data(), records::TRecorderImage::size());
    // Not editable: the cell keeps its byte.
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("12")));
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("1FF")));
    // Row 1, column 16 is address 16 + 15 = 31. The text is not a hex number, so the edit is
    // accepted but written back as 0.
    EXPECT_TRUE(model.setData(model.index(1, 16), QStringLiteral("zz")));
    EXPECT_TRUE(model.setData(model.index(44291, 16), QStringLiteral("a5")));
    // The cell keeps the text as typed; cutting it down to FF happens only in the write-back.
    EXPECT_EQ(model.cellText(0, 1), QStringLiteral("1FF"));
    records::TRecorderImage out;
    model.writeBack(out.data(), out.size());
    EXPECT_EQ(out.data()[0], 0xFF);
    EXPECT_EQ(out.data()[31], 0x00);
    EXPECT_EQ(out.data()[708671], 0xA5);
    records::TRecorderImage expected = Image();
    expected.data()[0] = 0xFF;
    expected.data()[31] = 0;
    expected.data()[708671] = 0xA5;
    EXPECT_TRUE(out == expected);
    // A new fill drops the edits.
    model.fill(0, Image().data(), records::TRecorderImage::size());
    EXPECT_EQ(model.editedCells(), 0);
    EXPECT_EQ(model.cellText(0, 1), HexByteText(Image().data()[0]));
}

TEST(ImageHex, TheLegendJumpsToTheFirstRowOfEachRegion)
{
    const auto& legend = HexLegend();
    EXPECT_EQ(legend.size(), 16u);
    for (const HexLegendEntry& e : legend) {
        // The shape's colour is the colour of the region it jumps to: the data version lies in the row it
        // jumps to, the records and pages show the colour of their odd numbers.
        const QLatin1String name(e.shapeName);
        // Entries for alternating regions point at number 0, which has the even colour, so the
        // probe moves on by one record (22) or one page (528) to reach the odd one.
        std::size_t probe = e.address;
        if (name == QLatin1String("Shape3"))
            probe = 72;
        else if (name == QLatin1String("Shape12") || name == QLatin1String("Shape13"))
            probe = e.address + 22;
        else if (name == QLatin1String("Shape14"))
            probe = e.address + 528;
        EXPECT_EQ(HexRegionColour(probe, u"12"), e.colour) << e.shapeName;
    }
    EXPECT_EQ(legend[3].address, 256u);
    EXPECT_EQ(HexJumpRow(legend[3].address, false, 44292), 17);
}

} // namespace
