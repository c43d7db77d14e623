#include <gtest/gtest.h>

#include "platform/Text1251.h"

using namespace platform;

TEST(Text1251, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, static_cast<char>(b));
        const QString text = FromCp1251(one);
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        // 0x98 is the one unassigned position; it must still come back as itself.
        EXPECT_EQ(ToCp1251(text), one) << "byte " << b;
    }
}

TEST(Text1251, KnownLetters)
{
    EXPECT_EQ(ToCp1251(QStringLiteral("ЗРТ№ё")), QByteArray("\xC7\xD0\xD2\xB9\xB8"));
    EXPECT_EQ(FromCp1251(QByteArray("\xC0\xE0")), QStringLiteral("Аа"));
}

TEST(Text1251, FixedTextEndsAtZeroOrWidth)
{
    std::uint8_t field[4] = {'A', 'B', 0, 'C'};
    EXPECT_EQ(ReadFixedText(field, 4), QStringLiteral("AB"));
    std::uint8_t full[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(ReadFixedText(full, 4), QStringLiteral("ABCD"));

    std::uint8_t out[4] = {9, 9, 9, 9};
    WriteFixedText(out, 4, QStringLiteral("ЖЖЖЖЖЖ"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), QByteArray("\xC6\xC6\xC6\xC6"));
    WriteFixedText(out, 4, QStringLiteral("я"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), QByteArray("\xFF\0\0\0", 4));
}
