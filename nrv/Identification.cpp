#include "nrv/Identification.h"

#include "records/IdentBlock.h"
#include "platform/Regional.h"

#include <QDateTime>

namespace nrv
{

namespace
{

const QDate kDayZero(1899, 12, 30);

// The date a date edit shows for a day number; day 0 and numbers outside the calendar show day 0.
QDate DayNumberDate(std::int32_t dayNumber)
{
    const QDate date = records::DayNumberToDate(dayNumber);
    return date.isValid() ? date : kDayZero;
}

} // namespace

QStringList CalibrRow(const records::TNormalisationBlock& block, int mode, int sensor)
{
    const std::int32_t zero = block.Modes[mode].Zero[sensor];
    const std::int32_t nominal = block.Modes[mode].Nominal[sensor];
    return {QStringLiteral("Дат №") + QString::number(sensor + 1), QString::number(zero),
            QString::number(nominal), QString::number(nominal - zero),
            mode == 0 ? QString::number(block.Current[sensor]) : QString()};
}

IdentificationTexts DecodeIdentification(const records::TRecorderImage& image)
{
    const records::TIdentInfo ident = records::DecodeIdentBlock(image.identBlock());
    const records::TLongTermBlock longTerm = image.longTermBlock();
    IdentificationTexts t;
    t.eMarka = ident.Marka;
    t.eNumber = ident.Number;
    t.eYear = QString::number(ident.Year);
    t.eProd = ident.Prod;
    t.eOwner = ident.Owner;
    t.eSrok = platform::FormatFloat(QStringLiteral("0.0"), ident.Srok);
    t.eGroup = ident.Group;
    t.eGroupL = ident.GroupL;
    t.eGroupM = ident.GroupM;
    t.eEnter = ident.Enter;
    t.eRegType = ident.RegType;
    t.eRegNum = ident.RegNum;
    t.eRegProd = ident.RegProd;
    t.eRegSetup = DayNumberDate(ident.RegSetup);
    t.eOTK_Setup = DayNumberDate(ident.OTK_Setup);
    t.installDateUnset = records::DateToDayNumber(t.eRegSetup) == 0;
    t.eRegYear = QString::number(ident.RegYear);
    t.eRegSetupName = ident.RegSetupName;
    t.eFIO_Naladchika = ident.FIO_Naladchika;
    t.eMestoRaboty = ident.MestoRaboty;
    t.eNomer_Ydostovereniya = ident.Nomer_Ydostovereniya;
    t.eSrokDeistviya = ident.SrokDeistviya;
    t.eChangePassport = longTerm.PassportChange.ToString();
    t.eChangeRTC = longTerm.ClockSet.ToString();
    t.eProgramChange = longTerm.ProgramChange.ToString();
    t.eNormChange = longTerm.NormalisationChange.ToString();
    t.eDateCheck = longTerm.ReadingDate.ToString();
    t.lVersion = longTerm.Firmware.ToString();
    t.mINFO = image.limiterText();
    const records::TNormalisationBlock norm = image.normalisation();
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 4; ++s)
            t.calibr[static_cast<std::size_t>(4 * m + s)] = CalibrRow(norm, m, s);
    }
    return t;
}

PeriodCheck CheckReportPeriod(const QString& dateCheck, const QString& startDateCheck)
{
    const QString reading = dateCheck.trimmed();
    if (reading.isEmpty())
        return PeriodCheck::NoClock;
    const QDateTime readingTime = QDateTime::fromString(reading, QStringLiteral("dd.MM.yyyy  HH:mm"));
    const QDate start = QDate::fromString(startDateCheck.trimmed(), platform::ShortDateFormat());
    if (!readingTime.isValid() || !start.isValid())
        return PeriodCheck::Ok;
    // The start text carries no time: the period starts at midnight, so only the reading day counts.
    return readingTime.date() < start ? PeriodCheck::ReadingBeforeStart : PeriodCheck::Ok;
}

} // namespace nrv
