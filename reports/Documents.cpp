#include "reports/Documents.h"

#include "reports/Sections.h"

namespace reports
{

void WriteProtocol1(const ReportSource& source, Lines& lines, const QString& title, int maxRows)
{
    WriteDocument(lines, source, title, [&] {
        lines << html::H1Open + QStringLiteral("ПРОТОКОЛ<BR>")
              << QStringLiteral("проверки регистратора параметров (РП) ограничителя грузоподъемности после "
                                "изготовления,")
              << QStringLiteral(" монтажа, ремонта, наладки и в процессе эксплуатации") + html::H1Close
              << QStringLiteral("Организация, проводившая проверку ") + Blank(43) + QStringLiteral("<BR>")
              << QStringLiteral("Дата проведения проверки ") + Blank(52) + QStringLiteral("<BR>")
              << QStringLiteral("Дата последней проверки ") + Blank(53) + QStringLiteral("<BR>");
        WriteCraneIdentSection(source, QStringLiteral("1"), lines);
        WriteRecorderIdentSection(source, QStringLiteral("2"), lines);
        lines << html::H2Open + QStringLiteral("3. Информация долговременного хранения") + html::H2Close
              << html::ParaLeft
              << QStringLiteral("3.1. Общая наработка крана в моточасах . . . . . . . . . . . . . . . . . <B>") +
                     ControlText(source, QStringLiteral("eMoto")) + QStringLiteral(" ч</B><BR>")
              << QStringLiteral(
                     "3.2. Суммарное время рабочих циклов . . . . . . . . . . . . . . . . . . . <B>") +
                     ControlText(source, QStringLiteral("eTime")) + QStringLiteral(" ч</B><BR>")
              << QStringLiteral("3.3. Суммарное число циклов работы крана (РП) . . . . . . . . . . <B>") +
                     ControlText(source, QStringLiteral("eNcicl")) + QStringLiteral("</B><BR>")
              << QStringLiteral("3.4. Суммарное число циклов работы крана (фактическое) . . ") + Blank(15) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.5. Суммарная масса поднятых грузов (РП) . . . . . . . . . . . . . . <B>") +
                     ControlText(source, QStringLiteral("eMass")) + QStringLiteral(" т</B><BR>")
              << QStringLiteral("3.6. Суммарная масса поднятых грузов (фактическая) . . . . . . ") + Blank(15) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.7. Дата и время считывания информации (РП) . . . . . . . . . . . <B>") +
                     ControlText(source, QStringLiteral("eDateCheck")) + QStringLiteral("</B><BR>")
              << QStringLiteral("3.8. Дата и время считывания информации (фактическое) . . . ") + Blank(26) +
                     QStringLiteral("<BR>")
              << QStringLiteral("3.9. Количество срабатываний ограничителя грузоподъемности . . <B>") +
                     ControlText(source, QStringLiteral("eStop")) + QStringLiteral("</B><BR>")
              << QStringLiteral("</P>");
        WriteOperativeSectionRegisteredActual(source, QStringLiteral("4"), lines, maxRows);
        WriteConditionsSection(QStringLiteral("5"), lines);
        WriteSpecialistSection(source, QStringLiteral("6"), lines);
        WriteConclusionSection(lines);
    });
}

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

} // namespace reports
