#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/KviLink.h"
#include "platform/SerialPort.h"

namespace windows
{
class PortDialog;
}

namespace nrv
{

class ViewerWindow;

// The viewer's side of the KVI reader: the choice of the port, its opening and closing, the block read
// and block write with their progress and status texts, and the load of a recorder through the reader.
class ReaderTransfer
{
public:
    explicit ReaderTransfer(ViewerWindow& window);

    // The dialog that chooses the port, made after the main window; without it no port is chosen.
    void setPortDialog(windows::PortDialog* dialog) { portDialog_ = dialog; }

    // A port is chosen (the program's port name set); the choice made before is used again until
    // forgetPort.
    bool choosePort();
    void forgetPort() { portChosen_ = false; }
    bool openPort(int baudRate);
    void closePort();
    // Reads ParameterArea and OperativeArea into destination (at least 606,272 bytes).
    bool readBlocks(std::span<std::uint8_t> destination);
    // Writes count 256-byte blocks of source from image offset startOffset.
    bool writeBlocks(std::size_t startOffset, int count, std::span<const std::uint8_t> source);
    // Blocks acknowledged by the last writeBlocks, and the port's failure if one ended it.
    int blocksWritten() const { return blocksWritten_; }
    QString writeFailure() const { return writeFailure_; }
    // The body of "Загрузить".
    void loadFromReader();

    platform::SerialPort& port() { return port_; }

    device::KviSettings settings; // time-outs and pause of the transfers

private:
    void setLoadActionEnabled(bool enabled);
    void showProgress(int maximum);
    void endProgress();

    ViewerWindow& window_;
    windows::PortDialog* portDialog_ = nullptr;
    platform::SerialPort port_; // the one open port of the program
    int blocksWritten_ = 0;
    QString writeFailure_;
    bool portChosen_ = false;
};

inline const QString kPortOpenFailedMessage = QStringLiteral("Не возможно открыть последовательный порт");
inline const QString kNoReaderMessage = QStringLiteral("Модуль КВИ не обнаружен!");

} // namespace nrv
