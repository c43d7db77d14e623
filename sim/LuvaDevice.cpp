/*
 * Plays the device side of the LUVA exchange. frame() decides from a request's first bytes whether
 * it is well formed and how long a write's data frame is; answer() then refuses it through
 * contractBreach() or reads or changes the stored records and fills in a Reply. Status replies
 * start from status_, the resting crane, which liveStatus() moves up and down with the poll count,
 * while lastStatus_ keeps what was last sent so that calibration and status() agree with what the
 * program saw. The setters and getters share this state with the request path under mutex_. Byte 1
 * of a status is always replaced by outputs_, so outputs_ is the place to change it.
 */
#include "sim/LuvaDevice.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

#include "device/Crc8.h"
#include "device/LuvaLink.h"
#include "platform/Text1251.h"
#include "records/RecordBytes.h"
#include "records/TimeRecords.h"

namespace sim
{

using device::LuvaStructure;
using records::TLuvaIdent;
using records::TLuvaNormir;
using records::TLuvaSettings;

// The threshold is warning level: the refusals logged in answer() show by default, and messages of
// lower levels need a logging rule.
Q_LOGGING_CATEGORY(lcLuvaSim, "sim.luva", QtWarningMsg)

namespace
{

// The length field every read or write of a structure carries, by structure number (1, 2, 4).
int contractLength(std::uint8_t operation, std::uint8_t structure)
{
    // An operation other than read is taken as a write, so the caller has to sort out the
    // operation first, as contractBreach() does.
    switch (structure) {
    case 1:
        return operation == device::kLuvaOpRead ? 0x30 : 0x31;
    case 2:
        return operation == device::kLuvaOpRead ? 0x20 : 0x21;
    case 4:
        // The same for both operations. On the line it is byte 5 = 0x81 and byte 6 = 0x01, since
        // 0x81 | (0x01 << 8) = 0x181.
        return 0x181;
    default:
        // Can't collide with a real length field, which is 0 to 0xFFFF; the caller reports it as
        // an unknown structure.
        return -1;
    }
}

// Why a well-framed request lies outside what the device accepts; empty when it does not. The device
// answers such a request with nothing, as a real one would.
QString contractBreach(const QByteArray& r)
{
    // The unsigned step matters where char is signed: 0xA2 would otherwise read as -94 and fail
    // the status comparison below. Indexes go up to 6, so the request must hold at least 7 bytes.
    const auto b = [&r](int i) { return static_cast<std::uint8_t>(r[i]); };
    const int length = b(5) | (b(6) << 8);
    switch (b(1)) {
    case device::kLuvaOpRead:
    case device::kLuvaOpWrite: {
        const int expected = contractLength(b(1), b(2));
        if (expected < 0)
            return QStringLiteral("unknown structure %1").arg(b(2));
        // The one case where a reserved byte may be set: a write of structure 1 with byte 3 = 1
        // and byte 4 = 0. Its length field is still held to the ordinary write length, 0x31.
        const bool recalculation = b(1) == device::kLuvaOpWrite && b(2) == 1 && b(3) == 1 && b(4) == 0;
        if ((b(3) != 0 || b(4) != 0) && !recalculation)
            return QStringLiteral("reserved bytes 3, 4 not zero");
        if (length != expected)
            return QStringLiteral("length field 0x%1 instead of 0x%2").arg(length, 0, 16).arg(expected, 0, 16);
        return {};
    }
    case device::kLuvaOpStatus:
        // Three forms: the monitoring poll, the service mode's and the display board's.
        if (b(3) != 0 || b(4) != 0 || b(5) != 0 || !((b(2) == 1 && (b(6) == 0xA2 || b(6) == 0)) ||
                                                     (b(2) == 0 && b(6) == 0xA2)))
            return QStringLiteral("status request outside its three forms");
        return {};
    case device::kLuvaOpService:
        if (b(2) == device::kLuvaServiceOff) {
            if (b(3) != 0 || b(4) != 0 || b(5) != 0 || b(6) != 0)
                return QStringLiteral("service off with arguments");
            return {};
        }
        if (b(2) != device::kLuvaServiceOn)
            return QStringLiteral("unknown service command %1").arg(b(2));
        if (b(3) >= records::kLuvaSensors)
            return QStringLiteral("sensor %1").arg(b(3));
        // One upper bound covers the action: every value above take-nominal is refused.
        if (b(4) > device::kLuvaActionTakeNominal)
            return QStringLiteral("action %1").arg(b(4));
        // Byte 5 is left unchecked because it carries the output bits, where each of the 256
        // values is possible; answer() copies it into outputs_.
        if (b(6) != 0)
            return QStringLiteral("byte 6 not zero");
        return {};
    default:
        return QStringLiteral("unknown operation %1").arg(b(1));
    }
}

// Low byte first: 1250 = 0x04E2 is stored as E2 04. Both offset and offset + 1 must already exist
// in the array.
void putU16(QByteArray& bytes, int offset, std::uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// The inverse of putU16(). Each byte goes through uint8_t first; a signed char such as 0xE2 would
// be sign-extended and fill the high byte with ones.
std::uint16_t getU16(const QByteArray& bytes, int offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

// Copies the record's memory as it stands, so the in-memory layout and byte order of the record
// are what the program receives.
template <class Record> QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(Record));
}

// Only a pointer is passed on, so the length must be settled beforehand: bytes has to hold a whole
// Record. answer() sees to it by testing the frame size first.
template <class Record> Record recordOf(const QByteArray& bytes)
{
    return records::ReadRecord<Record>(reinterpret_cast<const std::uint8_t*>(bytes.constData()));
}

// Works on its own copy, so the caller's array stays without the check byte. Any change to the
// content has to come before this call, or the Crc8 no longer fits.
QByteArray withCrc(QByteArray bytes)
{
    bytes.append(static_cast<char>(device::Crc8(bytes)));
    return bytes;
}

// N is deduced from the array, so the limit follows the field's declared size.
template <std::size_t N> void putText(std::uint8_t (&field)[N], const QString& text)
{
    platform::WriteFixedText(field, N, text);
}

// A crane at rest with a moderate load in mode 1: sensors 1 and 2 loaded.
QByteArray defaultStatus()
{
    // One byte short of a status reply: the last byte, the Crc8, is added by withCrc() when the
    // status goes out. Offsets: 0 inputs, 1 outputs, 2 sounds, 3 states, 4 error bits, 5 mode, 6
    // to 13 four sensor codes, 14 indicator, 16 error code, 17 to 24 four loads in hundredths of a
    // percent (4520 is 45.20 %).
    QByteArray s(device::kLuvaStatusSize - 1, '\0');
    s[0] = 0x05; // inputs 1 and 3
    s[3] = 0x08; // working cycle
    const std::uint16_t adc[4] = {21450, 20980, 0, 0};
    for (int i = 0; i < 4; ++i)
        putU16(s, 6 + 2 * i, adc[i]);
    putU16(s, 14, 1250); // indicator 1: 12.50
    const std::uint16_t load[4] = {4520, 4380, 0, 0};
    for (int i = 0; i < 4; ++i)
        putU16(s, 17 + 2 * i, load[i]);
    return s;
}

} // namespace

// start() comes last, when the members are filled and this class's overrides are in force; a
// virtual call made during the base constructor would not reach them.
LuvaDevice::LuvaDevice(quint16 port)
    : DeviceServer(port), normir_(DefaultNormir()), settings_(DefaultSettings()), ident_(DefaultIdent()),
      status_(defaultStatus()), writeReply_(QByteArray::fromHex("AABB00"))
{
    start();
}

// stop() has to be called here: once the base destructor runs, the records and the overrides of
// this class are already gone.
LuvaDevice::~LuvaDevice()
{
    stop();
}

// In each mode every zero code lies below its nominal code. The reserved bytes and the marker are
// non-zero, so a program that blanks them when writing the structure back leaves a visible
// difference in normir().
TLuvaNormir LuvaDevice::DefaultNormir()
{
    TLuvaNormir n{};
    const std::uint16_t zero[2][4] = {{4012, 3987, 4100, 4050}, {4020, 3990, 4090, 4061}};
    const std::uint16_t nominal[2][4] = {{31250, 30870, 29990, 30400}, {28410, 28005, 27700, 27950}};
    for (int m = 0; m < 2; ++m)
        for (int s = 0; s < 4; ++s) {
            n.Modes[m].Zero[s] = zero[m][s];
            n.Modes[m].Nominal[s] = nominal[m][s];
        }
    for (int i = 0; i < 8; ++i)
        n.Reserved32[i] = static_cast<std::uint8_t>(0x30 + i);
    n.Marker[2] = 1;
    n.Reserved43[0] = 0x5A;
    return n;
}

TLuvaSettings LuvaDevice::DefaultSettings()
{
    TLuvaSettings s{};
    s.Gruz1 = 25000.0f;
    s.Gruz2 = 16000.0f;
    s.PrevStop = 90;
    s.Stop = 100;
    s.StopMax = 110;
    s.UpEnable = 95;
    s.PerIndFix = 20;
    s.PsSound = 85;
    // Together 0xD1.
    s.Flags = 0x80 | 0x40 | 0x01 | 0x10; // configured, the device's own bit, preliminary stop, max. load held
    s.PTKInit = 0;
    s.Sensors = 0x03 | 0x50; // sensors 1 and 2, and bits the device keeps for itself
    s.Configuration = 2;
    s.FiltrK = 8;
    s.TipACP = 2;
    s.ReleDelay = 3;
    s.Porsh_Shtok = 1.6f;
    for (int i = 0; i < 7; ++i)
        s.Reserved25[i] = static_cast<std::uint8_t>(0xA0 + i);
    return s;
}

// Dates are stored as day numbers, texts through putText(). The firmware model and version set
// here survive writes from the program; only setIdent() replaces them.
TLuvaIdent LuvaDevice::DefaultIdent()
{
    TLuvaIdent i{};
    putText(i.RegType, QStringLiteral("ЛУВА-2 Wi-Fi"));
    putText(i.RegNum, QStringLiteral("00417"));
    i.RegYear = 2023;
    putText(i.RegProd, QStringLiteral("Завод-изготовитель приборов безопасности"));
    i.RegSetup = static_cast<std::uint32_t>(records::DateToDayNumber(QDate(2024, 3, 12)));
    putText(i.RegSetupName, QStringLiteral("Сервисный центр, монтажник Петров П.П."));
    putText(i.Marka, QStringLiteral("Кран автомобильный 25 т"));
    putText(i.Number, QStringLiteral("1187"));
    i.Year = 2019;
    putText(i.Prod, QStringLiteral("Крановый завод"));
    putText(i.Owner, QStringLiteral("Строительная компания"));
    i.OTK_Setup = static_cast<std::uint32_t>(records::DateToDayNumber(QDate(2023, 11, 28)));
    putText(i.FirmwareModel, QStringLiteral("LUVA2-WF"));
    putText(i.FirmwareVersion, QStringLiteral("1.14"));
    putText(i.PassWord, QStringLiteral("4096"));
    return i;
}

// frame() reads up to index 9, so this must not be less than 10.
int LuvaDevice::requestBytes() const
{
    return device::kLuvaRequestSize;
}

std::uint8_t LuvaDevice::startByte() const
{
    return 0x0B;
}

// Checks the Crc8 of bytes 0 to 6 against byte 7 and the closing CR LF; on a mismatch the
// untouched default Framing is returned. A write's frame size comes from the structure, so even a
// request with a wrong length field has its frame taken off the line before answer() refuses it.
DeviceServer::Framing LuvaDevice::frame(const QByteArray& head)
{
    Framing f;
    if (device::Crc8(head.left(7)) != static_cast<std::uint8_t>(head[7]) || head[8] != '\r' ||
        head[9] != '\n')
        return f;
    f.kind = Framing::Kind::Request;
    f.requestSize = device::kLuvaRequestSize;
    f.operation = static_cast<std::uint8_t>(head[1]);
    // Used for matching fault rules. The recalculation write has byte 2 = 1 and byte 3 = 1, so its
    // number is 1 | (1 << 8) = 257, not 1.
    f.block = getU16(head, 2);
    LuvaStructure structure{};
    if (f.operation == device::kLuvaOpWrite &&
        device::StructureOfNumber(static_cast<std::uint8_t>(head[2]), structure))
        f.frameSize = device::Info(structure).size + device::kLuvaFrameExtra;
    return f;
}

// Wandering starts afresh from status_ at each poll, so lifts don't add up. The outputs go in
// after liveStatus() and before the Crc8, which must cover them.
QByteArray LuvaDevice::statusBytes(bool wander)
{
    QByteArray s = status_;
    if (wander && !statusHeld_) {
        ++polls_;
        s = liveStatus(status_, polls_);
    }
    s[1] = static_cast<char>(outputs_);
    const QByteArray reply = withCrc(s);
    if (wander)
        lastStatus_ = reply;
    return reply;
}

QByteArray LuvaDevice::liveStatus(const QByteArray& base, int poll)
{
    QByteArray s = base;
    // A lift every kLiftPolls status requests: the loads on sensors 1 and 2 rise from the resting
    // value to over the capacity and back, so that the board passes through every zone; the sensor
    // codes and the indicator follow, with a little noise as live ones have.
    const int phase = poll % kLiftPolls;
    const int half = kLiftPolls / 2;
    const double lift = (phase < half ? phase : kLiftPolls - phase) / static_cast<double>(half); // 0..1
    const int rise[2] = {8000, 6000}; // hundredths of a percent at the top of the lift
    const int adcRise[2] = {2000, 1500};
    int load1 = 0;
    for (int i = 0; i < 2; ++i) {
        // Loads are signed, so a negative resting value is kept. Sensor 1 at poll 25: 4520 + 4000
        // = 8520; at the top, 4520 + 8000 = 12520, past the blocking limit.
        const int load = static_cast<std::int16_t>(getU16(s, 17 + 2 * i)) + static_cast<int>(lift * rise[i]);
        putU16(s, 17 + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(load)));
        // Repeatable noise of 0 to 40 from the poll number alone: the same base and poll give the
        // same bytes. At poll 25 it is 175 % 41 = 11 for sensor 1, whose code becomes 21450 + 1000
        // + 11 = 22461.
        const int noise = (poll * 7 + i * 13) % 41;
        putU16(s, 6 + 2 * i,
               static_cast<std::uint16_t>(getU16(s, 6 + 2 * i) + static_cast<int>(lift * adcRise[i]) + noise));
        if (i == 0)
            load1 = load;
    }
    putU16(s, 14, static_cast<std::uint16_t>(getU16(s, 14) + static_cast<int>(lift * 2000) + poll % 9));
    // Bits that go with the load: working cycle while loaded, slow speed from 100 %, blocking from
    // 110 %, the warning signal from 90 %; input 2 toggles now and then.
    std::uint8_t states = static_cast<std::uint8_t>(s[3]);
    std::uint8_t sounds = static_cast<std::uint8_t>(s[2]);
    // Only sensor 1's load counts, against fixed limits: the settings have no influence here. Bits
    // are set but not cleared, so those already in the base stay; the others drop out as the load
    // falls because each poll begins from the base.
    if (load1 >= 5000)
        states |= 0x08;
    if (load1 >= 10000)
        states |= 0x20;
    if (load1 >= 11000)
        states |= 0x01;
    if (load1 >= 9000)
        sounds |= 0x01;
    s[3] = static_cast<char>(states);
    s[2] = static_cast<char>(sounds);
    // Flipped during polls 20 to 39, 60 to 79, 100 to 119 and so on, a period of 40 that drifts
    // against the lift's 100.
    if ((poll / 20) % 2 == 1)
        s[0] = static_cast<char>(static_cast<std::uint8_t>(s[0]) ^ 0x02);
    return s;
}

// Prefers the code last sent, noise included, so a calibration takes the value the program has
// just seen. With nothing sent since start or since a setter cleared lastStatus_, the resting code
// is used. Takes no lock itself.
std::uint16_t LuvaDevice::liveAdc(int sensor) const
{
    return getU16(lastStatus_.isEmpty() ? status_ : lastStatus_, 6 + 2 * sensor);
}

DeviceServer::Reply LuvaDevice::answer(const QByteArray& request, const QByteArray& frameBytes,
                                       const FaultRule&)
{
    Reply reply;
    // Comes before anything else so that a refused request changes neither the records nor the
    // poll count.
    if (const QString breach = contractBreach(request); !breach.isEmpty()) {
        qCWarning(lcLuvaSim).noquote() << "request" << request.toHex(' ') << "refused:" << breach;
        reply.none = true;
        return reply;
    }
    const auto operation = static_cast<std::uint8_t>(request[1]);
    const auto code = static_cast<std::uint8_t>(request[2]);
    const auto arg3 = static_cast<std::uint8_t>(request[3]);
    const auto arg4 = static_cast<std::uint8_t>(request[4]);
    const auto arg5 = static_cast<std::uint8_t>(request[5]);
    LuvaStructure structure{};
    const bool known = device::StructureOfNumber(code, structure);
    switch (operation) {
    case device::kLuvaOpRead:
        if (!known) {
            reply.none = true;
            break;
        }
        if (structure == LuvaStructure::Normir)
            reply.bytes = withCrc(bytesOf(normir_));
        else if (structure == LuvaStructure::Settings)
            reply.bytes = withCrc(bytesOf(settings_));
        else
            reply.bytes = withCrc(bytesOf(ident_));
        // Set for replies that end in their Crc8; write acknowledgements are marked by isAck
        // instead.
        reply.checked = true;
        break;
    case device::kLuvaOpWrite: {
        if (!known) {
            reply.none = true;
            break;
        }
        const int size = device::Info(structure).size;
        const QByteArray data = frameBytes.left(size);
        // The size test must come first: it guarantees that frameBytes[size], the check byte after
        // the data, exists.
        const bool intact = frameBytes.size() == size + device::kLuvaFrameExtra &&
                            device::Crc8(data) == static_cast<std::uint8_t>(frameBytes[size]) &&
                            frameBytes.endsWith("\r\n");
        if (intact) {
            if (structure == LuvaStructure::Normir)
                normir_ = recordOf<TLuvaNormir>(data);
            else if (structure == LuvaStructure::Settings)
                settings_ = recordOf<TLuvaSettings>(data);
            else {
                // The firmware fields are the device's own; what the program sends there is ignored.
                TLuvaIdent written = recordOf<TLuvaIdent>(data);
                // Must precede the assignment to ident_, which would overwrite the values being
                // kept.
                std::memcpy(written.FirmwareModel, ident_.FirmwareModel, sizeof written.FirmwareModel);
                std::memcpy(written.FirmwareVersion, ident_.FirmwareVersion, sizeof written.FirmwareVersion);
                ident_ = written;
            }
            ++writesStored_;
        }
        // A damaged frame leaves the record and the write count as they were, and its AA 00 00 is
        // not affected by setWriteReply().
        reply.bytes = intact ? writeReply_ : QByteArray::fromHex("AA0000");
        reply.isAck = true;
        break;
    }
    case device::kLuvaOpStatus:
        reply.bytes = statusBytes(true);
        reply.checked = true;
        break;
    case device::kLuvaOpService:
        // The device acts on a service command and never answers it.
        reply.none = true;
        if (code == device::kLuvaServiceOff) {
            serviceMode_ = false;
            outputs_ = 0;
        } else if (code == device::kLuvaServiceOn) {
            serviceMode_ = true;
            // Replaces all output bits at once; the program sees them in byte 1 of the next status
            // reply.
            outputs_ = arg5;
            const int sensor = arg3;
            const int mode = static_cast<std::uint8_t>(status_[5]);
            // A mode the records do not hold takes nothing.
            if (sensor < records::kLuvaSensors && mode < records::kLuvaModes) {
                // The code goes straight into the calibration record of the current mode, so a
                // later read returns it. With any other accepted action only the outputs change.
                const std::uint16_t adc = liveAdc(sensor);
                if (arg4 == device::kLuvaActionTakeZero)
                    normir_.Modes[mode].Zero[sensor] = adc;
                else if (arg4 == device::kLuvaActionTakeNominal)
                    normir_.Modes[mode].Nominal[sensor] = adc;
            }
        }
        break;
    default:
        reply.none = true; // unknown operations go unanswered
        break;
    }
    return reply;
}

void LuvaDevice::setNormir(const TLuvaNormir& normir)
{
    std::lock_guard lock(mutex_);
    normir_ = normir;
}

void LuvaDevice::setSettings(const TLuvaSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void LuvaDevice::setIdent(const TLuvaIdent& ident)
{
    std::lock_guard lock(mutex_);
    ident_ = ident;
}

// Short input is padded with zeros and long input cut to 31 bytes. Byte 1 has to be moved into
// outputs_, since replies take it from there. Nothing sets statusHeld_ back to false, so the hold
// lasts for the object's life.
void LuvaDevice::setStatus(const QByteArray& status)
{
    std::lock_guard lock(mutex_);
    status_ = status.left(device::kLuvaStatusSize - 1).leftJustified(device::kLuvaStatusSize - 1, '\0');
    outputs_ = static_cast<std::uint8_t>(status_[1]);
    statusHeld_ = true;
    lastStatus_.clear();
}

// The bytes are sent unchecked, so a reply of odd length or content can be set up.
void LuvaDevice::setWriteReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    writeReply_ = reply;
}

// lastStatus_ is dropped because it still carries the old mode and status() would go on showing
// it. The poll count stays, so the lift continues where it was.
void LuvaDevice::setMode(std::uint8_t mode)
{
    std::lock_guard lock(mutex_);
    status_[5] = static_cast<char>(mode);
    lastStatus_.clear();
}

// liveStatus() leaves bytes 4 and 16 alone, so an error stays in every reply until this or
// setStatus() changes it.
void LuvaDevice::setError(std::uint8_t bits, std::uint8_t code)
{
    std::lock_guard lock(mutex_);
    status_[4] = static_cast<char>(bits);
    status_[16] = static_cast<char>(code);
    lastStatus_.clear();
}

TLuvaNormir LuvaDevice::normir() const
{
    std::lock_guard lock(mutex_);
    return normir_;
}

TLuvaSettings LuvaDevice::settings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

TLuvaIdent LuvaDevice::ident() const
{
    std::lock_guard lock(mutex_);
    return ident_;
}

// The Crc8 is worked out anew because a service command may have changed the outputs since the
// last reply.
QByteArray LuvaDevice::status() const
{
    std::lock_guard lock(mutex_);
    QByteArray s = lastStatus_.isEmpty() || statusHeld_ ? status_ : lastStatus_.left(device::kLuvaStatusSize - 1);
    s[1] = static_cast<char>(outputs_);
    return withCrc(s);
}

// Follows the last service on or off command; the mode itself does not alter how other requests
// are answered.
bool LuvaDevice::serviceMode() const
{
    std::lock_guard lock(mutex_);
    return serviceMode_;
}

std::uint8_t LuvaDevice::outputs() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

// Counts intact writes received from the program; records replaced through the setters are not
// included.
int LuvaDevice::writesStored() const
{
    std::lock_guard lock(mutex_);
    return writesStored_;
}

} // namespace sim
