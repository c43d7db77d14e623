#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "records/RecorderImage.h"

namespace nrv
{

// The texts of the passport edits that a write-back puts into the identification record.
struct PassportTexts {
    QString regType;       // recorder type
    QString regNum;        // recorder serial number
    QString regProd;       // recorder maker
    QDate regSetup;        // installation date; 30.12.1899 or a null date: none
    QDate otkSetup;        // factory inspection date
    QString installerName; // the installer dialog's four fields
    QString installerWork;
    QString installerCertificate;
    QString installerValidity;
    QString regYear;      // recorder year, 2000 to 2050
    QString regSetupName; // who installed the recorder
    QString marka;        // crane type
    QString number;       // crane serial number
    QString year;         // crane year, 1900 to 2050
    QString prod;         // crane maker
    QString owner;
    QString srok;  // normative service life, years, a decimal number
    std::optional<float> srokStored; // the value read, while the engineer has not edited it
    QString group; // classification groups: crane, winches, mechanisms
    QString groupL;
    QString groupM;
    QString enter; // commissioning date as text
};

// What one write-back puts into the image: the operations chosen on the service page with their values.
struct WriteBackRequest {
    QString operatorName; // cut to 32 bytes in every record
    QString accessCode;   // cut to 8 bytes

    bool setClock = false;
    QDate clockDate;
    QTime clockTime;

    bool passport = false;
    PassportTexts passportTexts;
    // The file variant writes the texts as they stand and leaves the installer's four fields zero;
    // the reader variant trims the texts and writes the installer's fields.
    bool fileVariant = false;

    bool normalisation = false;
    int sensorCount = 4;
    // The "Qo" and "Qном" texts of the normalisation list, item 4 m + s for mode m and sensor s.
    std::array<std::pair<QString, QString>, 16> calibration;

    bool erase = false; // confirmed by the user
    bool program = false;
};

inline const QString kClockBlockMessage = QStringLiteral("Ошибка при формировании блока данных часов!");
inline const QString kRecorderYearMessage =
    QStringLiteral("Неправильно указан год изготовления регистратора параметров!");
inline const QString kCraneYearMessage = QStringLiteral("Неправильно указан год изготовления крана!");
inline const QString kServiceLifeMessage =
    QStringLiteral("Неправильно указан нормативный срок службы крана!");

// Builds the write-back into the image: operation records, the passport, the normalisation values,
// the operation flags (and their copy), the data version and the access code. Every value is checked
// before the image changes: on a failure the message is returned and the image is left as it was.
std::optional<QString> BuildWriteBack(records::TRecorderImage& image, const WriteBackRequest& request);

// The operation flags of the long-term block and their copy.
std::uint8_t OperationFlags(const records::TRecorderImage& image);
void SetOperationFlag(records::TRecorderImage& image, std::uint8_t bit, bool on);

// The access code proposed for a recorder: prefix, the serial number text, suffix.
QString PresetAccessCode(const QString& prefix, const QString& serial, const QString& suffix);

} // namespace nrv
