#include "nrv/ProtocolCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QToolButton>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include "nrv/ViewerReportSource.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "platform/PrivateFolder.h"
#include "platform/Regional.h"
#include "platform/Shell.h"
#include "reports/Documents.h"

namespace nrv
{

namespace
{

using Writer = void (*)(const reports::ReportSource&, reports::Lines&, const QString&, int);

struct Kind {
    int kind;
    const char16_t* title;
    const char16_t* menuCaption;
    Writer writer; // nullptr: not offered
};

const Kind kKinds[] = {
    {kProtocol1, u"ПРОТОКОЛ №1", u"Протокол №1 (проверка РП)", &reports::WriteProtocol1},
    {kProtocol2, u"ПРОТОКОЛ №2", u"Протокол №2 (использование крана)", &reports::WriteProtocol2},
    {kProtocol3, u"ПРОТОКОЛ №3", u"Протокол №3 (для экспертизы)", nullptr},
    {kProtocol4, u"ПРОТОКОЛ №4", u"Протокол №4 (авария крана)", nullptr},
    {kJournal, u"ЖУРНАЛ", u"Журнал (проверка РП)", nullptr},
};

const Kind* FindKind(int kind)
{
    for (const Kind& k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

const QString kReportFileName = QStringLiteral("$temp$.html");
const QString kNotSaved = QStringLiteral("Файл не сохранен!");

std::filesystem::path NativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

ProtocolCommands::ProtocolCommands(QWidget* window, const records::TRecorderImage& image,
                                   const ClassificationResults& classification)
    : QObject(window), window_(window), image_(image), classification_(classification)
{
    viewMenu = buildMenu("PopMenuView", "tbPreview", 11, ProtocolOutput::View);
    printMenu = buildMenu("PopMenuPrint", "tbPrint", 21, ProtocolOutput::Print);
    saveMenu = buildMenu("PopMenuSave", "tbSaveHTML", 31, ProtocolOutput::Save);
}

QMenu* ProtocolCommands::buildMenu(const char* menuName, const char* buttonName, int firstItem,
                                   ProtocolOutput output)
{
    auto* menu = new QMenu(window_);
    menu->setObjectName(QLatin1String(menuName));
    for (const Kind& k : kKinds) {
        QAction* item = menu->addAction(QString::fromUtf16(k.menuCaption));
        item->setObjectName(QStringLiteral("MenuItem%1").arg(firstItem + k.kind - 1));
        item->setData(k.kind);
        // The journal is never offered; a document not written yet is not offered either.
        item->setVisible(k.writer != nullptr && k.kind != kJournal);
        connect(item, &QAction::triggered, this, [this, kind = k.kind, output] { makeProtocol(kind, output); });
    }
    auto* button = window_->findChild<QToolButton*>(QLatin1String(buttonName));
    if (button) {
        button->setMenu(menu);
        // The button itself makes protocol No. 2; its arrow drops the menu down.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(button, &QToolButton::clicked, this, [this, output] { makeProtocol(kProtocol2, output); });
        connect(menu, &QMenu::aboutToShow, button, [button] { button->setDown(false); });
    }
    return menu;
}

QString ProtocolCommands::reportFile(QString* error)
{
    const QString folder = platform::PrivateTempFolder(error);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kReportFileName);
}

QString ProtocolCommands::proposedReportName(const QString& title)
{
    QString name = title;
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    name.remove(QLatin1Char(':'));
    // The recorder number comes from the recorder: nothing in it may leave the folder.
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            QStringLiteral("*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Протокол");
    return name;
}

bool ProtocolCommands::askRowLimit(const QString& caption, int proposed, int& rows)
{
    QString answer = QString::number(proposed);
    if (!platform::InputQuery(caption, QStringLiteral("Введите максимальное количество отображаемых циклов:"),
                              answer))
        return false;
    if (!platform::TryStrToInt(answer.trimmed(), rows))
        rows = 10;
    return true;
}

bool ProtocolCommands::writeReport(const QString& path, const reports::Lines& lines, QString& error)
{
    QSaveFile file(path);
    const QByteArray bytes = reports::EncodeDocument(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Не удалось записать файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool ProtocolCommands::moveReport(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    // Another file system: a complete copy beside the chosen file replaces it, then the report goes.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    source.close();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return false;
    QFile::remove(from);
    return true;
}

void ProtocolCommands::showFailure(const QString& title, const QString& reason)
{
    platform::ShowMessage(QStringLiteral("Ошибка формирования:\n ") + title + QStringLiteral("\n") + reason);
}

void ProtocolCommands::makeProtocol(int kind, ProtocolOutput output)
{
    const Kind* k = FindKind(kind);
    if (!k || !k->writer || !window_)
        return;
    QString title = QString::fromUtf16(k->title);
    const ViewerReportSource source(window_, image_, classification_);
    int rows = 0;
    try {
        if (!askRowLimit(title, source.rowCount(QStringLiteral("lvLast")), rows))
            return;
        title += QStringLiteral(" от ") + source.text(QStringLiteral("eDateCheck")) + QStringLiteral("  РП №") +
                 source.text(QStringLiteral("eRegNum"));
    } catch (const reports::ReportError& e) {
        showFailure(title, QString::fromUtf8(e.what()));
        return;
    }

    reports::Lines lines;
    k->writer(source, lines, title, rows);

    QString error;
    const QString path = reportFile(&error);
    if (path.isEmpty() || !writeReport(path, lines, error)) {
        showFailure(title, error);
        return;
    }

    switch (output) {
    case ProtocolOutput::View:
        if (!platform::OpenDocument(path))
            showFailure(title, QStringLiteral("Не удалось открыть файл %1").arg(QDir::toNativeSeparators(path)));
        break;
    case ProtocolOutput::Print:
        // False also when the user cancelled the print dialog: nothing to report then.
        platform::PrintDocument(path);
        break;
    case ProtocolOutput::Save: {
        QString target = platform::dialogs().saveFileName(QStringLiteral("Сохранение протокола РП"),
                                                          QStringLiteral("Файл отчета (*.html)"),
                                                          platform::AppPaths::DataDir(QStringLiteral("Отчеты")),
                                                          proposedReportName(title));
        if (target.isEmpty())
            return;
        // Reports are opened by their extension, so a name typed without one receives it.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".html");
        if (!moveReport(path, target))
            platform::ShowMessage(kNotSaved);
        break;
    }
    }
}

} // namespace nrv
