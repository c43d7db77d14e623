/*
 * Writes the numbered sections that the inspection documents are put together from. Each section
 * function appends its lines to the caller's list and reads the values from ReportSource while it
 * writes, so a ReportError thrown midway leaves the lines already appended in place. The caller's
 * number prefixes the heading and the items, so one section can stand at different places in
 * different documents. The grid tables share a convention: the header row is left open, each data
 * row first closes the row before it, and the end of the table closes the last one.
 */
#include "reports/Sections.h"

#include "platform/Regional.h"

namespace reports
{

namespace
{

// One line of a section: fixed markup, a control's text, fixed markup. Both pointers must lead to
// zero-terminated strings, because fromUtf16 is called without a length.
struct Item {
    const char16_t* before;
    Field field;
    const char16_t* after;
};

// The text brings its own leading dot: number "2" with ". Name" gives "2. Name".
QString Heading(const QString& number, const QString& text)
{
    return html::H2Open + number + text + html::H2Close;
}

void WriteItems(const ReportSource& source, const QString& number, Lines& lines, std::initializer_list<Item> items)
{
    // The before and after parts go out as they are, since they carry tags and "&nbsp;"; the
    // control's text alone is escaped. With number "3", an item that begins ".1. " is written as
    // "3.1. ".
    for (const Item& item : items) {
        lines << number + QString::fromUtf16(item.before) + ControlText(source, item.field) +
                     QString::fromUtf16(item.after);
    }
}

// Does not escape the value, so callers pass it through DocumentText first or give plain digits.
// An empty value still leaves the "&nbsp;" of the opener, which keeps the cell visible.
QString Cell(const QString& opener, const QString& value)
{
    return opener + value + QStringLiteral("</TD>");
}

// The list positions a cycle table writes: below the number of rows and below the limit, without the
// rows of empty slots (an empty caption). The limit counts the skipped positions too.
template <typename Write>
void ForSelectedRows(const ReportSource& source, List list, int maxRows, Write write)
{
    // The count is read once, before the loop, so the list must not shrink while its rows are
    // being written. A maxRows of 0 or less selects nothing.
    const int count = source.rowCount(list);
    for (int i = 0; i < count && i < maxRows; ++i) {
        const ListRow row = source.row(list, i);
        if (row.caption.isEmpty())
            continue;
        // The callback gets the list position, not a running count. With maxRows 3 and an empty
        // slot at position 1, it is called for 0 and 2, and the tables number these rows 1 and 3.
        write(i, row);
    }
}

// Header row and rows of the plain cycle and trip tables (the rows stay open).
void WriteRecordTableRows(const ReportSource& source, List list, Lines& lines, int maxRows)
{
    // The caller must append "</TR></TABLE>" after this function; it is left out here because the
    // callers continue differently after the table.
    lines << html::TableGrid << QStringLiteral("<TR>") << html::Th2 + QStringLiteral("№</TH>")
          << html::Th17 + QStringLiteral("Дата/время</TH>");
    for (const char16_t* header : {u"Грузоподъёмность</TH>", u"Нагрузка</TH>", u"Вылет</TH>",
                                   u"Угол стрелы</TH>", u"Угол рукояти</TH>"})
        lines << html::Th7 + QString::fromUtf16(header);
    lines << html::Th17 + QStringLiteral("Состояние</TH>");
    ForSelectedRows(source, list, maxRows, [&lines](int i, const ListRow& row) {
        // The leading "</TR>" closes the header row on the first pass and the previous data row
        // later. If no row is selected, the caller's closing tags end the header row instead.
        lines << QStringLiteral("</TR><TR>") << Cell(html::Td2, QString::number(i + 1))
              << Cell(html::Td17, DocumentText(row.caption));
        // Columns 0 to 4 follow the order of the five headers above, from load capacity to the
        // second angle, and column 5 is the state. A change in the list's column order has to be
        // made here and in WriteOperativeSectionRegisteredActual.
        for (int k = 0; k <= 4; ++k)
            lines << Cell(html::Td8, DocumentText(row.subItem(k)));
        lines << Cell(html::Td17, DocumentText(row.subItem(5)));
    });
}

const QString kRangeHeader = QStringLiteral("<TH width=\"8%\" align=\"center\">");
// Spans the number and range columns, so that the totals after it line up under the value columns
// of both distribution tables.
const QString kTotalLabel = QStringLiteral("<TD width=\"15%\" colspan=\"2\" align=\"center\">&nbsp;");

} // namespace

// Identification

void WriteCraneIdentSection(const ReportSource& source, const QString& number, Lines& lines)
{
    lines << Heading(number, QStringLiteral(". Идентификационная информация крана")) << html::ParaLeft;
    WriteItems(
        source, number, lines,
        {
            {u".1. Тип и индекс крана . . . . . . . . . . . . . . . <B>", Field::CraneType, u"</B><BR>"},
            {u".2. Предприятие-изготовитель крана . . . <B>", Field::CraneMaker, u"</B><BR>"},
            {u".3. Заводской номер крана &nbsp;. . . . . . . . . . . <B>", Field::CraneSerial, u"</B><BR>"},
            {u".4. Год изготовления крана . . . . . . . . . . . <B>", Field::CraneYear, u" г.</B><BR>"},
            {u".5. Информация о владельце крана &nbsp;. . . . <B>", Field::CraneOwner, u"</B><BR>"},
            {u".6. Грузоподъемность крана. . . . . . . . . . . <B>", Field::CraneCapacity, u" т</B><BR>"},
            {u".7. Группа классификации крана . . . . . . <B>", Field::CraneGroup, u"</B><BR>"},
            {u".8. Дата ввода крана в эксплуатацию &nbsp;. . <B>", Field::CommissioningDate, u" г.</B><BR>"},
            {u".9. Нормативный срок службы крана &nbsp;. . <B>", Field::ServiceLife, u" лет</B><BR>"},
        });
    lines << QStringLiteral("</P>");
}

void WriteRecorderIdentSection(const ReportSource& source, const QString& number, Lines& lines)
{
    lines << Heading(number, QStringLiteral(". Идентификационная информация регистратора параметров"))
          << html::ParaLeft;
    // Written apart from the items below because this line joins two controls, and an Item holds
    // one field. The items therefore start at .2.
    lines << number + QStringLiteral(".1. Тип и модификация РП . . . . . . . . . . <B>") +
                 ControlText(source, Field::RecorderType) + QStringLiteral("&nbsp;/&nbsp;") +
                 ControlText(source, Field::ProgramVersion) + QStringLiteral("</B><BR>");
    WriteItems(
        source, number, lines,
        {
            {u".2. Заводской номер РП &nbsp;. . . . . . . . . . . . <B>", Field::RecorderSerial, u"</B><BR>"},
            {u".3. Год изготовления РП . . . . . . . . . . . . <B>", Field::RecorderYear, u" г.</B><BR>"},
            {u".4. Предприятие-изготовитель РП . . . . <B>", Field::RecorderMaker, u"</B><BR>"},
        });
    const QDate setup = source.installationDate();
    // Both forms of "no date" have to be caught: a null date is not valid, but 30.12.1899 is a
    // valid QDate and would be printed as a real installation day.
    const bool noDate = !setup.isValid() || setup == QDate(1899, 12, 30);
    lines << number + QStringLiteral(".5. Дата установки РП на кран . . . . . . . <B>") +
                 (noDate ? QStringLiteral("-----") : DocumentText(platform::DateToStr(setup))) +
                 QStringLiteral("</B><BR>");
    lines << number + QStringLiteral(".6. Организация, установившая РП на кран &nbsp;. . <B>") +
                 ControlText(source, Field::InstallerName) + QStringLiteral("</B><BR>");
    lines << number + QStringLiteral(".7. Параметры настройки датчиков:<BR>");
    // The table sits inside item .7, and its header is written even when no calibration rows
    // follow.
    lines << html::TableGrid << QStringLiteral("<TR>")
          << QStringLiteral("<TH width=\"40%\" align=\"center\">Настройка датчиков</TH>")
          << QStringLiteral("<TH width=\"30%\" align=\"center\">Нормировка Qo</TH>")
          // The "o" of both headings is the Latin letter.
          << QStringLiteral("<TH width=\"30%\" align=\"center\">Нормировка Qнoм</TH>");
    // Only mode 1, and only when it is configured.
    if (source.imageByte(kMode1FlagsOffset) & 0x80) {
        // Unlike the other tables, this one does not ask for the row count. With the flag set, the
        // list must hold at least four rows; a missing one makes row() throw ReportError, which
        // ends the document.
        const List list = List::Calibration;
        for (int i = 0; i < 4; ++i)
            WriteCalibrationRow(source.row(list, i), lines);
    }
    lines << QStringLiteral("</TR></TABLE>") << QStringLiteral("</P>");
}

// Writes one row into a table whose previous row is still open; the caller closes the last one.
// The first cell joins the caption and column 0 with a hyphen, so with column 0 missing the text
// ends in the hyphen.
void WriteCalibrationRow(const ListRow& item, Lines& lines)
{
    lines << QStringLiteral("</TR><TR>")
          << Cell(QStringLiteral("<TD width=\"40%\" align=\"center\">&nbsp;"),
                  DocumentText(item.caption) + QLatin1Char('-') + DocumentText(item.subItem(0)))
          << Cell(QStringLiteral("<TD width=\"30%\" align=\"center\">&nbsp;"), DocumentText(item.subItem(1)))
          << Cell(QStringLiteral("<TD width=\"30%\" align=\"center\">&nbsp;"), DocumentText(item.subItem(2)));
}

// Long-term storage

void WriteLongTermSection(const ReportSource& source, const QString& number, Lines& lines)
{
    // The values are the control texts as shown, with the units added here. An empty control
    // therefore still prints its unit.
    lines << Heading(number, QStringLiteral(". Информация долговременного хранения")) << html::ParaLeft;
    WriteItems(
        source, number, lines,
        {
            {u".1. Дата начала отчетного периода &nbsp;. . . . . . . . . . . . . <B>", Field::PeriodStart,
             u"</B><BR>"},
            {u".2. Дата и время считывания информации из РП . . <B>", Field::ReadingDate, u"</B><BR>"},
            {u".3. Общая наработка крана в моточасах &nbsp;. . . . . . . . . . . . . . . . . . . . . . <B>",
             Field::WorkHours, u" ч</B><BR>"},
            {u".4. Суммарное время рабочих циклов &nbsp;. . . . . . . . . . . . . . . . . . . . . . . . <B>",
             Field::LoadedHours, u" ч</B><BR>"},
            {u".5. Суммарное число регистрируемых циклов работы крана . . . . . <B>", Field::CycleCount,
             u"</B><BR>"},
            {u".6. Суммарная масса поднятых грузов &nbsp;. . . . . . . . . . . . . . . . . . . . . . . <B>",
             Field::TotalLoad, u" т</B><BR>"},
            {u".7. Количество срабатываний ограничителя грузоподъемности . . <B>", Field::LimiterTrips,
             u"</B><BR>"},
        });
    lines << number +
                 QStringLiteral(".8. Распределение регистрируемых циклов работы крана в зависимости от нагрузки:<BR>");
    WriteLoadDistributionTable(source, lines);
    lines << QStringLiteral("</P>");
    // Item .9 depends on the lowest bit of this image byte. When it is clear, the section ends
    // with item .8, and the numbers of later sections are not affected because the caller chooses
    // them.
    if (source.imageByte(kMechanismControlOffset) & 0x01) {
        lines << number + QStringLiteral(
                              ".9. Распределение времени работы механизмов крана в зависимости от нагрузки, "
                              "моточасы:<BR>");
        WriteMechanismTimeTable(source, lines);
        lines << QStringLiteral("</P>");
    }
}

// Writes the complete table including its closing tags. There is no row limit and no skipping of
// empty captions here: every list row is a load range and is shown.
void WriteLoadDistributionTable(const ReportSource& source, Lines& lines)
{
    lines << html::TableGrid << QStringLiteral("<TR>") << html::Th2 + QStringLiteral("№</TH>")
          << kRangeHeader + QStringLiteral("Диапазон</TH>") << kRangeHeader + QStringLiteral("Кран</TH>");
    const List list = List::CraneLoad;
    const int count = source.rowCount(list);
    for (int i = 0; i < count; ++i) {
        const ListRow row = source.row(list, i);
        // Column 0 is the range and column 1 the crane's cycles; the caption is not written, the
        // row number takes its place.
        lines << QStringLiteral("</TR><TR>") << Cell(html::Td2, QString::number(i + 1))
              << Cell(html::Td8, DocumentText(row.subItem(0))) << Cell(html::Td8, DocumentText(row.subItem(1)));
    }
    // The total is the recorder's own cycle counter, not a sum of the rows.
    lines << QStringLiteral("</TR><TR>") << kTotalLabel + QStringLiteral("Всего</TD>")
          << Cell(html::Td8, ControlText(source, Field::CycleCount)) << QStringLiteral("</TR></TABLE>");
}

void WriteMechanismTimeTable(const ReportSource& source, Lines& lines)
{
    lines << html::TableGrid << QStringLiteral("<TR>") << html::Th2 + QStringLiteral("№</TH>")
          << kRangeHeader + QStringLiteral("Диапазон</TH>");
    // Mechanisms are numbered from 1 in the headers, in the list columns and in mechanismHours,
    // while list column 0 holds the range. Column k thus belongs to mechanism k.
    for (int k = 1; k <= 4; ++k)
        lines << kRangeHeader + QStringLiteral("Механизм %1</TH>").arg(k);
    const List list = List::MechanismHours;
    const int count = source.rowCount(list);
    for (int i = 0; i < count; ++i) {
        const ListRow row = source.row(list, i);
        lines << QStringLiteral("</TR><TR>") << Cell(html::Td2, QString::number(i + 1));
        for (int k = 0; k <= 4; ++k)
            lines << Cell(html::Td8, DocumentText(row.subItem(k)));
    }
    lines << QStringLiteral("</TR><TR>") << kTotalLabel + QStringLiteral("Всего</TD>");
    // The totals come from the last classification, not from adding up the rows above, so they can
    // differ from the visible sum. Two decimals are written even for whole hours.
    for (int k = 1; k <= 4; ++k)
        lines << Cell(html::Td8, DocumentText(platform::FormatFloat(QStringLiteral("0.00"), source.mechanismHours(k))));
    lines << QStringLiteral("</TR></TABLE>");
}

// Classification

void WriteIsoSection(const ReportSource& source, const QString& number, Lines& lines)
{
    // Nothing is calculated here: the five results are copied from their controls, so the
    // classification must have filled these before the document is written.
    lines << Heading(number, QStringLiteral(". Рассчитанные параметры (по ИСО 4301/1)")) << html::ParaLeft;
    WriteItems(source, number, lines,
               {
                   {u".1. Текущий показатель наработки крана (хар.число) &nbsp;. . . . . <B>",
                    Field::CraneCharacteristic, u"</B><BR>"},
                   {u".2. Коэф. распределения нагрузок крана (Kp) . . . . . . . . . . . . <B>",
                    Field::LoadFactor, u"</B><BR>"},
                   {u".3. Режим нагружения крана (Q) . . . . . . . . . . . . . . . . . . . . . . . <B>",
                    Field::LoadingClass, u"</B><BR>"},
                   {u".4. Класс использования крана (U) . . . . . . . . . . . . . . . . . . . . . <B>",
                    Field::UsageClass, u"</B><BR>"},
                   {u".5. Группа режима крана (A) . . . . . . . . . . . . . . . . . . . . . . . . . . <B>",
                    Field::CraneClass, u"</B><BR>"},
               });
    lines << QStringLiteral("</P>");
}

// Operative data

void WriteStopTable(const ReportSource& source, Lines& lines, int maxRows)
{
    // Adds the end that WriteRecordTableRows leaves to its callers. Both operative sections use it
    // for their second table.
    WriteRecordTableRows(source, List::LimiterTrips, lines, maxRows);
    lines << QStringLiteral("</TR></TABLE>");
}

// maxRows applies to each of the two tables separately: with 10, up to ten positions of the cycles
// and up to ten of the limiter trips are examined.
void WriteOperativeSection(const ReportSource& source, const QString& number, Lines& lines, int maxRows)
{
    lines << Heading(number, QStringLiteral(". Оперативная информация")) << html::ParaLeft
          << number + QStringLiteral(".1. Сведения о регистрируемых циклах работы крана:<BR>");
    WriteRecordTableRows(source, List::WorkCycles, lines, maxRows);
    lines << QStringLiteral("</TR></TABLE><BR>")
          << number + QStringLiteral(".2. Сведения о срабатываниях ограничителя грузоподъемности:<BR>");
    WriteStopTable(source, lines, maxRows);
    lines << QStringLiteral("</P>");
}

// Differs from WriteOperativeSection in the cycle table alone, where the load column is split in
// two. The limiter trips keep the plain layout through WriteStopTable.
void WriteOperativeSectionRegisteredActual(const ReportSource& source, const QString& number, Lines& lines,
                                           int maxRows)
{
    lines << Heading(number, QStringLiteral(". Оперативная информация")) << html::ParaLeft
          << number + QStringLiteral(".1. Сведения о регистрируемых циклах работы крана:<BR>");
    const QString span6 = QStringLiteral("<TH width=\"6%\" align=\"center\" rowspan=\"2\">");
    const QString th5 = QStringLiteral("<TH width=\"5%\" align=\"center\">");
    const QString td5 = QStringLiteral("<TD width=\"5%\" align=\"center\">&nbsp;");
    // A header of two rows: the load heading spans two columns and the other headings span both
    // rows. The first row is closed explicitly, and the second stays open so that the data rows
    // can start in the usual way.
    lines << html::TableGrid << QStringLiteral("<TR>")
          << QStringLiteral("<TH width=\"3%\" align=\"center\" rowspan=\"2\">№</TH>")
          << QStringLiteral("<TH width=\"12%\" align=\"center\" rowspan=\"2\">Дата/время</TH>")
          << span6 + QStringLiteral("Грузоподъёмность</TH>")
          << QStringLiteral("<TH width=\"10%\" align=\"center\" colspan=\"2\">Нагрузка</TH>")
          << span6 + QStringLiteral("Вылет</TH>") << span6 + QStringLiteral("Угол стрелы</TH>")
          << span6 + QStringLiteral("Угол рукояти</TH>")
          << QStringLiteral("<TH width=\"20%\" align=\"center\" rowspan=\"2\">Состояние</TH></TR>")
          << QStringLiteral("<TR>") << th5 + QStringLiteral("Рег.</TH>") << th5 + QStringLiteral("Фак.</TH>");
    ForSelectedRows(source, List::WorkCycles, maxRows, [&](int i, const ListRow& row) {
        // The nine cells must match the header: number, date, capacity, recorded load, an empty
        // cell under the second load heading, then columns 2 to 5. Without the empty cell, the
        // later values would move one column to the left.
        lines << QStringLiteral("</TR><TR>") << Cell(html::Td2, QString::number(i + 1))
              << Cell(html::Td17, DocumentText(row.caption)) << Cell(td5, DocumentText(row.subItem(0)))
              << Cell(td5, DocumentText(row.subItem(1))) << Cell(td5, QString());
        for (int k = 2; k <= 5; ++k)
            lines << Cell(td5, DocumentText(row.subItem(k)));
    });
    lines << QStringLiteral("</TR></TABLE><BR>")
          << number + QStringLiteral(".2. Сведения о срабатываниях ограничителя грузоподъемности:<BR>");
    WriteStopTable(source, lines, maxRows);
    lines << QStringLiteral("</P>");
}

// Closing sections

void WriteConditionsSection(const QString& number, Lines& lines)
{
    // Takes no ReportSource: the conditions are underscores to be filled in by hand, and the last
    // full line continues item .3.
    lines << Heading(number, QStringLiteral(". Условия проведения проверки")) << html::ParaLeft
          << number + QStringLiteral(".1. Температура окружающей среды ") + Blank(47) + QStringLiteral("<BR>")
          << number + QStringLiteral(".2. Скорость ветра ") + Blank(62) + QStringLiteral("<BR>")
          << number + QStringLiteral(".3. Другие сведения ") + Blank(61) + QStringLiteral("<BR>")
          << Blank(79) + QStringLiteral("<BR>") << QStringLiteral("</P>");
}

// Writes each entry either as an underlined value or as a blank to fill in. The texts are read
// into locals, so the emptiness test and the output use the same reading of the control.
void WriteSpecialistLines(const ReportSource& source, Lines& lines)
{
    // A text is empty only when it has no characters at all; a blank is content.
    const QString name = source.text(Field::AdjusterName);
    // The blank fills the line to the 79 characters of a full one: the label has 7 and the
    // underscores are 72. The workplace line does the same with 13 and 66.
    lines << (name.isEmpty() ? QStringLiteral("Ф.И.О. ") + Blank(72) + QStringLiteral("<BR>")
                             : QStringLiteral("Ф.И.О. <U>") + DocumentText(name) + QStringLiteral("</U><BR>"));
    const QString employer = source.text(Field::AdjusterWorkplace);
    lines << (employer.isEmpty()
                  ? QStringLiteral("Место работы ") + Blank(66) + QStringLiteral("<BR>")
                  : QStringLiteral("Место работы <U>") + DocumentText(employer) + QStringLiteral("</U><BR>"));
    const QString certificate = source.text(Field::AdjusterCertificate);
    // Both branches append two lines. The blank form starts beside the label and runs on below,
    // while a value gets the second line to itself.
    if (certificate.isEmpty()) {
        lines << QStringLiteral("№ удостоверения, дата и место выдачи ") + Blank(45) + QStringLiteral("<BR>")
              << Blank(79) + QStringLiteral("<BR>");
    } else {
        lines << QStringLiteral("№ удостоверения, дата и место выдачи<BR>")
              << QStringLiteral("<U>") + DocumentText(certificate) + QStringLiteral("</U><BR>");
    }
    const QString validity = source.text(Field::CertificateValidity);
    lines << (validity.isEmpty() ? QStringLiteral("Срок действия удостоверения ") + Blank(53) + QStringLiteral("<BR>")
                                 : QStringLiteral("Срок действия удостоверения <U>") + DocumentText(validity) +
                                       QStringLiteral("</U><BR>"));
    // The signature stays blank whatever the controls hold, as it is given by hand.
    lines << QStringLiteral("Подпись:") + Blank(71) + QStringLiteral("<BR>");
}

// Wraps WriteSpecialistLines in a numbered heading and paragraph; the lines themselves carry no
// number.
void WriteSpecialistSection(const ReportSource& source, const QString& number, Lines& lines)
{
    lines << Heading(number, QStringLiteral(". Сведения о специалисте по обработке информации РП"))
          << html::ParaLeft;
    WriteSpecialistLines(source, lines);
    lines << QStringLiteral("</P>");
}

// Has no number parameter, so this part stands without a heading and does not affect the numbering
// of the sections.
void WriteConclusionSection(Lines& lines)
{
    const QString wide = QStringLiteral("<TD width=\"40%\" align=\"left\">&nbsp;");
    lines << html::ParaLeft << QStringLiteral("Заключение:") + Blank(68) + QStringLiteral("<BR>");
    for (int i = 0; i < 3; ++i)
        lines << Blank(79) + QStringLiteral("<BR>");
    // A layout table without borders: two signature captions of 40% each, kept apart by an empty
    // cell of 20%.
    lines << html::TablePlain << QStringLiteral("<BR><TR>")
          << wide + QStringLiteral("Специалист, ответственный за содержание кранов в исправном состоянии</TD>")
          << QStringLiteral("<TD width=\"20%\" align=\"center\">&nbsp;</TD>")
          << wide + QStringLiteral("Специалист от организации, проводившей проверку РП</TD>")
          << QStringLiteral("</TR></TABLE>") << QStringLiteral("</P>");
}

} // namespace reports
