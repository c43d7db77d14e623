#include "luva_wifi/ServiceRules.h"

#include <cmath>
#include <limits>

#include "luva_wifi/WindowProfiles.h"
#include "platform/Regional.h"
#include "records/LiveStatus.h"
#include "records/RecordBytes.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

namespace
{

constexpr std::uint8_t kPistonRodConfiguration = 1;
constexpr int kPistonRodSecondSensor = 1;

const QString kNotRecalculated = QStringLiteral(" Пересчёт не произведён.");

bool parseWhole(const QString& text, double& value)
{
    int whole = 0;
    if (!platform::TryStrToInt(text.trimmed(), whole))
        return false;
    value = whole;
    return true;
}

} // namespace

SensorFlags EnabledSensors(const records::TLuvaSettings& settings)
{
    SensorFlags enabled{};
    for (int s = 0; s < records::kLuvaSensors; ++s)
        enabled[s] = (settings.Sensors >> s) & 1;
    if (settings.Configuration == kPistonRodConfiguration)
        enabled[kPistonRodSecondSensor] = false;
    return enabled;
}

bool ModeInRange(int mode)
{
    return mode >= 0 && mode < records::kLuvaModes;
}

QString ModeOutOfRangeText(int mode)
{
    return QStringLiteral("Неизвестный режим прибора: %1").arg(mode + 1);
}

QString ModeOutOfRangeLabel(int mode)
{
    return QStringLiteral("Нет режима %1").arg(mode + 1);
}

QString CapacityText(float capacity)
{
    // Whatever the device sends, only a number an int can hold is converted.
    if (!std::isfinite(capacity) || std::fabs(capacity) >= 2.0e9f)
        return QString();
    return QString::number(static_cast<long long>(std::trunc(capacity)));
}

QString AdcText(std::span<const std::uint8_t, 32> status, int sensor)
{
    static_assert(sizeof(records::TLuvaStatus) == decltype(status)::extent);
    const auto record = records::ReadRecord<records::TLuvaStatus>(status.data());
    if (record.Errors != 0)
        return records::DeviceErrorText(record.ErrorCode);
    const int adc = record.Adc[sensor];
    return QStringLiteral("%1  Д%2:%3").arg(record.Mode + 1).arg(sensor + 1).arg(adc);
}

Recalculation RecalculateNominal(const QString& zeroText, const QString& nominalText, const QString& needText,
                                 const QString& realText)
{
    Recalculation result;
    double zero = 0, nominal = 0, need = 0, real = 0;
    if (!parseWhole(zeroText, zero) || !parseWhole(nominalText, nominal)) {
        result.message = QStringLiteral("Нормировки датчика не прочитаны.") + kNotRecalculated;
        return result;
    }
    if (!platform::TryStrToFloat(needText.trimmed(), need) || !std::isfinite(need)) {
        result.message = QStringLiteral("Номинальная нагрузка на датчик не задана.") + kNotRecalculated;
        return result;
    }
    if (!platform::TryStrToFloat(realText.trimmed(), real) || real == 0 || !std::isfinite(real)) {
        result.message = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю!") +
                         kNotRecalculated;
        return result;
    }
    // A structure whose capacity is 0 would make the nominal the zero.
    if (!windows::RequiredLoadGiven(need)) {
        result.message = serviceWindowProfile().zeroRequiredLoadMessage;
        return result;
    }
    const std::optional<int> nominalCode =
        windows::RecalculatedNominal(zero, nominal, need, real, 0, std::numeric_limits<std::uint16_t>::max());
    if (!nominalCode) {
        const double exact = zero + (nominal - zero) * (need / real);
        result.message = QStringLiteral("Значение \"100%\" после пересчёта (%1) вне диапазона 0..65535!")
                             .arg(std::isfinite(exact) ? QString::number(std::trunc(exact), 'f', 0)
                                                       : QStringLiteral("?")) +
                         kNotRecalculated;
        return result;
    }
    result.nominal = static_cast<std::uint16_t>(*nominalCode);
    return result;
}

void StoreNominal(records::TLuvaNormir& normir, int mode, int sensor, std::uint16_t nominal)
{
    normir.Modes[mode].Nominal[sensor] = nominal;
    records::MarkLuvaNormir(normir);
}

} // namespace luva
