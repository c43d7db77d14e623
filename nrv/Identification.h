#pragma once
#include "records/RecorderImage.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace nrv
{

// The normalisation list: one row per mode and sensor, mode 1 sensors 1 to 4 first.
constexpr int kCalibrationRows = 16;

// The texts the identification and long-term pages show, one member per control.
struct IdentificationTexts {
    QString craneType;
    QString craneSerial;
    QString craneYear;
    QString craneMaker;
    QString craneOwner;
    QString serviceLife;
    QString craneGroup;
    QString winchGroup;
    QString mechanismGroup;
    QString commissioningDate;
    QString recorderType;
    QString recorderSerial;
    QString recorderMaker;
    QDate installationDate; // null for day number 0 or a number outside the calendar
    QDate inspectionDate;
    bool installDateUnset = false; // the whole part of the installation date is 0
    QString recorderYear;
    QString installerName;
    // The adjuster's identification for the installer dialog.
    QString adjusterName;
    QString adjusterWorkplace;
    QString adjusterCertificate;
    QString certificateValidity;
    QString passportChange;
    QString clockSet;
    QString programChange;
    QString normalisationChange;
    QString readingDate;
    QString programVersion;
    QString limiterInfo;
    // Sub-items of each calibration row: "Дат №" + sensor, zero, nominal, nominal - zero, current (mode 1).
    std::array<QStringList, kCalibrationRows> calibration;
};

IdentificationTexts DecodeIdentification(const records::TRecorderImage& image);
QStringList CalibrationRow(const records::TNormalisationBlock& block, int mode, int sensor);

// What the period check tells the user after the reading date has been shown.
enum class PeriodCheck { Ok, NoClock, ReadingBeforeStart };
// dateCheck: the reading date's text ("DD.MM.20YY  HH:MM"); startDateCheck: the short date text of the
// period start. A text that does not parse as a date is not compared.
PeriodCheck CheckReportPeriod(const QString& dateCheck, const QString& startDateCheck);

} // namespace nrv
