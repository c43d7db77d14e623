/*
 * Turns a click on a tool-bar button, a menu item or the period page's button into a report
 * document. A command asks for the row limit, lets a writer fill the lines from the window's data,
 * writes them into one report file with a fixed name, and then views, prints or moves that file.
 * Each step runs only if the one before it succeeded, and cancelling a prompt ends the command
 * without a message. The three menus share one table of kinds, while the period report has its own
 * path and can only be opened.
 */
#include "nrv/ProtocolCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QDir>
#include <QLoggingCategory>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QSaveFile>
#include <QToolButton>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include "nrv/StatisticsPage.h"
#include "nrv/ViewerReportSource.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "platform/PrivateFolder.h"
#include "platform/Regional.h"
#include "platform/Shell.h"
#include "platform/SystemErrors.h"
#include "reports/Documents.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcProtocols, "nrv.protocols", QtWarningMsg)
} // namespace

namespace nrv
{

namespace
{

using Writer = void (*)(const reports::ReportSource&, reports::Lines&, const QString&, int);

// One row of the table below: a kind number with its heading, its menu text and the function that
// writes its document.
struct Kind {
    int kind;
    const char16_t* title;
    const char16_t* menuCaption;
    Writer writer;
};

// buildMenu makes one item per row in each of the three menus, so a new row appears in all of
// them. Item names are computed from the kind, and the menus' first numbers lie ten apart, so
// kinds above 10 would run into the next menu's names.
const Kind kKinds[] = {
    {kProtocol1, u"ПРОТОКОЛ №1", u"Протокол №1 (проверка РП)", &reports::WriteProtocol1},
    {kProtocol2, u"ПРОТОКОЛ №2", u"Протокол №2 (использование крана)", &reports::WriteProtocol2},
    {kProtocol3, u"ПРОТОКОЛ №3", u"Протокол №3 (для экспертизы)", &reports::WriteProtocol3},
    {kProtocol4, u"ПРОТОКОЛ №4", u"Протокол №4 (авария крана)", &reports::WriteProtocol4},
    {kJournal, u"ЖУРНАЛ", u"Журнал (проверка РП)", &reports::WriteJournal},
};

// Gives a pointer into the constant table, which stays valid for the whole run, or null for a kind
// that has no row.
const Kind* FindKind(int kind)
{
    for (const Kind& k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// All reports share this name, so a new report replaces the one written before it in the same
// folder.
const QString kReportFileName = QStringLiteral("$temp$.html");
const QString kNotSaved = QStringLiteral("Файл не сохранен!");

// Goes through Qt's own file-name encoding, so that the standard library gets the name in the form
// Qt uses for files.
std::filesystem::path NativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

ProtocolCommands::ProtocolCommands(ViewerWindow& viewer) : QObject(&viewer), viewer_(&viewer)
{
    // The number is that of the menu's first item: protocol No. 3 becomes MenuItem13 here (11 + 3
    // - 1), MenuItem23 in the print menu and MenuItem33 in the save menu.
    viewMenu = buildMenu("PopMenuView", viewer.previewButton, 11, ProtocolOutput::View);
    printMenu = buildMenu("PopMenuPrint", viewer.printButton, 21, ProtocolOutput::Print);
    saveMenu = buildMenu("PopMenuSave", viewer.saveHtmlButton, 31, ProtocolOutput::Save);
    buildPeriodControls();
}

void ProtocolCommands::buildPeriodControls()
{
    // The period page stays hidden, as the window keeps it; its controls are what protocol No. 5 reads.
    QWidget* sheet = viewer_->statisticsPage->periodSheet;
    // Without the sheet the pointers in period stay null, which is how their reader can tell that
    // there are no controls.
    if (!sheet)
        return;
    auto* group = new QGroupBox(sheet);
    auto* form = new QFormLayout(group);
    const auto timePicker = [group](const char* name) {
        auto* t = new QTimeEdit(QTime(0, 0), group);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        return t;
    };
    const auto dateEdit = [group](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), group);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(platform::ShortDateFormat());
        d->setCalendarPopup(true);
        return d;
    };
    const auto spin = [group](const char* name, int decimals) {
        auto* e = new QDoubleSpinBox(group);
        e->setObjectName(QLatin1String(name));
        e->setDecimals(decimals);
        // Replaces the spin box's default upper limit of 99.99, which longer periods and larger
        // counts would exceed.
        e->setRange(0, 1e9);
        e->setSingleStep(1);
        return e;
    };
    // Puts one or two fields on a labelled line; second may be null. The stretch at the end keeps
    // the fields together at the left instead of spreading them over the width.
    const auto row = [form, group](const QString& label, QWidget* first, QWidget* second) {
        auto* line = new QHBoxLayout;
        line->addWidget(first);
        if (second)
            line->addWidget(second);
        line->addStretch(1);
        form->addRow(label, line);
        (void)group;
    };
    // Each date edit is made before its time picker, which sets the page's focus order.
    period.fromDate = dateEdit("sDateEdit1");
    period.fromTime = timePicker("sTimePicker1");
    // Shown time first and date second, the reverse of the order in which the two were made.
    row(QStringLiteral("Задайте начало периода"), period.fromTime, period.fromDate);
    period.toDate = dateEdit("sDateEdit2");
    period.toTime = timePicker("sTimePicker2");
    row(QStringLiteral("Задайте окончание периода"), period.toTime, period.toDate);
    period.hours = spin("deAllTime", 1);
    row(QStringLiteral("Длительность периода"), period.hours, nullptr);
    period.loadedHours = spin("deSTime", 1);
    row(QStringLiteral("Работа крана с грузом"), period.loadedHours, nullptr);
    // No decimals here, because cycles are counted whole; the same goes for the limiter trips
    // below.
    period.cycles = spin("deAllCnt", 0);
    row(QStringLiteral("Всего циклов"), period.cycles, nullptr);
    period.limiterTrips = spin("deStopCnt", 0);
    row(QStringLiteral("Количество срабатываний ОГП"), period.limiterTrips, nullptr);
    period.totalLoad = spin("deSumNagruz", 1);
    row(QStringLiteral("Суммарная нагрузка за период"), period.totalLoad, nullptr);
    auto* open = new QPushButton(QStringLiteral("Открыть\nПротокол №5"), group);
    open->setObjectName(QStringLiteral("sBitBtn10"));
    // Room for both lines of the caption.
    open->setMinimumHeight(2 * open->fontMetrics().lineSpacing() + 12);
    connect(open, &QPushButton::clicked, this, &ProtocolCommands::openPeriodReport);
    form->addRow(open);
    // The controls keep their height; the list below takes what is left.
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Index 0 places the group ahead of whatever the sheet's layout already holds.
    if (auto* layout = qobject_cast<QBoxLayout*>(sheet->layout()))
        layout->insertWidget(0, group);
}

// Follows the same path as makeProtocol, but with an empty title, the period's own cycle count as
// the proposed limit, and opening as the only output.
void ProtocolCommands::openPeriodReport()
{
    // The pointer is a QPointer and turns null by itself once the window is destroyed.
    if (!viewer_)
        return;
    const ViewerReportSource source(*viewer_, period);
    const QString title; // the period report has none
    int rows = 0;
    reports::Lines lines;
    // Counting the rows can throw a ReportError; its text is then shown and the report file is
    // left untouched.
    try {
        if (!askRowLimit(QString(), source.rowCount(reports::List::PeriodCycles), rows))
            return;
    } catch (const reports::ReportError& e) {
        showFailure(title, QString::fromUtf8(e.what()));
        return;
    }
    reports::WriteProtocol5(source, lines, title, rows);
    QString error;
    const QString path = reportFile(&error);
    // An empty path ends the test before anything is written, and both failures share one message
    // through error.
    if (path.isEmpty() || !writeReport(path, lines, error)) {
        showFailure(title, error);
        return;
    }
    // The callback holds its own copy of the title, so it does not depend on this function's
    // locals when it runs.
    platform::OpenDocument(path, this, [this, title](const QString& reason) { showFailure(title, reason); });
}

QMenu* ProtocolCommands::buildMenu(const char* menuName, QToolButton* button, int firstItem,
                                   ProtocolOutput output)
{
    auto* menu = new QMenu(viewer_);
    menu->setObjectName(QLatin1String(menuName));
    for (const Kind& k : kKinds) {
        QAction* item = menu->addAction(QString::fromUtf16(k.menuCaption));
        item->setObjectName(QStringLiteral("MenuItem%1").arg(firstItem + k.kind - 1));
        item->setData(k.kind);
        // The journal's items stay hidden.
        item->setVisible(k.kind != kJournal);
        // The handler uses the kind captured here, not the number stored in the item's data.
        connect(item, &QAction::triggered, this, [this, kind = k.kind, output] { makeProtocol(kind, output); });
    }
    // The menu is made and returned even when there is no button to hang it on.
    if (button) {
        button->setMenu(menu);
        // The button itself makes protocol No. 2; its arrow drops the menu down.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(button, &QToolButton::clicked, this, [this, output] { makeProtocol(kProtocol2, output); });
        // Clears the button's pressed look as the menu opens.
        connect(menu, &QMenu::aboutToShow, button, [button] { button->setDown(false); });
    }
    return menu;
}

// An empty result means that no private folder could be had; callers must test for it before
// writing.
QString ProtocolCommands::reportFile(QString* error)
{
    const QString folder = platform::PrivateTempFolder(error);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kReportFileName);
}

// Points become underscores, colons vanish, and separators, control characters and wildcards
// become underscores: "a.b:c/d" gives "a_bc_d". An empty title, or one made of colons alone, falls
// back to a fixed name.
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

// Changes rows only when the prompt is accepted, so a caller must not use it after false.
bool ProtocolCommands::askRowLimit(const QString& caption, int proposed, int& rows)
{
    QString answer = QString::number(proposed);
    if (!platform::InputQuery(caption, QStringLiteral("Введите максимальное количество отображаемых циклов:"),
                              answer))
        return false;
    // Spaces around the number are forgiven: " 25 " gives 25, while "abc" gives 10 and still
    // counts as accepted.
    if (!platform::TryStrToInt(answer.trimmed(), rows))
        rows = 10;
    return true;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open, a
// short write or a failed commit leaves the earlier file as it was. The error text is set only on
// failure.
bool ProtocolCommands::writeReport(const QString& path, const reports::Lines& lines, QString& error)
{
    QSaveFile file(path);
    const QByteArray bytes = reports::EncodeDocument(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Не удалось записать файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), platform::FileErrorText(lcProtocols(), file));
        return false;
    }
    return true;
}

bool ProtocolCommands::moveReport(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    // Unlike QFile::rename, this replaces an existing target, which is what saving over an older
    // report needs. Any error leads to the copy below, not just a move between file systems.
    std::filesystem::rename(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    // Returns false so that a failing step can report and leave in one statement; the reason is
    // dropped when the caller passed no string.
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Another file system: a complete copy beside the chosen file replaces it, then the report goes.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("не удалось прочитать отчёт %1: %2")
                        .arg(QDir::toNativeSeparators(from), platform::FileErrorText(lcProtocols(), source)));
    const QByteArray bytes = source.readAll();
    // Closed before the removal below, because Windows normally refuses to delete a file that is
    // still open.
    source.close();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return fail(QStringLiteral("не удалось записать файл: ") +
                    platform::FileErrorText(lcProtocols(), target));
    // The result is not checked: the chosen file is already complete, so a leftover report does
    // not make the move a failure.
    QFile::remove(from);
    return true;
}

// The title has a line of its own, which stays blank for the period report.
void ProtocolCommands::showFailure(const QString& title, const QString& reason)
{
    platform::ShowMessage(QStringLiteral("Ошибка формирования:\n ") + title + QStringLiteral("\n") + reason);
}

void ProtocolCommands::printReport(const QString& path, const QString& title)
{
    // A long protocol takes a while to lay out: the status bar's progress bar shows how far it has come
    // and the window repaints in between; clicks and keys meanwhile are dropped.
    QPointer<QProgressBar> bar = viewer_ ? viewer_->transferProgress : nullptr;
    // The bar is shared with the reader transfer, which sets its own maximum; this one is kept and
    // put back after printing, since progress here runs on a scale of 100.
    const int maximum = bar ? bar->maximum() : 0;
    const auto progress = [bar](int percent) {
        // Tested at every call, because the window and its bar may be destroyed while printing
        // lets events run.
        if (bar) {
            bar->setMaximum(100);
            bar->setValue(percent);
            bar->setVisible(true);
        }
    };
    const platform::PrintResult result = platform::PrintDocument(path, progress);
    if (bar) {
        bar->setVisible(false);
        bar->setValue(0);
        bar->setMaximum(maximum);
    }
    // A cancelled print dialog needs no word.
    if (result.status == platform::PrintResult::Failed)
        showFailure(title, result.failure);
}

// Unknown kinds and a destroyed window are ignored silently. The document is always written to the
// report file first; output only decides what happens to that file afterwards.
void ProtocolCommands::makeProtocol(int kind, ProtocolOutput output)
{
    const Kind* k = FindKind(kind);
    if (!k || !viewer_)
        return;
    // The bare heading serves as the prompt's caption. The reading date and recorder number are
    // added after the prompt, and the longer title goes to the writer, to later messages and into
    // the proposed file name.
    QString title = QString::fromUtf16(k->title);
    const ViewerReportSource source(*viewer_, period);
    int rows = 0;
    // Covers the row count and both text fields. If a field throws, the title is still the bare
    // heading, because the addition is evaluated in full before it is appended.
    try {
        if (!askRowLimit(title, source.rowCount(reports::List::WorkCycles), rows))
            return;
        title += QStringLiteral(" от ") + source.text(reports::Field::ReadingDate) + QStringLiteral("  РП №") +
                 source.text(reports::Field::RecorderSerial);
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
        platform::OpenDocument(path, this,
                               [this, title](const QString& reason) { showFailure(title, reason); });
        break;
    case ProtocolOutput::Print:
        printReport(path, title);
        break;
    case ProtocolOutput::Save: {
        QString target = platform::dialogs().saveFileName(QStringLiteral("Сохранение протокола РП"),
                                                          QStringLiteral("Файл отчета (*.html)"),
                                                          platform::AppPaths::DataDir(QStringLiteral("Отчеты")),
                                                          proposedReportName(title));
        // Cancelling here is not a failure; the finished report simply stays in the temporary
        // folder.
        if (target.isEmpty())
            return;
        // Reports are opened by their extension, so a name typed without one receives it.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".html");
        QString reason;
        // After a successful move the report no longer has to exist at path; after a failure the
        // message names the chosen file and the reason.
        if (!moveReport(path, target, &reason))
            platform::ShowMessage(kNotSaved + QStringLiteral("\n") + QDir::toNativeSeparators(target) +
                                  QStringLiteral("\n") + reason);
        break;
    }
    }
}

} // namespace nrv
