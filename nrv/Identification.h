#pragma once
#include "records/RecorderImage.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace nrv
{

// The normalisation list: one row per mode and sensor, mode 1 sensors 1 to 4 first.
constexpr int kCalibrRows = 16;

// The texts the identification and long-term pages show, one member per control.
struct IdentificationTexts {
    QString eMarka;
    QString eNumber;
    QString eYear;
    QString eProd;
    QString eOwner;
    QString eSrok;
    QString eGroup;
    QString eGroupL;
    QString eGroupM;
    QString eEnter;
    QString eRegType;
    QString eRegNum;
    QString eRegProd;
    QDate eRegSetup; // null for day number 0 or a number outside the calendar
    QDate eOTK_Setup;
    bool installDateUnset = false; // the whole part of the installation date is 0
    QString eRegYear;
    QString eRegSetupName;
    // The adjuster's identification for the installer dialog.
    QString eFIO_Naladchika;
    QString eMestoRaboty;
    QString eNomer_Ydostovereniya;
    QString eSrokDeistviya;
    QString eChangePassport;
    QString eChangeRTC;
    QString eProgramChange;
    QString eNormChange;
    QString eDateCheck;
    QString lVersion;
    QString mINFO;
    // Sub-items of each lvCalibr row: "Дат №" + sensor, zero, nominal, nominal - zero, current (mode 1).
    std::array<QStringList, kCalibrRows> calibr;
};

IdentificationTexts DecodeIdentification(const records::TRecorderImage& image);
QStringList CalibrRow(const records::TNormalisationBlock& block, int mode, int sensor);

// What the period check tells the user after the reading date has been shown.
enum class PeriodCheck { Ok, NoClock, ReadingBeforeStart };
// dateCheck: the reading date's text ("DD.MM.20YY  HH:MM"); startDateCheck: the short date text of the
// period start. A text that does not parse as a date is not compared.
PeriodCheck CheckReportPeriod(const QString& dateCheck, const QString& startDateCheck);

} // namespace nrv
