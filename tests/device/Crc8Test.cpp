#include <QByteArray>
#include <gtest/gtest.h>

#include "device/Crc8.h"

namespace
{

TEST(Crc8, CheckValues)
{
    struct Case {
        QByteArray input;
        int expected;
    };
    const Case cases[] = {
        {"123456789", 0xF7},           {"", 0xFF}, {"abc", 0xE2}, {QByteArray(1, '\0'), 0xAC},
        {QByteArray(1, '\xFF'), 0x00}, // the register is cleared by its own initial value
    };
    for (const Case& c : cases)
        EXPECT_EQ(device::Crc8(c.input), c.expected) << c.input.toHex().toStdString();
}

} // namespace
