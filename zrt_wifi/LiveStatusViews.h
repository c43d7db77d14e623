#pragma once
#include <optional>

#include "windows/DeviceStatus.h"
#include "windows/DisplayBoard.h"
#include "windows/MainWindowLink.h"

namespace zrt
{

// The display board's tick of ZRT_WIFI: reads the live status into the program's device status and
// gives the two indicators; the board always stays in the green zone. None when the link failed or the
// reply failed its check.
std::optional<windows::BoardReading> readDisplayBoard(windows::MainWindowLink& main,
                                                      windows::DeviceStatus& deviceStatus);

} // namespace zrt
