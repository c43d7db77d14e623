#include "zrt_wifi/LiveStatusViews.h"

#include "device/ZrtLink.h"
#include "platform/TcpClient.h"
#include "records/LiveStatus.h"
#include "device/MainWindowLink.h"

namespace zrt
{

namespace
{

// Status bytes whose bits the check lists show.
constexpr int kInputsByte = 0;
constexpr int kOutputsByte = 1;
constexpr int kSoundsByte = 2;
constexpr int kStatesByte = 3;
constexpr int kErrors1Byte = 4;
constexpr int kErrors2Byte = 5;
constexpr int kErrors3Byte = 36;
// The board shows only the first half of the status.
constexpr int kBoardBytes = 32;

QStringList padded(QStringList items, const QString& filler)
{
    while (items.size() < 8)
        items << filler;
    return items;
}

} // namespace

windows::MonitoringProfile liveMonitoringProfile()
{
    windows::MonitoringProfile p;
    p.statusSize = records::kLiveStatusSize;
    p.pollRequest = device::StatusRequest(device::kStatusPollArg);
    p.sensorRows = {QStringLiteral("Датчик 1 АЦП"), QStringLiteral("Датчик 2 АЦП "), QStringLiteral("Датчик 3 АЦП "),
                    QStringLiteral("Датчик 4 АЦП ")};
    p.valueRows = {QStringLiteral("Грузоподъёмность"), QStringLiteral("Нагрузка"),
                   QStringLiteral("Вылет основной стрелы"), QStringLiteral("Вылет рукояти"),
                   QStringLiteral("Вылет общий"), QStringLiteral("Угол стрелы"),
                   QStringLiteral("Угол рукояти"), QStringLiteral("Угол крана"),
                   QStringLiteral("Режим"), QStringLiteral("Индикатор 1"),
                   QStringLiteral("Индикатор 2")};
    p.groups = {
        {QString(), QStringLiteral("Выходы"), QStringLiteral("sCheckListBox6"),
         padded({QStringLiteral("Подъём груза"), QStringLiteral("Опускание стрелы"), QStringLiteral("Подъём стрелы"),
                 QStringLiteral("Слабина")},
                QString()),
         kOutputsByte},
        {QString(), QStringLiteral("Входы"), QStringLiteral("sCheckListBox5"),
         padded({QStringLiteral("Вход1"), QStringLiteral("Вход2"), QStringLiteral("Вход3"), QStringLiteral("Вход4")},
                QString()),
         kInputsByte},
        {QString(), QStringLiteral("Звуки 1"), QStringLiteral("sCheckListBox7"),
         {QStringLiteral("Сингал 1"), QStringLiteral("Сингал 2"), QStringLiteral("Сингал 3"),
          QStringLiteral("Сингал 4"), QStringLiteral("Сингал 5"), QStringLiteral("Сингал 6"),
          QStringLiteral("Сингал 7"), QStringLiteral("Сингал 8")},
         kSoundsByte},
        {QString(), QStringLiteral("Ошибки 1"), QStringLiteral("sCheckListBox8"),
         {QStringLiteral("Нет нормировок"), QStringLiteral("Нет режима"), QStringLiteral("Ошибка связи"),
          QStringLiteral("Ошибка БВС "), QStringLiteral("Выход за диапазон"), QStringLiteral("Переключение в цикле"),
          QStringLiteral("Перекос"), QStringLiteral("Ошибка нормировщика")},
         kErrors1Byte},
        {QString(), QStringLiteral("Ошибки 2"), QStringLiteral("CheckListBox1"),
         padded({QStringLiteral("Нет даты"), QStringLiteral("Батарейка")}, QStringLiteral("-")), kErrors2Byte},
        {QStringLiteral("sGroupBox3"), QStringLiteral("Ошибки 3"), QStringLiteral("sCheckListBox1"),
         {QStringLiteral("- Датчик 1"), QStringLiteral("- Датчик 2"), QStringLiteral("- Датчик 3"),
          QStringLiteral("- Датчик 4"), QStringLiteral("- Батарея часов"), QStringLiteral("- Батарея ПТК1"),
          QStringLiteral("-"), QStringLiteral("-")},
         kErrors3Byte},
        {QStringLiteral("sGroupBox4"), QStringLiteral("Дополнительно"), QStringLiteral("sCheckListBox4"),
         {QStringLiteral("Блокировка"), QStringLiteral("Анемометр"), QStringLiteral("Останов"),
          QStringLiteral("Рабочий цикл"), QStringLiteral("Разгруз"), QStringLiteral("Медл. скорость"),
          QStringLiteral("Сигнал"), QStringLiteral("-")},
         kStatesByte},
    };
    p.logRows = records::kSensorCount;
    p.pollArmsDisplay = false;
    p.sensorTexts = [](std::span<const std::uint8_t> status) {
        return records::SensorRowTexts(records::DecodeLiveStatus(status));
    };
    p.valueTexts = [](std::span<const std::uint8_t> status, std::uint32_t) {
        return records::ValueRowTexts(records::DecodeLiveStatus(status));
    };
    p.adcCodes = [](std::span<const std::uint8_t> status) {
        const records::TLiveStatus s = records::DecodeLiveStatus(status);
        std::array<std::uint16_t, 4> codes{};
        for (int i = 0; i < records::kSensorCount; ++i)
            codes[i] = s.adc[i];
        return codes;
    };
    return p;
}

std::optional<windows::BoardReading> readDisplayBoard(windows::DeviceStatus& deviceStatus)
{
    device::MainWindowLink* main = device::mainWindow();
    if (!main)
        return std::nullopt;
    deviceStatus.clear(kBoardBytes);
    try {
        // The whole reply is read so that its check can be made; a reply that fails it is a failed poll.
        const QByteArray reply = device::StatusRead(main->client(), device::StatusRequest(device::kStatusPollArg));
        if (!device::CheckedReplyOk(reply))
            return std::nullopt;
        deviceStatus.store(reply, kBoardBytes);
    } catch (const platform::LinkError&) {
        return std::nullopt;
    }
    const records::TLiveStatus status = records::DecodeLiveStatus(deviceStatus.first(kBoardBytes));
    windows::BoardReading reading;
    reading.first = records::BoardFirstIndicatorText(status);
    reading.second = records::BoardIndicatorText(status.indicator2);
    reading.zones = {windows::AlarmZone::Green};
    return reading;
}

} // namespace zrt
