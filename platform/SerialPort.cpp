#include "platform/SerialPort.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

namespace platform
{

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const QString& path, int baudRate)
{
    Close();
    error_.clear();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = port_->errorString();
        port_.reset();
        return false;
    }
    const bool configured = port_->setBaudRate(baudRate) && port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::TwoStop);
    if (!configured) {
        error_ = port_->errorString();
        Close();
        return false;
    }
    return true;
}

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

void SerialPort::Fail(const QString& what)
{
    error_ = what + QStringLiteral(": ") + (port_ ? port_->errorString() : QStringLiteral("порт не открыт"));
    throw SerialError(error_.toStdString());
}

int SerialPort::Read(char* data, int n)
{
    if (!IsOpen())
        Fail(QStringLiteral("Чтение из последовательного порта"));
    const QDeadlineTimer deadline(readTimeoutMs_);
    int got = 0;
    while (got < n) {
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
            port_->clearError();
        }
    }
    return got;
}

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
    const qint64 pending = port_->bytesToWrite();
    // What did not leave in time is dropped, so it cannot reach the device later unasked.
    if (pending > 0)
        port_->clear(QSerialPort::Output);
    return static_cast<int>(bytes.size() - pending);
}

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
    for (const QString& entry : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = entry.trimmed();
        if (!path.isEmpty() && !ports.contains(path))
            ports << path;
    }
    return ports;
}

} // namespace platform
