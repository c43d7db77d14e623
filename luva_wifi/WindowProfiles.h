/*
 * Describes the shared service, monitoring and display board windows through profiles: texts,
 * sizes and callbacks that the windows work from. Monitoring data takes two steps: the poll
 * callback brings the raw reply as bytes, and the text and code callbacks later decode those bytes
 * through DecodeStatus. The display board has a single callback that does both, reading into the
 * device status shared with the rest of the program. The functions are inline because they are
 * defined in a header.
 */
#pragma once
// The shared windows as this program shows them.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <span>

#include "device/LuvaLink.h"
#include "luva_wifi/StatusViews.h"
#include "platform/TcpClient.h"
#include "records/LuvaRecords.h"
#include "windows/DeviceStatus.h"
#include "windows/DisplayBoard.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

// The service-mode normalisation window: two outputs to switch by hand.
inline windows::ServiceWindowProfile serviceWindowProfile()
{
    // Both refusal messages quote a field label word for word, so a changed label has to be
    // changed in its message too.
    return {
        .caption = QStringLiteral("Нормировка датчиков"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик"),
        .actualLoadLabel = QStringLiteral("Реально нагружено"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не произведён."),
        .visibleOutputs = 2,
    };
}

// The monitoring window: the status polled through the structure link, its bits in five check lists
// whose labels are kept in files of labelFolder, each poll arming one display tick, the polling
// switched by the window itself.
inline windows::MonitoringProfile statusMonitoringProfile(const QString& labelFolder)
{
    // Status bytes whose bits the check lists show.
    constexpr int kInputsByte = 0;
    // These are offsets into the raw status, counted from 0. The check lists below appear in
    // another order (states, inputs, outputs, sounds, errors), so a list is tied to its byte by
    // statusByte and not by its position.
    constexpr int kOutputsByte = 1;
    constexpr int kSoundsByte = 2;
    constexpr int kStatesByte = 3;
    constexpr int kErrorsByte = 4;
    // Eight labels: the word and the number from 1.
    const auto numbered = [](const QString& word) {
        // The word is passed with its trailing blank, since nothing is put between it and the
        // number: "Вход " gives "Вход 1" to "Вход 8", one label for each bit of a status byte.
        QStringList items;
        for (int i = 1; i <= 8; ++i)
            items << word + QString::number(i);
        return items;
    };
    // The row labels and the texts are matched by position. sensorRows has to keep the order of
    // SensorRowTexts, the four codes before the four loads, and valueRows that of ValueRowTexts:
    // mode, indicator, error code, poll count. A row moved in one place alone would show a value
    // under the wrong label. logRows counts two rows for each sensor, its code and its load. Every
    // check list has its own labelFile, so that the lists do not share stored labels.
    return {
        .statusSize = device::kLuvaStatusSize,
        .pollRequest = device::LuvaStatusRequest(device::LuvaStatusKind::Monitoring),
        .poll =
            [](platform::TcpClient& client) {
                // Sized by the same constant as statusSize above, so the returned bytes have the
                // length the profile announces. A LinkError thrown by the read is not caught here
                // and passes to the caller of poll.
                std::array<std::uint8_t, device::kLuvaStatusSize> reply{};
                // The check is the display's to judge: the caption shows a mismatch.
                device::ReadLuvaStatus(client, device::LuvaStatusKind::Monitoring, reply);
                // The QByteArray constructor copies the bytes, which is needed because reply ends
                // with this call. The explicit length keeps zero bytes inside the status from
                // ending the data early.
                return QByteArray(reinterpret_cast<const char*>(reply.data()),
                                  static_cast<qsizetype>(reply.size()));
            },
        .sensorRows = {QStringLiteral("Датчик 1 АЦП"), QStringLiteral("Датчик 2 АЦП "),
                       QStringLiteral("Датчик 3 АЦП"), QStringLiteral("Датчик 4 АЦП "),
                       QStringLiteral("Нагрузка на Д1,% "), QStringLiteral("Нагрузка на Д2,% "),
                       QStringLiteral("Нагрузка на Д3,% "), QStringLiteral("Нагрузка на Д4,% ")},
        .valueRows = {QStringLiteral("Режим"), QStringLiteral("Индикатор 1"), QStringLiteral("Код ошибки"),
                      QStringLiteral("Счётчик опросов")},
        .groups =
            {
                {.groupName = QStringLiteral("sGroupBox4"),
                 .title = QStringLiteral("Состояние"),
                 .listName = QStringLiteral("sCheckListBox4"),
                 .items = {QStringLiteral("Блокировка"), QStringLiteral("Анемометр"),
                           QStringLiteral("Останов"), QStringLiteral("Рабочий цикл"),
                           QStringLiteral("Разгруз"), QStringLiteral("Медл. скорость"),
                           QStringLiteral("Сигнал"), QStringLiteral("-")},
                 .statusByte = kStatesByte,
                 .labelFile = QStringLiteral("Box4")},
                {.groupName = QString(),
                 .title = QStringLiteral("Входы"),
                 .listName = QStringLiteral("sCheckListBox5"),
                 .items = numbered(QStringLiteral("Вход ")),
                 .statusByte = kInputsByte,
                 .labelFile = QStringLiteral("Box5")},
                {.groupName = QString(),
                 .title = QStringLiteral("Выходы"),
                 .listName = QStringLiteral("sCheckListBox6"),
                 .items = numbered(QStringLiteral("Выход ")),
                 .statusByte = kOutputsByte,
                 .labelFile = QStringLiteral("Box6")},
                {.groupName = QString(),
                 .title = QStringLiteral("Звуки 1"),
                 .listName = QStringLiteral("sCheckListBox7"),
                 .items = numbered(QStringLiteral("Сингал ")),
                 .statusByte = kSoundsByte,
                 .labelFile = QStringLiteral("Box7")},
                {.groupName = QString(),
                 .title = QStringLiteral("Ошибки 1"),
                 .listName = QStringLiteral("sCheckListBox8"),
                 .items = {QStringLiteral("Нет нормировок"), QStringLiteral("Нет режима"),
                           QStringLiteral("Ошибка связи"), QStringLiteral("Ошибка БВС "),
                           QStringLiteral("Выход за диапазон"), QStringLiteral("Переключение в цикле"),
                           QStringLiteral("Перекос"), QStringLiteral("Ошибка нормировщика")},
                 .statusByte = kErrorsByte,
                 .labelFile = QStringLiteral("Box8")},
            },
        .labelFolder = labelFolder,
        .logRows = 2 * records::kLuvaSensors,
        .pollArmsDisplay = true,
        .pollSwitchShown = false,
        .sensorTexts =
            [](std::span<const std::uint8_t> status) { return SensorRowTexts(DecodeStatus(status)); },
        .valueTexts = [](std::span<const std::uint8_t> status,
                         std::uint32_t polls) { return ValueRowTexts(DecodeStatus(status), polls); },
        .adcCodes =
            [](std::span<const std::uint8_t> status) {
                // Decoded afresh from the bytes on each call, as in the two text callbacks, so the
                // three keep no state that could fall out of step with the status passed in.
                const records::TLuvaStatus s = DecodeStatus(status);
                // The result has a fixed four places, and the loop below runs to kLuvaSensors; the
                // two counts have to agree, as a larger sensor count would write past the array.
                std::array<std::uint16_t, 4> codes{};
                for (int i = 0; i < records::kLuvaSensors; ++i)
                    codes[i] = s.Adc[i];
                return codes;
            },
    };
}

// The display board: the status read into the program's device status each tick (readDisplayBoard).
inline windows::DisplayBoardProfile displayBoardProfile(windows::MainWindowLink& main, windows::DeviceStatus& status)
{
    // Both objects are captured by reference, so they must outlive the profile and any copy of its
    // callback.
    return {.read = [&main, &status] { return readDisplayBoard(main, status); }};
}

} // namespace luva
