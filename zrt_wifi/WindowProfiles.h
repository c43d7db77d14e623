/*
 * Supplies the settings by which shared windows take on this program's captions, limits and
 * behaviour. The mode page and the load characteristic editor get constants shared by the whole
 * program, while the service, monitoring and display board profiles are built anew on each call.
 * Most entries are plain data, but the monitoring and board profiles also carry callbacks. The
 * monitoring callbacks turn raw status bytes into texts and codes and keep nothing between calls.
 * The board callback works on the caller's own link and device status, so it depends on their
 * lifetime.
 */
#pragma once
// The shared windows as this program shows them.
#include <array>
#include <cstdint>
#include <span>

#include "device/ZrtLink.h"
#include "records/LiveStatus.h"
#include "windows/DeviceStatus.h"
#include "windows/DisplayBoard.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "zrt_wifi/LiveStatusViews.h"

namespace zrt
{

// The parameter editor's mode page: it stores every field it shows and marks the record with bit 5 of
// byte 22.
inline const windows::ModePageProfile kModePageProfile{
    .correctionSheetCaption = "Поправка крена платформы к вылету",
    .functionsGroupTitle = " Функции управления программой",
    .geometryGroupTitle = "Геометрия стрелы, м",
    .hiddenPerekosCaption = "Второй стоп стрела",
    .applyFailedMessage = "Ошибка при обработке данных!\nПроверьте введёные значения.",
    .equipmentNames = records::EquipmentNames,
    .stopMaxStart = 125,
    .perekosStart = 120,
    .stopUnloadStart = -2,
    .cycleStartStart = 5,
    .cycleEndStart = 4,
    .showsAutoCorrection = false,
    .setsFlagB5 = true,
    .recomputesCorrectionsAlways = true,
    .storesModeCoefficient = true,
};

// The grid takes a cell when its editor closes; "Вычислить" is always there.
inline constexpr windows::LoadCharacteristicEditorProfile kLoadCharacteristicEditorProfile{
    .followsTyping = false,
    .calculatesOnlyAfterAnEdit = false,
};

// The service-mode normalisation window: capitals in its caption, tonnes in its labels, all eight outputs.
inline windows::ServiceWindowProfile serviceWindowProfile()
{
    // The two messages are the refusals a recalculation gives when a load is missing:
    // zeroLoadMessage belongs to the load really applied, zeroRequiredLoadMessage to the sensor's
    // nominal load. Each quotes its field's name, so a changed label above needs the same change
    // in its message.
    return {
        .caption = QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик, т"),
        .actualLoadLabel = QStringLiteral("Реально нагружено, т"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не будет произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не будет произведён."),
        .visibleOutputs = windows::kServiceOutputs,
    };
}

// The monitoring window: the live status polled with its own request, its bits in seven check lists whose
// labels are not kept, the polling switched by the user.
inline windows::MonitoringProfile liveMonitoringProfile()
{
    // Status bytes whose bits the check lists show.
    constexpr int kInputsByte = 0;
    constexpr int kOutputsByte = 1;
    constexpr int kSoundsByte = 2;
    constexpr int kStatesByte = 3;
    constexpr int kErrors1Byte = 4;
    constexpr int kErrors2Byte = 5;
    // This byte does not follow on from the others, which are 0 to 5. Like them it is an offset
    // from the start of the raw status, so it has to stay below records::kLiveStatusSize.
    constexpr int kErrors3Byte = 36;
    // The lists of fewer than eight labels are filled up to eight.
    const auto padded = [](QStringList items, const QString& filler) {
        // Four output names gain four empty fillers, and the two names of the second error list
        // gain six "-", making eight each time. A list that already has eight or more comes back
        // unchanged. The list is taken by value, so filling it does not touch the caller's copy.
        while (items.size() < 8)
            items << filler;
        return items;
    };
    // The groups do not stand in byte order: the outputs come first with byte 1, the inputs second
    // with byte 0, and the last group reads byte 3. Each group is tied to its data by statusByte
    // and not by its position, so a moved group must take its statusByte along. The row captions
    // are given here while their texts come from the callbacks below, so a row added or moved in
    // one needs the same change in the other.
    return {
        .statusSize = records::kLiveStatusSize,
        .pollRequest = device::StatusRequest(device::kStatusPollArg),
        .poll = nullptr,
        .sensorRows = {QStringLiteral("Датчик 1 АЦП"), QStringLiteral("Датчик 2 АЦП "),
                       QStringLiteral("Датчик 3 АЦП "), QStringLiteral("Датчик 4 АЦП ")},
        .valueRows = {QStringLiteral("Грузоподъёмность"), QStringLiteral("Нагрузка"),
                      QStringLiteral("Вылет основной стрелы"), QStringLiteral("Вылет рукояти"),
                      QStringLiteral("Вылет общий"), QStringLiteral("Угол стрелы"),
                      QStringLiteral("Угол рукояти"), QStringLiteral("Угол крана"), QStringLiteral("Режим"),
                      QStringLiteral("Индикатор 1"), QStringLiteral("Индикатор 2")},
        .groups =
            {
                {.groupName = QString(),
                 .title = QStringLiteral("Выходы"),
                 .listName = QStringLiteral("sCheckListBox6"),
                 .items = padded({QStringLiteral("Подъём груза"), QStringLiteral("Опускание стрелы"),
                                  QStringLiteral("Подъём стрелы"), QStringLiteral("Слабина")},
                                 QString()),
                 .statusByte = kOutputsByte,
                 .labelFile = QString()},
                {.groupName = QString(),
                 .title = QStringLiteral("Входы"),
                 .listName = QStringLiteral("sCheckListBox5"),
                 .items = padded({QStringLiteral("Вход1"), QStringLiteral("Вход2"), QStringLiteral("Вход3"),
                                  QStringLiteral("Вход4")},
                                 QString()),
                 .statusByte = kInputsByte,
                 .labelFile = QString()},
                {.groupName = QString(),
                 .title = QStringLiteral("Звуки 1"),
                 .listName = QStringLiteral("sCheckListBox7"),
                 .items = {QStringLiteral("Сингал 1"), QStringLiteral("Сингал 2"), QStringLiteral("Сингал 3"),
                           QStringLiteral("Сингал 4"), QStringLiteral("Сингал 5"), QStringLiteral("Сингал 6"),
                           QStringLiteral("Сингал 7"), QStringLiteral("Сингал 8")},
                 .statusByte = kSoundsByte,
                 .labelFile = QString()},
                {.groupName = QString(),
                 .title = QStringLiteral("Ошибки 1"),
                 .listName = QStringLiteral("sCheckListBox8"),
                 .items = {QStringLiteral("Нет нормировок"), QStringLiteral("Нет режима"),
                           QStringLiteral("Ошибка связи"), QStringLiteral("Ошибка БВС "),
                           QStringLiteral("Выход за диапазон"), QStringLiteral("Переключение в цикле"),
                           QStringLiteral("Перекос"), QStringLiteral("Ошибка нормировщика")},
                 .statusByte = kErrors1Byte,
                 .labelFile = QString()},
                {.groupName = QString(),
                 .title = QStringLiteral("Ошибки 2"),
                 .listName = QStringLiteral("CheckListBox1"),
                 .items =
                     padded({QStringLiteral("Нет даты"), QStringLiteral("Батарейка")}, QStringLiteral("-")),
                 .statusByte = kErrors2Byte,
                 .labelFile = QString()},
                {.groupName = QStringLiteral("sGroupBox3"),
                 .title = QStringLiteral("Ошибки 3"),
                 .listName = QStringLiteral("sCheckListBox1"),
                 .items = {QStringLiteral("- Датчик 1"), QStringLiteral("- Датчик 2"),
                           QStringLiteral("- Датчик 3"), QStringLiteral("- Датчик 4"),
                           QStringLiteral("- Батарея часов"), QStringLiteral("- Батарея ПТК1"),
                           QStringLiteral("-"), QStringLiteral("-")},
                 .statusByte = kErrors3Byte,
                 .labelFile = QString()},
                {.groupName = QStringLiteral("sGroupBox4"),
                 .title = QStringLiteral("Дополнительно"),
                 .listName = QStringLiteral("sCheckListBox4"),
                 .items = {QStringLiteral("Блокировка"), QStringLiteral("Анемометр"),
                           QStringLiteral("Останов"), QStringLiteral("Рабочий цикл"),
                           QStringLiteral("Разгруз"), QStringLiteral("Медл. скорость"),
                           QStringLiteral("Сигнал"), QStringLiteral("-")},
                 .statusByte = kStatesByte,
                 .labelFile = QString()},
            },
        .labelFolder = QString(),
        .logRows = records::kSensorCount,
        .pollArmsDisplay = false,
        .pollSwitchShown = true,
        .sensorTexts =
            [](std::span<const std::uint8_t> status) {
                // The callbacks capture nothing and decode the whole status again on each call, so
                // they can be called in any order. The value texts depend on the status alone: the
                // callback's second argument is left unnamed and ignored.
                return records::SensorRowTexts(records::DecodeLiveStatus(status));
            },
        .valueTexts = [](std::span<const std::uint8_t> status,
                         std::uint32_t) { return records::ValueRowTexts(records::DecodeLiveStatus(status)); },
        .adcCodes =
            [](std::span<const std::uint8_t> status) {
                // The span is only read during the call; what is returned is a separate array,
                // which stays valid after the status buffer is reused.
                const records::TLiveStatus s = records::DecodeLiveStatus(status);
                std::array<std::uint16_t, 4> codes{};
                // The array has four places and is zeroed first, so with fewer sensors the
                // remaining codes would read 0. kSensorCount must not exceed four, or the loop
                // would write past the array's end.
                for (int i = 0; i < records::kSensorCount; ++i)
                    codes[i] = s.adc[i];
                return codes;
            },
    };
}

// The display board: the live status read into the program's device status each tick (readDisplayBoard).
inline windows::DisplayBoardProfile displayBoardProfile(windows::MainWindowLink& main, windows::DeviceStatus& status)
{
    // Nothing is read when the profile is made; each call of read goes to the link and the status
    // passed in here. Both are captured by reference, so they must outlive every copy of the
    // profile. The results land in the caller's own status object, where other holders of it see
    // them too.
    return {.read = [&main, &status] { return readDisplayBoard(main, status); }};
}

} // namespace zrt
