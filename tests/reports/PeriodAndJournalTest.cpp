/*
 * Checks the journal and protocols 3, 4 and 5 as lists of lines. A test sets up a FixtureSource,
 * where needed changes what it is about (a flag byte, the period list, the edit texts), runs a
 * writer and compares slices of the result. Positions come from arithmetic: nine head lines, a
 * heading looked up by its text, then a fixed number of lines per table row, so a line added to a
 * writer shifts the later checks. Headings and RowNumbers reduce a document to its numbering.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/Documents.h"
#include "reports/Sections.h"

using namespace reports;
using reports_test::FixtureSource;

namespace
{

// Blanks to be filled in by hand are n underscores long; building them from a number pins their
// exact length in the expected lines.
QString U(int n)
{
    return QString(n, QLatin1Char('_'));
}

QStringList Headings(const Lines& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        // The part before the first point is kept, which is enough to test both the order and the
        // numbering of the sections.
        if (line.startsWith(html::H2Open))
            out << line.mid(html::H2Open.size()).chopped(html::H2Close.size()).section(QLatin1Char('.'), 0, 0);
    }
    return out;
}

// Row numbers of the first table of the document.
QList<int> RowNumbers(const Lines& lines)
{
    QList<int> numbers;
    bool inTable = false;
    for (const QString& line : lines) {
        // Tables without a border are passed over, so the numbers come from the first grid.
        if (line.startsWith(QStringLiteral("<TABLE")) && line.contains(QStringLiteral("border=\"1\"")))
            inTable = true;
        // The last five characters are the closing cell tag; what is left is the row number.
        if (inTable && line.startsWith(html::Td2))
            numbers << line.mid(html::Td2.size()).chopped(5).toInt();
        // A prefix is compared because the closing line can go on after the table, as in protocol
        // 5, where a break tag follows on the same line.
        if (inTable && line.startsWith(QStringLiteral("</TR></TABLE>")))
            break;
    }
    return numbers;
}

TEST(Journal, RowsFollowTheLimitUpToTheCycleRing)
{
    // Limits of zero or less give no rows, and a limit above 2909, the length of the cycle ring,
    // is cut to it.
    const struct {
        int maxRows;
        int rows;
    } cases[] = {{0, 0}, {-4, 0}, {3, 3}, {20, 20}, {2909, 2909}, {5000, 2909}};
    for (const auto& c : cases) {
        FixtureSource source;
        Lines lines;
        WriteJournal(source, lines, QStringLiteral("ЖУРНАЛ"), c.maxRows);
        // A row opens with this line, so counting it counts the rows.
        EXPECT_EQ(lines.count(QStringLiteral("</TR><TR>")), c.rows) << c.maxRows;
        const qsizetype plan = lines.indexOf(html::H2Open + QStringLiteral("3. План проверки регистратора параметров") + html::H2Close);
        ASSERT_GE(plan, 0);
        const Lines expected = {
            html::ParaLeft,
            QStringLiteral("3.1. Дата и время проведения проверки ") + U(45) + QStringLiteral("<BR>"),
            QStringLiteral("3.2. Суммарное число циклов работы крана в период проверки ") + U(25) + QStringLiteral("<BR>"),
            QStringLiteral("3.3. Суммарная масса поднятых грузов в период проверки ") + U(29) + QStringLiteral("<BR>"),
            QStringLiteral("3.4. Дата и время считывания информации  ") + U(42) + QStringLiteral("<BR>"),
            QStringLiteral("3.5. Сведения о циклах работы крана, проведенных в период проверки:<BR>"),
            html::TableGrid,
            QStringLiteral("<TR>"),
            html::Th2 + QStringLiteral("№</TH>"),
            html::Th18 + QStringLiteral("Дата и время</TH>"),
            html::Th12 + QStringLiteral("Лебедка №1</TH>"),
            html::Th12 + QStringLiteral("Лебедка №2</TH>"),
            html::Th12 + QStringLiteral("Лебедка №3</TH>"),
            html::Th12 + QStringLiteral("Лебедка №4</TH>"),
            html::Th12 + QStringLiteral("Состояние</TH>"),
        };
        EXPECT_EQ(lines.mid(plan + 1, expected.size()), expected);
        // Index of the line that opens the first row: the heading and the 15 lines above lie
        // before it, so this is plan + 16.
        const qsizetype body = plan + 1 + expected.size();
        if (c.rows >= 3) {
            const Lines row3 = {QStringLiteral("</TR><TR>"), html::Td2 + QStringLiteral("3</TD>"),
                                html::Td18 + QStringLiteral("</TD>"), html::Td12 + QStringLiteral("</TD>"),
                                html::Td12 + QStringLiteral("</TD>"), html::Td12 + QStringLiteral("</TD>"),
                                html::Td12 + QStringLiteral("</TD>"), html::Td12 + QStringLiteral("</TD>")};
            // A row has eight lines, its opening and seven cells, so row 3 starts 2 * 8 = 16 lines
            // after the first. Apart from the number its cells are empty, to be filled in by hand.
            EXPECT_EQ(lines.mid(body + 16, 8), row3);
        }
        // With 3 rows the table closes at body + 24, directly after the last cell; without rows it
        // closes right after the header.
        EXPECT_EQ(lines[body + 8 * c.rows], QStringLiteral("</TR></TABLE>"));
        EXPECT_EQ(lines[body + 8 * c.rows + 1], QStringLiteral("</P>"));
        // 78 lines and eight per row (the recorder's table has no rows: mode 1 is not configured).
        EXPECT_EQ(lines.size(), 78 + 8 * c.rows);
    }
}

TEST(Journal, FixedNumberingTitleAndDoubleParagraphClosers)
{
    FixtureSource source;
    // With this bit set mode 1 counts as configured, so the recorder's table gets the rows that
    // the test above does without.
    source.image[kMode1FlagsOffset] = 0x80;
    Lines lines;
    WriteJournal(source, lines, QStringLiteral("ЖУРНАЛ от x"), 1);
    // The title passed in ends in "от x", which must not show up here: the visible heading is
    // fixed text.
    EXPECT_EQ(lines.mid(9, 3),
              Lines({html::H1Open + QStringLiteral("ЖУРНАЛ<BR>"),
                     QStringLiteral("проверки регистратора параметров (РП) работы крана после изготовления, монтажа,"),
                     QStringLiteral("ремонта, наладки и в процессе эксплуатации при подготовке Протокола №1</H1>")}));
    EXPECT_EQ(Headings(lines), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")}));
    // Each identification section ends with its own "</P>" and the journal's.
    EXPECT_EQ(lines[12 + 11], QStringLiteral("</P>"));
    // The head takes 9 lines and the title block 3, so section 1 starts at index 12; its own
    // closing tag comes at 23 and the journal's at 24.
    EXPECT_EQ(lines[12 + 12], QStringLiteral("</P>"));
    const qsizetype recorder = lines.indexOf(html::H2Open + QStringLiteral("2. Идентификационная информация регистратора параметров") + html::H2Close);
    // The offset 31 includes the sixteen sensor lines of mode 1, so it holds just for the flag set
    // at the start of this test.
    EXPECT_EQ(lines[recorder + 31], QStringLiteral("</P>"));
    EXPECT_EQ(lines[recorder + 32], QStringLiteral("</P>"));
    // The configured mode 1 adds its sixteen lines of sensor rows.
    EXPECT_EQ(lines.size(), 78 + 16 + 8);
    const QString joined = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(joined.contains(QStringLiteral("Заключение")));
    EXPECT_TRUE(joined.contains(QStringLiteral("4. Условия проведения проверки")));
    EXPECT_TRUE(joined.contains(QStringLiteral("5. Сведения о специалисте")));
    EXPECT_EQ(lines.last(), QStringLiteral("</HTML>"));
}

TEST(Protocol3, SectionsOneToSixThenTheExpertOrganisation)
{
    FixtureSource source;
    Lines lines;
    WriteProtocol3(source, lines, QStringLiteral("ПРОТОКОЛ №3"), 10);
    EXPECT_EQ(lines.mid(9, 3),
              Lines({html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>"),
                     QStringLiteral("обработки информации регистратора параметров (РП) при составлении заключения экспертизы"),
                     QStringLiteral("промышленной безопасности крана</H1>")}));
    EXPECT_EQ(Headings(lines), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
    // Counted from the end, so the number of operative rows further up does not matter. The
    // organisation's line stands where other protocols have their conclusion.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              Lines({html::ParaLeft, QStringLiteral("<BR>От экспертной организации</P>"), QStringLiteral("</BODY>"),
                     QStringLiteral("</HTML>")}));
    const QString joined = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(joined.contains(QStringLiteral("Условия проведения проверки")));
    EXPECT_FALSE(joined.contains(QStringLiteral("Заключение")));
    EXPECT_TRUE(joined.contains(QStringLiteral("5.1. Сведения о регистрируемых циклах")));
}

TEST(Protocol4, OwnSectionOneAndSharedSectionsOneHigher)
{
    FixtureSource source;
    Lines lines;
    WriteProtocol4(source, lines, QStringLiteral("ПРОТОКОЛ №4"), 10);
    // Section 1 takes no values from the source; it consists of labels and blanks, some continued
    // on full lines of 79 underscores. The list ends with the heading of the crane section, which
    // shows that it follows directly and carries the number 2.
    const Lines start = {
        html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>"),
        QStringLiteral("обработки информации регистратора параметров (РП) при расследовании аварии крана</H1>"),
        html::H2Open + QStringLiteral("1. Информация о месте и характере аварии (несчасного случая)") + html::H2Close,
        html::ParaLeft,
        QStringLiteral("1.1. Реальное время и дата события ") + U(48) + QStringLiteral("<BR>"),
        U(79) + QStringLiteral("<BR>"),
        QStringLiteral("1.2. Место происшествия (предприятие, цех, участок) ") + U(33) + QStringLiteral("<BR>"),
        U(79) + QStringLiteral("<BR>"),
        U(79) + QStringLiteral("<BR>"),
        QStringLiteral("1.3. Характер аварии ") + U(61) + QStringLiteral("<BR>"),
        U(79) + QStringLiteral("<BR>"),
        U(79) + QStringLiteral("<BR>"),
        QStringLiteral("</P>"),
        html::H2Open + QStringLiteral("2. Идентификационная информация крана") + html::H2Close,
    };
    EXPECT_EQ(lines.mid(9, start.size()), start);
    EXPECT_EQ(Headings(lines), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                            QStringLiteral("7")}));
    const QString joined = lines.join(QLatin1Char('\n'));
    // The leading line break ties each number to the start of a line. Item numbers move with their
    // section: the crane's mode group is item 4.5 in protocol 2 and 5.5 here.
    EXPECT_TRUE(joined.contains(QStringLiteral("\n2.1. Тип и индекс крана")));
    EXPECT_TRUE(joined.contains(QStringLiteral("\n2.9. Нормативный срок службы")));
    EXPECT_TRUE(joined.contains(QStringLiteral("\n4.1. Дата начала отчетного периода")));
    EXPECT_TRUE(joined.contains(QStringLiteral("\n5.5. Группа режима крана")));
    EXPECT_TRUE(joined.contains(QStringLiteral("\n6.2. Сведения о срабатываниях")));
    EXPECT_FALSE(joined.contains(QStringLiteral("Заключение")));
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("</P>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</HTML>"));
}

TEST(Protocols3And4, RowLimitReachesOnlyTheOperativeSection)
{
    for (const auto writer : {&WriteProtocol3, &WriteProtocol4}) {
        FixtureSource source;
        Lines all, none;
        writer(source, all, QStringLiteral("T"), 1000);
        writer(source, none, QStringLiteral("T"), 0);
        // Cycle rows and trip rows both take nine lines in these two documents, so the 11 cycles
        // and 5 trips make 99 + 45 = 144 lines. Any other table that obeyed the limit would change
        // the difference.
        EXPECT_EQ(all.size() - none.size(), 11 * 9 + 5 * 9);
    }
}

TEST(Protocol5, CycleTableRows)
{
    // The limit counts list entries, not written rows, and the row number is the entry's position
    // in the list. With 5 entries, index 1 empty and a limit of 3, entries 1 to 3 are visited and
    // rows 1 and 3 written; entry 4 does not move up to fill the gap.
    const struct {
        int items;
        std::initializer_list<int> empty;
        int maxRows;
        QList<int> written;
    } cases[] = {
        {0, {}, 10, {}},
        {4, {}, 0, {}},
        {4, {}, -1, {}},
        {5, {1}, 3, {1, 3}},
        {10, {}, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, {0, 1, 2}, 3, {}},
    };
    for (const auto& c : cases) {
        FixtureSource source;
        source.fillPeriodList(c.items, c.empty);
        Lines lines;
        WriteProtocol5(source, lines, QString(), c.maxRows);
        EXPECT_EQ(RowNumbers(lines), c.written) << c.items << " " << c.maxRows;
        const qsizetype header = lines.indexOf(html::Th17 + QStringLiteral("Состояние</TH>"));
        ASSERT_GE(header, 0);
        // A written row takes nine lines, so two rows put the closing line at header + 19. An
        // empty entry that still left a line behind would move it.
        EXPECT_EQ(lines[header + 1 + 9 * c.written.size()], QStringLiteral("</TR></TABLE><BR>"));
    }
}

TEST(Protocol5, WholeDocumentWithTheDefaultFixture)
{
    FixtureSource source;
    source.fillPeriodList(2);
    Lines lines;
    // The title is passed in empty, yet the visible heading names the protocol, because that text
    // does not depend on the argument.
    WriteProtocol5(source, lines, QString(), 5);
    const QString five = QStringLiteral("     ");
    // The list stops after the first of the two table rows. The state text of that row contains
    // angle brackets, which have to arrive escaped, and the third winch has no value and still
    // gets its cell.
    const Lines expected = {
        QStringLiteral("<TITLE></TITLE>"),
        html::H1Open + QStringLiteral("ПРОТОКОЛ №5<BR>"),
        QStringLiteral("Отчёт о работе крана</H1>"),
        html::ParaLeft,
        five + QStringLiteral("Тип и индекс крана . . . . . . . . . . . . . . . <B>КС-45717</B><BR>"),
        five + QStringLiteral("Заводской номер крана &nbsp;. . . . . . . . . . . <B>1234</B><BR>"),
        five + QStringLiteral("Тип и модификация РП . . . . . . . . . . . <B>РП-01&nbsp;/&nbsp;ZRT4 (версия 1.2.3.4)</B><BR>"),
        five + QStringLiteral("Заводской номер РП &nbsp;. . . . . . . . . . . . . <B>R0042</B><BR>"),
        QStringLiteral("</P>"),
        html::ParaLeft,
        five + QStringLiteral("Информация о работе крана за период с <B>00:00 01.03.2021</B> по <B>23:59 05.03.2021</B><BR>"),
        QStringLiteral("</P>"),
        html::ParaLeft,
        five + QStringLiteral("Длительность периода . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . <B>96,0 часов</B><BR>"),
        five + QStringLiteral("Наработка крана с грузом на крюке . . . . . . . . . . . . . . . . . . . . . . . . .<B>12,5 часы</B><BR>"),
        five + QStringLiteral("Суммарное число регистрируемых циклов работы крана . . . . . . . <B>150</B><BR>"),
        five + QStringLiteral("Количество срабатываний ограничителя грузоподъёмности . . . . . <B>3</B><BR>"),
        five + QStringLiteral("Суммарная нагрузка за период . . . . . . . . . . . . . . . . . . . . . . . . . . . . . <B>1234,5 тонн</B><BR>"),
        QStringLiteral("</P>"),
        QStringLiteral("<H2 align=\"center\"><B>Сведения о регистрируемых циклах работы крана</B><BR>"),
        html::TableGrid,
        QStringLiteral("<TR>"),
        html::Th2 + QStringLiteral("№</TH>"),
        html::Th17 + QStringLiteral("Дата/время</TH>"),
        html::Th7 + QStringLiteral("Лебедка №1</TH>"),
        html::Th7 + QStringLiteral("Лебедка №2</TH>"),
        html::Th7 + QStringLiteral("Лебедка №3</TH>"),
        html::Th7 + QStringLiteral("Лебедка №4</TH>"),
        html::Th7 + QStringLiteral("Кран</TH>"),
        html::Th17 + QStringLiteral("Состояние</TH>"),
        QStringLiteral("</TR><TR>"),
        html::Td2 + QStringLiteral("1</TD>"),
        html::Td17 + QStringLiteral("01.03.2021  12:00</TD>"),
        html::Td8 + QStringLiteral("0,0</TD>"),
        html::Td8 + QStringLiteral("0,5</TD>"),
        html::Td8 + QStringLiteral("</TD>"),
        html::Td8 + QStringLiteral("1,0</TD>"),
        html::Td8 + QStringLiteral("0,5</TD>"),
        html::Td17 + QStringLiteral("Реж1 &lt;Стоп&gt;</TD>"),
    };
    EXPECT_EQ(lines.mid(3, 1) + lines.mid(9, expected.size() - 1), expected);
    // indexOf compares whole lines, so the break tag after the table end has to be part of the
    // text searched for.
    const qsizetype tableEnd = lines.indexOf(QStringLiteral("</TR></TABLE><BR>"));
    ASSERT_GT(tableEnd, 0);
    // The certificate takes two lines, label and value, where the other filled fields put both on
    // one.
    const Lines tail = {
        html::H2Open + QStringLiteral("Сведения о специалисте по обработке информации РП") + html::H2Close,
        html::ParaLeft,
        QStringLiteral("Ф.И.О. <U>Иванов И.И.</U><BR>"),
        QStringLiteral("Место работы <U>СК &quot;Подъём&quot;</U><BR>"),
        QStringLiteral("№ удостоверения, дата и место выдачи<BR>"),
        QStringLiteral("<U>№ 17 от 01.02.2020, Москва</U><BR>"),
        QStringLiteral("Срок действия удостоверения <U>01.02.2025</U><BR>"),
        QStringLiteral("Подпись:") + U(71) + QStringLiteral("<BR>"),
        QStringLiteral("</P>"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    // Without a length, mid runs to the end of the document, so a stray line after the foot fails
    // too.
    EXPECT_EQ(lines.mid(tableEnd + 1), tail);
}

TEST(Protocol5, SpecialistEditsEmptyOrOneBlank)
{
    // An empty edit gives underscores to fill in by hand, while a single blank already counts as
    // text and is underlined like a real entry, so the writer has to test for an empty string
    // without trimming it.
    const struct {
        QString value;
        Lines lines;
    } cases[] = {
        {QString(),
         {QStringLiteral("Ф.И.О. ") + U(72) + QStringLiteral("<BR>"), QStringLiteral("Место работы ") + U(66) + QStringLiteral("<BR>"),
          QStringLiteral("№ удостоверения, дата и место выдачи ") + U(45) + QStringLiteral("<BR>"), U(79) + QStringLiteral("<BR>"),
          QStringLiteral("Срок действия удостоверения ") + U(53) + QStringLiteral("<BR>")}},
        {QStringLiteral(" "),
         {QStringLiteral("Ф.И.О. <U> </U><BR>"), QStringLiteral("Место работы <U> </U><BR>"),
          QStringLiteral("№ удостоверения, дата и место выдачи<BR>"), QStringLiteral("<U> </U><BR>"),
          QStringLiteral("Срок действия удостоверения <U> </U><BR>")}},
    };
    for (const auto& c : cases) {
        FixtureSource source;
        for (const char* name : {"eFIO_Naladchika", "eMestoRaboty", "eNomer_Ydostovereniya", "eSrokDeistviya"})
            source.texts[QLatin1String(name)] = c.value;
        Lines lines;
        WriteProtocol5(source, lines, QString(), 10);
        const qsizetype heading =
            lines.indexOf(html::H2Open + QStringLiteral("Сведения о специалисте по обработке информации РП") + html::H2Close);
        ASSERT_GE(heading, 0);
        // The heading and the opening paragraph come first, so the fields start at heading + 2.
        // Both forms take five lines, since the certificate needs a second line either way, and
        // the signature therefore stays at heading + 7.
        EXPECT_EQ(lines.mid(heading + 2, 5), c.lines);
        EXPECT_EQ(lines[heading + 7], QStringLiteral("Подпись:") + U(71) + QStringLiteral("<BR>"));
    }
}

} // namespace
