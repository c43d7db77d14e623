#pragma once
#include <QByteArray>
#include <cstdint>

#include "records/LuvaRecords.h"
#include "sim/DeviceServer.h"

namespace sim
{

// A simulated LUVA device on 127.0.0.1: it keeps the three structures, answers reads with them and their
// Crc8, stores writes whose Crc8 is right, answers the status with live sensor values, and takes the
// service commands (which it never answers). Sizes follow the operation and the structure number, never
// the length field; a request whose length field, reserved bytes or arguments are not those the device
// accepts gets no reply and a warning in the log category "sim.luva". Fault rules match the operation (byte 1) and bytes 2-3 as a little-endian number
// (the structure number for reads and writes). Every accessor is thread-safe.
class LuvaDevice : public DeviceServer
{
public:
    explicit LuvaDevice(quint16 port = 0);
    ~LuvaDevice() override;

    // Structures as a plausible device holds them.
    static records::TLuvaNormir DefaultNormir();
    static records::TLuvaSettings DefaultSettings();
    static records::TLuvaIdent DefaultIdent();

    void setNormir(const records::TLuvaNormir& normir);
    void setSettings(const records::TLuvaSettings& settings);
    void setIdent(const records::TLuvaIdent& ident);
    // Bytes 0 to 30 of the status, held as they are from now on (the sensors stop wandering).
    void setStatus(const QByteArray& status);
    void setWriteReply(const QByteArray& reply); // default AA BB 00
    // Status byte 5, the current mode from 0; the sensors go on wandering.
    void setMode(std::uint8_t mode);
    // Status byte 4 (error bits, 0: no error) and byte 16 (the error code shown as "E-" and the number).
    void setError(std::uint8_t bits, std::uint8_t code);

    records::TLuvaNormir normir() const;
    records::TLuvaSettings settings() const;
    records::TLuvaIdent ident() const;
    // The 32 bytes of the last status reply, with the outputs as they are now; before the first reply,
    // and while the status is held, those of the resting crane.
    QByteArray status() const;
    // Status requests a lift of the live status takes.
    static constexpr int kLiftPolls = 100;
    // Bytes 0 to 30 of the live status at the given status request, from the resting ones.
    static QByteArray liveStatus(const QByteArray& base, int poll);
    bool serviceMode() const;
    std::uint8_t outputs() const;
    int writesStored() const;

private:
    int requestBytes() const override;
    std::uint8_t startByte() const override;
    Framing frame(const QByteArray& head) override;
    Reply answer(const QByteArray& request, const QByteArray& frame, const FaultRule& fault) override;
    QByteArray statusBytes(bool wander);
    std::uint16_t liveAdc(int sensor) const;

    records::TLuvaNormir normir_;
    records::TLuvaSettings settings_;
    records::TLuvaIdent ident_;
    QByteArray status_;
    QByteArray lastStatus_;
    QByteArray writeReply_;
    bool statusHeld_ = false;
    bool serviceMode_ = false;
    std::uint8_t outputs_ = 0;
    int polls_ = 0;
    int writesStored_ = 0;
};

} // namespace sim
