#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// "0B 01 00" -> bytes; spaces are ignored.
QByteArray hex(const char* spaced);
// bytes -> "0B 01 00" for readable failure messages.
QString toHex(const QByteArray& bytes);

// How long a test waits at most for something that should happen at once; a loaded machine with
// sanitizers can stretch a few milliseconds into seconds, so the bound is generous.
inline constexpr int kWaitBoundMs = 20000;

// The read time-out a window's link gets in tests against a simulator on loopback: a reply there takes
// microseconds, but a simulator thread starved on a loaded machine can take several hundred
// milliseconds; a test of a silent device still waits no more than a second per attempt.
inline constexpr int kReplyTimeoutMs = 1000;

// Pumps events until the condition holds or boundMs pass (measured on the clock, not in turns).
// Returns whether the condition holds.
bool WaitUntil(const std::function<bool()>& condition, int boundMs = kWaitBoundMs);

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
