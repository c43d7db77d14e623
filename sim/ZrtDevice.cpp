/*
 * Plays the device's side of a request and reply protocol over an in-memory recorder image.
 * frame() checks a request header against the command table and sizes the data that follows;
 * answer() parses the same header again and hands it to State, which reads or changes the image
 * and builds the reply. The status is put together afresh each time from a held or computed crane
 * status, the outputs, the nominals in block 0 and a reported error. State's own methods take no
 * lock, while the setters and accessors hold mutex_ around their use of it.
 */
#include "sim/ZrtDevice.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "device/Crc8.h"
#include "sim/CraneMotion.h"

namespace sim
{

using namespace device;
using namespace records;

namespace
{

// The check byte covers all the bytes before it. The array is taken by value, so the caller's own
// keeps its length.
QByteArray withCrc(QByteArray bytes)
{
    bytes.append(static_cast<char>(Crc8(bytes)));
    return bytes;
}

// Low byte first: 34 12 in hexadecimal gives 0x1234. The casts to an unsigned byte matter where
// char is signed, as a low byte of 0x80 would otherwise set the whole high byte too. The caller
// sees to it that offset + 1 lies inside the array.
std::uint16_t getU16(const QByteArray& bytes, int offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

// Blocks and pages share one 16-bit field, told apart by kPageFlag, so a page number never passes
// as a block.
bool isParamBlock(std::uint16_t block)
{
    return (block & kPageFlag) == 0 && block < kParamBlockCount;
}

// Page numbers start at kFirstPageBlock, not at 0; the page's index in the image is the number
// less that start.
bool isPageBlock(std::uint16_t block)
{
    const int number = block & kBlockMask;
    return (block & kPageFlag) != 0 && number >= kFirstPageBlock && number < kFirstPageBlock + kOperativePageCount;
}

// What the device's command table does not allow in a request with a right check byte; empty when
// the request is one of the table's. The device answers such a request with nothing.
QString contractBreach(const TRequestHeader& h)
{
    // Two plain numbers given to arg() would be taken as one value and its field width, so both
    // are made strings first.
    const auto number = [](std::uint16_t v) { return QString::number(v); };
    switch (h.operation) {
    case kOpRead:
        switch (h.subCommand) {
        case kReadBlock:
            if (isParamBlock(h.block)) {
                // The long-term block is also taken with its own length.
                const bool fits = h.length == kBlockFrameLength ||
                                  (h.block == kLongTermBlock && h.length == kLongTermReadLength);
                return fits ? QString()
                            : QStringLiteral("block %1 is read with length %2").arg(number(h.block), number(h.length));
            }
            if (isPageBlock(h.block))
                return h.length == kPageFrameLength
                           ? QString()
                           : QStringLiteral("a page is read with length %1, not %2")
                                 .arg(number(h.length), number(kPageFrameLength));
            return QStringLiteral("no block or page %1").arg(number(h.block));
        case kReadProbe:
        case kReadIdentification:
            return h.block == 0 && h.length == 0 ? QString()
                                                 : QStringLiteral("reserved block or length field not zero");
        case kReadClock:
            return h.block == 0 && h.length == kClockReadArg
                       ? QString()
                       : QStringLiteral("a clock read has block 0 and argument %1").arg(number(kClockReadArg));
        default:
            return QStringLiteral("no read command %1").arg(h.subCommand);
        }
    case kOpWrite:
        switch (h.subCommand) {
        // Only the raw write reaches pages as well as blocks, each with its own fixed frame
        // length.
        case kWriteRaw:
            if (isParamBlock(h.block))
                return h.length == kBlockFrameLength
                           ? QString()
                           : QStringLiteral("a block is written with length %1, not %2")
                                 .arg(number(h.length), number(kBlockFrameLength));
            if (isPageBlock(h.block))
                return h.length == kPageFrameLength
                           ? QString()
                           : QStringLiteral("a page is written with length %1, not %2")
                                 .arg(number(h.length), number(kPageFrameLength));
            return QStringLiteral("no block or page %1").arg(number(h.block));
        // Named writes go to parameter blocks only, so a block field with the page flag set is
        // refused here whatever its length.
        case kWriteNormalisation:
        case kWriteRecord:
        case kWriteIdentification:
            if (!isParamBlock(h.block))
                return QStringLiteral("no block %1").arg(number(h.block));
            return h.length == kNamedFrameLength ? QString()
                                                 : QStringLiteral("a named write has length %1, not %2")
                                                       .arg(number(h.length), number(kNamedFrameLength));
        case kWriteClock:
            return h.block == 0 && h.length == kClockWriteLength
                       ? QString()
                       : QStringLiteral("a clock write has block 0 and length %1").arg(number(kClockWriteLength));
        case kWriteWifiKey:
            return h.block == 0 && h.length == kWifiKeyWriteLength
                       ? QString()
                       : QStringLiteral("a key write has block 0 and length %1").arg(number(kWifiKeyWriteLength));
        default:
            return QStringLiteral("no write command %1").arg(h.subCommand);
        }
    case kOpStatus:
        // The length field carries an argument here, not a count of bytes.
        return h.block == 0 && h.subCommand == 0 && (h.length == kStatusPollArg || h.length == kStatusPlainArg)
                   ? QString()
                   : QStringLiteral("a status request has block 0, command 0 and argument %1 or %2")
                         .arg(number(kStatusPollArg), number(kStatusPlainArg));
    case kOpService:
        if (h.block == kRestartArg)
            return h.subCommand == 0 && h.length == 0 ? QString()
                                                      : QStringLiteral("a restart has command and length 0");
        // The length field holds two arguments: the low byte is the action checked here, and the
        // high byte is the outputs, which may have any value.
        if (h.block == kServiceArg)
            return h.subCommand <= 3 && (h.length & 0xFF) <= kServiceTakeNominal
                       ? QString()
                       : QStringLiteral("a service command names sensor 0 to 3 and action 0 to 2");
        return QStringLiteral("no service argument %1").arg(number(h.block));
    // Block and length carry the two previewed nominals, so any value is allowed in them.
    case kOpReachPreview:
        return h.subCommand == 0 ? QString() : QStringLiteral("a reach preview has command 0");
    case kOpKeepAlive:
        return h.block == 0 && h.subCommand == 0 && h.length == 0
                   ? QString()
                   : QStringLiteral("reserved fields of a keep-alive not zero");
    default:
        return QStringLiteral("no operation %1").arg(h.operation);
    }
}

} // namespace

// What the device remembers from one request to the next. ZrtDevice's setters and accessors reach
// it from other threads, under mutex_.
struct ZrtDevice::State {
    TRecorderImage image;
    QByteArray model = "ZRT4-750";
    QByteArray version = QByteArray::fromHex("01020A00");
    QByteArray probe = QByteArray::fromHex("AABB00");
    QByteArray ack = QByteArray::fromHex("AABB00");
    QByteArray nak = QByteArray::fromHex("AA0000");
    QByteArray status;       // bytes 0 to 62 while held
    bool statusHeld = false; // otherwise the status follows a crane at work
    // The crane's time is counted on the steady clock, so a change of the system's time cannot
    // make its movement jump.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool serviceOutputs = false; // the outputs byte is the service mode's
    // Set before noteOperation() is called, which copies it into the change record.
    QByteArray lastName;
    QByteArray wifiKey;
    QByteArray lastClock;
    // How far the device's clock is ahead of the system's, negative when behind. A clock write
    // changes only this number, so the clock runs on by itself.
    qint64 clockOffsetSecs = 0;
    // The arm nominal in the high 16 bits, the boom nominal in the low 16.
    quint32 preview = 0;
    bool previewShown = false;    // the last preview stands until a restart or a normalisation write
    QByteArray referenceNorm;     // block 0 as the device started: the reaches of the status fit it
    // Shown in status byte 1 only while the status is held or the service mode is on; otherwise
    // the crane's own byte stands.
    quint8 outputs = 0;
    int deviceError = -1; // the code of a reported device error; negative: none

    Reply answerRead(const TRequestHeader& h);
    Reply answerWrite(const TRequestHeader& h, const QByteArray& frame, const FaultRule& fault);
    Reply answerService(const TRequestHeader& h);
    bool storeFrame(const TRequestHeader& h, const QByteArray& body);
    bool storeClock(const QByteArray& body);

    // The time (the device's clock) and the name of the last change of one kind, in block 8.
    void noteOperation(std::size_t recordOffset)
    {
        // Minute, hour, day, month and year are kept, from clock bytes 1 to 5; the seconds and the
        // weekday are left out.
        const QByteArray c = clock();
        TOperationRecord record{};
        record.Time = TRPTime{static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]),
                              static_cast<std::uint8_t>(c[3]), static_cast<std::uint8_t>(c[4]),
                              static_cast<std::uint8_t>(c[5])};
        // The record starts as zeros and the copy is bounded by both sizes, so a short name is
        // followed by zeros and a long one is cut.
        std::memcpy(record.Name, lastName.constData(), std::min<qsizetype>(sizeof record.Name, lastName.size()));
        // recordOffset counts from the start of the long-term block, as offsetof gives it, so the
        // block's place in the image is added.
        image.put(TRecorderImage::blockOffset(kLongTermBlockNo) + recordOffset, record);
    }

    // Bytes 0 to 62 of the live status now.
    QByteArray currentStatus() const
    {
        // s is a fresh copy at each call, so the changes below start from the unchanged status and
        // do not add up from poll to poll.
        QByteArray s = statusHeld ? status
                                  : CraneStatusAt(std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                                                 started)
                                                      .count());
        // While a status is held, outputs was first taken from its byte 1, so this changes the
        // byte only after a service command or a restart.
        if (statusHeld || serviceOutputs)
            s[1] = static_cast<char>(outputs);
        followReachNominals(s);
        if (deviceError >= 0) {
            // The error bit is added with OR, so the other bits of byte 4 stay as they are.
            s[4] = static_cast<char>(static_cast<std::uint8_t>(s[4]) | 0x01);
            s[19] = static_cast<char>(deviceError);
        }
        return s;
    }

    // The device measures the main boom reach with sensor 4 and the arm reach with sensor 3: each step
    // of a nominal away from the one the status was made for moves that reach by 0.01 m (a lower boom
    // nominal, a longer boom; a higher arm nominal, a longer arm), and the total reach with it.
    void followReachNominals(QByteArray& s) const
    {
        const int mode = static_cast<std::uint8_t>(s[6]);
        // Only modes 0 to 3 have a row of nominals in block 0; in another mode the reaches stay as
        // the status has them.
        if (mode > 3 || referenceNorm.size() < kBlockDataSize)
            return;
        // A mode's row is 16 bytes: four zeros in bytes 0 to 7 and four nominals in bytes 8 to 15,
        // two bytes a sensor. Sensor 4's nominal is therefore at 14 and sensor 3's at 12; in mode
        // 2 they are at 46 and 44.
        const int boomAt = 16 * mode + 14;
        const int armAt = 16 * mode + 12;
        const QByteArray stored(reinterpret_cast<const char*>(image.block(kNormalisationBlockNo).data()),
                                kBlockDataSize);
        // While a preview is shown it stands in for the stored nominals without changing the
        // image: 0x03E803F2 means an arm nominal of 1000 and a boom nominal of 1010.
        const int boom = previewShown ? static_cast<int>(preview & 0xFFFF) : getU16(stored, boomAt);
        const int arm = previewShown ? static_cast<int>(preview >> 16) : getU16(stored, armAt);
        // The two differences are taken in opposite directions because the reaches answer their
        // nominals in opposite ways. With both references at 1000 and both nominals now 990, the
        // boom gets +10 steps and the arm -10, so the total does not move.
        const int boomSteps = getU16(referenceNorm, boomAt) - boom;
        const int armSteps = arm - getU16(referenceNorm, armAt);
        // The field is copied out and back because its address need not be aligned for a 16-bit
        // value. The clamp stops at the type's limits: 32760 plus 20 steps gives 32767, not a
        // negative reach.
        const auto shift = [&s](int offset, int steps) {
            std::int16_t value = 0;
            std::memcpy(&value, s.constData() + offset, sizeof value);
            const auto moved = static_cast<std::int16_t>(std::clamp(value + steps, -32768, 32767));
            std::memcpy(s.data() + offset, &moved, sizeof moved);
        };
        // Bytes 32 and 34 are the boom and arm reaches; byte 24 starts the total, which moves by
        // the sum of both.
        shift(32, boomSteps);
        shift(34, armSteps);
        shift(24, boomSteps + armSteps);
    }

    // To be called whenever the whole image is replaced. It copies block 0, so that later changes
    // to the nominals can be measured against it; a normalisation write must not call it, or the
    // reaches would never follow the written values.
    void takeReference()
    {
        referenceNorm = QByteArray(reinterpret_cast<const char*>(image.block(kNormalisationBlockNo).data()),
                                   kBlockDataSize);
        previewShown = false;
    }

    // The check byte is added last, over the outputs, reaches and error already put in.
    QByteArray liveStatus() const { return withCrc(currentStatus()); }

    // The system's time plus the offset, as plain binary numbers. The year keeps its last two
    // digits, so 2031 is sent as 31, and storeClock() adds the 2000 back.
    QByteArray clock() const
    {
        const QDateTime t = QDateTime::currentDateTime().addSecs(clockOffsetSecs);
        const QDate d = t.date();
        QByteArray c(kClockSize, '\0');
        c[0] = static_cast<char>(t.time().second());
        c[1] = static_cast<char>(t.time().minute());
        c[2] = static_cast<char>(t.time().hour());
        c[3] = static_cast<char>(d.day());
        c[4] = static_cast<char>(d.month());
        c[5] = static_cast<char>(d.year() % 100);
        // Qt counts Monday as 1 and Sunday as 7: Sunday becomes 7 % 7 + 1 = 1, Monday 2 and
        // Saturday 7.
        c[6] = static_cast<char>(d.dayOfWeek() % 7 + 1); // 1 Sunday
        return c;
    }
};













ZrtDevice::ZrtDevice(const TRecorderImage& image, quint16 port)
    : DeviceServer(port), s_(std::make_unique<State>())
{
    // The image and its reference are in place before start(), since the server's thread may ask
    // for an answer as soon as it runs.
    s_->image = image;
    s_->takeReference();
    start();
}

ZrtDevice::ZrtDevice(const QByteArray& image, quint16 port) : DeviceServer(port), s_(std::make_unique<State>())
{
    s_->image.fromBytes(image);
    s_->takeReference();
    start();
}

ZrtDevice::~ZrtDevice()
{
    // The server's thread uses this class's overrides and s_, so it has to end here; by the time
    // the base destructor runs, both are gone.
    stop();
}

int ZrtDevice::requestBytes() const
{
    return kRequestSize;
}

std::uint8_t ZrtDevice::startByte() const
{
    return kRequestStart;
}

// Sorts a request header three ways: a wrong check byte or line end gives the default Framing, a
// well-formed request outside the command table is Refused with a reason, and the rest are
// requests. It changes nothing in State. At least 10 bytes must be there, as bytes 8 and 9 are
// read.
DeviceServer::Framing ZrtDevice::frame(const QByteArray& head)
{
    Framing f;
    if (Crc8(head.left(kHeaderSize - 1)) != static_cast<std::uint8_t>(head[kHeaderSize - 1]) ||
        head[8] != '\r' || head[9] != '\n')
        return f;
    const TRequestHeader h = ParseRequest(head);
    // The table is consulted before the length is used, so a write's frame size can only come from
    // a length the table allows.
    f.why = contractBreach(h);
    if (!f.why.isEmpty()) {
        f.kind = Framing::Kind::Refused;
        return f;
    }
    // Only a write is followed by a frame; the length field of the other operations does not
    // announce more bytes to receive.
    if (h.operation == kOpWrite)
        f.frameSize = h.length + 2; // the frame as its length field counts it, then CR LF
    f.kind = Framing::Kind::Request;
    f.requestSize = kRequestSize;
    f.operation = h.operation;
    f.block = h.block;
    return f;
}

DeviceServer::Reply ZrtDevice::answer(const QByteArray& request, const QByteArray& frameBytes,
                                      const FaultRule& fault)
{
    // Counts on frame() having accepted the header, so fields are not checked against the table
    // again. Only a write uses the frame and the fault.
    const TRequestHeader h = ParseRequest(request);
    State& s = *s_;
    Reply reply;
    switch (h.operation) {
    case kOpRead:
        reply = s.answerRead(h);
        break;
    case kOpWrite:
        reply = s.answerWrite(h, frameBytes, fault);
        break;
    case kOpStatus:
        reply.bytes = s.liveStatus();
        // Set for replies closed with a check byte and for data frames; the short acknowledgements
        // leave it off.
        reply.checked = true;
        break;
    case kOpService:
        // Only the flag is cleared, so reachPreview() still returns the last preview after a
        // restart.
        if (h.block == kRestartArg)
            s.previewShown = false; // a preview is forgotten; what was written stays
        reply = s.answerService(h);
        break;
    case kOpReachPreview:
        // The cast comes before the shift, as a 16-bit value would become a signed int and its top
        // bit would be shifted into the sign. Block 5 with length 7 gives 0x00070005.
        s.preview = h.block | (static_cast<quint32>(h.length) << 16);
        s.previewShown = true;
        reply.none = true;
        break;
    case kOpKeepAlive:
        reply.bytes = s.ack;
        reply.isAck = true;
        break;
    default:
        reply.none = true; // unknown operations go unanswered
        break;
    }
    return reply;
}

// Each entry is copied into the derived type, which adds fields() for reading the stored header.
QList<ZrtDevice::Request> ZrtDevice::requests() const
{
    QList<Request> out;
    for (const DeviceServer::Request& r : DeviceServer::requests())
        out.append(Request{r});
    return out;
}

DeviceServer::Reply ZrtDevice::State::answerRead(const TRequestHeader& h)
{
    Reply r;
    if (h.subCommand == kReadBlock) {
        // The flag is split from the number here, and the reply's frame carries the number without
        // it.
        const int number = h.block & kBlockMask;
        const bool isPage = h.block & kPageFlag;
        if (!isPage && number < kParamBlockCount)
            r.bytes = BuildDataFrame(
                static_cast<std::uint16_t>(number),
                QByteArrayView(reinterpret_cast<const char*>(image.block(number).data()), kBlockDataSize),
                LineEnd::None);
        else if (isPage && number >= kFirstPageBlock && number < kFirstPageBlock + kOperativePageCount)
            r.bytes = BuildDataFrame(static_cast<std::uint16_t>(number),
                                     QByteArrayView(reinterpret_cast<const char*>(
                                                        image.page(number - kFirstPageBlock).data()),
                                                    kPageDataSize),
                                     LineEnd::None);
        // A number outside both ranges leaves the reply empty, and then neither flag is set.
        r.isFrame = r.checked = !r.bytes.isEmpty();
    } else if (h.subCommand == kReadProbe) {
        r.bytes = probe;
        r.isAck = true;
    } else if (h.subCommand == kReadIdentification) {
        // Padding and cutting hold the model to 8 bytes and the version to 4, so a model text of
        // another length cannot move the version away from byte 8.
        const QByteArray ident = model.leftJustified(8, '\0', true) + version.leftJustified(4, '\0', true);
        r.bytes = withCrc(ident.leftJustified(kIdentificationSize, '\0'));
        r.checked = true;
    } else if (h.subCommand == kReadClock) {
        r.bytes = withCrc(clock());
        r.checked = true;
    }
    return r;
}

// Stores a block or page frame whose echo names the requested block; false when it does not fit.
bool ZrtDevice::State::storeFrame(const TRequestHeader& h, const QByteArray& body)
{
    const std::uint16_t echoed = FrameHead(body).block;
    const int number = h.block & kBlockMask;
    const bool isPage = h.block & kPageFlag;
    // What remains between the frame head and the check byte.
    const int dataSize = body.size() - kFrameHeadSize - 1;
    // The frame repeats the whole block field, page flag included. On a mismatch nothing has been
    // changed yet, and the caller answers with the nak.
    if (echoed != h.block)
        return false;
    // A named frame has the name after the block's data, so more than kBlockDataSize is accepted
    // but only that much is copied. A page has no name and must fit exactly.
    if (!isPage && number < kParamBlockCount && dataSize >= kBlockDataSize) {
        std::memcpy(image.block(number).data(), body.constData() + kFrameHeadSize, kBlockDataSize);
        // A raw write changes the data only: the last name and the change records in the long-term
        // block stay.
        if (h.subCommand != kWriteRaw && dataSize >= kNamedDataSize) {
            lastName = body.mid(kFrameHeadSize + kBlockDataSize, kNameFieldSize);
            // The device keeps who changed its normalisations and passport, and when.
            if (h.subCommand == kWriteNormalisation && number == kNormalisationBlockNo) {
                noteOperation(offsetof(TLongTermBlock, NormalisationChange));
                previewShown = false; // the written nominals are the device's now
            }
            else if (h.subCommand == kWriteIdentification && number == kIdentBlockNo + 1)
                noteOperation(offsetof(TLongTermBlock, PassportChange));
        }
        return true;
    }
    if (isPage && number >= kFirstPageBlock && number < kFirstPageBlock + kOperativePageCount &&
        dataSize == kPageDataSize) {
        std::memcpy(image.page(number - kFirstPageBlock).data(), body.constData() + kFrameHeadSize,
                    kPageDataSize);
        return true;
    }
    return false;
}

bool ZrtDevice::State::storeClock(const QByteArray& body)
{
    const QByteArray c = body.left(kClockSize);
    // Date and time are checked before anything is stored, so an impossible one, such as day 31 of
    // month 2, leaves the clock and the last name alone. The weekday byte is not looked at.
    const QDate d(2000 + static_cast<std::uint8_t>(c[5]), static_cast<std::uint8_t>(c[4]),
                  static_cast<std::uint8_t>(c[3]));
    const QTime t(static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]),
                  static_cast<std::uint8_t>(c[0]));
    if (!d.isValid() || !t.isValid())
        return false;
    // Writing 12:00:30 when the system says 12:00:00 gives an offset of 30. Offset and name are
    // both set before noteOperation(), which reads them, so the record shows the new time.
    clockOffsetSecs = QDateTime::currentDateTime().secsTo(QDateTime(d, t));
    lastClock = c;
    lastName = body.mid(kClockSize, kNameFieldSize);
    noteOperation(offsetof(TLongTermBlock, ClockSet));
    return true;
}

DeviceServer::Reply ZrtDevice::State::answerWrite(const TRequestHeader& h, const QByteArray& frame,
                                               const FaultRule& fault)
{
    const QByteArray body = frame.left(frame.size() - 2); // without CR LF
    // The check byte is the last one before CR LF and covers the rest of the body. The size is
    // tested first because back() needs a byte to return.
    const bool intact =
        body.size() >= 2 && Crc8(body.left(body.size() - 1)) == static_cast<std::uint8_t>(body.back());
    bool stored = false;
    // With the BadAck fault an intact frame is not stored either, so the nak that follows agrees
    // with the image.
    if (intact && fault.kind != Fault::BadAck) {
        if (h.subCommand == kWriteRaw || h.subCommand == kWriteNormalisation ||
            h.subCommand == kWriteRecord || h.subCommand == kWriteIdentification) {
            stored = storeFrame(h, body);
        } else if (h.subCommand == kWriteClock && body.size() == kClockWriteLength) {
            stored = storeClock(body);
        } else if (h.subCommand == kWriteWifiKey && body.size() == kWifiKeyWriteLength) {
            wifiKey = body.left(kWifiKeySize);
            stored = true;
        }
    }
    Reply r;
    // One nak stands for every reason not to store: a broken check byte, a block that does not
    // match or fit, or an impossible clock.
    r.bytes = stored ? ack : nak;
    r.isAck = true;
    return r;
}

// Restart, or the service command: select a sensor, switch the outputs, take zero or nominal.
DeviceServer::Reply ZrtDevice::State::answerService(const TRequestHeader& h)
{
    // A length of 0x0301 means action 1 with outputs 3.
    const std::uint8_t arg5 = static_cast<std::uint8_t>(h.length & 0xFF);
    const std::uint8_t arg6 = static_cast<std::uint8_t>(h.length >> 8);
    if (h.block == kRestartArg) {
        // Ends the service mode: byte 1 follows the crane again, or reads 0 while a status is
        // held.
        outputs = 0;
        serviceOutputs = false;
    } else if (h.block == kServiceArg && h.subCommand <= 3) {
        const int sensor = h.subCommand;
        outputs = arg6;
        serviceOutputs = true;
        // Zero and nominal are taken from the reading a poll would show at this moment.
        const QByteArray now = currentStatus();
        const int mode = static_cast<std::uint8_t>(now[6]);
        // The readings start at byte 7, two bytes each, so sensor index 2 is read at byte 11.
        const std::uint16_t adc = getU16(now, 7 + 2 * sensor);
        // Mode 1 and sensor index 2 put a zero at image offset 20 and a nominal at 28. Any other
        // action only sets the outputs. A nominal taken for index 2 or 3 also moves the reaches in
        // the status, unless a preview is shown.
        if (mode > 3) {
            // no normalisation row for such a mode: nothing is taken
        } else if (arg5 == kServiceTakeZero)
            image.put<std::uint16_t>(16 * mode + 2 * sensor, adc);
        else if (arg5 == kServiceTakeNominal)
            image.put<std::uint16_t>(16 * mode + 8 + 2 * sensor, adc);
    }
    Reply r;
    r.bytes = ack;
    r.isAck = true;
    return r;
}





// The setters may run while the server's thread is answering, so each holds mutex_. The text is
// kept as given and fitted to its 8 bytes when it is read.
void ZrtDevice::setModelText(const QByteArray& text)
{
    std::lock_guard lock(mutex_);
    s_->model = text;
}

void ZrtDevice::setVersionBytes(const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    s_->version = bytes;
}

void ZrtDevice::setProbeReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    s_->probe = reply;
}

void ZrtDevice::setAckReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    s_->ack = reply;
}

void ZrtDevice::setNakReply(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    s_->nak = reply;
}

void ZrtDevice::setStatus(const QByteArray& status)
{
    std::lock_guard lock(mutex_);
    // Cut or filled with zeros to 63 bytes, so the fixed offsets used by currentStatus() exist
    // however short the input is.
    s_->status = status.left(kStatusSize - 1).leftJustified(kStatusSize - 1, '\0');
    // currentStatus() writes outputs over byte 1 of a held status, so the two must agree from the
    // start.
    s_->outputs = static_cast<quint8>(s_->status[1]);
    s_->statusHeld = true;
}


// The reference is taken again, so the reaches start unshifted with the new image; clock, names
// and outputs stay.
void ZrtDevice::setImage(const TRecorderImage& image)
{
    std::lock_guard lock(mutex_);
    s_->image = image;
    s_->takeReference();
}

void ZrtDevice::setDeviceError(int code)
{
    std::lock_guard lock(mutex_);
    // The code has to fit one status byte: 300 is kept as 44, and any negative value becomes -1
    // for no error.
    s_->deviceError = code < 0 ? -1 : (code & 0xFF);
}








TRecorderImage ZrtDevice::image() const
{
    std::lock_guard lock(mutex_);
    return s_->image;
}

QByteArray ZrtDevice::block(int k) const
{
    std::lock_guard lock(mutex_);
    return QByteArray(reinterpret_cast<const char*>(s_->image.block(k).data()), kBlockDataSize);
}

// p counts from 0, so page 0 is the one a request calls kFirstPageBlock.
QByteArray ZrtDevice::page(int p) const
{
    std::lock_guard lock(mutex_);
    return QByteArray(reinterpret_cast<const char*>(s_->image.page(p).data()), kPageDataSize);
}

QByteArray ZrtDevice::status() const
{
    std::lock_guard lock(mutex_);
    return s_->liveStatus();
}

QByteArray ZrtDevice::lastName() const
{
    std::lock_guard lock(mutex_);
    return s_->lastName;
}

QByteArray ZrtDevice::wifiKey() const
{
    std::lock_guard lock(mutex_);
    return s_->wifiKey;
}

QByteArray ZrtDevice::lastClock() const
{
    std::lock_guard lock(mutex_);
    return s_->lastClock;
}

// Without the check byte that the reply to a clock read adds.
QByteArray ZrtDevice::clockNow() const
{
    std::lock_guard lock(mutex_);
    return s_->clock();
}

quint32 ZrtDevice::reachPreview() const
{
    std::lock_guard lock(mutex_);
    return s_->preview;
}

// A restart sets this to 0, and setStatus() to byte 1 of the status it is given.
quint8 ZrtDevice::outputs() const
{
    std::lock_guard lock(mutex_);
    return s_->outputs;
}

} // namespace sim
