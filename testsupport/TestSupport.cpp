#include "testsupport/TestSupport.h"

namespace testsupport {

QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace testsupport

#include <gtest/gtest.h>

namespace testsupport {

Prompts::Prompts()
{
    setFailureHandler([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
}

Prompts::~Prompts()
{
    EXPECT_EQ(pending(), 0) << "answers left unused: " << pending();
}

} // namespace testsupport
