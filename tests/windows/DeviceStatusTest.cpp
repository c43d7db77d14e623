/*
 * Pins down how a DeviceStatus changes and is read. Each write case starts from a status filled
 * with distinct bytes and compares the whole content afterwards, so a write that touches too much
 * or too little shows up. The remaining tests cover the initial zeros, the view returned by
 * first() and the values decoded from single bytes.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

#include "windows/DeviceStatus.h"

using windows::DeviceStatus;

namespace
{

// Copies the bytes, so the result stays as it was when the status is written again.
QByteArray bytesOf(const DeviceStatus& status)
{
    return QByteArray(reinterpret_cast<const char*>(status.bytes().data()), DeviceStatus::kSize);
}

// 64 bytes 0x11, 0x12, ...: every byte of an earlier status tells where it came from.
QByteArray earlier()
{
    // The values run from 0x11 to 0x50, so none is zero and a cleared byte cannot pass for an old
    // one.
    QByteArray s(DeviceStatus::kSize, '\0');
    for (int i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(0x11 + i);
    return s;
}

QByteArray reply(int size, char value)
{
    return QByteArray(size, value);
}

struct WriteCase {
    const char* name;
    std::function<void(DeviceStatus&)> write;
    QByteArray expected; // all 64 bytes after the write, the status holding earlier() before it
};

class DeviceStatusWrites : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(DeviceStatusWrites, ChangeExactlyTheBytesTheyCover)
{
    const WriteCase& c = GetParam();
    DeviceStatus status;
    status.store(earlier());
    // Stops the case if the starting content is wrong, since the comparison after the write would
    // then mean nothing.
    ASSERT_EQ(bytesOf(status), earlier());
    c.write(status);
    EXPECT_EQ(bytesOf(status).toHex(' '), c.expected.toHex(' '));
}

// The cases separate store from replace: a short store keeps the old tail, while a short replace
// zeroes it. Counts beyond 64 are cut to the size of the status. The names become test names, so
// they have to be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Writes, DeviceStatusWrites,
    ::testing::Values(
        WriteCase{"ClearAll", [](DeviceStatus& s) { s.clear(); }, QByteArray(64, '\0')},
        WriteCase{"ClearTheBoardsHalf", [](DeviceStatus& s) { s.clear(32); },
                  QByteArray(32, '\0') + earlier().mid(32)},
        WriteCase{"ClearMoreThanThereIs", [](DeviceStatus& s) { s.clear(100); }, QByteArray(64, '\0')},
        WriteCase{"StoreAWholeReply", [](DeviceStatus& s) { s.store(reply(64, 'A')); }, reply(64, 'A')},
        WriteCase{"StoreALongerReplyKeepsItsFirst64",
                  [](DeviceStatus& s) { s.store(reply(64, 'A') + reply(10, 'B')); }, reply(64, 'A')},
        WriteCase{"StoreAShortReplyLeavesTheRest", [](DeviceStatus& s) { s.store(reply(16, 'A')); },
                  reply(16, 'A') + earlier().mid(16)},
        WriteCase{"StoreAtMostCountBytes", [](DeviceStatus& s) { s.store(reply(64, 'A'), 15); },
                  reply(15, 'A') + earlier().mid(15)},
        WriteCase{"StoreAnEmptyReplyChangesNothing", [](DeviceStatus& s) { s.store(QByteArray()); },
                  earlier()},
        WriteCase{"ReplaceZeroesWhatTheReplyDoesNotCover", [](DeviceStatus& s) { s.replace(reply(32, 'A')); },
                  reply(32, 'A') + QByteArray(32, '\0')},
        WriteCase{"SetOneByte", [](DeviceStatus& s) { s.setByte(6, 0x02); },
                  earlier().left(6) + QByteArray(1, '\x02') + earlier().mid(7)}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(DeviceStatus, StartsAllZero)
{
    const DeviceStatus status;
    EXPECT_EQ(bytesOf(status), QByteArray(64, '\0'));
}

// The length asked for is held between 1 and 64: 0 gives 1 and 200 gives 64. The equal data
// pointers show that no copy is made.
TEST(DeviceStatus, FirstBytesAreAViewOfTheStatus)
{
    DeviceStatus status;
    status.store(earlier());
    EXPECT_EQ(status.first(32).size(), 32u);
    EXPECT_EQ(status.first(32).data(), status.bytes().data());
    EXPECT_EQ(status.first(0).size(), 1u);
    EXPECT_EQ(status.first(200).size(), 64u);
    status.setByte(3, 0x77);
    EXPECT_EQ(status.first(32)[3], 0x77);
}

// The ZRT reading: byte 1 the outputs, byte 6 the mode, bytes 7 and 8 the first ADC code.
TEST(DeviceStatus, LiveStatusIsReadFromTheBytes)
{
    DeviceStatus status;
    status.setByte(1, 0x05);
    status.setByte(6, 0x03);
    status.setByte(7, 0x34);
    status.setByte(8, 0x12);
    EXPECT_EQ(status.live().outputs, 0x05);
    EXPECT_EQ(status.mode(), 3);
    EXPECT_EQ(status.live().adc[0], 0x1234);
    // A mode of 53 comes back whole, so the reading is not reduced to a few low bits.
    status.setByte(6, 53);
    EXPECT_EQ(status.mode(), 53);
}

} // namespace
