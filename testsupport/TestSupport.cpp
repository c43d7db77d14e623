/*
 * Holds hex conversion, a bounded wait and the test-failing form of the scripted dialogs.
 */
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>

#include "platform/Delay.h"

namespace testsupport {

QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

bool WaitUntil(const std::function<bool()>& condition, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // One last check after the bound, so a condition met during the final delay still counts.
        if (clock.elapsed() >= boundMs)
            return condition();
        platform::Delay(5);
    }
    return true;
}

} // namespace testsupport

#include <gtest/gtest.h>

namespace testsupport {

Prompts::Prompts()
{
    setFailureHandler([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
}

// The base class is still whole here, so its queue can be counted.
Prompts::~Prompts()
{
    EXPECT_EQ(pending(), 0) << "answers left unused: " << pending();
}

} // namespace testsupport
