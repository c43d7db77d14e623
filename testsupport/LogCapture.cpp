/*
 * Sends Qt's log messages to the newest living capture instead of the handler installed before it.
 * Captures nest, each remembering the handler and capture it replaced, so they must be destroyed
 * in reverse order of creation.
 */
#include "testsupport/LogCapture.h"

namespace testsupport
{

namespace
{
LogCapture*& current()
{
    static LogCapture* c = nullptr;
    return c;
}
} // namespace

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)), outer_(current())
{
    current() = this;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
    current() = outer_;
}

QStringList LogCapture::linesWith(const char* category, const QString& text) const
{
    const QString start = QString::fromLatin1(category) + QStringLiteral(": ");
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(start) && line.contains(text))
            out << line;
    return out;
}

void LogCapture::handle(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Null until the first capture's constructor body has run; a message arriving in that gap is
    // dropped.
    if (current())
        current()->lines << QString::fromLatin1(context.category ? context.category : "default") +
                                QStringLiteral(": ") + text;
}

} // namespace testsupport
