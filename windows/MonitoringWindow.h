#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

namespace platform
{
class Lamp;
}

namespace windows
{

class MonitoringWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MonitoringWindow(QWidget* parent = nullptr);

    // The program's one live-status buffer: the polls of every window and the identification
    // handshake read into it.
    std::array<std::uint8_t, 64> StatusBuffer{};

    platform::Lamp* receiveLamp = nullptr;
    platform::Lamp* sendLamp = nullptr;
};

extern MonitoringWindow* monitoringWindow;

} // namespace windows
