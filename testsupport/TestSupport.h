#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// "0B 01 00" -> bytes; spaces are ignored.
QByteArray hex(const char* spaced);
// bytes -> "0B 01 00" for readable failure messages.
QString toHex(const QByteArray& bytes);

} // namespace testsupport

#include "testsupport/ScriptedDialogs.h"

namespace testsupport {

// Scripted dialogs for one test: an unexpected dialog fails the test, and so does an answer left
// unused at the end.
class Prompts : public platform::ScriptedDialogs {
public:
    Prompts();
    ~Prompts() override;
};

} // namespace testsupport
