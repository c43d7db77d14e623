/*
 * Blocking serial I/O on a QSerialPort that exists only between Open and Close. Open reports
 * trouble by returning false, while Read and Write loop on Qt's waitFor calls against one deadline
 * and treat a time-out as a short count. Their other failures go through Fail, which stores the
 * text for ErrorString and throws SerialError. ListSerialPorts stands apart and needs no open
 * port.
 */
#include "platform/SerialPort.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/SystemErrors.h"

namespace platform
{

namespace
{

Q_LOGGING_CATEGORY(lcSerial, "platform.serial", QtWarningMsg)

// The port's failure as the user reads it; the system's own words go to the log.
QString portFailure(const QSerialPort& port, const QString& what)
{
    // Reads the port's current error state, so call it before the port is closed, reset or has its
    // error cleared.
    const QString original = port.errorString();
    qCWarning(lcSerial).noquote() << what << port.portName() << ":" << port.error() << original;
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("порт не найден");
    case QSerialPort::PermissionError:
        return QStringLiteral("доступ к порту запрещён (порт занят другой программой или нет прав)");
    case QSerialPort::OpenError:
        return QStringLiteral("порт уже открыт");
    case QSerialPort::ResourceError:
        return QStringLiteral("порт потерян: устройство отключено");
    case QSerialPort::NotOpenError:
        return QStringLiteral("порт не открыт");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("устройство не поддерживает работу как последовательный порт");
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        // An open port fails this way when its device goes (pulled out, switched off).
        return QStringLiteral("связь с портом потеряна: ") + RussianSystemText(original);
    default:
        return RussianSystemText(original);
    }
}

} // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    Close();
}

// A port already open is given up first, even if the new path then fails. Clearing the old text
// makes ErrorString speak of this attempt only.
bool SerialPort::Open(const QString& path, int baudRate)
{
    Close();
    error_.clear();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The text is built before the reset, because portFailure needs the live port object.
        error_ = portFailure(*port_, QStringLiteral("open"));
        port_.reset();
        return false;
    }
    // Each setter acts on the open device and tells at once whether it was accepted; && stops at
    // the first refusal, so the error reported belongs to that setting.
    const bool configured = port_->setBaudRate(baudRate) && port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::TwoStop);
    if (!configured) {
        error_ = portFailure(*port_, QStringLiteral("set up"));
        Close();
        return false;
    }
    return true;
}

// Leaves error_ alone, so the reason of a failed set-up survives the Close that Open makes.
void SerialPort::Close()
{
    if (port_) {
        port_->close();
        port_.reset();
    }
}

bool SerialPort::IsOpen() const
{
    return port_ && port_->isOpen();
}

// Does not return: Read and Write use port_ right after their checks and rely on the throw. The
// port object, if there is one, stays in place for the caller to close.
void SerialPort::Fail(const QString& what)
{
    error_ =
        what + QStringLiteral(": ") + (port_ ? portFailure(*port_, what) : QStringLiteral("порт не открыт"));
    throw SerialError(error_.toStdString());
}

// With n of 10 and 4 bytes arriving, takes the 4, waits for the other 6 until the deadline and
// returns 4. An n of zero or less returns 0 without waiting.
int SerialPort::Read(char* data, int n)
{
    if (!IsOpen())
        Fail(QStringLiteral("Чтение из последовательного порта"));
    const QDeadlineTimer deadline(readTimeoutMs_);
    int got = 0;
    while (got < n) {
        // Looked at before the clock, so bytes already buffered are handed over even when the time
        // is up.
        if (port_->bytesAvailable() > 0) {
            const qint64 r = port_->read(data + got, n - got);
            if (r < 0)
                Fail(QStringLiteral("Чтение из последовательного порта"));
            got += static_cast<int>(r);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!port_->waitForReadyRead(static_cast<int>(left))) {
            const auto e = port_->error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                Fail(QStringLiteral("Чтение из последовательного порта"));
            // A time-out is dropped from the port's state, so that a later check does not meet a
            // stale error.
            port_->clearError();
        }
    }
    return got;
}

// Goes through the virtual overload, so a derived reader answers here too. A negative n counts as
// 0, and the array is cut to what arrived.
QByteArray SerialPort::Read(int n)
{
    QByteArray out(std::max(n, 0), '\0');
    out.resize(Read(out.data(), static_cast<int>(out.size())));
    return out;
}

int SerialPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        Fail(QStringLiteral("Запись в последовательный порт"));
    // This only queues the bytes; they go out during the waits below.
    if (port_->write(bytes) != bytes.size())
        Fail(QStringLiteral("Запись в последовательный порт"));
    const QDeadlineTimer deadline(writeTimeoutMs_);
    while (port_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!port_->waitForBytesWritten(static_cast<int>(left))) {
            const auto e = port_->error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                Fail(QStringLiteral("Запись в последовательный порт"));
            port_->clearError();
        }
    }
    // Taken before the clear, which would empty the count: 100 bytes with 30 still queued return
    // 70.
    const qint64 pending = port_->bytesToWrite();
    // What did not leave in time is dropped, so it cannot reach the device later unasked.
    if (pending > 0)
        port_->clear(QSerialPort::Output);
    return static_cast<int>(bytes.size() - pending);
}

// A closed port is passed over silently, unlike in Read and Write.
void SerialPort::Purge()
{
    if (IsOpen())
        port_->clear(QSerialPort::AllDirections);
}

QStringList ListSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    const QString extra = qEnvironmentVariable("NRV_EXTRA_PORTS");
    // Blank entries and paths already listed are skipped: "/dev/pts/3: :/dev/pts/3" adds one path.
    // Whether a path exists is not checked here.
    for (const QString& entry : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = entry.trimmed();
        if (!path.isEmpty() && !ports.contains(path))
            ports << path;
    }
    return ports;
}

} // namespace platform
