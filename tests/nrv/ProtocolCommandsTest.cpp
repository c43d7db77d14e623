/*
 * Checks the commands that turn the opened recorder image into HTML reports and then view, print
 * or save them. A command asks for a number of rows, writes the report to a temporary file, and
 * hands it to the desktop, the printer or a chosen name. The tests queue the answers in a Prompts
 * object before they run a command, and put a RecordingShell or RecordingPrinter in place to catch
 * what would leave the program. The temporary file outlives a command unless saving moves it, so a
 * test that expects nothing written after an earlier report removes it first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <sys/stat.h>

#include "ProgramFixture.h"
#include "nrv/DataFiles.h"
#include "nrv/MainPage.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/ViewerReportSource.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/FileTypes.h"
#include "platform/Printing.h"
#include "platform/Text1251.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/TestSupport.h"

using namespace nrv;

namespace
{

// Starts the program for each test without an image; tests that need one call loadBuiltImage().
// The ASSERT macros in that helper end the helper and not the test that called it, so a failed
// load can show up as further failures below it.
class ProtocolCommandsTest : public nrvtest::ProgramFixture
{
protected:
    void SetUp() override
    {
        // The base class sets the temporary folders and the executable's folder, which have to be
        // in place before the program starts.
        ProgramFixture::SetUp();
        startProgram();
    }

    // Controls by their component names, as the writers find them.
    QString textOf(const char* name) { return viewer().findChild<QLineEdit*>(QLatin1String(name))->text(); }
    const QAbstractItemModel& cycleList()
    {
        return *viewer().findChild<QTreeView*>(QStringLiteral("lvLast"))->model();
    }
    QString cycleCaption(int row) { return cycleList().index(row, 0).data().toString(); }
    ProtocolCommands& commands() { return *viewer().protocolCommands; }

    // A fixed built image, opened as a data file in the shown window.
    void loadBuiltImage(quint32 seed = 7)
    {
        viewer().show();
        const QString path = dir.filePath(QStringLiteral("built.nrv2"));
        QString error;
        ASSERT_TRUE(WriteDataFile(path, sim::RecorderImageBuilder::build(seed), error)) << error.toStdString();
        ASSERT_TRUE(viewer().loadDataFile(path));
        ASSERT_TRUE(viewer().document().loaded);
    }

    // Runs a command answering the row prompt; returns the report file's bytes.
    QByteArray make(int kind, ProtocolOutput output, const QString& rows)
    {
        testsupport::Prompts prompts;
        // The answer is queued before the command, because the prompt is answered inside
        // makeProtocol(). The file is read afterwards, and an empty result means that no report
        // could be opened.
        prompts.answerInput(rows);
        commands().makeProtocol(kind, output);
        QFile file(ProtocolCommands::reportFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList DocumentLines(const QByteArray& bytes)
    {
        // The text ends with a line break, so the split leaves one empty string at the end. Just
        // one is removed: a further blank line would still show up as a difference.
        QStringList lines = platform::FromCp1251(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The row numbers of the first table whose header has the given cell.
    static QList<int> CycleRowNumbers(const QStringList& lines)
    {
        QList<int> numbers;
        const QString td2 = QStringLiteral("<TD width=\"2%\" align=\"center\">");
        // Reading starts at the heading of section 5.1 and ends at the first line of 5.2, so
        // number cells of other tables are left out. If the heading is missing, the start is -1
        // and the list stays empty.
        const qsizetype start = lines.indexOf(QStringLiteral("5.1. Сведения о регистрируемых циклах работы крана:<BR>"));
        for (qsizetype i = start; i >= 0 && i < lines.size() && !lines[i].startsWith(QStringLiteral("5.2.")); ++i) {
            // Cutting the opening tag in front and the five characters of the closing TD tag
            // behind leaves the number, such as 12.
            if (lines[i].startsWith(td2))
                numbers << lines[i].mid(td2.size()).chopped(5).toInt();
        }
        return numbers;
    }
};

// The protocols read each field and list from the viewer's own control for it: the control of that
// component name inside the viewer window (the installer dialog's edits of the same names are not it).
TEST_F(ProtocolCommandsTest, EachFieldAndListIsReadFromTheControlOfItsComponentName)
{
    loadBuiltImage();
    QHash<QString, const QWidget*> first;
    for (const QWidget* w : viewer().findChildren<QWidget*>()) {
        // The first control of a name wins. Children of the viewer that sit in a window of their
        // own, such as a dialog, are passed over by the window() check, so their edits of the same
        // names do not get in.
        if (!w->objectName().isEmpty() && w->window() == &viewer() && !first.contains(w->objectName()))
            first.insert(w->objectName(), w);
    }
    const ViewerReportSource source(viewer(), commands().period);
    for (int i = 0; i < reports::kFieldCount; ++i) {
        const auto field = static_cast<reports::Field>(i);
        const QString name = reports::ComponentName(field);
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(source.control(field), nullptr);
        EXPECT_EQ(source.control(field), first.value(name));
        EXPECT_EQ(source.control(field)->objectName(), name);
        EXPECT_NO_THROW(source.text(field));
    }
    for (int i = 0; i < reports::kListCount; ++i) {
        const auto list = static_cast<reports::List>(i);
        const QString name = reports::ComponentName(list);
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(source.view(list), nullptr);
        EXPECT_EQ(source.view(list), first.value(name));
        EXPECT_EQ(source.rowCount(list), source.view(list)->model()->rowCount());
    }
    EXPECT_EQ(first.value(QStringLiteral("eRegSetup")), viewer().mainPage->installationDateEdit);
    EXPECT_EQ(source.installationDate(), viewer().mainPage->installationDateEdit->date());
    EXPECT_EQ(source.text(reports::Field::ReadingDate), textOf("eDateCheck"));
    EXPECT_EQ(source.text(reports::Field::CraneCapacity), textOf("eSumGruz"));
    EXPECT_EQ(source.text(reports::Field::ProgramVersion), viewer().mainPage->programVersionLabel->text());
    EXPECT_EQ(source.text(reports::Field::PeriodFromTime), QStringLiteral("00:00"));
    EXPECT_EQ(source.rowCount(reports::List::WorkCycles), 2909);
    EXPECT_EQ(source.row(reports::List::WorkCycles, 0).caption, cycleCaption(0));
    const int calibrationRows = source.rowCount(reports::List::Calibration);
    // Rows count from 0 in the call and from 1 in the message: with a list of n rows, row n is the
    // first one past the end and is reported as n + 1. ADD_FAILURE is reached only if nothing was
    // thrown.
    try {
        source.row(reports::List::Calibration, calibrationRows);
        ADD_FAILURE() << "a row past the list's end was read";
    } catch (const reports::ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Список \"lvCalibr\" не содержит строки %1").arg(calibrationRows + 1));
    }
}

// The documents of a built image, byte for byte: a change of any literal, of the text treatment or of
// what the viewer shows shows up here. CRANE_WRITE_GOLDEN=1 writes them anew after a deliberate change.
TEST_F(ProtocolCommandsTest, GoldenDocumentsOfABuiltImage)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    const struct {
        int kind;
        const char* file;
    } documents[] = {{kProtocol1, "protocol1.html"},
                     {kProtocol2, "protocol2.html"},
                     {kProtocol3, "protocol3.html"},
                     {kProtocol4, "protocol4.html"},
                     {kJournal, "journal.html"}};
    for (const auto& d : documents) {
        const QByteArray bytes = make(d.kind, ProtocolOutput::View, QStringLiteral("15"));
        ASSERT_FALSE(bytes.isEmpty());
        const QString golden = QStringLiteral(CRANE_TESTS_DIR "/fixtures/reports/") + QLatin1String(d.file);
        // In writing mode the new bytes go to the fixture and the comparison is skipped, so such a
        // run proves nothing about the content.
        if (qEnvironmentVariableIsSet("CRANE_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(golden).path());
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            continue;
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QByteArray expected = in.readAll();
        // A wrong size is noted without stopping, so that the line comparison can still name the
        // first line that differs.
        EXPECT_EQ(bytes.size(), expected.size()) << d.file;
        const QStringList got = DocumentLines(bytes), want = DocumentLines(expected);
        ASSERT_EQ(got.size(), want.size()) << d.file;
        for (qsizetype i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << d.file << " line " << i + 1;
        // Catches what the lines do not show, such as a missing line break at the very end.
        EXPECT_TRUE(bytes == expected) << d.file;
    }
    EXPECT_EQ(shell.opened.size(), 5);
}

// The period page is hidden from the user, but its controls exist and the report reads them. The
// test fills them by component name, clicks the page's own button and compares the result with a
// stored document.
TEST_F(ProtocolCommandsTest, GoldenPeriodReportFromItsHiddenPage)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    auto* sheet = viewer().findChild<QWidget*>(QStringLiteral("sTabSheetPeriod"));
    ASSERT_NE(sheet, nullptr);
    auto* pages = viewer().findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    ASSERT_NE(pages, nullptr);
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(sheet))); // the page stays hidden

    // The page's controls as a user (or a later filling) would set them.
    viewer().findChild<QTimeEdit*>(QStringLiteral("sTimePicker1"))->setTime(QTime(7, 30));
    viewer().findChild<QDateEdit*>(QStringLiteral("sDateEdit1"))->setDate(QDate(2024, 1, 15));
    viewer().findChild<QTimeEdit*>(QStringLiteral("sTimePicker2"))->setTime(QTime(18, 5));
    viewer().findChild<QDateEdit*>(QStringLiteral("sDateEdit2"))->setDate(QDate(2024, 1, 22));
    const std::pair<const char*, double> values[] = {
        {"deAllTime", 178.58}, {"deSTime", 12.25}, {"deAllCnt", 150}, {"deStopCnt", 3}, {"deSumNagruz", 1234.5}};
    for (const auto& [name, value] : values)
        viewer().findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(value);
    auto* list = viewer().findChild<QTreeWidget*>(QStringLiteral("lvLasts"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 5; ++i) {
        auto* item = new QTreeWidgetItem(list);
        // The item's constructor has already put it into the list, so skipping the texts leaves an
        // empty row in second place.
        if (i == 1)
            continue; // an empty slot
        // Row i = 3 reads 103 / 22.01.2024 13:00, its column 2 holds 2,3т, and it alone has the
        // longer text in column 6. Distinct values in columns 1 to 5 make swapped columns or rows
        // visible.
        item->setText(0, QStringLiteral("%1 / 22.01.2024 1%2:00").arg(100 + i).arg(i));
        for (int k = 1; k <= 5; ++k)
            item->setText(k, QStringLiteral("%1,%2т").arg(k).arg(i));
        item->setText(6, i == 3 ? QStringLiteral("Реж1 Стоп") : QStringLiteral("Реж1"));
    }
    viewer().findChild<QLineEdit*>(QStringLiteral("eFIO_Naladchika"))->setText(QStringLiteral("Петров П. П. <инженер>"));

    auto* open = viewer().findChild<QPushButton*>(QStringLiteral("sBitBtn10"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Открыть\nПротокол №5"));
    testsupport::Prompts prompts;
    // The answer 4 is below the proposed 5, the length of the list, so the fifth row, although
    // filled, must stay out of the report.
    prompts.answerInput(QStringLiteral("4"));
    open->click();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QString());
    EXPECT_EQ(prompts.records()[0].initial, QStringLiteral("5"));
    ASSERT_EQ(shell.opened, QStringList({ProtocolCommands::reportFile()}));
    QFile file(ProtocolCommands::reportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString golden = QStringLiteral(CRANE_TESTS_DIR "/fixtures/reports/protocol5.html");
    if (qEnvironmentVariableIsSet("CRANE_WRITE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return;
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList got = DocumentLines(bytes), want = DocumentLines(in.readAll());
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    // Positions 1, 3 and 4 of the first four; the empty second slot is skipped.
    EXPECT_EQ(got.filter(QStringLiteral("<TD width=\"2%\" align=\"center\">")),
              QStringList({QStringLiteral("<TD width=\"2%\" align=\"center\">1</TD>"),
                           QStringLiteral("<TD width=\"2%\" align=\"center\">3</TD>"),
                           QStringLiteral("<TD width=\"2%\" align=\"center\">4</TD>")}));
}

TEST_F(ProtocolCommandsTest, PeriodReportWithThePageAsTheViewerLeavesIt)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    testsupport::Prompts prompts;
    // An answer that is no number still produces the report. The list of the period page is empty
    // here, hence the proposed 0.
    prompts.answerInput(QStringLiteral("x"));
    commands().openPeriodReport();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].initial, QStringLiteral("0"));
    QFile file(ProtocolCommands::reportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = DocumentLines(file.readAll());
    // Both dates default to the current day and both times to 00:00, so the expected text is made
    // at run time and cannot come from a stored document.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Информация о работе крана за период с <B>00:00 ") + today +
                               QStringLiteral("</B> по <B>00:00 ") + today + QStringLiteral("</B><BR>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Суммарное число регистрируемых циклов работы крана . . . . . . . <B>0</B><BR>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Длительность периода . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . <B>0,0 часов</B><BR>")));
    EXPECT_EQ(lines.last(), QStringLiteral("</HTML>"));
    // Cancel writes nothing.
    QFile::remove(ProtocolCommands::reportFile());
    testsupport::Prompts again;
    again.cancelInput();
    commands().openPeriodReport();
    EXPECT_FALSE(QFile::exists(ProtocolCommands::reportFile()));
    EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(ProtocolCommandsTest, JournalRowsComeFromThePromptAndStopAtTheCycleRing)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    // Each journal row has one such blank cell on a line of its own, so counting these lines
    // counts the rows. A limit above the ring's 2909 slots ends at 2909.
    for (const auto& [answer, rows] : {std::pair{QStringLiteral("3"), 3}, std::pair{QStringLiteral("100000"), 2909}}) {
        const QStringList lines = DocumentLines(make(kJournal, ProtocolOutput::View, answer));
        EXPECT_EQ(lines.count(QStringLiteral("<TD width=\"18%\" align=\"center\">&nbsp;</TD>")), rows);
    }
}

TEST_F(ProtocolCommandsTest, DocumentBytesHeadTitleAndGenerator)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    const QByteArray bytes = make(kProtocol2, ProtocolOutput::View, QStringLiteral("5"));
    ASSERT_EQ(shell.opened, QStringList({ProtocolCommands::reportFile()}));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("</HTML>\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
    const QStringList lines = DocumentLines(bytes);
    const QString title = QStringLiteral("ПРОТОКОЛ №2 от ") + textOf("eDateCheck") + QStringLiteral("  РП №") +
                          textOf("eRegNum");
    // The head has a fixed layout: title, generator and body are looked up by line index, so a
    // line added before them breaks these checks.
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>") + title + QStringLiteral("</TITLE>"));
    // These bytes are the Windows-1251 codes of the title's start. The literal is split before the
    // 2 because a hex escape takes in as many hex digits as follow, and B9 would otherwise run on
    // into the 2.
    EXPECT_TRUE(bytes.contains("<TITLE>\xCF\xD0\xCE\xD2\xCE\xCA\xCE\xCB \xB9" "2 \xEE\xF2 "));
    EXPECT_EQ(lines[6], QStringLiteral("<META name=GENERATOR content=\"Nrv\">"));
    EXPECT_EQ(lines[8],
              QStringLiteral("<BODY  style=\"font-size: 12pt; margin-left: 0; margin-top: 0; margin-bottom: 0\">"));
    // The capacity of mode 1 is filled by the decoding, without showing the mode page.
    const QString capacity = lines.filter(QStringLiteral("1.6. Грузоподъемность крана")).value(0);
    // An opening bold tag directly followed by the unit would mean an empty value. If the line
    // were missing, value(0) would give an empty string; this check would pass, and the next one
    // would fail.
    EXPECT_FALSE(capacity.contains(QStringLiteral("<B> т")));
    EXPECT_TRUE(capacity.contains(QStringLiteral("<B>") + viewer().findChild<QLineEdit*>(QStringLiteral("eSumGruz"))->text()));
}

TEST_F(ProtocolCommandsTest, RowLimitPrompt)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    const int slotCount = cycleList().rowCount();
    ASSERT_EQ(slotCount, 2909);
    int firstEmpty = -1;
    for (int i = 0; i < slotCount && firstEmpty < 0; ++i) {
        if (cycleCaption(i).isEmpty())
            firstEmpty = i;
    }
    // Text that is no number and an empty answer give 10, zero and negative numbers give none, and
    // spaces around a number are ignored.
    const struct {
        QString answer;
        int positions;
    } cases[] = {{QStringLiteral("abc"), 10}, {QString(), 10}, {QStringLiteral("0"), 0}, {QStringLiteral("-3"), 0},
                 {QStringLiteral(" 4 "), 4},  {QStringLiteral("12"), 12}};
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        prompts.answerInput(c.answer);
        commands().makeProtocol(kProtocol2, ProtocolOutput::View);
        ASSERT_EQ(prompts.records().size(), 1);
        EXPECT_EQ(prompts.records()[0].title, QStringLiteral("ПРОТОКОЛ №2"));
        EXPECT_EQ(prompts.records()[0].text, QStringLiteral("Введите максимальное количество отображаемых циклов:"));
        EXPECT_EQ(prompts.records()[0].initial, QStringLiteral("2909"));
        QFile file(ProtocolCommands::reportFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<int> expected;
        // The limit covers slots of the ring from the top, and an empty slot uses up a place
        // without giving a row. If slot 3 were empty, a limit of 4 would give rows 1, 2 and 4.
        for (int i = 0; i < c.positions; ++i) {
            if (!cycleCaption(i).isEmpty())
                expected << i + 1;
        }
        EXPECT_EQ(CycleRowNumbers(DocumentLines(file.readAll())), expected) << c.answer.toStdString();
    }
    // Cancel ends the command: nothing written, nothing opened.
    QFile::remove(ProtocolCommands::reportFile());
    shell.opened.clear();
    testsupport::Prompts prompts;
    prompts.cancelInput();
    commands().makeProtocol(kProtocol1, ProtocolOutput::View);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(ProtocolCommands::reportFile()));
}

// View, print and save each have a tool button with a menu of five items. The items are named in a
// row from firstItem, such as MenuItem21 to MenuItem25 for printing, and carry the protocol kind 1
// to 5 as their data.
TEST_F(ProtocolCommandsTest, ButtonsAndMenusCarryTheirKinds)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    platform::RecordingPrinter printer;
    const struct {
        const char* button;
        QMenu* menu;
        int firstItem;
    } buttons[] = {{"tbPreview", commands().viewMenu, 11},
                   {"tbPrint", commands().printMenu, 21},
                   {"tbSaveHTML", commands().saveMenu, 31}};
    for (const auto& b : buttons) {
        auto* button = viewer().findChild<QToolButton*>(QLatin1String(b.button));
        ASSERT_NE(button, nullptr);
        button->setEnabled(true); // as opening a file through the tool bar does
        EXPECT_EQ(button->menu(), b.menu);
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        const QList<QAction*> items = b.menu->actions();
        ASSERT_EQ(items.size(), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(items[k]->objectName(), QStringLiteral("MenuItem%1").arg(b.firstItem + k));
            EXPECT_EQ(items[k]->data().toInt(), k + 1);
        }
        EXPECT_EQ(items[0]->text(), QStringLiteral("Протокол №1 (проверка РП)"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Протокол №2 (использование крана)"));
        EXPECT_FALSE(items[4]->isVisible()); // the journal
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(items[k]->isVisible()) << k;
        EXPECT_EQ(items[2]->text(), QStringLiteral("Протокол №3 (для экспертизы)"));
        EXPECT_EQ(items[3]->text(), QStringLiteral("Протокол №4 (авария крана)"));
        EXPECT_EQ(items[4]->text(), QStringLiteral("Журнал (проверка РП)"));

        // The button itself makes protocol No. 2, a menu item its own kind.
        const bool saving = QLatin1String(b.button) == QLatin1String("tbSaveHTML");
        testsupport::Prompts prompts;
        // The answers are queued for two commands, one from the button and one from the menu item.
        // Saving asks twice, for the row count and then for the file, so it needs two answers a
        // run; the empty file name cancels the save.
        for (int run = 0; run < 2; ++run) {
            prompts.answerInput(QStringLiteral("1"));
            if (saving)
                prompts.answerSaveFile(QString());
        }
        button->click();
        items[0]->trigger();
        QStringList captions;
        // The save dialogs are recorded as well, so the input prompts are picked out to see which
        // protocol each command made.
        for (const auto& r : prompts.records()) {
            if (r.kind == platform::ScriptedDialogs::Kind::Input)
                captions << r.title;
        }
        EXPECT_EQ(captions, QStringList({QStringLiteral("ПРОТОКОЛ №2"), QStringLiteral("ПРОТОКОЛ №1")})) << b.button;
    }
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(printer.jobs.size(), 2);
}

TEST_F(ProtocolCommandsTest, PrintGoesThroughThePrintServiceIntoAPdf)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    platform::RecordingPrinter printer;
    printer.pdfPath = dir.filePath(QStringLiteral("printed.pdf"));
    make(kProtocol1, ProtocolOutput::Print, QStringLiteral("20"));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(printer.jobs[0].html.contains(QStringLiteral("<TITLE>ПРОТОКОЛ №1 от ")));
    // The o in this heading is a Latin letter among Cyrillic ones and is joined on by itself to
    // make that visible. A Cyrillic one would look the same and not match.
    EXPECT_TRUE(printer.jobs[0].html.contains(QStringLiteral("Нормировка Qн") + QLatin1Char('o') + QStringLiteral("м")));
    EXPECT_TRUE(shell.opened.isEmpty());
    QFile pdf(printer.pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 5000);
    // The report stays after printing.
    EXPECT_TRUE(QFile::exists(ProtocolCommands::reportFile()));
}

TEST_F(ProtocolCommandsTest, SaveMovesTheReportIntoTheChosenFile)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    const QString target = dir.filePath(QStringLiteral("saved.html"));
    // The target exists already, so the save has to replace a file. The later check that the bytes
    // begin with the DOCTYPE shows that nothing of the old text is left in front.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    testsupport::Prompts prompts;
    prompts.answerInput(QStringLiteral("3")).answerSaveFile(target);
    commands().makeProtocol(kProtocol2, ProtocolOutput::Save);
    ASSERT_EQ(prompts.records().size(), 2);
    const auto& save = prompts.records()[1];
    EXPECT_EQ(save.title, QStringLiteral("Сохранение протокола РП"));
    EXPECT_EQ(save.text, QStringLiteral("Файл отчета (*.html)"));
    QString proposed = QStringLiteral("ПРОТОКОЛ №2 от ") + textOf("eDateCheck") + QStringLiteral("  РП №") +
                       textOf("eRegNum");
    // Dots become underscores and colons are dropped, so a time such as 14:07 is proposed as 1407.
    proposed.replace(QLatin1Char('.'), QLatin1Char('_')).remove(QLatin1Char(':'));
    EXPECT_EQ(save.initial, proposed);
    // Saving moves the report, so the temporary file is gone afterwards; viewing and printing
    // leave it in place.
    EXPECT_FALSE(QFile::exists(ProtocolCommands::reportFile()));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE HTML"));
    EXPECT_TRUE(bytes.endsWith("</HTML>\r\n"));
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(ProtocolCommandsTest, SaveCancelledOrRefusedKeepsTheReport)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    {
        testsupport::Prompts prompts;
        // An empty name is a cancelled dialog. The report has been written by then and stays in
        // the temporary file.
        prompts.answerInput(QStringLiteral("3")).answerSaveFile(QString());
        commands().makeProtocol(kProtocol1, ProtocolOutput::Save);
        EXPECT_TRUE(QFile::exists(ProtocolCommands::reportFile()));
    }
    // A refused save names the file and says why.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("a folder.html"))));
    // Two ways to fail: the folder of the target does not exist, or the target itself is a folder.
    for (const QString& refused : {dir.filePath(QStringLiteral("missing/folder/x.html")),
                                   dir.filePath(QStringLiteral("a folder.html"))}) {
        SCOPED_TRACE(refused.toStdString());
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("3")).answerSaveFile(refused).expectMessage();
        commands().makeProtocol(kProtocol1, ProtocolOutput::Save);
        EXPECT_TRUE(QFile::exists(ProtocolCommands::reportFile()));
        ASSERT_EQ(prompts.messages().size(), 1);
        const QStringList said = prompts.messages()[0].split(QLatin1Char('\n'));
        // The message has three lines: the failure, the path with native separators, and the
        // reason. The length check at the end makes sure that some text follows the fixed words of
        // the reason.
        ASSERT_EQ(said.size(), 3);
        EXPECT_EQ(said[0], QStringLiteral("Файл не сохранен!"));
        EXPECT_EQ(said[1], QDir::toNativeSeparators(refused));
        EXPECT_TRUE(said[2].startsWith(QStringLiteral("не удалось записать файл: ")));
        EXPECT_GT(said[2].size(), QStringLiteral("не удалось записать файл: ").size());
    }
    {
        // A name typed without an extension receives ".html".
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("3")).answerSaveFile(dir.filePath(QStringLiteral("named")));
        commands().makeProtocol(kProtocol1, ProtocolOutput::Save);
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("named.html"))));
    }
}

TEST_F(ProtocolCommandsTest, MoveAcrossFolders)
{
    const QString from = dir.filePath(QStringLiteral("a.html"));
    QFile f(from);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
    f.close();
    QDir().mkpath(dir.filePath(QStringLiteral("reports")));
    const QString to = dir.filePath(QStringLiteral("reports/b.html"));
    EXPECT_TRUE(ProtocolCommands::moveReport(from, to));
    EXPECT_FALSE(QFile::exists(from));
    QFile t(to);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("x\r\n"));
    EXPECT_FALSE(ProtocolCommands::moveReport(from, dir.filePath(QStringLiteral("c.html")))); // gone already
}

TEST_F(ProtocolCommandsTest, ReportFileLivesInAPrivateFolder)
{
    const QString path = ProtocolCommands::reportFile();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("$temp$.html"));
    const QString folder = QFileInfo(path).path();
    EXPECT_TRUE(folder.startsWith(dir.filePath(QStringLiteral("tmp"))));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask strips the file type from st_mode and leaves the permission bits; 0700 gives access
    // to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder of that name open to others is not used.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // reportFile() judges the folder anew on this call. Once others may write there it picks a
    // different one with mode 0700, so a path kept from an earlier call can differ from the
    // current one.
    const QString other = QFileInfo(ProtocolCommands::reportFile()).path();
    EXPECT_NE(other, folder);
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ProtocolCommandsTest, UnwritableTemporaryFolderIsReported)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    const QString notAFolder = dir.filePath(QStringLiteral("plainfile"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // TMPDIR now names a plain file, so no folder can be made under it. It is set after the image
    // has been loaded, so that the failure falls on the report and not on the loading.
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    testsupport::Prompts prompts;
    prompts.answerInput(QStringLiteral("1")).expectMessage();
    commands().makeProtocol(kProtocol2, ProtocolOutput::View);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("Ошибка формирования:\n ПРОТОКОЛ №2 от ")));
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(ProtocolCommandsTest, DocumentTheDesktopDoesNotOpenIsReportedWithItsTitle)
{
    loadBuiltImage();
    platform::RecordingShell shell;
    // Each open is still recorded but ends with this text, which has to come back as the last line
    // of the message.
    shell.failure = QStringLiteral("Не удалось открыть файл: нет программы просмотра");
    const struct {
        const char* command;
        std::function<void(ProtocolCommands&)> run;
        // The period report has no title, so for it the second line is checked for the leading
        // space alone.
        QString titleStart;
    } cases[] = {
        {"view", [](ProtocolCommands& c) { c.makeProtocol(kProtocol2, ProtocolOutput::View); },
         QStringLiteral("ПРОТОКОЛ №2 от ")},
        {"period report", [](ProtocolCommands& c) { c.openPeriodReport(); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("1")).expectMessage();
        c.run(commands());
        // The desktop answers later; the window goes on meanwhile.
        for (int i = 0; i < 2000 && prompts.messages().isEmpty(); ++i)
            platform::Delay(5);
        // The wait above ends as soon as the message arrives and gives up after 2000 steps of 5
        // ms, about ten seconds. This check then fails, and the lines below do not read from an
        // empty list.
        ASSERT_EQ(prompts.messages().size(), 1);
        const QStringList said = prompts.messages()[0].split(QLatin1Char('\n'));
        ASSERT_EQ(said.size(), 3);
        EXPECT_EQ(said[0], QStringLiteral("Ошибка формирования:"));
        EXPECT_TRUE(said[1].startsWith(QStringLiteral(" ") + c.titleStart)) << said[1].toStdString();
        EXPECT_EQ(said[2], shell.failure);
    }
    EXPECT_EQ(shell.opened.size(), 2);
}

TEST_F(ProtocolCommandsTest, ProposedNamesCannotLeaveTheFolder)
{
    // The two dots and the slash after № become three underscores, so the name holds no path step.
    // The colon of the time is dropped and the double spaces stay.
    EXPECT_EQ(ProtocolCommands::proposedReportName(QStringLiteral("ПРОТОКОЛ №1 от 05.03.2021  14:07  РП №../a/b")),
              QStringLiteral("ПРОТОКОЛ №1 от 05_03_2021  1407  РП №___a_b"));
    // Seven characters that file names may not hold on Windows and one control character give
    // eight underscores.
    EXPECT_EQ(ProtocolCommands::proposedReportName(QStringLiteral("a*?\"<>|\\\x01")), QStringLiteral("a________"));
    // Dropping the colon leaves nothing, and an empty name is replaced by a default.
    EXPECT_EQ(ProtocolCommands::proposedReportName(QStringLiteral(":")), QStringLiteral("Протокол"));
}

} // namespace
