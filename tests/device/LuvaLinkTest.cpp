/*
 * Tests the LUVA link: the exact bytes of its requests and frames, then exchanges with a simulated
 * device over TCP. The fixture connects a client to a new device for each exchange test, and the
 * tests compare what the link returns with what the device holds or has logged. Failures take two
 * forms that callers must tell apart: a reply with a wrong check byte gives false, while a missing
 * or short one throws LinkError, except in ReadDeviceStatus, which gives false for both.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstring>

#include "device/Crc8.h"
#include "device/LuvaLink.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "records/LuvaRecords.h"
#include "sim/LuvaDevice.h"
#include "testsupport/TestSupport.h"

using device::LuvaStatusKind;
using device::LuvaStructure;
using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

// The builder is a plain function pointer, so the lambdas in the table must not capture anything.
// The name becomes part of the test's name and must be made of letters and digits.
struct RequestCase {
    const char* name;
    QByteArray (*build)();
    const char* bytes;
};

// A request has seven bytes, their CRC and a line end. Bytes 5 and 6 are a length with its low
// byte first: reads of Settings and Normir give the record alone, 0x20 = 32 and 0x30 = 48, and
// their writes add the check byte, 33 and 49. Ident gives 0x0181 = 385, which is 384 + 1, in both
// directions. The recalculation write differs from the plain one in byte 3 and so in its CRC.
const RequestCase kRequests[] = {
    {"StatusMonitoring", [] { return device::LuvaStatusRequest(LuvaStatusKind::Monitoring); },
     "0B 03 01 00 00 00 A2 01 0D 0A"},
    {"StatusService", [] { return device::LuvaStatusRequest(LuvaStatusKind::Service); },
     "0B 03 01 00 00 00 00 9F 0D 0A"},
    {"StatusBoard", [] { return device::LuvaStatusRequest(LuvaStatusKind::Board); },
     "0B 03 00 00 00 00 A2 D2 0D 0A"},
    {"ReadIdent", [] { return device::LuvaReadRequest(LuvaStructure::Ident); },
     "0B 01 04 00 00 81 01 1B 0D 0A"},
    {"ReadSettings", [] { return device::LuvaReadRequest(LuvaStructure::Settings); },
     "0B 01 02 00 00 20 00 A9 0D 0A"},
    {"ReadNormir", [] { return device::LuvaReadRequest(LuvaStructure::Normir); },
     "0B 01 01 00 00 30 00 83 0D 0A"},
    {"WriteIdent", [] { return device::LuvaWriteRequest(LuvaStructure::Ident); },
     "0B 02 04 00 00 81 01 E2 0D 0A"},
    {"WriteSettings", [] { return device::LuvaWriteRequest(LuvaStructure::Settings); },
     "0B 02 02 00 00 21 00 A4 0D 0A"},
    {"WriteNormir", [] { return device::LuvaWriteRequest(LuvaStructure::Normir); },
     "0B 02 01 00 00 31 00 8E 0D 0A"},
    {"WriteNormirRecalculation", [] { return device::LuvaWriteRequest(LuvaStructure::Normir, 1); },
     "0B 02 01 01 00 31 00 15 0D 0A"},
    {"ServiceOn", [] { return device::LuvaServiceRequest(device::kLuvaServiceOn, 0, 0, 0); },
     "0B 04 01 00 00 00 00 0B 0D 0A"},
    {"ServiceOff", [] { return device::LuvaServiceRequest(device::kLuvaServiceOff, 0, 0, 0); },
     "0B 04 02 00 00 00 00 4F 0D 0A"},
};

class LuvaRequestBytes : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(LuvaRequestBytes, GoOutExactlyAsTheDeviceExpects)
{
    // The expected text is parsed and printed again, so its spacing cannot make the comparison
    // fail.
    EXPECT_EQ(toHex(GetParam().build()), toHex(hex(GetParam().bytes)));
}

INSTANTIATE_TEST_SUITE_P(LuvaLink, LuvaRequestBytes, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& c) {
                             // Names each case after its table entry, so a failure shows the
                             // request and not just an index.
                             return std::string(c.param.name);
                         });

// Byte 2 carries the command, byte 3 the sensor, byte 4 the action and byte 5 the outputs; byte 6
// stays zero. The CRC covers these seven bytes and not the line end.
TEST(LuvaLink, ServiceCommandsCarrySensorActionAndOutputsWithTheirCrc)
{
    const QByteArray take =
        device::LuvaServiceRequest(device::kLuvaServiceOn, 3, device::kLuvaActionTakeNominal, 0x02);
    ASSERT_EQ(take.size(), 10);
    EXPECT_EQ(toHex(take.left(7)), toHex(hex("0B 04 01 03 02 02 00")));
    EXPECT_EQ(static_cast<std::uint8_t>(take[7]), device::Crc8(take.left(7)));
    EXPECT_EQ(take.right(2), QByteArray("\r\n"));
}

// The check byte is computed over the record alone and the line end follows it, so a record of 4
// bytes makes a frame of 7.
TEST(LuvaLink, WriteFrameIsTheStructureItsCrcAndTheLineEnd)
{
    const QByteArray record = hex("01 02 03 04");
    EXPECT_EQ(toHex(device::LuvaStructureFrame(record)),
              toHex(record + QByteArray(1, static_cast<char>(device::Crc8(record))) + "\r\n"));
}

class LuvaExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.host = QStringLiteral("127.0.0.1");
        client.port = luva.port();
        // Several tests wait for this time-out to run out, so it sets how long they take.
        client.readTimeoutMs = testsupport::kReplyTimeoutMs;
        client.Connect();
    }

    // Declared before the client, so the client is destroyed first, while the device still exists.
    sim::LuvaDevice luva;
    platform::TcpClient client;
};

TEST_F(LuvaExchangeTest, ReadsEveryStructureAsTheDeviceHoldsIt)
{
    records::TLuvaNormir normir{};
    records::TLuvaSettings settings{};
    records::TLuvaIdent ident{};
    EXPECT_TRUE(device::ReadLuvaRecord(client, LuvaStructure::Normir, normir));
    EXPECT_TRUE(device::ReadLuvaRecord(client, LuvaStructure::Settings, settings));
    EXPECT_TRUE(device::ReadLuvaRecord(client, LuvaStructure::Ident, ident));
    const records::TLuvaNormir heldNormir = luva.normir();
    const records::TLuvaSettings heldSettings = luva.settings();
    const records::TLuvaIdent heldIdent = luva.ident();
    EXPECT_EQ(std::memcmp(&normir, &heldNormir, sizeof normir), 0);
    EXPECT_EQ(std::memcmp(&settings, &heldSettings, sizeof settings), 0);
    EXPECT_EQ(std::memcmp(&ident, &heldIdent, sizeof ident), 0);

    QList<QByteArray> sent;
    for (const auto& r : luva.requests())
        sent << r.header;
    // Three reads make three requests, logged in the order in which they were sent.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(toHex(sent[0]), toHex(hex("0B 01 01 00 00 30 00 83 0D 0A")));
    EXPECT_EQ(toHex(sent[1]), toHex(hex("0B 01 02 00 00 20 00 A9 0D 0A")));
    EXPECT_EQ(toHex(sent[2]), toHex(hex("0B 01 04 00 00 81 01 1B 0D 0A")));
}

TEST_F(LuvaExchangeTest, StructureWithBadCrcIsNeverTakenAsData)
{
    // The 2 is the structure number of Settings, the third byte of its read request.
    luva.addFault(FaultRule::On(Fault::BadCrc, device::kLuvaOpRead, 2));
    records::TLuvaSettings settings{};
    // A recognisable filling instead of zeros, so that even a partial copy of the refused reply
    // would show in the comparison.
    std::memset(&settings, 0x5C, sizeof settings);
    const records::TLuvaSettings before = settings;
    EXPECT_FALSE(device::ReadLuvaRecord(client, LuvaStructure::Settings, settings));
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
}

TEST_F(LuvaExchangeTest, ShortReplyEndsInTheTimeOutAndLeavesTheRecordAlone)
{
    for (LuvaStructure structure : {LuvaStructure::Normir, LuvaStructure::Settings, LuvaStructure::Ident}) {
        // Removes the rule of the previous structure, whose cut length would not fit the next one.
        luva.clearFaults();
        FaultRule cut = FaultRule::On(Fault::ShortReply, device::kLuvaOpRead);
        cut.param = device::Info(structure).size; // everything but the check byte
        luva.addFault(cut);
        std::vector<std::uint8_t> record(static_cast<std::size_t>(device::Info(structure).size), 0x77);
        QElapsedTimer timer;
        timer.start();
        EXPECT_THROW(device::ReadLuvaStructure(client, structure, record), platform::LinkError);
        // The link must wait for the missing byte and not give up early; the 20 ms allow for
        // coarse timers.
        EXPECT_GE(timer.elapsed(), client.readTimeoutMs - 20);
        EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0x77; }))
            << "a partial record was taken";
    }
    // The exceptions above must not leave the link marked as busy.
    EXPECT_FALSE(platform::LinkBusy::held());
}

// Of the 32 status bytes the last is the CRC of the other 31. The three parts cover a good reply,
// a wrong check byte and no reply at all.
TEST_F(LuvaExchangeTest, StatusIsGoodOnlyWhenByte31IsItsCrc)
{
    std::array<std::uint8_t, 32> buffer{};
    EXPECT_TRUE(device::ReadDeviceStatus(client, buffer));
    EXPECT_EQ(toHex(QByteArray(reinterpret_cast<const char*>(buffer.data()), 6)),
              toHex(luva.status().left(6)));

    luva.addFault(FaultRule::On(Fault::BadCrc, device::kLuvaOpStatus));
    EXPECT_FALSE(device::ReadDeviceStatus(client, buffer)) << "32 bytes arrived, but byte 31 is wrong";

    luva.addFault(FaultRule::On(Fault::Silence, device::kLuvaOpStatus));
    EXPECT_FALSE(device::ReadDeviceStatus(client, buffer)) << "a time-out is false, not an exception";
}

TEST_F(LuvaExchangeTest, StatusBufferIsZeroedBeforeSendingOnlyForTheServiceAndBoard)
{
    // The rule must outlast three requests, one for each kind, hence kAlways.
    luva.addFault(FaultRule::On(Fault::Silence, device::kLuvaOpStatus, -1, FaultRule::kAlways));
    for (LuvaStatusKind kind : {LuvaStatusKind::Monitoring, LuvaStatusKind::Service, LuvaStatusKind::Board}) {
        std::array<std::uint8_t, 32> buffer;
        buffer.fill(0x11);
        EXPECT_THROW(device::ReadLuvaStatus(client, kind, buffer), platform::LinkError);
        // A failed Monitoring read leaves the caller's earlier bytes in place, while the other two
        // kinds have already cleared the buffer when the exception arrives. Code that reads the
        // buffer after a failure depends on this difference.
        const std::uint8_t expected = kind == LuvaStatusKind::Monitoring ? 0x11 : 0x00;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [&](std::uint8_t b) { return b == expected; }))
            << static_cast<int>(kind);
    }
}

TEST_F(LuvaExchangeTest, WritesSendTheirFramesAfterTheTenByteRequestAndAreStored)
{
    records::TLuvaIdent ident = sim::LuvaDevice::DefaultIdent();
    // Each record is changed in one field from the device's defaults, so finding the new value in
    // the device later proves that the write was stored.
    ident.RegYear = 1999;
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.StopMax = 120;
    records::TLuvaNormir normir = sim::LuvaDevice::DefaultNormir();
    normir.Modes[1].Nominal[3] = 54321;
    device::WriteLuvaRecord(client, LuvaStructure::Ident, 0, ident,
                            device::EditorWriteWaits(LuvaStructure::Ident, 5));
    device::WriteLuvaRecord(client, LuvaStructure::Settings, 0, settings,
                            device::EditorWriteWaits(LuvaStructure::Settings, 5));
    device::WriteLuvaRecord(client, LuvaStructure::Normir, 0, normir,
                            device::EditorWriteWaits(LuvaStructure::Normir, 5));

    const auto requests = luva.requests();
    ASSERT_EQ(requests.size(), 3);
    // Each frame is the record plus a check byte and a two-byte line end: 384 + 3, 32 + 3 and 48 +
    // 3.
    const int frameSizes[] = {387, 35, 51};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].header.size(), 10);
        EXPECT_EQ(requests[i].frame.size(), frameSizes[i]);
    }
    // Nothing else went over the wire: request and frame, nothing between or after.
    EXPECT_EQ(luva.receivedBytes().size(), 10 + 387 + 10 + 35 + 10 + 51);
    EXPECT_EQ(luva.ident().RegYear, 1999);
    EXPECT_EQ(luva.settings().StopMax, 120);
    EXPECT_EQ(luva.normir().Modes[1].Nominal[3], 54321);
    EXPECT_EQ(luva.writesStored(), 3);
}

// Writing a structure waits for the device's answer, so silence ends in a LinkError and the caller
// learns that the write was not confirmed.
TEST_F(LuvaExchangeTest, WriteWhoseReplyNeverComesReportsTheLinkFailure)
{
    luva.addFault(FaultRule::On(Fault::Silence, device::kLuvaOpWrite));
    EXPECT_THROW(device::WriteLuvaRecord(client, LuvaStructure::Settings, 0,
                                         sim::LuvaDevice::DefaultSettings(), device::LuvaWriteWaits{}),
                 platform::LinkError);
}

TEST_F(LuvaExchangeTest, ServiceCommandsAreNeverAnsweredAndTakeTheSensorCode)
{
    // Takes the status without its check byte, which would no longer fit after the changes below.
    QByteArray status = luva.status().left(31);
    // The mode counts from 0, so 1 selects Modes[1], where the new zero is looked for below.
    status[5] = 1; // mode 2
    // Sensor codes start at byte 6, two bytes each with the low byte first. The third sensor has
    // index 2, so its code is in bytes 10 and 11: 0x34 and 0x12 give 0x1234.
    status[6 + 2 * 2] = 0x34;
    status[7 + 2 * 2] = 0x12; // sensor 3: 0x1234
    luva.setStatus(status);
    // The sensor argument counts from 0 as well: 2 is the third sensor, stored as Zero[2].
    device::SendServiceCommand(client, device::kLuvaServiceOn, 2, device::kLuvaActionTakeZero, 0x03);
    // The next exchange sees no stray bytes of an answer.
    std::array<std::uint8_t, 32> buffer{};
    // Sending a command returns without an answer, so this exchange also serves as the wait: it
    // travels on the same connection after the command, and the device's state is looked at only
    // once its reply is here.
    EXPECT_TRUE(device::ReadLuvaStatus(client, LuvaStatusKind::Service, buffer));
    EXPECT_EQ(buffer[1], 0x03) << "outputs switched by the command";
    EXPECT_EQ(luva.normir().Modes[1].Zero[2], 0x1234);
    EXPECT_TRUE(luva.serviceMode());
    device::SendServiceCommand(client, device::kLuvaServiceOff, 0, 0, 0);
    // Again the status reply comes first, so that the command to switch off has been handled
    // before serviceMode() is asked.
    EXPECT_TRUE(device::ReadLuvaStatus(client, LuvaStatusKind::Service, buffer));
    EXPECT_FALSE(luva.serviceMode());
}

// The caller's value, 40 here, is used before the frame for all three structures, but before the
// request only for Settings and Normir. The wait after the frame is fixed: 2 for Ident and Normir,
// 0 for Settings. The recalculation write takes nothing from the caller and has the longest wait
// after its frame, 1000.
TEST(LuvaLink, EditorWaitsFollowTheStructure)
{
    const auto ident = device::EditorWriteWaits(LuvaStructure::Ident, 40);
    const auto settings = device::EditorWriteWaits(LuvaStructure::Settings, 40);
    const auto normir = device::EditorWriteWaits(LuvaStructure::Normir, 40);
    EXPECT_EQ((std::array{ident.beforeRequestMs, ident.beforeFrameMs, ident.afterFrameMs}),
              (std::array{0, 40, 2}));
    EXPECT_EQ((std::array{settings.beforeRequestMs, settings.beforeFrameMs, settings.afterFrameMs}),
              (std::array{40, 40, 0}));
    EXPECT_EQ((std::array{normir.beforeRequestMs, normir.beforeFrameMs, normir.afterFrameMs}),
              (std::array{40, 40, 2}));
    EXPECT_EQ((std::array{device::kRecalculationWriteWaits.beforeRequestMs,
                          device::kRecalculationWriteWaits.beforeFrameMs,
                          device::kRecalculationWriteWaits.afterFrameMs}),
              (std::array{0, 3, 1000}));
}

} // namespace
