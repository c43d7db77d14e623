#include "zrt_wifi/LiveStatusViews.h"

#include "device/ZrtLink.h"
#include "platform/TcpClient.h"
#include "records/LiveStatus.h"
#include "windows/MainWindowLink.h"

namespace zrt
{

namespace
{

// The board shows only the first half of the status.
constexpr int kBoardBytes = 32;

} // namespace

std::optional<windows::BoardReading> readDisplayBoard(windows::MainWindowLink& main, windows::DeviceStatus& deviceStatus)
{
    deviceStatus.clear(kBoardBytes);
    try {
        // The whole reply is read so that its check can be made; a reply that fails it is a failed poll.
        const QByteArray reply =
            device::StatusRead(main.client(), device::StatusRequest(device::kStatusPollArg));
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
