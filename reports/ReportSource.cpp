/*
 * Maps the field and list identifiers to control names through two plain switches that keep no
 * state.
 */
#include "reports/ReportSource.h"

namespace reports
{

// The result is a fixed name, not the control's text, which ReportSource::text gives. Similar
// identifiers lead to different controls: PeriodStart belongs to long-term storage and gives
// "eStartDateCheck", while PeriodFromDate belongs to the period page and gives "sDateEdit1".
QString ComponentName(Field field)
{
    // There is no default case, so compilers that check switches over enumerations can warn when a
    // new Field has no name here.
    switch (field) {
    case Field::CraneType:
        return QStringLiteral("eMarka");
    case Field::CraneMaker:
        return QStringLiteral("eProd");
    case Field::CraneSerial:
        return QStringLiteral("eNumber");
    case Field::CraneYear:
        return QStringLiteral("eYear");
    case Field::CraneOwner:
        return QStringLiteral("eOwner");
    case Field::CraneCapacity:
        return QStringLiteral("eSumGruz");
    case Field::CraneGroup:
        return QStringLiteral("eGroup");
    case Field::CommissioningDate:
        return QStringLiteral("eEnter");
    case Field::ServiceLife:
        return QStringLiteral("eSrok");
    case Field::RecorderType:
        return QStringLiteral("eRegType");
    case Field::ProgramVersion:
        return QStringLiteral("lVersion");
    case Field::RecorderSerial:
        return QStringLiteral("eRegNum");
    case Field::RecorderYear:
        return QStringLiteral("eRegYear");
    case Field::RecorderMaker:
        return QStringLiteral("eRegProd");
    case Field::InstallerName:
        return QStringLiteral("eRegSetupName");
    case Field::PeriodStart:
        return QStringLiteral("eStartDateCheck");
    case Field::ReadingDate:
        return QStringLiteral("eDateCheck");
    case Field::WorkHours:
        return QStringLiteral("eMoto");
    case Field::LoadedHours:
        return QStringLiteral("eTime");
    case Field::CycleCount:
        return QStringLiteral("eNcicl");
    case Field::TotalLoad:
        return QStringLiteral("eMass");
    case Field::LimiterTrips:
        return QStringLiteral("eStop");
    case Field::CraneCharacteristic:
        return QStringLiteral("eKranHar");
    case Field::LoadFactor:
        return QStringLiteral("eKp");
    case Field::LoadingClass:
        return QStringLiteral("eQi");
    case Field::UsageClass:
        return QStringLiteral("eUi");
    case Field::CraneClass:
        return QStringLiteral("eAi");
    case Field::AdjusterName:
        return QStringLiteral("eFIO_Naladchika");
    case Field::AdjusterWorkplace:
        return QStringLiteral("eMestoRaboty");
    case Field::AdjusterCertificate:
        return QStringLiteral("eNomer_Ydostovereniya");
    case Field::CertificateValidity:
        return QStringLiteral("eSrokDeistviya");
    case Field::PeriodFromTime:
        return QStringLiteral("sTimePicker1");
    case Field::PeriodFromDate:
        return QStringLiteral("sDateEdit1");
    case Field::PeriodToTime:
        return QStringLiteral("sTimePicker2");
    case Field::PeriodToDate:
        return QStringLiteral("sDateEdit2");
    case Field::PeriodHours:
        return QStringLiteral("deAllTime");
    case Field::PeriodLoadedHours:
        return QStringLiteral("deSTime");
    case Field::PeriodCycles:
        return QStringLiteral("deAllCnt");
    case Field::PeriodLimiterTrips:
        return QStringLiteral("deStopCnt");
    case Field::PeriodTotalLoad:
        return QStringLiteral("deSumNagruz");
    }
    // Reached when the value matches no enumerator, for example an integer cast to Field that is
    // kFieldCount or more. The caller then gets a null string, not an exception.
    return QString();
}

// LimiterTrips and PeriodCycles exist in both enumerations, and the argument's type picks the
// overload: Field::LimiterTrips is the counter "eStop", List::LimiterTrips the table "lvStop".
QString ComponentName(List list)
{
    // As with the fields, a new List needs its own case here; kListCount follows the last
    // enumerator and must keep doing so.
    switch (list) {
    case List::Calibration:
        return QStringLiteral("lvCalibr");
    case List::CraneLoad:
        return QStringLiteral("lvLoad");
    case List::MechanismHours:
        return QStringLiteral("lvTimes");
    case List::WorkCycles:
        return QStringLiteral("lvLast");
    case List::LimiterTrips:
        return QStringLiteral("lvStop");
    case List::PeriodCycles:
        return QStringLiteral("lvLasts");
    }
    // The same fallback as for an unknown field: a null string.
    return QString();
}

} // namespace reports
