/*
 * Sets up the Russian locale and Qt catalogues when the application object is built, and turns
 * exceptions into a log entry plus a dialog. Exceptions from event handlers are caught in notify;
 * ShowCurrentException then sorts them by type and passes standard ones to ShowException. Code
 * outside the event loop can call it from its own catch block.
 */
#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>
#include <exception>
#include <typeinfo>
#include <vector>

#include "platform/Dialogs.h"

namespace platform
{

namespace
{

// Catalogues of the Qt modules whose texts reach a user.
constexpr const char* kCatalogues[] = {"qtbase", "qtserialport", "qtmultimedia"};

// The application owns the translators as their parent and deletes them with itself; a QPointer
// then turns null, so a later call does not delete them twice.
std::vector<QPointer<QTranslator>>& installedTranslators()
{
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

Q_LOGGING_CATEGORY(lcException, "platform.exception", QtWarningMsg)

// The texts meant for the user are Russian; an English one is a guard inside the program.
bool meantForTheUser(const QString& text)
{
    // One Cyrillic letter is enough: "Порт COM1 занят" is shown as it is, while "index out of
    // range" is replaced by the general text.
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    UseRussianLanguage();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

bool UseRussianLanguage()
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Set before the check for an application object, so the formats are pinned even when no
    // catalogue can be installed.
    QLocale::setDefault(russian);

    auto& translators = installedTranslators();
    for (const QPointer<QTranslator>& old : translators) {
        if (old) {
            QCoreApplication::removeTranslator(old);
            delete old;
        }
    }
    translators.clear();

    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool complete = true;
    for (const char* catalogue : kCatalogues) {
        auto* translator = new QTranslator(app);
        if (translator->load(russian, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            translators.emplace_back(translator);
        } else {
            qWarning("Qt translation catalogue %s_ru not found in %s", catalogue, qPrintable(folder));
            delete translator;
            complete = false;
        }
    }
    return complete;
}

void ShowException(const std::exception& e)
{
    const QString text = QString::fromUtf8(e.what());
    qCCritical(lcException).noquote() << "exception" << typeid(e).name() << ":" << text;
    dialogs().showException(meantForTheUser(text) ? text : kInternalErrorText);
}

void ShowCurrentException()
{
    try {
        // Rethrows the exception being handled to find its type; with none in progress, a bare
        // throw ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        qCCritical(lcException) << "a value that is not an exception object was thrown";
        dialogs().showException(kInternalErrorText);
    }
}

} // namespace platform
