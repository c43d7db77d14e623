// The live status of both devices as the monitoring windows and the display boards show it: any reply
// bytes, of any length, decoded and turned into the rows, the error text and the board's indicator.
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "luva_wifi/StatusViews.h"
#include "platform/Regional.h"
#include "records/LiveStatus.h"
#include "records/LuvaRecords.h"

using fuzzing::Expect;

namespace
{

// A line feed or a carriage return alone is enough to fail, since either could split a row in two
// on the screen.
bool NoLineBreaks(const QStringList& rows)
{
    for (const QString& row : rows) {
        if (row.contains(QLatin1Char('\n')) || row.contains(QLatin1Char('\r')))
            return false;
    }
    return true;
}

// Bytes the reply holds, zeros where it stops short.
template <class Status>
bool DecodedAsSent(const Status& status, std::span<const std::uint8_t> bytes)
{
    // Compares raw memory, so it holds for status records that are plain bytes in the order of the
    // reply. With a reply of 10 bytes the first 10 must match and all the others be 0; what a
    // longer reply has beyond the record is ignored.
    std::uint8_t expected[sizeof(Status)] = {};
    std::memcpy(expected, bytes.data(), std::min(bytes.size(), sizeof(Status)));
    return std::memcmp(&status, expected, sizeof(Status)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

// The input is used as the reply itself, with nothing taken off the front, and is decoded twice:
// once as a ZRT status and once as a LUVA status. Each decoding has to cope with a length meant
// for the other, or with none at all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    const records::TLiveStatus zrt = records::DecodeLiveStatus(bytes);
    Expect(DecodedAsSent(zrt, bytes), "the ZRT status holds the reply's bytes and zeros after its end");
    const QStringList sensors = records::SensorRowTexts(zrt);
    Expect(sensors.size() == records::kSensorCount, "one sensor row per sensor");
    for (int i = 0; i < records::kSensorCount; ++i)
        Expect(sensors[i] == QString::number(zrt.adc[i]), "a sensor row is its ADC code", sensors[i]);
    const QStringList values = records::ValueRowTexts(zrt);
    Expect(values.size() == 11 && NoLineBreaks(values), "eleven value rows of one line each");
    // The scaled rows read back as the values they show.
    const double shown[] = {zrt.capacity * 0.01,  zrt.load * 0.01,       zrt.mainReach * 0.01, zrt.armReach * 0.01,
                            zrt.totalReach * 0.01, zrt.boomAngle * 0.1, zrt.armAngle * 0.1,   zrt.craneAngle * 0.1};
    // Only the first eight of the eleven rows are scaled numbers, and shown lists them in the
    // order of the rows. The text goes back through the regional parser, so the decimal sign has
    // to be the one that parser expects. A capacity of 1234 must read back as 12.34; the tolerance
    // of 1e-9 lets rounding noise through but not a lost last digit.
    for (int i = 0; i < 8; ++i) {
        double back = 0;
        Expect(platform::TryStrToFloat(values[i], back) && std::abs(back - shown[i]) < 1e-9,
               "a value row reads back as its value", values[i]);
    }
    // The number is shown without padding: code 7 is "E-7".
    const QString error = records::DeviceErrorText(zrt.errorCode);
    Expect(error == QStringLiteral("E-") + QString::number(zrt.errorCode), "the error text", error);
    const QString first = records::BoardFirstIndicatorText(zrt);
    // Holds for any code in the reply, an unknown one included: the board never stays blank and
    // never gets more than 12 characters.
    Expect(!first.isEmpty() && first.size() <= 12, "the board's indicator is short", first);
    Expect(!records::BoardIndicatorText(zrt.indicator2).isEmpty(), "the second indicator shows");

    const records::TLuvaStatus luva = luva::DecodeStatus(bytes);
    Expect(DecodedAsSent(luva, bytes), "the LUVA status holds the reply's bytes and zeros after its end");
    const QStringList luvaSensors = luva::SensorRowTexts(luva);
    Expect(luvaSensors.size() == 8 && NoLineBreaks(luvaSensors), "four codes and four loads");
    // The size of the whole input goes in as well, even where it is larger or smaller than the
    // record.
    const QStringList luvaValues = luva::ValueRowTexts(luva, static_cast<std::uint32_t>(size));
    Expect(luvaValues.size() == 4 && NoLineBreaks(luvaValues), "four value rows");
    Expect(!luva::BoardFirstIndicatorText(luva).isEmpty(), "the LUVA board's indicator shows");
    const QList<windows::AlarmZone> zones = luva::BoardZones(luva);
    // Each zone of the two watched sensors' loads, once, in the sensors' order.
    QList<windows::AlarmZone> expected{luva::LoadZone(luva.Load[0])};
    // Two loads in the same zone give one entry, two different zones give two with that of Load[0]
    // first. The comparison below minds the order, and the loads after the second must not add
    // anything.
    if (luva::LoadZone(luva.Load[1]) != expected.front())
        expected << luva::LoadZone(luva.Load[1]);
    Expect(zones == expected, "the board shows the zones of the two watched sensors");
    return 0;
}
