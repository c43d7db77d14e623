#pragma once
#include <optional>

#include "windows/DeviceStatus.h"
#include "windows/DisplayBoard.h"
#include "windows/MonitoringWindow.h"

namespace zrt
{

// What ZRT_WIFI's monitoring window polls and shows of the device's live status.
windows::MonitoringProfile liveMonitoringProfile();

// The display board's tick of ZRT_WIFI: reads the live status into the program's device status and
// gives the two indicators; the board always stays in the green zone. None when the link failed or the
// reply failed its check.
std::optional<windows::BoardReading> readDisplayBoard(windows::DeviceStatus& deviceStatus);

} // namespace zrt
