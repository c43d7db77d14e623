/*
 * Checks what surrounds the report sections: escaping of texts taken from controls, the program
 * name for the generator tag, the head and foot, the encoding of the finished lines, and what is
 * left after a failure in the middle. Head and foot are written by separate calls into the same
 * list, which is why a document broken off in between has the one without the other.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/Documents.h"
#include "reports/HtmlFrame.h"
#include "testsupport/TestSupport.h"

using namespace reports;

namespace
{

TEST(HtmlText, ControlTextsAreEscapedAndKeptOnOneLine)
{
    // Line breaks become one blank per character, so CR LF gives two. A character the code page
    // lacks becomes a single question mark, even when it takes two UTF-16 units, as the one beyond
    // U+FFFF does here.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a<b&\"c"), QStringLiteral("a&lt;b&amp;&quot;c")},
        {QStringLiteral("&lt;"), QStringLiteral("&amp;lt;")}, // "&" first: an entity in a text stays text
        {QStringLiteral("x>y"), QStringLiteral("x&gt;y")},
        {QStringLiteral("it's"), QStringLiteral("it's")},
        {QStringLiteral("Кран №5"), QStringLiteral("Кран №5")},
        {QStringLiteral("two\r\nlines\nhere"), QStringLiteral("two  lines here")},
        {QString(), QString()},
        {QStringLiteral("Иванов") + QChar(0x200B) + QStringLiteral("И.И."), QStringLiteral("Иванов?И.И.")},
        {QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"), QStringLiteral("a?b")},
        {QStringLiteral("€ ё Ё « »"), QStringLiteral("€ ё Ё « »")},
        // The control character the text layer keeps for the one byte the code page leaves unassigned.
        {QStringLiteral("a") + QChar(0x98) + QStringLiteral("b"), QStringLiteral("a?b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentText(c.in), c.out) << c.in.toStdString();
}

TEST(HtmlText, ApplicationTitleIsTheFileNameBeforeItsFirstPointCapitalisedOnce)
{
    EXPECT_EQ(ApplicationTitle(QStringLiteral("C:/x/Report.EXE")), QStringLiteral("Report"));
    // The name ends at the first point, not the last, so the middle part is dropped along with the
    // extension, and the letters after the first are put in lower case.
    EXPECT_EQ(ApplicationTitle(QStringLiteral("MY.PROG.EXE")), QStringLiteral("My"));
    EXPECT_EQ(ApplicationTitle(QStringLiteral("/opt/crane/NRV")), QStringLiteral("Nrv"));
    EXPECT_EQ(ApplicationTitle(QStringLiteral("n")), QStringLiteral("n"));
}

TEST(HtmlFrame, HeadHasNineLinesVerbatimAndTheFootTwo)
{
    Lines lines;
    WriteHead(lines, QString(), QStringLiteral("Nrv"));
    WriteFoot(lines);
    const Lines expected = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE></TITLE>"),
        QStringLiteral("<META http-equiv=Content-Language content=en-us>"),
        QStringLiteral("<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"),
        QStringLiteral("<META name=GENERATOR content=\"Nrv\">"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY  style=\"font-size: 12pt; margin-left: 0; margin-top: 0; margin-bottom: 0\">"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(HtmlFrame, TitleIsEscaped)
{
    Lines lines;
    WriteHead(lines, QStringLiteral("ПРОТОКОЛ №2 от <x>"), QStringLiteral("A&B"));
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>ПРОТОКОЛ №2 от &lt;x&gt;</TITLE>"));
    EXPECT_EQ(lines[6], QStringLiteral("<META name=GENERATOR content=\"A&amp;B\">"));
}

TEST(HtmlFrame, DocumentFileIsWindows1251WithCrLfAfterEveryLine)
{
    const QByteArray bytes = EncodeDocument({QStringLiteral("№ Ёж"), QStringLiteral("</HTML>")});
    // The characters №, Ё and ж take one byte each, and the last line gets its CR LF as well.
    // Without lines the result is empty, not a lone line break.
    EXPECT_EQ(bytes, QByteArray("\xB9 \xA8\xE6\r\n</HTML>\r\n"));
    EXPECT_TRUE(EncodeDocument({}).isEmpty());
}

TEST(HtmlFrame, FailureHalfWayKeepsTheHeadAndHasNoFoot)
{
    reports_test::FixtureSource source;
    source.lists.remove(QStringLiteral("lvLast")); // the operative section cannot read its list
    testsupport::Prompts prompts;
    // The writer does not pass the failure on to its caller; it is reported through the prompts,
    // so the exception is announced before the call.
    prompts.expectException();
    Lines lines;
    WriteProtocol2(source, lines, QStringLiteral("T"), 10);
    // The lines are indexed below, so a list that is too short has to end the test here.
    ASSERT_GT(lines.size(), 9);
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>T</TITLE>"));
    EXPECT_FALSE(lines.contains(QStringLiteral("</BODY>")));
    EXPECT_FALSE(lines.contains(QStringLiteral("</HTML>")));
    // Everything before the failing list is there, up to the header row of the cycles table.
    EXPECT_TRUE(lines.contains(QStringLiteral("5.1. Сведения о регистрируемых циклах работы крана:<BR>")));
    EXPECT_EQ(lines.last(), html::Th17 + QStringLiteral("Состояние</TH>"));
    EXPECT_TRUE(prompts.messages().join(QString()).contains(QStringLiteral("lvLast")));
}

} // namespace
