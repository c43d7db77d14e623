/*
 * Pins what the user sees and what is logged when ShowCurrentException handles an exception. The
 * text of a LinkError is shown as it is, while the standard exceptions and a thrown int give the
 * fixed kInternalErrorText and leave any detail to the log. Each case must produce one prompt and
 * one log line.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/TcpClient.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TestSupport.h"

using namespace platform;
using testsupport::LogCapture;

TEST(ExceptionBox, InternalGuardsAreShownInRussianAndTheirDetailLogged)
{
    const QString linkText = QStringLiteral("Ошибка передачи: соединение разорвано");
    const struct {
        const char* name;
        // Holds the throw back until the loop calls it inside the try block.
        std::function<void()> raise;
        QString shown;
        QString logged; // empty: any log line of the category
    } cases[] = {
        {"image offset guard", [] { throw std::out_of_range("recorder image offset"); }, kInternalErrorText,
         QStringLiteral("recorder image offset")},
        {"record size guard", [] { throw std::logic_error("record size does not fit the LUVA structure"); },
         kInternalErrorText, QStringLiteral("record size does not fit the LUVA structure")},
        {"English runtime error", [] { throw std::runtime_error("filesystem error: cannot rename"); },
         kInternalErrorText, QStringLiteral("cannot rename")},
        {"not an exception object", [] { throw 42; }, kInternalErrorText, QString()},
        {"message meant for the user", [&linkText] { throw LinkError(linkText.toStdString()); }, linkText,
         linkText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts and log are captured afresh for each case, so the counts of one concern this
        // throw alone.
        testsupport::Prompts prompts;
        prompts.expectException();
        LogCapture log;
        try {
            c.raise();
        } catch (...) {
            // Takes no argument, so it has to run inside the handler, while the exception is still
            // the current one.
            ShowCurrentException();
        }
        // Fatal, because the first message is read next; a failure here also ends the remaining
        // cases.
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages()[0], c.shown);
        const QStringList logged = log.lines.filter(QStringLiteral("platform.exception: "));
        ASSERT_EQ(logged.size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logged[0].contains(c.logged)) << logged[0].toStdString();
    }
}
