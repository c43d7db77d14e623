#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <exception>
#include <vector>

#include "platform/Dialogs.h"

namespace platform
{

namespace
{

// Catalogues of the Qt modules whose texts reach a user.
constexpr const char* kCatalogues[] = {"qtbase", "qtserialport", "qtmultimedia"};

std::vector<QPointer<QTranslator>>& installedTranslators()
{
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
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

void ShowCurrentException()
{
    QString text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        // Anything thrown that is not an exception object is shown with an empty message.
    }
    dialogs().showException(text);
}

} // namespace platform
