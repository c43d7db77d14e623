#include "sim/ZrtDevice.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device/Crc8.h"

namespace sim
{

using namespace device;
using namespace records;

namespace
{

constexpr int kPieceGapMs = 20;
constexpr int kDefaultPieceSize = 16;
constexpr int kDefaultLateMs = 1500;
constexpr int kDefaultSurplus = 8;
constexpr int kFrameWaitMs = 2000; // a write's frame must follow its header within this time
constexpr int kMaxFrameLength = kPageFrameLength;
constexpr std::int64_t kSpinNs = 200000;

QByteArray withCrc(QByteArray bytes)
{
    bytes.append(static_cast<char>(Crc8(bytes)));
    return bytes;
}

void putU16(QByteArray& bytes, int offset, std::uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

std::uint16_t getU16(const QByteArray& bytes, int offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

// A plausible crane at rest with a small load: inputs 1, mode 0, sensors near mid-scale.
QByteArray defaultStatus()
{
    QByteArray s(kStatusSize - 1, '\0');
    s[0] = 0x01;
    s[6] = 0;
    const std::uint16_t adc[4] = {15210, 16384, 17020, 16050};
    for (int i = 0; i < 4; ++i)
        putU16(s, 7 + 2 * i, adc[i]);
    putU16(s, 15, 2500); // indicator 1, 25.00
    putU16(s, 17, 1200); // indicator 2, 12.00
    putU16(s, 20, 1000); // capacity 10.00
    putU16(s, 22, 250);  // load 2.50
    putU16(s, 24, 1250); // total reach 12.50
    putU16(s, 26, 450);  // boom angle 45.0
    putU16(s, 28, 12);   // crane angle 1.2
    putU16(s, 30, 300);  // arm angle 30.0
    putU16(s, 32, 900);  // main boom reach 9.00
    putU16(s, 34, 350);  // arm reach 3.50
    return s;
}

} // namespace

// One reply of the device: its bytes and what a fault may change in them.
struct ZrtDevice::Reply {
    QByteArray bytes;
    bool checked = false; // ends in its Crc8
    bool isFrame = false; // a block or page frame
    bool isAck = false;   // an acknowledgement
};

struct ZrtDevice::State {
    TRecorderImage image;
    QByteArray model = "ZRT4-750";
    QByteArray version = QByteArray::fromHex("01020A00");
    QByteArray probe = QByteArray::fromHex("AABB00");
    QByteArray ack = QByteArray::fromHex("AABB00");
    QByteArray nak = QByteArray::fromHex("AA0000");
    QByteArray status = defaultStatus();
    bool statusHeld = false;
    int latencyMs = 0;
    struct Rule {
        FaultRule rule;
        int seen = 0;
        int applied = 0;
    };
    QList<Rule> faults;
    QList<Chunk> received;
    QList<Request> requests;
    int connections = 0;
    QByteArray lastName;
    QByteArray wifiKey;
    QByteArray lastClock;
    qint64 clockOffsetSecs = 0;
    quint32 preview = 0;
    quint8 outputs = 0;
    int polls = 0;
    qsizetype loggedBytes = 0; // bytes held by received

    Reply answerRead(const TRequestHeader& h);
    Reply answerWrite(const TRequestHeader& h, const QByteArray& frame, const FaultRule& fault);
    Reply answerService(const TRequestHeader& h);
    bool storeFrame(const TRequestHeader& h, const QByteArray& body);
    bool storeClock(const QByteArray& body);

    // The time (the device's clock) and the name of the last change of one kind, in block 8.
    void noteOperation(std::size_t recordOffset)
    {
        const QByteArray c = clock();
        TOperationRecord record{};
        record.Time = TRPTime{static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]),
                              static_cast<std::uint8_t>(c[3]), static_cast<std::uint8_t>(c[4]),
                              static_cast<std::uint8_t>(c[5])};
        std::memcpy(record.Name, lastName.constData(), std::min<qsizetype>(sizeof record.Name, lastName.size()));
        image.put(TRecorderImage::blockOffset(kLongTermBlockNo) + recordOffset, record);
    }

    // The logs keep the newest entries only, so a peer that sends without end cannot exhaust memory.
    void logReceived(Chunk chunk)
    {
        loggedBytes += chunk.bytes.size();
        received.append(std::move(chunk));
        while (loggedBytes > kMaxLoggedBytes && received.size() > 1) {
            loggedBytes -= received.front().bytes.size();
            received.removeFirst();
        }
    }
    void logRequest(Request request)
    {
        requests.append(std::move(request));
        if (requests.size() > kMaxLoggedRequests)
            requests.removeFirst();
    }

    // The rule that applies to this request; consumes one of its times.
    FaultRule pick(const TRequestHeader& h)
    {
        for (Rule& r : faults) {
            if ((r.rule.operation >= 0 && r.rule.operation != h.operation) ||
                (r.rule.block >= 0 && r.rule.block != h.block))
                continue;
            if (r.seen++ < r.rule.skip)
                continue;
            if (r.rule.times != FaultRule::kAlways && r.applied >= r.rule.times)
                continue;
            ++r.applied;
            return r.rule;
        }
        return {};
    }

    QByteArray liveStatus()
    {
        QByteArray s = status;
        if (!statusHeld) {
            // The sensors wander a little, as live ones do.
            ++polls;
            for (int i = 0; i < 4; ++i)
                putU16(s, 7 + 2 * i,
                       static_cast<std::uint16_t>(getU16(s, 7 + 2 * i) + (polls * 7 + i * 13) % 41));
        }
        s[1] = static_cast<char>(outputs);
        return withCrc(s);
    }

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
        c[6] = static_cast<char>(d.dayOfWeek() % 7 + 1); // 1 Sunday
        return c;
    }
};

ZrtDevice::ZrtDevice(const TRecorderImage& image, quint16 port) : s_(std::make_unique<State>())
{
    init(image, port);
}

ZrtDevice::ZrtDevice(const QByteArray& image, quint16 port) : s_(std::make_unique<State>())
{
    TRecorderImage img;
    img.fromBytes(image);
    init(img, port);
}

void ZrtDevice::init(const TRecorderImage& image, quint16 port)
{
    s_->image = image;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listenFd_ < 0 || wakeFd_ < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        const std::string why = std::strerror(errno);
        ::close(listenFd_);
        ::close(wakeFd_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why);
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

ZrtDevice::~ZrtDevice()
{
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    closeClient();
    ::close(listenFd_);
    ::close(wakeFd_);
}

std::int64_t ZrtDevice::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ZrtDevice::run()
{
    while (!stop_) {
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        const int count = clientFd_ >= 0 ? 3 : 2;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents || stop_)
            return;
        if (fds[1].revents & POLLIN)
            acceptClient();
        else if (count == 3 && fds[2].revents) {
            if (readClient())
                processInput();
        }
    }
}

void ZrtDevice::acceptClient()
{
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    closeClient(); // one client at a time, as the device's access point serves one
    clientFd_ = fd;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    ++s_->connections;
}

bool ZrtDevice::readClient()
{
    if (clientFd_ < 0)
        return false;
    char buf[4096];
    const ssize_t n = ::recv(clientFd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        closeClient();
        return false;
    }
    if (n < 0)
        return true;
    const std::int64_t at = now();
    const QByteArray bytes(buf, static_cast<qsizetype>(n));
    in_.append(bytes);
    arrivals_.append({in_.size(), at});
    std::lock_guard lock(mutex_);
    s_->logReceived({at, bytes});
    return true;
}

// Waits until in_ holds n bytes; false when the time is up, the client left or the device stops.
bool ZrtDevice::waitForBytes(qsizetype n)
{
    const std::int64_t deadline = now() + std::int64_t{kFrameWaitMs} * 1000000;
    while (in_.size() < n) {
        const std::int64_t left = deadline - now();
        if (left <= 0 || clientFd_ < 0 || stop_)
            return false;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left / 1000000) + 1) < 0 && errno != EINTR)
            return false;
        if (fds[0].revents)
            return false;
        if (fds[1].revents && !readClient())
            return false;
    }
    return true;
}

// Sleeps ms milliseconds while still logging what arrives; false when the device stops.
bool ZrtDevice::pause(int ms)
{
    const std::int64_t deadline = now() + std::int64_t{ms} * 1000000;
    for (;;) {
        const std::int64_t left = deadline - now();
        if (stop_)
            return false;
        if (left <= 0)
            return true;
        // Timed to the nanosecond, and the last fraction of a millisecond polled without sleeping: a
        // wait rounded up to whole milliseconds, or the system's timer slack, would make every reply late.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        const int count = clientFd_ >= 0 ? 2 : 1;
        const std::int64_t sleepNs = left > kSpinNs ? left - kSpinNs : 0;
        const timespec timeout{static_cast<time_t>(sleepNs / 1000000000),
                               static_cast<long>(sleepNs % 1000000000)};
        ::ppoll(fds, count, &timeout, nullptr);
        if (fds[0].revents)
            return false;
        if (count == 2 && fds[1].revents)
            readClient();
    }
}

void ZrtDevice::dropInput(qsizetype n)
{
    in_.remove(0, n);
    for (Arrival& a : arrivals_)
        a.end -= n;
    while (!arrivals_.isEmpty() && arrivals_.front().end <= 0)
        arrivals_.removeFirst();
}

void ZrtDevice::processInput()
{
    while (clientFd_ >= 0 && !stop_) {
        qsizetype junk = 0;
        while (junk < in_.size() && static_cast<std::uint8_t>(in_[junk]) != kRequestStart)
            ++junk;
        dropInput(junk);
        if (in_.size() < kRequestSize)
            return;
        const QByteArray header = in_.left(kRequestSize);
        if (Crc8(header.left(kHeaderSize - 1)) != static_cast<std::uint8_t>(header[kHeaderSize - 1]) ||
            header[8] != '\r' || header[9] != '\n') {
            dropInput(1); // not a request: look for the next start byte
            continue;
        }
        const TRequestHeader h = ParseRequest(header);
        qsizetype frameSize = 0;
        if (h.operation == kOpWrite) {
            if (h.length == 0 || h.length > kMaxFrameLength) {
                dropInput(kRequestSize);
                continue;
            }
            frameSize = h.length + 2; // the frame as its length field counts it, then CR LF
            if (!waitForBytes(kRequestSize + frameSize)) {
                dropInput(std::min(in_.size(), kRequestSize + frameSize));
                continue;
            }
        }
        const std::int64_t at = arrivals_.front().atNs;
        const QByteArray frame = in_.mid(kRequestSize, frameSize);
        dropInput(kRequestSize + frameSize);
        handle(header, frame, at);
    }
}

ZrtDevice::Reply ZrtDevice::State::answerRead(const TRequestHeader& h)
{
    Reply r;
    if (h.subCommand == kReadBlock) {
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
        r.isFrame = r.checked = !r.bytes.isEmpty();
    } else if (h.subCommand == kReadProbe) {
        r.bytes = probe;
        r.isAck = true;
    } else if (h.subCommand == kReadIdentification) {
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
    const int dataSize = body.size() - kFrameHeadSize - 1;
    if (echoed != h.block)
        return false;
    if (!isPage && number < kParamBlockCount && dataSize >= kBlockDataSize) {
        std::memcpy(image.block(number).data(), body.constData() + kFrameHeadSize, kBlockDataSize);
        if (h.subCommand != kWriteRaw && dataSize >= kNamedDataSize) {
            lastName = body.mid(kFrameHeadSize + kBlockDataSize, kNameFieldSize);
            // The device keeps who changed its normalisations and passport, and when.
            if (h.subCommand == kWriteNormalisation && number == kNormalisationBlockNo)
                noteOperation(offsetof(TLongTermBlock, NormalisationChange));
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
    const QDate d(2000 + static_cast<std::uint8_t>(c[5]), static_cast<std::uint8_t>(c[4]),
                  static_cast<std::uint8_t>(c[3]));
    const QTime t(static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]),
                  static_cast<std::uint8_t>(c[0]));
    if (!d.isValid() || !t.isValid())
        return false;
    clockOffsetSecs = QDateTime::currentDateTime().secsTo(QDateTime(d, t));
    lastClock = c;
    lastName = body.mid(kClockSize, kNameFieldSize);
    noteOperation(offsetof(TLongTermBlock, ClockSet));
    return true;
}

ZrtDevice::Reply ZrtDevice::State::answerWrite(const TRequestHeader& h, const QByteArray& frame,
                                               const FaultRule& fault)
{
    const QByteArray body = frame.left(frame.size() - 2); // without CR LF
    const bool intact =
        body.size() >= 2 && Crc8(body.left(body.size() - 1)) == static_cast<std::uint8_t>(body.back());
    bool stored = false;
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
    r.bytes = stored ? ack : nak;
    r.isAck = true;
    return r;
}

// Restart, or the service command: select a sensor, switch the outputs, take zero or nominal.
ZrtDevice::Reply ZrtDevice::State::answerService(const TRequestHeader& h)
{
    const std::uint8_t arg5 = static_cast<std::uint8_t>(h.length & 0xFF);
    const std::uint8_t arg6 = static_cast<std::uint8_t>(h.length >> 8);
    if (h.block == kRestartArg) {
        outputs = 0;
    } else if (h.block == kServiceArg && h.subCommand <= 3) {
        const int sensor = h.subCommand;
        outputs = arg6;
        const int mode = std::min<int>(static_cast<std::uint8_t>(status[6]), 3);
        const std::uint16_t adc = getU16(status, 7 + 2 * sensor);
        if (arg5 == kServiceTakeZero)
            image.put<std::uint16_t>(16 * mode + 2 * sensor, adc);
        else if (arg5 == kServiceTakeNominal)
            image.put<std::uint16_t>(16 * mode + 8 + 2 * sensor, adc);
    }
    Reply r;
    r.bytes = ack;
    r.isAck = true;
    return r;
}

void ZrtDevice::handle(const QByteArray& header, const QByteArray& frame, std::int64_t atNs)
{
    const TRequestHeader h = ParseRequest(header);
    Reply reply;
    FaultRule fault;
    int latency = 0;
    {
        std::lock_guard lock(mutex_);
        State& s = *s_;
        fault = s.pick(h);
        latency = s.latencyMs;
        s.logRequest({atNs, header, frame, fault.kind});
        switch (h.operation) {
        case kOpRead:
            reply = s.answerRead(h);
            break;
        case kOpWrite:
            reply = s.answerWrite(h, frame, fault);
            break;
        case kOpStatus:
            reply.bytes = s.liveStatus();
            reply.checked = true;
            break;
        case kOpService:
            reply = s.answerService(h);
            break;
        case kOpReachPreview:
            s.preview = h.block | (static_cast<quint32>(h.length) << 16);
            break; // no reply
        case kOpKeepAlive:
            reply.bytes = s.ack;
            reply.isAck = true;
            break;
        default:
            break; // unknown operations go unanswered
        }
    }
    if (latency > 0 && !pause(latency))
        return;
    deliver(reply.bytes, fault, reply.checked, reply.isFrame, reply.isAck);
}

void ZrtDevice::deliver(QByteArray reply, const FaultRule& fault, bool checked, bool isFrame, bool isAck)
{
    const int param = fault.param;
    switch (fault.kind) {
    case Fault::None:
        break;
    case Fault::BadCrc:
        if (checked)
            reply.back() = static_cast<char>(reply.back() ^ 0xFF);
        break;
    case Fault::WrongEcho:
        if (isFrame) {
            QByteArray body = reply.left(reply.size() - 1);
            putU16(body, 0, static_cast<std::uint16_t>(getU16(body, 0) + 1));
            reply = withCrc(body);
        }
        break;
    case Fault::Silence:
        return;
    case Fault::ShortReply:
        reply = reply.left(param > 0 ? param : reply.size() / 2);
        break;
    case Fault::Pieces: {
        const int size = param > 0 ? param : kDefaultPieceSize;
        for (qsizetype at = 0; at < reply.size(); at += size) {
            if (at > 0 && !pause(kPieceGapMs))
                return;
            sendAll(reply.mid(at, size));
        }
        return;
    }
    case Fault::LateReply:
        if (!pause(param > 0 ? param : kDefaultLateMs))
            return;
        break;
    case Fault::SurplusBytes:
        reply.append(QByteArray(param > 0 ? param : kDefaultSurplus, '\xEE'));
        break;
    case Fault::BadAck:
        if (isAck)
            reply = fault.bytes.isEmpty() ? QByteArray::fromHex("AA0000") : fault.bytes;
        break;
    case Fault::DropConnection:
        closeClient();
        return;
    case Fault::DropMidFrame:
        sendAll(reply.left(param > 0 ? param : reply.size() / 2));
        closeClient();
        return;
    }
    sendAll(reply);
}

void ZrtDevice::sendAll(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (clientFd_ >= 0 && at < bytes.size()) {
        const ssize_t n = ::send(clientFd_, bytes.constData() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            closeClient();
            return;
        }
        at += n;
    }
}

void ZrtDevice::closeClient()
{
    if (clientFd_ >= 0)
        ::close(clientFd_);
    clientFd_ = -1;
    in_.clear();
    arrivals_.clear();
}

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
    s_->status = status.left(kStatusSize - 1).leftJustified(kStatusSize - 1, '\0');
    s_->outputs = static_cast<quint8>(s_->status[1]);
    s_->statusHeld = true;
}

void ZrtDevice::setLatencyMs(int ms)
{
    std::lock_guard lock(mutex_);
    s_->latencyMs = ms;
}

void ZrtDevice::setImage(const TRecorderImage& image)
{
    std::lock_guard lock(mutex_);
    s_->image = image;
}

void ZrtDevice::addFault(const FaultRule& rule)
{
    std::lock_guard lock(mutex_);
    s_->faults.append({rule, 0, 0});
}

void ZrtDevice::clearFaults()
{
    std::lock_guard lock(mutex_);
    s_->faults.clear();
}

QList<ZrtDevice::Chunk> ZrtDevice::received() const
{
    std::lock_guard lock(mutex_);
    return s_->received;
}

QByteArray ZrtDevice::receivedBytes() const
{
    std::lock_guard lock(mutex_);
    QByteArray all;
    for (const Chunk& c : s_->received)
        all.append(c.bytes);
    return all;
}

QList<ZrtDevice::Request> ZrtDevice::requests() const
{
    std::lock_guard lock(mutex_);
    return s_->requests;
}

void ZrtDevice::clearLog()
{
    std::lock_guard lock(mutex_);
    s_->received.clear();
    s_->loggedBytes = 0;
    s_->requests.clear();
}

int ZrtDevice::connectionCount() const
{
    std::lock_guard lock(mutex_);
    return s_->connections;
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

QByteArray ZrtDevice::page(int p) const
{
    std::lock_guard lock(mutex_);
    return QByteArray(reinterpret_cast<const char*>(s_->image.page(p).data()), kPageDataSize);
}

QByteArray ZrtDevice::status() const
{
    std::lock_guard lock(mutex_);
    QByteArray s = s_->status;
    s[1] = static_cast<char>(s_->outputs);
    return withCrc(s);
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

quint8 ZrtDevice::outputs() const
{
    std::lock_guard lock(mutex_);
    return s_->outputs;
}

} // namespace sim
