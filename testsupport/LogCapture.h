#pragma once
#include <QStringList>
#include <QtGlobal>

namespace testsupport
{

// Collects what the program logs while it lives, one line per message: "category: text".
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines of the category (its name followed by ": ") that hold the text.
    QStringList linesWith(const char* category, const QString& text) const;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler previous_;
    LogCapture* outer_;
};

} // namespace testsupport
