#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "records/RecorderImage.h"
#include "device/ZrtLink.h"
#include "sim/DeviceServer.h"
#include "sim/Faults.h"

namespace sim
{

// A simulated ZRT device: answers the device's command table from an in-memory recorder image, live
// status and clock, on the device server's thread. Every accessor is thread-safe.
class ZrtDevice : public DeviceServer
{
public:
    struct Request : DeviceServer::Request {
        device::TRequestHeader fields() const { return device::ParseRequest(header); }
    };

    // Listens on 127.0.0.1:port (0: the system picks; see port()). Throws std::runtime_error when it
    // cannot listen.
    explicit ZrtDevice(const records::TRecorderImage& image, quint16 port = 0);
    explicit ZrtDevice(const QByteArray& image, quint16 port = 0);
    ~ZrtDevice() override;

    // What the device answers.
    void setModelText(const QByteArray& text);     // 8 characters, default "ZRT4-750"
    void setVersionBytes(const QByteArray& bytes); // 4 bytes, default 01 02 0A 00
    void setProbeReply(const QByteArray& reply);   // default AA BB 00
    void setAckReply(const QByteArray& reply);     // writes, service, keep-alive; default AA BB 00
    void setNakReply(const QByteArray& reply);     // a write whose frame fails its check; default AA 00 00
    void setStatus(const QByteArray& status);      // bytes 0 to 62 of the live status, held from now on
                                                   // (until then it follows a crane at work)
    void setImage(const records::TRecorderImage& image);
    // The device reports an error from now on: a status error bit (bytes 4-5) and the code in byte 19;
    // a negative code ends it.
    void setDeviceError(int code);

    // What the device received and holds.
    QList<Request> requests() const;
    records::TRecorderImage image() const;
    QByteArray block(int k) const;
    QByteArray page(int p) const;
    QByteArray status() const;    // the 64 bytes a poll would get now (held, or the crane at work)
    QByteArray lastName() const;  // name field of the last accepted named or clock write
    QByteArray wifiKey() const;   // the 8 bytes of the last accepted key write
    QByteArray lastClock() const; // the 7 clock bytes of the last accepted clock write
    QByteArray clockNow() const;  // the 7 bytes a clock read answers now
    quint32 reachPreview() const; // A in the low, B in the high 16 bits of the last preview
    quint8 outputs() const;       // output byte of the last service command

protected:
    int requestBytes() const override;
    std::uint8_t startByte() const override;
    Framing frame(const QByteArray& head) override;
    Reply answer(const QByteArray& request, const QByteArray& frame, const FaultRule& fault) override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace sim
