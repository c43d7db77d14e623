#include "luva_wifi/StatusViews.h"

#include <algorithm>
#include <array>

#include "device/LuvaLink.h"
#include "device/MainWindowLink.h"
#include "platform/Regional.h"
#include "platform/TcpClient.h"
#include "records/LiveStatus.h"
#include "records/RecordBytes.h"

namespace luva
{

namespace
{

// Status bytes whose bits the check lists show.
constexpr int kInputsByte = 0;
constexpr int kOutputsByte = 1;
constexpr int kSoundsByte = 2;
constexpr int kStatesByte = 3;
constexpr int kErrorsByte = 4;
// Whole percent of a load at which the board turns yellow and red.
constexpr int kYellowPercent = 90;
constexpr int kRedPercent = 110;
constexpr int kBoardSensors = 2;

QString hundredths(double raw)
{
    return platform::FloatToStr(raw * 0.01);
}

QStringList numbered(const QString& word)
{
    QStringList items;
    for (int i = 1; i <= 8; ++i)
        items << word + QString::number(i);
    return items;
}

} // namespace

records::TLuvaStatus DecodeStatus(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, sizeof(records::TLuvaStatus)> raw{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return records::ReadRecord<records::TLuvaStatus>(raw.data());
}

QStringList SensorRowTexts(const records::TLuvaStatus& status)
{
    QStringList rows;
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        const std::uint16_t code = status.Adc[i];
        rows << QString::number(code);
    }
    for (int i = 0; i < records::kLuvaSensors; ++i) {
        const std::int16_t load = status.Load[i];
        rows << hundredths(load);
    }
    return rows;
}

QStringList ValueRowTexts(const records::TLuvaStatus& status, std::uint32_t polls)
{
    const std::uint16_t indicator = status.Indicator1;
    return {
        QString::number(status.Mode + 1),
        hundredths(indicator),
        status.Errors != 0 ? records::DeviceErrorText(status.ErrorCode) : QStringLiteral("0"),
        QString::number(polls),
    };
}

QString BoardFirstIndicatorText(const records::TLuvaStatus& status)
{
    const std::uint16_t indicator = status.Indicator1;
    return status.Errors != 0 ? records::DeviceErrorText(status.ErrorCode)
                              : platform::FormatFloat(QStringLiteral("0.0"), indicator * 0.01);
}

windows::AlarmZone LoadZone(std::int16_t load)
{
    const int percent = load / 100; // toward zero
    if (percent >= kRedPercent)
        return windows::AlarmZone::Red;
    if (percent >= kYellowPercent)
        return windows::AlarmZone::Yellow;
    return windows::AlarmZone::Green;
}

QList<windows::AlarmZone> BoardZones(const records::TLuvaStatus& status)
{
    QList<windows::AlarmZone> zones;
    for (int i = 0; i < kBoardSensors; ++i) {
        const std::int16_t load = status.Load[i];
        const windows::AlarmZone zone = LoadZone(load);
        if (!zones.contains(zone))
            zones << zone;
    }
    return zones;
}

windows::MonitoringProfile statusMonitoringProfile(const QString& labelFolder)
{
    windows::MonitoringProfile p;
    p.statusSize = device::kLuvaStatusSize;
    p.pollRequest = device::LuvaStatusRequest(device::LuvaStatusKind::Monitoring);
    p.poll = [](platform::TcpClient& client) {
        std::array<std::uint8_t, device::kLuvaStatusSize> reply{};
        // The check is the display's to judge: the caption shows a mismatch.
        device::ReadLuvaStatus(client, device::LuvaStatusKind::Monitoring, reply);
        return QByteArray(reinterpret_cast<const char*>(reply.data()), static_cast<qsizetype>(reply.size()));
    };
    p.sensorRows = {QStringLiteral("Датчик 1 АЦП"),      QStringLiteral("Датчик 2 АЦП "),
                    QStringLiteral("Датчик 3 АЦП"),      QStringLiteral("Датчик 4 АЦП "),
                    QStringLiteral("Нагрузка на Д1,% "), QStringLiteral("Нагрузка на Д2,% "),
                    QStringLiteral("Нагрузка на Д3,% "), QStringLiteral("Нагрузка на Д4,% ")};
    p.valueRows = {QStringLiteral("Режим"), QStringLiteral("Индикатор 1"), QStringLiteral("Код ошибки"),
                   QStringLiteral("Счётчик опросов")};
    p.groups = {
        {QStringLiteral("sGroupBox4"),
         QStringLiteral("Состояние"),
         QStringLiteral("sCheckListBox4"),
         {QStringLiteral("Блокировка"), QStringLiteral("Анемометр"), QStringLiteral("Останов"),
          QStringLiteral("Рабочий цикл"), QStringLiteral("Разгруз"), QStringLiteral("Медл. скорость"),
          QStringLiteral("Сигнал"), QStringLiteral("-")},
         kStatesByte,
         QStringLiteral("Box4")},
        {QString(), QStringLiteral("Входы"), QStringLiteral("sCheckListBox5"),
         numbered(QStringLiteral("Вход ")), kInputsByte, QStringLiteral("Box5")},
        {QString(), QStringLiteral("Выходы"), QStringLiteral("sCheckListBox6"),
         numbered(QStringLiteral("Выход ")), kOutputsByte, QStringLiteral("Box6")},
        {QString(), QStringLiteral("Звуки 1"), QStringLiteral("sCheckListBox7"),
         numbered(QStringLiteral("Сингал ")), kSoundsByte, QStringLiteral("Box7")},
        {QString(),
         QStringLiteral("Ошибки 1"),
         QStringLiteral("sCheckListBox8"),
         {QStringLiteral("Нет нормировок"), QStringLiteral("Нет режима"), QStringLiteral("Ошибка связи"),
          QStringLiteral("Ошибка БВС "), QStringLiteral("Выход за диапазон"),
          QStringLiteral("Переключение в цикле"), QStringLiteral("Перекос"),
          QStringLiteral("Ошибка нормировщика")},
         kErrorsByte,
         QStringLiteral("Box8")},
    };
    p.labelFolder = labelFolder;
    p.logRows = 2 * records::kLuvaSensors;
    p.pollArmsDisplay = true;
    p.pollSwitchShown = false;
    p.sensorTexts = [](std::span<const std::uint8_t> status) { return SensorRowTexts(DecodeStatus(status)); };
    p.valueTexts = [](std::span<const std::uint8_t> status, std::uint32_t polls) {
        return ValueRowTexts(DecodeStatus(status), polls);
    };
    p.adcCodes = [](std::span<const std::uint8_t> status) {
        const records::TLuvaStatus s = DecodeStatus(status);
        std::array<std::uint16_t, 4> codes{};
        for (int i = 0; i < records::kLuvaSensors; ++i)
            codes[i] = s.Adc[i];
        return codes;
    };
    return p;
}

std::optional<windows::BoardReading> readDisplayBoard(windows::DeviceStatus& deviceStatus)
{
    device::MainWindowLink* main = device::mainWindow();
    if (!main)
        return std::nullopt;
    // The board's status starts from zeroes: a link that fails leaves them.
    deviceStatus.clear(device::kLuvaStatusSize);
    std::array<std::uint8_t, device::kLuvaStatusSize> reply{};
    bool good = false;
    try {
        good = device::ReadLuvaStatus(main->client(), device::LuvaStatusKind::Board, reply);
    } catch (const platform::LinkError&) {
        return std::nullopt;
    }
    // The reply is kept even when it fails its check; only the board's indicators ignore it.
    deviceStatus.store(reply);
    // A status that fails its check is a failed poll: the board keeps what it shows.
    if (!good)
        return std::nullopt;
    const records::TLuvaStatus status = DecodeStatus(deviceStatus.first(device::kLuvaStatusSize));
    windows::BoardReading reading;
    reading.first = BoardFirstIndicatorText(status);
    reading.zones = BoardZones(status);
    return reading;
}

} // namespace luva
