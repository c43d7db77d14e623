/*
 * Feeds error texts of the operating system to the Russian translator and compares what comes
 * back. The short call is checked against a table; the call with a category and an action name is
 * checked for its result and for the one log line it leaves.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "platform/SystemErrors.h"
#include "testsupport/LogCapture.h"

namespace
{

// By default this category lets through warnings and above only, so the original text would not
// reach the log as a debug or info message.
Q_LOGGING_CATEGORY(lcPlace, "tests.place", QtWarningMsg)

TEST(SystemErrors, CommonSystemTextsAreSaidInRussian)
{
    // A known phrase is replaced at the end of a longer text too, and what precedes it stays. "No
    // such device or address" begins with another known phrase, so it has to be matched whole.
    // Unknown and empty texts come back unchanged.
    const struct {
        const char* given;
        QString said;
    } cases[] = {
        {"Input/output error", QStringLiteral("ошибка ввода-вывода")},
        {"Permission denied", QStringLiteral("доступ запрещён")},
        {"No such file or directory", QStringLiteral("файл или каталог не существует")},
        {"No such device or address", QStringLiteral("устройство не найдено")},
        {"No such device", QStringLiteral("устройство не найдено")},
        {"No space left on device", QStringLiteral("нет свободного места на устройстве")},
        {"Read-only file system", QStringLiteral("файловая система доступна только для чтения")},
        {"/usr/bin/xdg-open: 882: x-www-browser: not found",
         QStringLiteral("/usr/bin/xdg-open: 882: x-www-browser: не найдено")},
        {"execvp: No such file or directory", QStringLiteral("execvp: файл или каталог не существует")},
        {"Ресурс уже по-русски", QStringLiteral("Ресурс уже по-русски")},
        {"Something else entirely", QStringLiteral("Something else entirely")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::RussianSystemText(QString::fromUtf8(c.given)), c.said) << c.given;
}

TEST(SystemErrors, TheSystemsOwnTextStaysInTheLogOfThePlaceThatFailed)
{
    testsupport::LogCapture log;
    EXPECT_EQ(platform::RussianSystemText(lcPlace(), QStringLiteral("write data file"),
                                          QStringLiteral("Input/output error")),
              QStringLiteral("ошибка ввода-вывода"));
    EXPECT_EQ(log.linesWith("tests.place", QStringLiteral("write data file : Input/output error")).size(), 1)
        << log.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
