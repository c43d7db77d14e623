#pragma once
#include <QApplication>

namespace platform {

// The programs' application object: an exception thrown inside an event handler is shown with the
// application's exception box and the program goes on, instead of terminating.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the exception currently being handled (call from a catch block).
void ShowCurrentException();

} // namespace platform
