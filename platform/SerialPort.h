#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QSerialPort;

namespace platform
{

// A failure of an open port (device gone, I/O error); a time-out is not a failure.
class SerialError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A serial port used the blocking way: reads and writes wait without running window messages, each
// bounded by its total time-out.
class SerialPort
{
public:
    static constexpr int DefaultBaudRate = 460800;
    static constexpr int DefaultTimeoutMs = 500;

    SerialPort();
    // The link operations are virtual so that a reader held in memory can answer instead of a port.
    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device path exclusively with 8 data bits, no parity, 2 stop bits; false (see
    // ErrorString) when it cannot be opened or set up.
    bool Open(const QString& path, int baudRate = DefaultBaudRate);
    void Close(); // idempotent
    virtual bool IsOpen() const;
    QString ErrorString() const { return error_; }

    // Reads up to n bytes, waiting at most the read time-out in total; returns how many arrived.
    virtual int Read(char* data, int n);
    QByteArray Read(int n);
    // Writes the bytes, waiting at most the write time-out in total; returns how many left.
    virtual int Write(const QByteArray& bytes);
    // Drops whatever waits in either direction.
    virtual void Purge();

    void SetReadTimeout(int ms) { readTimeoutMs_ = ms; }
    void SetWriteTimeout(int ms) { writeTimeoutMs_ = ms; }
    int ReadTimeout() const { return readTimeoutMs_; }

private:
    void Fail(const QString& what);

    std::unique_ptr<QSerialPort> port_;
    QString error_;
    int readTimeoutMs_ = DefaultTimeoutMs;
    int writeTimeoutMs_ = DefaultTimeoutMs;
};

// The serial ports of the system plus the paths listed, separated by ':', in the environment
// variable NRV_EXTRA_PORTS (pseudo-terminals, which the system list does not show).
QStringList ListSerialPorts();

} // namespace platform
