#include "nrv/Identification.h"

#include "platform/Regional.h"
#include "records/IdentBlock.h"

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

QStringList CalibrationRow(const records::TNormalisationBlock& block, int mode, int sensor)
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
    t.craneType = ident.Marka;
    t.craneSerial = ident.Number;
    t.craneYear = QString::number(ident.Year);
    t.craneMaker = ident.Prod;
    t.craneOwner = ident.Owner;
    t.serviceLife = platform::FormatFloat(QStringLiteral("0.0"), ident.Srok);
    t.craneGroup = ident.Group;
    t.winchGroup = ident.GroupL;
    t.mechanismGroup = ident.GroupM;
    t.commissioningDate = ident.Enter;
    t.recorderType = ident.RegType;
    t.recorderSerial = ident.RegNum;
    t.recorderMaker = ident.RegProd;
    t.installationDate = DayNumberDate(ident.RegSetup);
    t.inspectionDate = DayNumberDate(ident.OTK_Setup);
    t.installDateUnset = records::DateToDayNumber(t.installationDate) == 0;
    t.recorderYear = QString::number(ident.RegYear);
    t.installerName = ident.RegSetupName;
    t.adjusterName = ident.FIO_Naladchika;
    t.adjusterWorkplace = ident.MestoRaboty;
    t.adjusterCertificate = ident.Nomer_Ydostovereniya;
    t.certificateValidity = ident.SrokDeistviya;
    t.passportChange = longTerm.PassportChange.ToString();
    t.clockSet = longTerm.ClockSet.ToString();
    t.programChange = longTerm.ProgramChange.ToString();
    t.normalisationChange = longTerm.NormalisationChange.ToString();
    t.readingDate = longTerm.ReadingDate.ToString();
    t.programVersion = longTerm.Firmware.ToString();
    t.limiterInfo = image.limiterText();
    const records::TNormalisationBlock norm = image.normalisation();
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 4; ++s)
            t.calibration[static_cast<std::size_t>(4 * m + s)] = CalibrationRow(norm, m, s);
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
