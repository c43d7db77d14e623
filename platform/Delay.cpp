/*
 * Offers three ways to pass time: waiting with the event loop running, blocking until a deadline,
 * and a single pass over pending events.
 */
#include "platform/Delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace platform {

void Delay(int ms)
{
    if (ms <= 0) {
        ProcessMessages();
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Qt's default coarse timers may be off by 5 percent.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

void SleepUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    constexpr auto kSpin = microseconds(200);
    // For a deadline 1 ms away the thread sleeps about 800 µs and yields in a loop for the rest; a
    // deadline nearer than 200 µs skips the sleep.
    if (steady_clock::now() + kSpin < deadline)
        std::this_thread::sleep_until(deadline - kSpin);
    while (steady_clock::now() < deadline)
        std::this_thread::yield();
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
