/*
 * Composes the inspection documents for a crane's recorder as HTML text. Each writer hands
 * WriteDocument a lambda that appends the document's body to the caller's Lines, mixing text
 * written here with shared section writers. Values come from the ReportSource, either inside the
 * section writers or through ControlText and the list rows, while Blank marks the places to be
 * filled in by hand. Section numbers are passed as fixed text in the order of the calls, so
 * adding, removing or moving a section means renumbering those after it.
 */
#include "reports/Documents.h"

#include "reports/Sections.h"

#include <algorithm>

namespace reports
{

// The inspection protocol sets what the recorder registered beside what the inspector finds. For
// that reason section 3 is written out here instead of through WriteLongTermSection, and the
// operative data go through the variant for registered and actual values. There is no ISO section,
// so conditions, specialist and conclusion follow directly.
void WriteProtocol1(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    // The lambda captures by reference, including the local maxRows, so the body has to run before
    // WriteDocument returns and must not be kept for later. The same holds for the other
    // documents.
    WriteDocument(lines, source, title, [&] {
        // The + binds tighter than <<, so each joined text goes into lines as one item. The blanks
        // are sized to their labels: 34 characters + 43, 25 + 52 and 24 + 53 each make 77, so a
        // changed label needs a new blank width.
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>")
              << QStringLiteral("проверки регистратора параметров (РП) ограничителя грузоподъемности после "
                                "изготовления,")
              << QStringLiteral(" монтажа, ремонта, наладки и в процессе эксплуатации") + html::H1Close
              << QStringLiteral("Организация, проводившая проверку ") + Blank(43) + QStringLiteral("<BR>")
              << QStringLiteral("Дата проведения проверки ") + Blank(52) + QStringLiteral("<BR>")
              << QStringLiteral("Дата последней проверки ") + Blank(53) + QStringLiteral("<BR>");
        WriteCraneIdentSection(source, QStringLiteral("1"), lines);
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        // Cycles, load mass and reading time come in pairs: first the recorder's value in bold,
        // then a blank for the actual one, as in 3.3 and 3.4. The dots are typed by hand to bring
        // the values roughly into line, so a longer label needs fewer of them. The paragraph
        // opened here is closed by the last item of this chain.
        lines << html::H2Open + QStringLiteral("3. Информация долговременного хранения") + html::H2Close
              << html::ParaLeft
              << QStringLiteral("3.1. Общая наработка крана в моточасах . . . . . . . . . . . . . . . . . <B>") +
                     ControlText(source, Field::WorkHours) + QStringLiteral(" ч</B><BR>")
              << QStringLiteral(
                     "3.2. Суммарное время рабочих циклов . . . . . . . . . . . . . . . . . . . <B>") +
                     ControlText(source, Field::LoadedHours) + QStringLiteral(" ч</B><BR>")
              << QStringLiteral("3.3. Суммарное число циклов работы крана (РП) . . . . . . . . . . <B>") +
                     ControlText(source, Field::CycleCount) + QStringLiteral("</B><BR>")
              << QStringLiteral("3.4. Суммарное число циклов работы крана (фактическое) . . ") + Blank(15) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.5. Суммарная масса поднятых грузов (РП) . . . . . . . . . . . . . . <B>") +
                     ControlText(source, Field::TotalLoad) + QStringLiteral(" т</B><BR>")
              << QStringLiteral("3.6. Суммарная масса поднятых грузов (фактическая) . . . . . . ") + Blank(15) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.7. Дата и время считывания информации (РП) . . . . . . . . . . . <B>") +
                     ControlText(source, Field::ReadingDate) + QStringLiteral("</B><BR>")
              << QStringLiteral("3.8. Дата и время считывания информации (фактическое) . . . ") + Blank(26) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.9. Количество срабатываний ограничителя грузоподъемности . . <B>") +
                     ControlText(source, Field::LimiterTrips) + QStringLiteral("</B><BR>")
              << QStringLiteral("</P>");
        // Only this section receives maxRows; the others in this document have no row limit passed
        // to them.
        WriteOperativeSectionRegisteredActual(source, QStringLiteral("4"), lines, maxRows);
        WriteConditionsSection(QStringLiteral("5"), lines);
        WriteSpecialistSection(source, QStringLiteral("6"), lines);
        WriteConclusionSection(lines);
    });
}

// The efficiency protocol consists of shared sections apart from its heading. Sections 1 to 6
// match those of WriteProtocol3 in order and numbers, so a change to that sequence usually
// concerns both. The two differ in the heading and in the ending, which here is the conclusion
// section.
void WriteProtocol2(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    WriteDocument(lines, source, title, [&] {
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>")
              << QStringLiteral("проверки эффективности использования крана в процессе эксплуатации") +
                     html::H1Close;
        WriteCraneIdentSection(source, QStringLiteral("1"), lines);
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        WriteLongTermSection(source, QStringLiteral("3"), lines);
        WriteIsoSection(source, QStringLiteral("4"), lines);
        WriteOperativeSection(source, QStringLiteral("5"), lines, maxRows);
        WriteSpecialistSection(source, QStringLiteral("6"), lines);
        WriteConclusionSection(lines);
    });
}

// The journal is a form for the inspector's own notes while preparing protocol 1. The source
// supplies the crane, recorder and specialist data, but the plan and the cycle table in section 3
// hold no registered values. It has neither operative nor conclusion section, so conditions and
// specialist take numbers 4 and 5.
void WriteJournal(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    WriteDocument(lines, source, title, [&] {
        lines << html::H1Open + QStringLiteral("ЖУРНАЛ<BR>")
              << QStringLiteral("проверки регистратора параметров (РП) работы крана после изготовления, монтажа,")
              << QStringLiteral("ремонта, наладки и в процессе эксплуатации при подготовке Протокола №1") +
                     html::H1Close;
        WriteCraneIdentSection(source, QStringLiteral("1"), lines);
        lines << QStringLiteral("</P>");
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        lines << QStringLiteral("</P>");
        lines << html::H2Open + QStringLiteral("3. План проверки регистратора параметров") + html::H2Close
              << html::ParaLeft
              << QStringLiteral("3.1. Дата и время проведения проверки ") + Blank(45) + QStringLiteral("<BR>")
              << QStringLiteral("3.2. Суммарное число циклов работы крана в период проверки ") + Blank(25) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.3. Суммарная масса поднятых грузов в период проверки ") + Blank(29) +
                     QStringLiteral("<BR>")
              // Two blanks before the line for the hand entry.
              << QStringLiteral("3.4. Дата и время считывания информации  ") + Blank(42) + QStringLiteral("<BR>")
              << QStringLiteral("3.5. Сведения о циклах работы крана, проведенных в период проверки:<BR>")
              << html::TableGrid << QStringLiteral("<TR>") << html::Th2 + QStringLiteral("№</TH>")
              << html::Th18 + QStringLiteral("Дата и время</TH>");
        // The heading has seven columns: number, date and time, four winches and state. The blank
        // rows below must keep the same count.
        for (int w = 1; w <= 4; ++w)
            lines << html::Th12 + QStringLiteral("Лебедка №%1</TH>").arg(w);
        lines << html::Th12 + QStringLiteral("Состояние</TH>");
        // The rows are blank, for the inspector's hand; a document never holds more than the cycle ring.
        const int rows = std::min(maxRows, kMaxJournalRows);
        // The empty cells are the same in every row, so they are built once before the loop.
        const QString blankDate = html::Td18 + QStringLiteral("</TD>");
        const QString blankCell = html::Td12 + QStringLiteral("</TD>");
        for (int i = 0; i < rows; ++i) {
            // Each pass first closes the row before it, which is the heading on the first pass,
            // and leaves its own row open. The number, the date and five blank cells fill the
            // seven columns.
            lines << QStringLiteral("</TR><TR>") << html::Td2 + QString::number(i + 1) + QStringLiteral("</TD>")
                  << blankDate << blankCell << blankCell << blankCell << blankCell << blankCell;
        }
        // Closes the row left open by the loop, or the heading row when no blank rows were
        // written, so the table ends correctly in both cases.
        lines << QStringLiteral("</TR></TABLE>") << QStringLiteral("</P>");
        WriteConditionsSection(QStringLiteral("4"), lines);
        WriteSpecialistSection(source, QStringLiteral("5"), lines);
    });
}

// The protocol for the industrial safety expert report takes the same numbered sections as
// WriteProtocol2. It puts no conclusion section after them.
void WriteProtocol3(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    WriteDocument(lines, source, title, [&] {
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>")
              << QStringLiteral("обработки информации регистратора параметров (РП) при составлении заключения "
                                "экспертизы")
              << QStringLiteral("промышленной безопасности крана") + html::H1Close;
        WriteCraneIdentSection(source, QStringLiteral("1"), lines);
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        WriteLongTermSection(source, QStringLiteral("3"), lines);
        WriteIsoSection(source, QStringLiteral("4"), lines);
        WriteOperativeSection(source, QStringLiteral("5"), lines, maxRows);
        WriteSpecialistSection(source, QStringLiteral("6"), lines);
        // Stands in place of the conclusion: a closing line for the expert organisation, without a
        // number because it belongs to no section.
        lines << html::ParaLeft << QStringLiteral("<BR>От экспертной организации</P>");
    });
}

// The accident protocol opens with a section for the place and nature of the event, filled in
// entirely by hand because the recorder has no such data to offer here. The shared sections follow
// and end with the specialist, with no conclusion.
void WriteProtocol4(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    WriteDocument(lines, source, title, [&] {
        // A blank of 79 stands alone as a full writing line, while the shorter ones share their
        // line with a label. Items 1.2 and 1.3 get two extra lines each, item 1.1 gets one.
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>")
              << QStringLiteral("обработки информации регистратора параметров (РП) при расследовании аварии крана") +
                     html::H1Close
              << html::H2Open + QStringLiteral("1. Информация о месте и характере аварии (несчасного случая)") +
                     html::H2Close
              << html::ParaLeft
              << QStringLiteral("1.1. Реальное время и дата события ") + Blank(48) + QStringLiteral("<BR>")
              << Blank(79) + QStringLiteral("<BR>")
              << QStringLiteral("1.2. Место происшествия (предприятие, цех, участок) ") + Blank(33) +
                     QStringLiteral("<BR>")
              << Blank(79) + QStringLiteral("<BR>") << Blank(79) + QStringLiteral("<BR>")
              << QStringLiteral("1.3. Характер аварии ") + Blank(61) + QStringLiteral("<BR>")
              << Blank(79) + QStringLiteral("<BR>") << Blank(79) + QStringLiteral("<BR>") << QStringLiteral("</P>");
        // The event section takes number 1, so the shared sections are shifted by one against
        // WriteProtocol2 and WriteProtocol3: the crane is 2 and the specialist 7.
        WriteCraneIdentSection(source, QStringLiteral("2"), lines);
        WriteRecorderIdentSection(source, QStringLiteral("3"), lines);
        WriteLongTermSection(source, QStringLiteral("4"), lines);
        WriteIsoSection(source, QStringLiteral("5"), lines);
        WriteOperativeSection(source, QStringLiteral("6"), lines, maxRows);
        WriteSpecialistSection(source, QStringLiteral("7"), lines);
    });
}

// The work report covers a chosen period and not the recorder's whole life: its totals come from
// the Period fields and its table from the PeriodCycles list. It has no numbered sections, so it
// writes its headings and crane details itself and does not call the section writers that take a
// number.
void WriteProtocol5(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    const QString indent = QStringLiteral("     ");
    WriteDocument(lines, source, title, [&] {
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ №5<BR>")
              << QStringLiteral("Отчёт о работе крана") + html::H1Close << html::ParaLeft
              << indent + QStringLiteral("Тип и индекс крана . . . . . . . . . . . . . . . <B>") +
                     ControlText(source, Field::CraneType) + QStringLiteral("</B><BR>")
              << indent + QStringLiteral("Заводской номер крана &nbsp;. . . . . . . . . . . <B>") +
                     ControlText(source, Field::CraneSerial) + QStringLiteral("</B><BR>")
              << indent + QStringLiteral("Тип и модификация РП . . . . . . . . . . . <B>") +
                     ControlText(source, Field::RecorderType) + QStringLiteral("&nbsp;/&nbsp;") +
                     ControlText(source, Field::ProgramVersion) + QStringLiteral("</B><BR>")
              << indent + QStringLiteral("Заводской номер РП &nbsp;. . . . . . . . . . . . . <B>") +
                     ControlText(source, Field::RecorderSerial) + QStringLiteral("</B><BR>")
              << QStringLiteral("</P>") << html::ParaLeft
              << indent + QStringLiteral("Информация о работе крана за период с <B>") +
                     ControlText(source, Field::PeriodFromTime) + QLatin1Char(' ') +
                     ControlText(source, Field::PeriodFromDate) + QStringLiteral("</B> по <B>") +
                     ControlText(source, Field::PeriodToTime) + QLatin1Char(' ') +
                     ControlText(source, Field::PeriodToDate) + QStringLiteral("</B><BR>")
              << QStringLiteral("</P>") << html::ParaLeft;
        // One entry makes one printed line, in the order of the array. The first text opens the
        // bold tag and the last one closes it, so the two must be changed together. The texts are
        // UTF-16 literals, which outlive the array and end in the zero that fromUtf16 looks for.
        const struct {
            const char16_t* before;
            Field field;
            const char16_t* after;
        } totals[] = {
            {u"Длительность периода . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . <B>",
             Field::PeriodHours, u" часов</B><BR>"},
            {u"Наработка крана с грузом на крюке . . . . . . . . . . . . . . . . . . . . . . . . .<B>",
             Field::PeriodLoadedHours, u" часы</B><BR>"},
            {u"Суммарное число регистрируемых циклов работы крана . . . . . . . <B>", Field::PeriodCycles,
             u"</B><BR>"},
            {u"Количество срабатываний ограничителя грузоподъёмности . . . . . <B>",
             Field::PeriodLimiterTrips, u"</B><BR>"},
            {u"Суммарная нагрузка за период . . . . . . . . . . . . . . . . . . . . . . . . . . . . . <B>",
             Field::PeriodTotalLoad, u" тонн</B><BR>"},
        };
        for (const auto& t : totals) {
            lines << indent + QString::fromUtf16(t.before) + ControlText(source, t.field) +
                         QString::fromUtf16(t.after);
        }
        lines << QStringLiteral("</P>")
              << QStringLiteral("<H2 align=\"center\"><B>Сведения о регистрируемых циклах работы крана</B><BR>")
              << html::TableGrid << QStringLiteral("<TR>") << html::Th2 + QStringLiteral("№</TH>")
              << html::Th17 + QStringLiteral("Дата/время</TH>");
        // With the two columns before and the two after, the heading has eight columns: number,
        // date and time, four winches, crane and state.
        for (int w = 1; w <= 4; ++w)
            lines << html::Th7 + QStringLiteral("Лебедка №%1</TH>").arg(w);
        lines << html::Th7 + QStringLiteral("Кран</TH>") << html::Th17 + QStringLiteral("Состояние</TH>");
        const List list = List::PeriodCycles;
        const int count = source.rowCount(list);
        // Stops at the end of the list or at maxRows, whichever comes first. An empty list or a
        // limit of 0 leaves just the heading.
        for (int i = 0; i < count && i < maxRows; ++i) {
            const ListRow row = source.row(list, i);
            // A row without a caption is left out but still uses up its index. With maxRows 3 and
            // an empty second caption the table shows rows 1 and 3, and the fourth is not reached.
            if (row.caption.isEmpty())
                continue;
            // Closes the previous row, or the heading on the first printed row, before opening a
            // new one. The closing tags after the loop end the last row. The printed number is the
            // position in the list, so it can have gaps.
            lines << QStringLiteral("</TR><TR>") << html::Td2 + QString::number(i + 1) + QStringLiteral("</TD>")
                  << html::Td17 + DocumentText(row.caption) + QStringLiteral("</TD>");
            // Sub-items 0 to 3 fall under the four winch headings and 4 under the crane. Sub-item
            // 5 follows under the state, so a new column has to be added both in the heading and
            // here.
            for (int k = 0; k <= 4; ++k)
                lines << html::Td8 + DocumentText(row.subItem(k)) + QStringLiteral("</TD>");
            lines << html::Td17 + DocumentText(row.subItem(5)) + QStringLiteral("</TD>");
        }
        lines << QStringLiteral("</TR></TABLE><BR>")
              << html::H2Open + QStringLiteral("Сведения о специалисте по обработке информации РП") + html::H2Close
              << html::ParaLeft;
        // Writes the specialist's lines without a section heading, since this document puts its
        // own unnumbered heading above them. The paragraph around them is opened and closed here.
        WriteSpecialistLines(source, lines);
        lines << QStringLiteral("</P>");
    });
}

} // namespace reports
