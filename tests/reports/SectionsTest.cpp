/*
 * Runs the section writers and compares the HTML they put into a list of lines. Writers that need
 * data read it from a FixtureSource, which a test changes before the call; the section number is
 * passed in as text. Many checks use fixed line positions or total line counts, so one line more
 * or less in a section breaks them. RowNumbers reads back which list rows reached a given table.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/Regional.h"
#include "reports/Sections.h"

using namespace reports;
using reports_test::FixtureSource;

namespace
{

// The numbers of the rows a cycle table wrote, read from its row-number cells.
QList<int> RowNumbers(const Lines& lines, int table = 0)
{
    QList<int> numbers;
    // Starts before the first table, so the first <TABLE line makes the count 0 and table 0 means
    // the first one.
    int seen = -1;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("<TABLE")))
            ++seen;
        // Takes off the opening cell tag and the five characters of "</TD>", so "7</TD>" after the
        // tag gives 7. It relies on the html::Td2 prefix being used for row numbers alone; the
        // total rows begin with a different cell and are not picked up.
        if (seen == table && line.startsWith(html::Td2))
            numbers << line.mid(html::Td2.size()).chopped(5).toInt();
    }
    return numbers;
}

TEST(CraneIdentSection, NumberTextPrefixesHeadingAndEveryItem)
{
    FixtureSource source;
    Lines lines;
    WriteCraneIdentSection(source, QStringLiteral("4"), lines);
    // Heading, paragraph, nine items and the closing tag make 12 lines, so item 4.k stands at
    // index k + 1. The assertion ends the test before an index could run past a shorter list.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], html::H2Open + QStringLiteral("4. Идентификационная информация крана</H2></U>"));
    EXPECT_EQ(lines[1], html::ParaLeft);
    EXPECT_EQ(lines[7], QStringLiteral("4.6. Грузоподъемность крана. . . . . . . . . . . <B>25,0 т</B><BR>"));
    EXPECT_EQ(lines[2], QStringLiteral("4.1. Тип и индекс крана . . . . . . . . . . . . . . . <B>КС-45717</B><BR>"));
    EXPECT_EQ(lines[3],
              QStringLiteral("4.2. Предприятие-изготовитель крана . . . <B>Завод &quot;Кран&quot;</B><BR>"));
    // Only the value is escaped. The &nbsp; in the label is markup and must come through
    // unchanged.
    EXPECT_EQ(lines[6], QStringLiteral("4.5. Информация о владельце крана &nbsp;. . . . <B>ООО &lt;Стройка&gt;</B><BR>"));
    EXPECT_EQ(lines[10], QStringLiteral("4.9. Нормативный срок службы крана &nbsp;. . <B>12,0 лет</B><BR>"));
    EXPECT_EQ(lines[11], QStringLiteral("</P>"));
}

TEST(CraneIdentSection, EmptyTextsKeepTheirUnits)
{
    FixtureSource source;
    // Stores an empty text under the key. Removing the key instead would make the source throw.
    source.texts[QStringLiteral("eYear")] = QString();
    Lines lines;
    WriteCraneIdentSection(source, QStringLiteral("2"), lines);
    EXPECT_EQ(lines[5], QStringLiteral("2.4. Год изготовления крана . . . . . . . . . . . <B> г.</B><BR>"));
}

TEST(RecorderIdentSection, Mode1ConfiguredBitDecidesTheNormalisationRows)
{
    // 0x7F sets every bit but the top one and gives no rows, while 0x80 alone gives four, so only
    // the top bit may decide.
    const struct {
        std::uint8_t flags;
        int rows;
    } cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 4}, {0xFF, 4}};
    for (const auto& c : cases) {
        FixtureSource source;
        source.image[kMode1FlagsOffset] = c.flags;
        source.image[277 + 256] = 0x80; // mode 2 configured: never shown
        Lines lines;
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        // A row is one "</TR><TR>" line and three cells, so four rows add 16 lines to the fixed
        // 16. The separator count equals the row count because the header does not use that line.
        EXPECT_EQ(lines.count(QStringLiteral("</TR><TR>")), c.rows) << int(c.flags);
        EXPECT_EQ(lines.size(), 16 + 4 * c.rows);
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</TR></TABLE>"));
        EXPECT_EQ(lines.last(), QStringLiteral("</P>"));
        if (c.rows == 0) {
            // With no rows the last heading cell stands right before the table's end. The letter
            // joined in separately is a Latin o; the Cyrillic one looks the same but would not
            // compare equal.
            EXPECT_EQ(lines[lines.size() - 3],
                      QStringLiteral("<TH width=\"30%\" align=\"center\">Нормировка Qн") + QLatin1Char('o') +
                          QStringLiteral("м</TH>"));
        } else {
            EXPECT_EQ(lines[14], QStringLiteral("</TR><TR>"));
            EXPECT_EQ(lines[15], QStringLiteral("<TD width=\"40%\" align=\"center\">&nbsp;Режим №1-Дат №1</TD>"));
            EXPECT_EQ(lines[16], QStringLiteral("<TD width=\"30%\" align=\"center\">&nbsp;101</TD>"));
            EXPECT_EQ(lines[17], QStringLiteral("<TD width=\"30%\" align=\"center\">&nbsp;1001</TD>"));
            // The first row starts at index 14 and each takes four lines, so the fourth starts at
            // 14 + 3 * 4 = 26 and its first cell is at 27.
            EXPECT_EQ(lines[27], QStringLiteral("<TD width=\"40%\" align=\"center\">&nbsp;Режим №1-Дат №4</TD>"));
            // The list does hold rows for mode 2 and the image has its bit set, so their absence
            // comes from the writer's choice and not from missing data.
            EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("Режим №2")));
        }
    }
}

TEST(RecorderIdentSection, InstallationDateAndFirmware)
{
    // An invalid date and 30 December 1899 both print as dashes. The very next day prints as a
    // date, so the writer must single out that one day and not all early dates.
    const struct {
        QDate date;
        QString shown;
    } cases[] = {
        {QDate(1899, 12, 30), QStringLiteral("-----")},
        {QDate(), QStringLiteral("-----")},
        {QDate(2021, 3, 5), QStringLiteral("05.03.2021")},
        {QDate(1899, 12, 31), QStringLiteral("31.12.1899")},
    };
    for (const auto& c : cases) {
        FixtureSource source;
        source.dates[QStringLiteral("eRegSetup")] = c.date;
        source.texts[QStringLiteral("lVersion")] = QString();
        Lines lines;
        WriteRecorderIdentSection(source, QStringLiteral("3"), lines);
        EXPECT_EQ(lines[6], QStringLiteral("3.5. Дата установки РП на кран . . . . . . . <B>") + c.shown +
                                QStringLiteral("</B><BR>"));
        // The separator stays when the version is empty, with nothing after it.
        EXPECT_EQ(lines[2], QStringLiteral("3.1. Тип и модификация РП . . . . . . . . . . <B>РП-01&nbsp;/&nbsp;</B><BR>"));
        EXPECT_EQ(lines[5],
                  QStringLiteral("3.4. Предприятие-изготовитель РП . . . . <B>Прибор &amp; К</B><BR>"));
    }
}

TEST(LongTermSection, MechanismControlBitAddsItem9AndItsTable)
{
    for (const bool on : {false, true}) {
        FixtureSource source;
        // 0xFE sets every bit except the lowest, so the off case also shows that the other bits do
        // not switch the table on.
        source.image[kMechanismControlOffset] = on ? 0x01 : 0xFE;
        Lines lines;
        WriteLongTermSection(source, QStringLiteral("4"), lines);
        const QString joined = lines.join(QLatin1Char('\n'));
        EXPECT_EQ(joined.contains(QStringLiteral("4.9. ")), on);
        EXPECT_EQ(joined.contains(QStringLiteral("Механизм 1</TH>")), on);
        // The mechanism table is followed by a closing paragraph tag of its own, so the section
        // has two with the table and one without.
        EXPECT_EQ(lines.count(QStringLiteral("</P>")), on ? 2 : 1);
        EXPECT_EQ(lines.last(), QStringLiteral("</P>"));
        EXPECT_EQ(lines[2], QStringLiteral("4.1. Дата начала отчетного периода &nbsp;. . . . . . . . . . . . . "
                                           "<B>01.03.2021</B><BR>"));
        // 2 + 7 items + caption + table (5 + 4 per row of 6 + 4) + "</P>"
        EXPECT_EQ(lines.size(), 2 + 7 + 1 + (5 + 24 + 4) + 1 + (on ? 1 + (8 + 6 * 7 + 7) + 1 : 0));
    }
}

TEST(LongTermSection, TablesNumberListPositionsAndTotalTheCounters)
{
    FixtureSource source;
    source.image[kMechanismControlOffset] = 0x01;
    Lines lines;
    WriteLongTermSection(source, QStringLiteral("3"), lines);
    // Table 0 is the load distribution and table 1 the mechanism times. Both number their six rows
    // from 1.
    EXPECT_EQ(RowNumbers(lines, 0), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(RowNumbers(lines, 1), QList<int>({1, 2, 3, 4, 5, 6}));
    // Both tables have the same total cell. The first match belongs to the load table, and the
    // last match, searched for below, to the mechanism table.
    const qsizetype total = lines.indexOf(QStringLiteral("<TD width=\"15%\" colspan=\"2\" align=\"center\">&nbsp;Всего</TD>"));
    ASSERT_GE(total, 0);
    // The total is the text of eNcicl as it stands, not a sum over the rows of the list.
    EXPECT_EQ(lines[total + 1], html::Td8 + QStringLiteral("2909</TD>"));
    const qsizetype mechTotal = lines.lastIndexOf(QStringLiteral("<TD width=\"15%\" colspan=\"2\" align=\"center\">&nbsp;Всего</TD>"));
    // 2.5, 0, 10.25 and 0.125 hours with two decimals and the decimal comma.
    EXPECT_EQ(lines.mid(mechTotal + 1, 4),
              Lines({html::Td8 + QStringLiteral("2,50</TD>"), html::Td8 + QStringLiteral("0,00</TD>"),
                     html::Td8 + QStringLiteral("10,25</TD>"), html::Td8 + QStringLiteral("0,13</TD>")}));
}

TEST(LongTermSection, EmptyListsGiveTheHeaderAndTotalRowsOnly)
{
    FixtureSource source;
    source.image[kMechanismControlOffset] = 0x01;
    // clear() empties the list but keeps its key, so rowCount returns 0. Without the key it would
    // throw.
    source.lists[QStringLiteral("lvLoad")].clear();
    source.lists[QStringLiteral("lvTimes")].clear();
    Lines lines;
    // The table writers are called directly, so index 0 is the table's own first line with no
    // section heading before it.
    WriteLoadDistributionTable(source, lines);
    // Five header lines and four for the total row. Index 5 is therefore the separator that opens
    // the total row.
    EXPECT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[5], QStringLiteral("</TR><TR>"));
    lines.clear();
    WriteMechanismTimeTable(source, lines);
    // Eight header lines and seven for the total row and the table's end, 15 in all; these are the
    // 8 and 7 in the section's line count above.
    EXPECT_EQ(lines.size(), 4 + 4 + 2 + 4 + 1);
}

TEST(IsoSection, AlwaysEightLines)
{
    FixtureSource source;
    // Empties all five values, to show that an item without a value is still written and not
    // dropped.
    for (const char* name : {"eKranHar", "eKp", "eQi", "eUi", "eAi"})
        source.texts[QLatin1String(name)] = QString();
    Lines lines;
    WriteIsoSection(source, QStringLiteral("5"), lines);
    // Heading, paragraph, five items and the closing tag. Item 5.5 is thus at index 6, right
    // before the end.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[6], QStringLiteral("5.5. Группа режима крана (A) . . . . . . . . . . . . . . . . . . . . . . . . . . <B></B><BR>"));
}

TEST(OperativeSections, RowLimitCountsListPositionsAndSkipsEmptySlots)
{
    // The limit is a number of list positions, not of rows written. With 20 rows, slots 2 and 6
    // empty and a limit of 10, positions 0 to 9 are looked at and numbers 3 and 7 are missing,
    // which leaves eight rows; the writer does not go on to fill up to ten. A limit of zero or
    // less writes nothing, and a limit above the list's length stops at its end.
    const struct {
        int listRows;
        // The arrays behind these lists live as long as cases because it is initialised as an
        // aggregate. Giving the struct a constructor that takes the list would end that.
        std::initializer_list<int> empty;
        int limit;
        QList<int> written;
    } cases[] = {
        {20, {2, 6}, 10, {1, 2, 4, 5, 6, 8, 9, 10}},
        {20, {}, 0, {}},
        {20, {}, -5, {}},
        {4, {1}, 10, {1, 3, 4}},
        {0, {}, 10, {}},
        {3, {0, 1, 2}, 3, {}},
    };
    for (const auto& c : cases) {
        FixtureSource source;
        // Both lists get the same rows, so one expected result serves both tables, and the limit
        // must apply to each table separately.
        source.fillCycleList(QStringLiteral("lvLast"), c.listRows, c.empty);
        source.fillCycleList(QStringLiteral("lvStop"), c.listRows, c.empty);
        // The two layouts must follow the same rule for limits and empty slots.
        for (const bool registeredActual : {false, true}) {
            Lines lines;
            if (registeredActual)
                WriteOperativeSectionRegisteredActual(source, QStringLiteral("4"), lines, c.limit);
            else
                WriteOperativeSection(source, QStringLiteral("5"), lines, c.limit);
            EXPECT_EQ(RowNumbers(lines, 0), c.written) << c.limit << " " << registeredActual;
            EXPECT_EQ(RowNumbers(lines, 1), c.written) << c.limit << " " << registeredActual;
        }
    }
}

TEST(OperativeSections, PlainSectionShape)
{
    FixtureSource source;
    source.fillCycleList(QStringLiteral("lvLast"), 2);
    source.fillCycleList(QStringLiteral("lvStop"), 1);
    Lines lines;
    // The limit is far above both list lengths, so it cuts nothing here.
    WriteOperativeSection(source, QStringLiteral("5"), lines, 100);
    // Covers 22 lines: five up to the opening row tag, eight headings, and the first data row with
    // its separator and eight cells.
    const Lines expectedStart = {
        html::H2Open + QStringLiteral("5. Оперативная информация") + html::H2Close,
        html::ParaLeft,
        QStringLiteral("5.1. Сведения о регистрируемых циклах работы крана:<BR>"),
        html::TableGrid,
        QStringLiteral("<TR>"),
        html::Th2 + QStringLiteral("№</TH>"),
        html::Th17 + QStringLiteral("Дата/время</TH>"),
        html::Th7 + QStringLiteral("Грузоподъёмность</TH>"),
        html::Th7 + QStringLiteral("Нагрузка</TH>"),
        html::Th7 + QStringLiteral("Вылет</TH>"),
        html::Th7 + QStringLiteral("Угол стрелы</TH>"),
        html::Th7 + QStringLiteral("Угол рукояти</TH>"),
        html::Th17 + QStringLiteral("Состояние</TH>"),
        QStringLiteral("</TR><TR>"),
        html::Td2 + QStringLiteral("1</TD>"),
        html::Td17 + QStringLiteral("28.03.21  10:00</TD>"),
        html::Td8 + QStringLiteral("25т</TD>"),
        html::Td8 + QStringLiteral("0,5т</TD>"),
        html::Td8 + QStringLiteral("12,3м</TD>"),
        html::Td8 + QStringLiteral("45,5°</TD>"),
        html::Td8 + QStringLiteral("-3,2°</TD>"),
        html::Td17 + QStringLiteral("Реж1 Стоп</TD>"),
    };
    EXPECT_EQ(lines.mid(0, expectedStart.size()), expectedStart);
    // Two rows of nine lines, then the cycles table closes with a break; the trips table without one.
    EXPECT_EQ(lines[expectedStart.size() + 9], QStringLiteral("</TR></TABLE><BR>"));
    // The second cycle row takes indexes 22 to 30 and the table's end 31, so the next caption is
    // at 32.
    EXPECT_EQ(lines[expectedStart.size() + 10],
              QStringLiteral("5.2. Сведения о срабатываниях ограничителя грузоподъемности:<BR>"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</TR></TABLE>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</P>"));
    // 22 + 9 + 2 + 19 + 2 = 54. The 19 are ten lines that open the trips table with its headings
    // and nine for its single row; the last two close the table and the paragraph.
    EXPECT_EQ(lines.size(), expectedStart.size() + 9 + 2 + (10 + 9) + 2);
}

TEST(OperativeSections, RegisteredActualRowsHaveAnEmptyActualCell)
{
    FixtureSource source;
    source.fillCycleList(QStringLiteral("lvLast"), 1);
    // An empty trips list keeps the fixture's five default rows out of the output; the comparison
    // below ends at the trips caption.
    source.fillCycleList(QStringLiteral("lvStop"), 0);
    Lines lines;
    WriteOperativeSectionRegisteredActual(source, QStringLiteral("4"), lines, 10);
    // Prefix of all the cells in a data row after the number and the date.
    const QString td5 = QStringLiteral("<TD width=\"5%\" align=\"center\">&nbsp;");
    // The load heading spans two columns, registered and actual, so eight headings stand over nine
    // cells. The load value goes into the registered column and the actual cell is written without
    // a value; leaving that cell out would shift the later values one column to the left.
    const Lines expected = {
        html::H2Open + QStringLiteral("4. Оперативная информация") + html::H2Close,
        html::ParaLeft,
        QStringLiteral("4.1. Сведения о регистрируемых циклах работы крана:<BR>"),
        html::TableGrid,
        QStringLiteral("<TR>"),
        QStringLiteral("<TH width=\"3%\" align=\"center\" rowspan=\"2\">№</TH>"),
        QStringLiteral("<TH width=\"12%\" align=\"center\" rowspan=\"2\">Дата/время</TH>"),
        QStringLiteral("<TH width=\"6%\" align=\"center\" rowspan=\"2\">Грузоподъёмность</TH>"),
        QStringLiteral("<TH width=\"10%\" align=\"center\" colspan=\"2\">Нагрузка</TH>"),
        QStringLiteral("<TH width=\"6%\" align=\"center\" rowspan=\"2\">Вылет</TH>"),
        QStringLiteral("<TH width=\"6%\" align=\"center\" rowspan=\"2\">Угол стрелы</TH>"),
        QStringLiteral("<TH width=\"6%\" align=\"center\" rowspan=\"2\">Угол рукояти</TH>"),
        QStringLiteral("<TH width=\"20%\" align=\"center\" rowspan=\"2\">Состояние</TH></TR>"),
        QStringLiteral("<TR>"),
        QStringLiteral("<TH width=\"5%\" align=\"center\">Рег.</TH>"),
        QStringLiteral("<TH width=\"5%\" align=\"center\">Фак.</TH>"),
        QStringLiteral("</TR><TR>"),
        html::Td2 + QStringLiteral("1</TD>"),
        html::Td17 + QStringLiteral("28.03.21  10:00</TD>"),
        td5 + QStringLiteral("25т</TD>"),
        td5 + QStringLiteral("0,5т</TD>"),
        td5 + QStringLiteral("</TD>"),
        td5 + QStringLiteral("12,3м</TD>"),
        td5 + QStringLiteral("45,5°</TD>"),
        td5 + QStringLiteral("-3,2°</TD>"),
        td5 + QStringLiteral("Реж1 Стоп</TD>"),
        QStringLiteral("</TR></TABLE><BR>"),
        QStringLiteral("4.2. Сведения о срабатываниях ограничителя грузоподъемности:<BR>"),
    };
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
}

TEST(ClosingSections, SpecialistEditsEmptyOrBlank)
{
    // The blank lines differ in length from label to label, so each is spelled out by its number
    // of underscores.
    const QString u72 = QString(72, QLatin1Char('_')), u66 = QString(66, QLatin1Char('_')),
                  u45 = QString(45, QLatin1Char('_')), u79 = QString(79, QLatin1Char('_')),
                  u53 = QString(53, QLatin1Char('_')), u71 = QString(71, QLatin1Char('_'));
    // An empty value gives a blank line of underscores. A single space already counts as a value
    // and is underlined, so the writer must not trim before it decides. The certificate takes two
    // lines either way: a short and a full blank, or the label alone with the value below it. The
    // signature stays blank in all three cases.
    const struct {
        QString value;
        Lines between;
    } cases[] = {
        {QString(),
         {QStringLiteral("Ф.И.О. ") + u72 + QStringLiteral("<BR>"), QStringLiteral("Место работы ") + u66 + QStringLiteral("<BR>"),
          QStringLiteral("№ удостоверения, дата и место выдачи ") + u45 + QStringLiteral("<BR>"), u79 + QStringLiteral("<BR>"),
          QStringLiteral("Срок действия удостоверения ") + u53 + QStringLiteral("<BR>"), QStringLiteral("Подпись:") + u71 + QStringLiteral("<BR>")}},
        {QStringLiteral(" "),
         {QStringLiteral("Ф.И.О. <U> </U><BR>"), QStringLiteral("Место работы <U> </U><BR>"),
          QStringLiteral("№ удостоверения, дата и место выдачи<BR>"), QStringLiteral("<U> </U><BR>"),
          QStringLiteral("Срок действия удостоверения <U> </U><BR>"), QStringLiteral("Подпись:") + u71 + QStringLiteral("<BR>")}},
        {QStringLiteral("<A&B>"),
         {QStringLiteral("Ф.И.О. <U>&lt;A&amp;B&gt;</U><BR>"), QStringLiteral("Место работы <U>&lt;A&amp;B&gt;</U><BR>"),
          QStringLiteral("№ удостоверения, дата и место выдачи<BR>"), QStringLiteral("<U>&lt;A&amp;B&gt;</U><BR>"),
          QStringLiteral("Срок действия удостоверения <U>&lt;A&amp;B&gt;</U><BR>"), QStringLiteral("Подпись:") + u71 + QStringLiteral("<BR>")}},
    };
    for (const auto& c : cases) {
        FixtureSource source;
        // All four edits get the same value, so each case shows one state for the whole section.
        for (const char* name : {"eFIO_Naladchika", "eMestoRaboty", "eNomer_Ydostovereniya", "eSrokDeistviya"})
            source.texts[QLatin1String(name)] = c.value;
        Lines lines;
        WriteSpecialistSection(source, QStringLiteral("6"), lines);
        EXPECT_EQ(lines.first(),
                  html::H2Open + QStringLiteral("6. Сведения о специалисте по обработке информации РП") + html::H2Close);
        EXPECT_EQ(lines[1], html::ParaLeft);
        // Skips the heading and paragraph at the front and the closing tag at the end: from nine
        // lines, mid(2, 6) leaves the six expected ones. A surplus line also fails, since the
        // length follows the real size.
        EXPECT_EQ(lines.mid(2, lines.size() - 3), c.between) << c.value.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("</P>"));
    }
}

TEST(ClosingSections, ConditionsSevenLinesConclusionTwelve)
{
    Lines lines;
    // Takes no source, so its output depends on the section number alone.
    WriteConditionsSection(QStringLiteral("5"), lines);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("5.1. Температура окружающей среды ") + QString(47, QLatin1Char('_')) + QStringLiteral("<BR>"));
    EXPECT_EQ(lines[4], QStringLiteral("5.3. Другие сведения ") + QString(61, QLatin1Char('_')) + QStringLiteral("<BR>"));
    // The list is used again, so it is emptied to make the counts and indexes below start from
    // zero.
    lines.clear();
    WriteConclusionSection(lines);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[1], QStringLiteral("Заключение:") + QString(68, QLatin1Char('_')) + QStringLiteral("<BR>"));
    // A cell without a value still holds a &nbsp;.
    EXPECT_EQ(lines[8], QStringLiteral("<TD width=\"20%\" align=\"center\">&nbsp;</TD>"));
}

} // namespace
