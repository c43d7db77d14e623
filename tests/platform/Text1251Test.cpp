/*
 * Checks the conversion between Unicode text and Windows-1251 bytes in both directions, and the
 * fixed-width fields built on it. The rule running through the tests is one byte for each
 * character: what the code page cannot hold becomes a question mark and is never left out, so
 * lengths and positions survive.
 */
#include <gtest/gtest.h>

#include "platform/Text1251.h"

using namespace platform;

namespace
{

// One character as text (QString::fromUcs4 would drop a byte-order mark as a marker, not a character).
QString Character(char32_t c)
{
    if (c < 0x10000)
        return QString(QChar(static_cast<char16_t>(c)));
    // Characters above U+FFFF take two UTF-16 units: U+1F600 becomes D83D DE00.
    const char16_t pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    return QString(reinterpret_cast<const QChar*>(pair), 2);
}

} // namespace

TEST(Text1251, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        // Built from a count and a value, so byte 0 too gives an array of length 1.
        const QByteArray one(1, static_cast<char>(b));
        const QString text = FromCp1251(one);
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        // 0x98 is the one unassigned position; it must still come back as itself.
        EXPECT_EQ(ToCp1251(text), one) << "byte " << b;
    }
}

TEST(Text1251, KnownLetters)
{
    // The sign № and the letter ё lie outside the run C0 to FF that holds А to я, so they need
    // checking separately.
    EXPECT_EQ(ToCp1251(QStringLiteral("ЗРТ№ё")), QByteArray("\xC7\xD0\xD2\xB9\xB8"));
    EXPECT_EQ(FromCp1251(QByteArray("\xC0\xE0")), QStringLiteral("Аа"));
}

TEST(Text1251, FixedTextEndsAtZeroOrWidth)
{
    // The 'C' behind the zero must not show up: reading stops at the first zero.
    std::uint8_t field[4] = {'A', 'B', 0, 'C'};
    EXPECT_EQ(ReadFixedText(field, 4), QStringLiteral("AB"));
    std::uint8_t full[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(ReadFixedText(full, 4), QStringLiteral("ABCD"));

    // Filled with 9 so that any byte the writer leaves untouched would be seen.
    std::uint8_t out[4] = {9, 9, 9, 9};
    // Six letters are cut to the width of 4, and a full field has no closing zero.
    WriteFixedText(out, 4, QStringLiteral("ЖЖЖЖЖЖ"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), QByteArray("\xC6\xC6\xC6\xC6"));
    // The three bytes after the letter must be cleared, or the Ж bytes of the previous write would
    // remain.
    WriteFixedText(out, 4, QStringLiteral("я"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), QByteArray("\xFF\0\0\0", 4));
}

TEST(Text1251, EveryCharacterWithoutAByteBecomesOneQuestionMark)
{
    // Invisible characters count: a name pasted with a zero-width space and a byte-order mark keeps
    // its length, so fixed-width fields and protocols show where something was.
    const QString name = QStringLiteral("Иванов") + QChar(0x200B) + QStringLiteral("И.И.") + QChar(0xFEFF);
    const QByteArray bytes = ToCp1251(name);
    // 6 letters, 1 mark, 4 characters of initials and 1 mark make 12.
    EXPECT_EQ(bytes.size(), 12);
    EXPECT_EQ(bytes, QByteArray("\xC8\xE2\xE0\xED\xEE\xE2?\xC8.\xC8.?"));
    EXPECT_EQ(bytes.count('?'), 2);

    const struct {
        char32_t codePoint;
        const char* what;
    } cases[] = {
        {0x200B, "zero-width space"},
        {0xFEFF, "byte-order mark"},
        {0x200E, "left-to-right mark"},
        {0x200F, "right-to-left mark"},
        {0x202E, "direction override"},
        {0x061C, "Arabic letter mark"},
        {0x2060, "word joiner"},
        {0x034F, "combining grapheme joiner"},
        {0xFE0F, "variation selector"},
        {0x04E8, "a Cyrillic letter the code page lacks"},
        {0x1F600, "a character outside the basic plane"},
        {0x4E2D, "a Chinese character"},
        {0xE000, "a private-use character"},
    };
    for (const auto& c : cases) {
        // The letters on both sides show that the neighbours are untouched. U+1F600 takes two
        // units in the text but must still give a single mark.
        const QString text = QStringLiteral("a") + Character(c.codePoint) + QStringLiteral("b");
        EXPECT_EQ(ToCp1251(text), QByteArray("a?b")) << c.what;
    }
    // A lone surrogate is a character without a byte as well.
    EXPECT_EQ(ToCp1251(QString(QChar(0xD800))), QByteArray("?"));
}

TEST(Text1251, EveryCharacterOfTheBasicPlaneGivesExactlyOneByte)
{
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogates stand for a character only in pairs, so they are left out here.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = Character(c);
        const QByteArray bytes = ToCp1251(text);
        ASSERT_EQ(bytes.size(), 1) << "U+" << std::hex << static_cast<unsigned>(c);
        // A question mark is either the character itself or a replacement, which cannot be turned
        // back. Any other byte must return the very same character, so a mere look-alike would
        // fail.
        if (bytes != "?") {
            EXPECT_EQ(FromCp1251(bytes), text) << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST(Text1251, FixedFieldKeepsTheMarkOfAnInvisibleCharacter)
{
    std::uint8_t field[6] = {};
    WriteFixedText(field, 6, QStringLiteral("AB") + QChar(0x200B) + QStringLiteral("CD"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 6), QByteArray("AB?CD\0", 6));
}
