/*
 * Checks the first two protocol documents against a fixture source. Each writer appends HTML lines
 * to a list, and the tests look at that list by fixed index for the head and title block, by
 * searching for a heading to reach a section in the middle, and from the end for the foot. The row
 * limit, the last argument, is tested by comparing the line counts of two runs.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/Documents.h"
#include "reports/Sections.h"

using namespace reports;
using reports_test::FixtureSource;

namespace
{

// The section headings of a document, without the heading tags.
QStringList Headings(const Lines& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        // What remains between the heading tags is cut at the first point, so a heading that
        // begins with "3." gives "3".
        if (line.startsWith(html::H2Open))
            out << line.mid(html::H2Open.size()).chopped(html::H2Close.size()).section(QLatin1Char('.'), 0, 0);
    }
    return out;
}

TEST(Protocol1, TitleBlockSection3AndSectionOrder)
{
    FixtureSource source;
    Lines lines;
    WriteProtocol1(source, lines, QStringLiteral("ПРОТОКОЛ №1 от 05.03.2021  14:07  РП №R0042"), 10);
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>ПРОТОКОЛ №1 от 05.03.2021  14:07  РП №R0042</TITLE>"));
    const Lines block = {
        html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>"),
        QStringLiteral("проверки регистратора параметров (РП) ограничителя грузоподъемности после изготовления,"),
        QStringLiteral(" монтажа, ремонта, наладки и в процессе эксплуатации</H1>"),
        QStringLiteral("Организация, проводившая проверку ") + QString(43, QLatin1Char('_')) + QStringLiteral("<BR>"),
        QStringLiteral("Дата проведения проверки ") + QString(52, QLatin1Char('_')) + QStringLiteral("<BR>"),
        QStringLiteral("Дата последней проверки ") + QString(53, QLatin1Char('_')) + QStringLiteral("<BR>"),
    };
    EXPECT_EQ(lines.mid(9, block.size()), block);
    EXPECT_EQ(Headings(lines), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
    const qsizetype s3 = lines.indexOf(html::H2Open + QStringLiteral("3. Информация долговременного хранения") + html::H2Close);
    // indexOf returns -1 for a missing heading; stopping here keeps the slice below from being
    // compared at a wrong place.
    ASSERT_GE(s3, 0);
    // The list runs on into the heading of section 4, so an extra or missing line in section 3
    // fails. Items 3.4, 3.6 and 3.8 are underscore blanks to be filled in by hand, the other six
    // carry values.
    const Lines section3 = {
        html::ParaLeft,
        QStringLiteral("3.1. Общая наработка крана в моточасах . . . . . . . . . . . . . . . . . <B>1520,5 ч</B><BR>"),
        QStringLiteral("3.2. Суммарное время рабочих циклов . . . . . . . . . . . . . . . . . . . <B>380,2 ч</B><BR>"),
        QStringLiteral("3.3. Суммарное число циклов работы крана (РП) . . . . . . . . . . <B>2909</B><BR>"),
        QStringLiteral("3.4. Суммарное число циклов работы крана (фактическое) . . ") + QString(15, QLatin1Char('_')) + QStringLiteral("<BR>"),
        QStringLiteral("3.5. Суммарная масса поднятых грузов (РП) . . . . . . . . . . . . . . <B>15230,7 т</B><BR>"),
        QStringLiteral("3.6. Суммарная масса поднятых грузов (фактическая) . . . . . . ") + QString(15, QLatin1Char('_')) + QStringLiteral("<BR>"),
        QStringLiteral("3.7. Дата и время считывания информации (РП) . . . . . . . . . . . <B>05.03.2021  14:07</B><BR>"),
        QStringLiteral("3.8. Дата и время считывания информации (фактическое) . . . ") + QString(26, QLatin1Char('_')) + QStringLiteral("<BR>"),
        QStringLiteral("3.9. Количество срабатываний ограничителя грузоподъемности . . <B>581</B><BR>"),
        QStringLiteral("</P>"),
        html::H2Open + QStringLiteral("4. Оперативная информация") + html::H2Close,
    };
    EXPECT_EQ(lines.mid(s3 + 1, section3.size()), section3);
    // The registered/actual variant, the conclusion, the foot.
    EXPECT_TRUE(lines.contains(QStringLiteral("<TH width=\"5%\" align=\"center\">Фак.</TH>")));
    EXPECT_EQ(lines.mid(lines.size() - 4), Lines({QStringLiteral("</TR></TABLE>"), QStringLiteral("</P>"),
                                                  QStringLiteral("</BODY>"), QStringLiteral("</HTML>")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Заключение:") + QString(68, QLatin1Char('_')) + QStringLiteral("<BR>")));
}

TEST(Protocol1, EmptySection3EditsStillWriteAllNineItems)
{
    FixtureSource source;
    // The keys stay in the map with an empty text. The expected lines keep their label, and item
    // 3.1 also keeps its unit, standing alone.
    for (const char* name : {"eMoto", "eTime", "eNcicl", "eMass", "eDateCheck", "eStop"})
        source.texts[QLatin1String(name)] = QString();
    Lines lines;
    WriteProtocol1(source, lines, QString(), 10);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("3.1. Общая наработка крана в моточасах . . . . . . . . . . . . . . . . . <B> ч</B><BR>")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("3.9. Количество срабатываний ограничителя грузоподъемности . . <B></B><BR>")));
}

TEST(Protocol2, SectionsWithoutConditionsThenConclusion)
{
    FixtureSource source;
    source.image[kMechanismControlOffset] = 1;
    Lines lines;
    WriteProtocol2(source, lines, QStringLiteral("ПРОТОКОЛ №2"), 10);
    EXPECT_EQ(lines[9], html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>"));
    EXPECT_EQ(lines[10], QStringLiteral("проверки эффективности использования крана в процессе эксплуатации</H1>"));
    // This document has no section on the conditions of the check, so the operative section is
    // number 5 and the specialist number 6.
    EXPECT_EQ(Headings(lines), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
    const QString joined = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(joined.contains(QStringLiteral("5. Оперативная информация")));
    EXPECT_TRUE(joined.contains(QStringLiteral("6. Сведения о специалисте")));
    EXPECT_FALSE(joined.contains(QStringLiteral("Условия проведения проверки")));
    EXPECT_TRUE(joined.contains(QStringLiteral("3.9. Распределение времени")));
    EXPECT_TRUE(joined.contains(QStringLiteral("4.5. Группа режима крана")));
    EXPECT_EQ(lines.last(), QStringLiteral("</HTML>"));
}

TEST(Protocols, RowLimitReachesOnlyTheOperativeTables)
{
    for (const auto writer : {&WriteProtocol1, &WriteProtocol2}) {
        FixtureSource source;
        Lines all, none;
        // The limit 1000 is above the number of rows the fixture gives and 0 leaves the rows out,
        // so whatever the limit does not touch cancels out of the difference.
        writer(source, all, QStringLiteral("T"), 1000);
        writer(source, none, QStringLiteral("T"), 0);
        // 11 non-empty cycle rows and 5 trips; the registered/actual rows have one line more.
        const int cycleLines = writer == &WriteProtocol1 ? 10 : 9;
        // A trip row takes 9 lines and a cycle row 10 or 9: 11 * 10 + 45 = 155 for the first
        // protocol, 11 * 9 + 45 = 144 for the second. A limit that also shortened another table
        // would change the difference.
        EXPECT_EQ(all.size() - none.size(), 11 * cycleLines + 5 * 9);
    }
}

} // namespace
