#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <mutex>
#include <utility>
#include <QTcpSocket>

#include "device/Crc8.h"
#include "device/LuvaLink.h"
#include "sim/LuvaDevice.h"
#include "testsupport/TestSupport.h"

using testsupport::hex;
using testsupport::toHex;

namespace
{

class LuvaDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), luva.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
    }

    // What arrives within ms milliseconds.
    QByteArray receive(int ms, qsizetype atLeast = 1 << 20)
    {
        QByteArray got;
        while (got.size() < atLeast && socket.waitForReadyRead(ms))
            got += socket.readAll();
        return got;
    }

    sim::LuvaDevice luva;
    QTcpSocket socket;
};

// Warnings of the simulator's log category, gathered from whichever thread logs them.
class SimWarnings
{
public:
    SimWarnings() { previous_ = qInstallMessageHandler(&SimWarnings::handle); }
    ~SimWarnings() { qInstallMessageHandler(previous_); }
    static QStringList taken()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && context.category && QByteArray(context.category) == "sim.luva") {
            std::lock_guard lock(mutex_);
            lines_ << text;
        }
    }
    static inline std::mutex mutex_;
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

struct ContractCase {
    const char* name;
    const char* head; // bytes 0 to 6 of the request
    int replySize;    // 0: the device answers nothing
};

// Every request the program sends is answered with the size of its operation and structure; one whose
// length field, reserved bytes or arguments differ gets nothing and a log line, and does not upset the
// request after it.
TEST_F(LuvaDeviceTest, RequestsOutsideTheContractGetNoReplyAndALogLine)
{
    const ContractCase cases[] = {
        {"read identification", "0B 01 04 00 00 81 01", 385},
        {"read settings", "0B 01 02 00 00 20 00", 33},
        {"read normalisation", "0B 01 01 00 00 30 00", 49},
        {"status of the monitoring", "0B 03 01 00 00 00 A2", 32},
        {"status of the service mode", "0B 03 01 00 00 00 00", 32},
        {"status of the display board", "0B 03 00 00 00 00 A2", 32},
        {"settings read with the write's length", "0B 01 02 00 00 21 00", 0},
        {"normalisation read with the identification's length", "0B 01 01 00 00 81 01", 0},
        {"identification read one short", "0B 01 04 00 00 80 01", 0},
        {"read with a reserved byte set", "0B 01 02 01 00 20 00", 0},
        {"status of another form", "0B 03 00 00 00 00 00", 0},
        {"status with a reserved byte set", "0B 03 01 00 01 00 A2", 0},
        {"service off with arguments", "0B 04 02 01 00 00 00", 0},
        {"service poll of a fifth sensor", "0B 04 01 04 00 00 00", 0},
        {"service action 3", "0B 04 01 00 03 00 00", 0},
        {"unknown operation", "0B 05 01 00 00 00 00", 0},
    };
    SimWarnings warnings;
    const QByteArray status = device::LuvaRequest({0x0B, 0x03, 0x01, 0x00, 0x00, 0x00, 0xA2});
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = hex(c.head);
        socket.write(device::LuvaRequest({static_cast<std::uint8_t>(head[0]), static_cast<std::uint8_t>(head[1]),
                                          static_cast<std::uint8_t>(head[2]), static_cast<std::uint8_t>(head[3]),
                                          static_cast<std::uint8_t>(head[4]), static_cast<std::uint8_t>(head[5]),
                                          static_cast<std::uint8_t>(head[6])}) +
                     status);
        const QByteArray reply = receive(300, c.replySize + 32);
        EXPECT_EQ(reply.size(), c.replySize + 32);
        if (c.replySize > 1 && reply.size() >= c.replySize) {
            EXPECT_EQ(static_cast<std::uint8_t>(reply[c.replySize - 1]),
                      device::Crc8(reply.left(c.replySize - 1)));
        }
        const QStringList lines = SimWarnings::taken();
        if (c.replySize == 0) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].contains(QStringLiteral("refused"))) << lines[0].toStdString();
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
    }
}

TEST_F(LuvaDeviceTest, AWriteWithTheReadsLengthIsNeitherStoredNorAnswered)
{
    SimWarnings warnings;
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.PsSound = 3;
    const QByteArray frame =
        device::LuvaStructureFrame(QByteArrayView(reinterpret_cast<const char*>(&settings), sizeof settings));
    socket.write(device::LuvaRequest({0x0B, 0x02, 0x02, 0x00, 0x00, 0x20, 0x00}) + frame);
    EXPECT_EQ(receive(300), QByteArray());
    EXPECT_EQ(luva.writesStored(), 0);
    EXPECT_EQ(luva.settings().PsSound, sim::LuvaDevice::DefaultSettings().PsSound);
    EXPECT_EQ(SimWarnings::taken().size(), 1);
    // The contract's write right after it is stored and answered.
    socket.write(device::LuvaWriteRequest(device::LuvaStructure::Settings) + frame);
    EXPECT_EQ(receive(300, 3).size(), 3);
    EXPECT_EQ(luva.settings().PsSound, 3);
}

TEST_F(LuvaDeviceTest, ServiceCommandsAndUnknownStructuresGetNoAnswer)
{
    socket.write(device::LuvaServiceRequest(device::kLuvaServiceOn, 0, device::kLuvaActionPoll, 0x01));
    socket.write(device::LuvaRequest({0x0B, 0x01, 0x03, 0x00, 0x00, 0x30, 0x00}));
    EXPECT_EQ(receive(300), QByteArray());
    EXPECT_TRUE(luva.serviceMode());
    EXPECT_EQ(luva.outputs(), 0x01);
    EXPECT_EQ(luva.requests().size(), 2);
}

TEST_F(LuvaDeviceTest, WriteWithABadCheckIsNotStored)
{
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.PsSound = 3;
    QByteArray frame =
        device::LuvaStructureFrame(QByteArrayView(reinterpret_cast<const char*>(&settings), sizeof settings));
    frame[32] = static_cast<char>(frame[32] ^ 0x01);
    socket.write(device::LuvaWriteRequest(device::LuvaStructure::Settings) + frame);
    EXPECT_EQ(toHex(receive(300, 3)), toHex(hex("AA 00 00")));
    EXPECT_EQ(luva.settings().PsSound, sim::LuvaDevice::DefaultSettings().PsSound);
    EXPECT_EQ(luva.writesStored(), 0);
}

TEST_F(LuvaDeviceTest, IdentificationWriteKeepsTheDevicesFirmwareFields)
{
    records::TLuvaIdent ident{};
    ident.RegYear = 2001;
    socket.write(
        device::LuvaWriteRequest(device::LuvaStructure::Ident) +
        device::LuvaStructureFrame(QByteArrayView(reinterpret_cast<const char*>(&ident), sizeof ident)));
    EXPECT_EQ(receive(300, 3).size(), 3);
    const records::TLuvaIdent held = luva.ident();
    EXPECT_EQ(held.RegYear, 2001);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held.FirmwareModel), 8), QByteArray("LUVA2-WF"));
}

TEST_F(LuvaDeviceTest, StatusCarriesItsCrcAndTheOutputsOfTheLastServiceCommand)
{
    socket.write(device::LuvaServiceRequest(device::kLuvaServiceOn, 1, device::kLuvaActionPoll, 0x02));
    socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Board));
    const QByteArray status = receive(300, 32);
    ASSERT_EQ(status.size(), 32);
    EXPECT_EQ(static_cast<std::uint8_t>(status[31]), device::Crc8(status.left(31)));
    EXPECT_EQ(status[1], 0x02);
}

} // namespace

namespace
{

std::int16_t loadOf(const QByteArray& status, int sensor)
{
    const int at = 17 + 2 * sensor;
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(status[at]) |
                                     (static_cast<std::uint8_t>(status[at + 1]) << 8));
}

TEST_F(LuvaDeviceTest, LiveStatusLiftsThroughEveryZoneAndBack)
{
    int lowest1 = 1 << 20, highest1 = -(1 << 20), highest2 = -(1 << 20);
    QSet<QByteArray> codes;
    std::uint8_t statesSeen = 0, inputsSeen = 0, errorsSeen = 0;
    QByteArray last;
    for (int i = 0; i < sim::LuvaDevice::kLiftPolls; ++i) {
        socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Monitoring));
        last = receive(300, 32);
        ASSERT_EQ(last.size(), 32);
        ASSERT_EQ(static_cast<std::uint8_t>(last[31]), device::Crc8(last.left(31)));
        lowest1 = std::min<int>(lowest1, loadOf(last, 0));
        highest1 = std::max<int>(highest1, loadOf(last, 0));
        highest2 = std::max<int>(highest2, loadOf(last, 1));
        codes.insert(last.mid(6, 2));
        statesSeen |= static_cast<std::uint8_t>(last[3]);
        inputsSeen ^= static_cast<std::uint8_t>(last[0]);
        errorsSeen |= static_cast<std::uint8_t>(last[4]);
    }
    EXPECT_LT(lowest1, 9000) << "green";
    EXPECT_GE(highest1, 11000) << "red";
    EXPECT_GE(highest2, 9000) << "yellow on sensor 2";
    EXPECT_GT(codes.size(), 50);
    EXPECT_EQ(statesSeen & 0x29, 0x29) << "working cycle, slow speed and blocking";
    EXPECT_NE(inputsSeen, 0);
    EXPECT_EQ(errorsSeen, 0) << "no device error: the board shows the load";
    EXPECT_EQ(toHex(luva.status()), toHex(last)) << "the status is the last reply's";
}

struct TakeCase {
    const char* name;
    std::uint8_t mode;
    std::uint8_t action;
    bool zeroTaken;
    bool nominalTaken;
};

class LuvaDeviceTakeTest : public LuvaDeviceTest, public ::testing::WithParamInterface<TakeCase>
{
};

// A take stores the code of the sensor as the last status carried it, in the device's current mode;
// a poll takes nothing, nor does a mode the records do not hold.
TEST_P(LuvaDeviceTakeTest, TakeStoresTheLiveCodeOfTheSensorInTheCurrentMode)
{
    const TakeCase c = GetParam();
    luva.setMode(c.mode);
    socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Service));
    const QByteArray status = receive(300, 32);
    ASSERT_EQ(status.size(), 32);
    EXPECT_EQ(status[5], static_cast<char>(c.mode));
    const auto live = static_cast<std::uint16_t>(static_cast<std::uint8_t>(status[8]) |
                                                 (static_cast<std::uint8_t>(status[9]) << 8));
    const records::TLuvaNormir before = luva.normir();
    socket.write(device::LuvaServiceRequest(device::kLuvaServiceOn, 1, c.action, 0x03));
    socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Service)); // after the take
    ASSERT_EQ(receive(300, 32).size(), 32);
    const records::TLuvaNormir after = luva.normir();
    for (int m = 0; m < records::kLuvaModes; ++m)
        for (int s = 0; s < records::kLuvaSensors; ++s) {
            const bool target = m == c.mode && s == 1;
            EXPECT_EQ(after.Modes[m].Zero[s], target && c.zeroTaken ? live : before.Modes[m].Zero[s]);
            EXPECT_EQ(after.Modes[m].Nominal[s],
                      target && c.nominalTaken ? live : before.Modes[m].Nominal[s]);
        }
    EXPECT_EQ(luva.outputs(), 0x03);
}

INSTANTIATE_TEST_SUITE_P(Actions, LuvaDeviceTakeTest,
                         ::testing::Values(TakeCase{"PollTakesNothing", 0, 0, false, false},
                                           TakeCase{"ZeroInMode1", 0, 1, true, false},
                                           TakeCase{"NominalInMode2", 1, 2, false, true},
                                           TakeCase{"NominalInUnknownMode", 2, 2, false, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LuvaDeviceTest, ServiceOffClearsTheOutputsAndTheStatusShowsModeAndError)
{
    socket.write(device::LuvaServiceRequest(device::kLuvaServiceOn, 0, device::kLuvaActionPoll, 0x03));
    luva.setMode(1);
    luva.setError(0x04, 17);
    socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Service));
    QByteArray status = receive(300, 32);
    ASSERT_EQ(status.size(), 32);
    EXPECT_TRUE(luva.serviceMode());
    EXPECT_EQ(status[1], 0x03);
    EXPECT_EQ(status[4], 0x04);
    EXPECT_EQ(status[5], 0x01);
    EXPECT_EQ(status[16], 17);
    EXPECT_EQ(static_cast<std::uint8_t>(status[31]), device::Crc8(status.left(31)));

    socket.write(device::LuvaServiceRequest(device::kLuvaServiceOff, 0, 0, 0));
    luva.setError(0, 0);
    socket.write(device::LuvaStatusRequest(device::LuvaStatusKind::Service));
    status = receive(300, 32);
    ASSERT_EQ(status.size(), 32);
    EXPECT_FALSE(luva.serviceMode());
    EXPECT_EQ(status[1], 0x00);
    EXPECT_EQ(status[4], 0x00);
}

TEST_F(LuvaDeviceTest, NormalisationWrittenInServiceModeIsStored)
{
    records::TLuvaNormir normir = sim::LuvaDevice::DefaultNormir();
    normir.Modes[1].Nominal[2] = 26000;
    socket.write(
        device::LuvaWriteRequest(device::LuvaStructure::Normir, 1) +
        device::LuvaStructureFrame(QByteArrayView(reinterpret_cast<const char*>(&normir), sizeof normir)));
    EXPECT_EQ(toHex(receive(300, 3)), toHex(hex("AA BB 00")));
    EXPECT_EQ(luva.normir().Modes[1].Nominal[2], 26000);
    ASSERT_EQ(luva.requests().size(), 1);
    EXPECT_EQ(luva.requests().at(0).header.at(3), 0x01);
}

} // namespace
