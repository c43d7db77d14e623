#pragma once
#include <QApplication>
#include <QString>
#include <exception>

namespace platform
{

// The programs' application object: an exception thrown inside an event handler is shown with the
// application's exception box and the program goes on, instead of terminating. It starts the program
// in Russian (see UseRussianLanguage).
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The engineers work in Russian whatever the machine's LANG says: Qt's own texts (dialog buttons, file
// dialogs, socket errors) come from its Russian catalogues, and every date and number the programs show
// or parse follows Russian (Russia): "dd.MM.yyyy", decimal comma. Returns false when a catalogue is
// missing (Qt's texts then stay English; the formats are pinned all the same). Calling it again
// replaces the catalogues it installed before.
bool UseRussianLanguage();

// What the exception box says of a failure inside the program itself, whose own text is for its developers.
inline const QString kInternalErrorText =
    QStringLiteral("В программе произошла внутренняя ошибка; выполняемое действие прервано.\n"
                   "Подробности записаны в журнал программы.");

// Shows an exception with the application's exception box: a text meant for the user as it is, anything
// else as an internal error; the exception's type and own text go to the log (category
// "platform.exception").
void ShowException(const std::exception& e);
// The same for the exception currently being handled (call from a catch block).
void ShowCurrentException();

} // namespace platform
