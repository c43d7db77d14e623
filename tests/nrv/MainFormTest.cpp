/*
 * Drives the whole viewer program through its window: start with command-line switches, opening,
 * dropping and saving data files, subtracting a start-of-period file, settings, hidden keys and
 * help. Tests write small images into a temporary folder, start the program, queue the answers and
 * messages they expect from dialogs, and then trigger an action. The outcome is read from the page
 * fields, the status panels, the file buttons and the document. Queued answers must be in place
 * before the action that asks for them. A file named at start is only opened by
 * prepareShownWindow, so tests of startup files call it as a second step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "ProgramFixture.h"
#include "nrv/DataFiles.h"
#include "nrv/ExtendedPage.h"
#include "nrv/ImageHexPage.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ModesPage.h"
#include "nrv/OperativePage.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ServicePage.h"
#include "nrv/StatisticsPage.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "nrv/WriteBack.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/FileTypes.h"
#include "platform/Skins.h"
#include "platform/Version.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/TestSupport.h"
#include "windows/Edition.h"

using records::TRecorderImage;
using windows::kFullBuild;
using namespace nrv;

namespace
{

// Writes the date straight into the image bytes in the order minute, hour, day, month, two-digit
// year. Nothing is validated, which lets a test store a day such as 31 February.
void setReadingDate(TRecorderImage& img, std::uint8_t minute, std::uint8_t hour, std::uint8_t day,
                    std::uint8_t month, std::uint8_t year)
{
    const std::uint8_t t[5] = {minute, hour, day, month, year};
    std::memcpy(img.data() + kReadingDateOffset, t, 5);
}

// A plausible small image: data version 4.3.0, installation day 44380 (3 July 2021), read 5 July 2021.
TRecorderImage goodImage()
{
    TRecorderImage img;
    const std::uint8_t version[3] = {4, 3, 0};
    std::memcpy(img.data() + kDataVersionOffset, version, 3);
    img.put<std::int32_t>(kInstallDayOffset, 44380);
    // The three digits are followed by the zero bytes of a fresh image, which end the serial
    // number, so it is shown as 123.
    std::memcpy(img.data() + kIdentOffset + 32, "123", 3);
    setReadingDate(img, 5, 9, 5, 7, 21);
    img.put<std::uint32_t>(kWorkTimeOffset, 1500);
    return img;
}

// What the engineer sees of a recorder once the decoding chain has run: the identification (serial
// number and reading date of the recorder), the work time of the long-term summary, and the limiter's text.
QStringList shownRecorder(const ViewerWindow& m)
{
    return {m.mainPage->recorderSerialEdit->text(), m.mainPage->readingDateEdit->text(),
            m.mainPage->workTimeEdit->text(), m.extendedPage->limiterInfoText->toPlainText()};
}

// goodImage() as the chain shows it: 1500 working minutes are 25 hours; the image has no limiter text.
const QStringList kGoodShown = {QStringLiteral("123"), QStringLiteral("05.07.2021  09:05"),
                                QStringLiteral("25,0"), QString()};
// The same after the start of the period, 1000 working minutes, is subtracted: 500 minutes are 8.3 hours.
const QStringList kPeriodShown = {QStringLiteral("123"), QStringLiteral("05.07.2021  09:05"),
                                  QStringLiteral("8,3"), QString()};

class MainFormTest : public nrvtest::ProgramFixture
{
protected:
    // Runs before each test starts the program. The defaults file has to be in the program folder
    // by then, because the shortcut test expects its code in the identification dialog. Clearing
    // the version block makes the window title start empty, whatever an earlier test set.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile defaults(binDir() + QStringLiteral("/NRV.defaults.INI"));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Access]\nServiceAccessCode=test-service-code\n");
        defaults.close();
        platform::ClearVersionInfo();
    }
    void TearDown() override
    {
        // The program windows go first, while the folders and settings provided by the base
        // fixture still exist.
        windows.reset();
        platform::ClearVersionInfo();
        ProgramFixture::TearDown();
    }

    // Stores an image under any name, including one with an extension the program refuses, since
    // the extension is not checked here. A failed write is reported, but the path is still
    // returned and the test goes on.
    QString writeImage(const QString& name, const TRecorderImage& img)
    {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(WriteDataFile(path, img, error)) << error.toStdString();
        return path;
    }

    // True only when all five buttons are in the given state. A mixed state, such as Save disabled
    // and the rest enabled, gives false for both values of the argument, so such states are
    // checked button by button.
    static bool fileButtons(const ViewerWindow& m, bool enabled)
    {
        for (const QToolButton* b :
             {m.periodStartButton, m.saveButton, m.saveHtmlButton, m.printButton, m.previewButton}) {
            if (b->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    // Asks the tab bar rather than the page, because a page widget does not count as visible while
    // the window has not been shown.
    static bool extendedVisible(const ViewerWindow& m)
    {
        return m.pageControl->isTabVisible(m.pageControl->indexOf(m.extendedPage));
    }

    // Queues answers for file dialogs and expected messages, and records what was asked. It is a
    // member, so it exists before SetUp runs and outlives the program windows reset in TearDown.
    testsupport::Prompts prompts;
};

} // namespace

TEST_F(MainFormTest, CreatesPagesToolBarStatusBarAndActions)
{
    ViewerWindow& m = startProgram();
    ASSERT_EQ(m.pageControl->count(), 6);
    const char* names[] = {"tsMain", "tsRegData", "tsOper", "tsTools", "tsRegim", "tsExtended"};
    const char* captions[] = {
        "Главная   ",      "Статистическая информация   ", "Оперативные данные   ", "Сервис   ", "Режимы   ",
        "Дополнительно..."};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.pageControl->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(m.pageControl->tabText(i), QString::fromUtf8(captions[i]));
    }
    EXPECT_EQ(extendedVisible(m), kFullBuild);
    // The window has not been shown here, so isVisible would be false for every widget; isHidden
    // tells whether the widget itself was hidden.
    EXPECT_EQ(!m.servicePage->eraseRecorderCheck->isHidden(), kFullBuild);
    EXPECT_TRUE(m.servicePage->writeToFileButton->isHidden());
    EXPECT_EQ(m.minimumSize(), QSize(880, 480));
    EXPECT_EQ(m.document().sensorCount, 4);
    EXPECT_EQ(windows->state().tempFolder, QDir::tempPath());

    const int widths[] = {400, 100, 150, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.statusPanels[static_cast<std::size_t>(i)]->width(), widths[i]);
    ASSERT_NE(m.transferProgress, nullptr);
    EXPECT_EQ(m.transferProgress->parentWidget(), m.statusPanels[1]);
    EXPECT_TRUE(m.transferProgress->isHidden());
    // The bar is a child of the second status panel, which is 100 wide, so 98 leaves it inside the
    // panel.
    EXPECT_EQ(m.transferProgress->width(), 98);
    EXPECT_TRUE(m.acceptDrops());
    EXPECT_TRUE(fileButtons(m, false));

    // Captions and hints of the actions reach their tool buttons.
    const struct {
        QAction* action;
        QToolButton* button;
        const char* caption;
        const char* hint;
    } bound[] = {
        {actions().loadFromReaderAction, m.loadFromReaderButton, "Загрузить", "Загрузить данные из КВИ"},
        {actions().openFileAction, m.openFileButton, "Открыть", "Открыть файл данных регистратора"},
        {actions().saveDataAction, m.saveButton, "Сохранить", "Сохранить файл данных регистратора"},
        {actions().periodStartAction, m.periodStartButton, "Начало",
         "Выбор файла данных начала отчетного периода"},
        {actions().exitAction, m.exitButton, "Выход", "Прекращение работы программы"}};
    for (const auto& b : bound) {
        // The texts are checked on the action and on the button, so a button that lost its link to
        // the action shows up even if the action itself is right.
        EXPECT_EQ(b.action->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.action->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
    }
    EXPECT_EQ(actions().actions.size(), 7);
    EXPECT_EQ(actions().writeToReaderAction->property("helpContext").toInt(), 12);

    // Every input list gets the items of In1, every output list those of out1.
    for (QComboBox* c : m.extendedPage->inputPortBoxes) {
        // The count is asserted before the last item is read: index 4 exists only in a list of
        // five, index 7 only in one of eight.
        ASSERT_EQ(c->count(), 5) << c->objectName().toStdString();
        EXPECT_EQ(c->itemText(4), QStringLiteral("Блокировка"));
    }
    for (QComboBox* c : m.extendedPage->outputPortBoxes) {
        ASSERT_EQ(c->count(), 8) << c->objectName().toStdString();
        EXPECT_EQ(c->itemText(7), QStringLiteral("Out 8"));
    }

    // The data-file type is registered under the test's data folder.
    const platform::FileTypeFiles files = platform::FileTypePaths(QStringLiteral("nrv2file"));
    // The check on the path matters because starting the program registers a file type; the
    // registration has to land in the test's folder and not in the account of whoever runs the
    // tests.
    EXPECT_TRUE(files.mimePackage.startsWith(dir.path()));
    EXPECT_TRUE(QFile::exists(files.mimePackage));
    EXPECT_TRUE(QFile::exists(files.desktopEntry));
}

TEST_F(MainFormTest, SwitchesOfTheCommandLine)
{
    const QString file = writeImage(QStringLiteral("d.nrv2"), goodImage());
    // Each row gives the arguments and the four states they should lead to. Entries equal to
    // kFullBuild are the build's own default, untouched by the switch; a literal true must hold in
    // either build. The last row shows that a plain file name switches nothing on.
    const struct {
        QStringList args;
        bool fileButton, extended, erase, skip;
    } cases[] = {
        {{QStringLiteral("/debug")}, true, kFullBuild, kFullBuild, false},
        {{QStringLiteral("/D")}, false, kFullBuild, kFullBuild, false},
        {{QStringLiteral("/Jgoblin")}, false, true, true, false},
        {{QStringLiteral("/ext")}, false, true, kFullBuild, false},
        {{QStringLiteral("/alt"), QStringLiteral("/try")}, false, kFullBuild, kFullBuild, true},
        {{file}, false, kFullBuild, kFullBuild, false},
    };
    // Runs parallel to the table above by index, so a new case needs an entry here too. Only the
    // fifth case, with two switches, selects skin 1.
    const int skins[] = {0, 0, 0, 0, 1, 0};
    int i = 0;
    for (const auto& c : cases) {
        ViewerWindow& m = startProgram(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(!m.servicePage->writeToFileButton->isHidden(), c.fileButton) << what;
        EXPECT_EQ(extendedVisible(m), c.extended) << what;
        EXPECT_EQ(!m.servicePage->eraseRecorderCheck->isHidden(), c.erase) << what;
        EXPECT_EQ(windows->state().skipVersionCheck, c.skip) << what;
        EXPECT_TRUE(m.skinManager->Active());
        EXPECT_EQ(m.skinManager->SkinIndex(), skins[i++]) << what;
        // Closes this program before the next case starts one with other switches. The reference m
        // is invalid from here on.
        windows.reset();
    }
}

TEST_F(MainFormTest, HexLegendShowsAllItsEntriesWholeAtTheSmallestWindow)
{
    // The switch makes the extended page available in either build; without it the page would be
    // hidden in a reduced one and could not be laid out.
    ViewerWindow& m = startProgram({QStringLiteral("/ext")});
    ASSERT_EQ(m.minimumSize(), QSize(880, 480));
    m.show();
    m.resize(m.minimumSize());
    m.pageControl->setCurrentWidget(m.extendedPage);
    m.extendedPage->extendedPages->setCurrentWidget(m.extendedPage->dataImageSheet);
    // The layouts and the scroll area settle from the event loop.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Everything below measures against the smallest window, so the test stops if the window was
    // not given that size.
    ASSERT_EQ(m.size(), QSize(880, 480));

    ASSERT_EQ(m.extendedPage->imageHexPage->legendShapes.size(), 16);
    QWidget* legend = m.extendedPage->imageHexPage->legendShapes.front()->parentWidget();
    // A scroll area holds its content inside a viewport widget, so the area is the grandparent of
    // the legend. The cast gives null if the legend is ever placed elsewhere, and the assertion
    // then stops the test.
    auto* area = qobject_cast<QScrollArea*>(legend->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    const QList<QLabel*> labels = legend->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 16);
    const QRect seen = area->viewport()->rect();
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->isVisible());
        // A label narrower than its size hint would cut its text, even though its rectangle might
        // still lie inside the visible area.
        EXPECT_GE(label->width(), label->sizeHint().width());
        // Positions are mapped to the viewport, so an entry that can only be reached by scrolling
        // falls outside the rectangle and fails.
        const QRect at(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(seen.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                       << " in " << seen.width() << "x" << seen.height();
    }
    for (QWidget* shape : m.extendedPage->imageHexPage->legendShapes) {
        const QRect at(shape->mapTo(area->viewport(), QPoint(0, 0)), shape->size());
        EXPECT_TRUE(seen.contains(at)) << shape->objectName().toStdString();
    }
    // The jump box and the edit button stay on the page too.
    const QRect page = m.extendedPage->imageHexPage->rect();
    for (QWidget* w : {static_cast<QWidget*>(m.extendedPage->imageHexPage->addressEdit),
                       static_cast<QWidget*>(m.extendedPage->imageHexPage->jumpButton),
                       static_cast<QWidget*>(m.extendedPage->imageHexPage->editDataButton)}) {
        const QRect at(w->mapTo(m.extendedPage->imageHexPage, QPoint(0, 0)), w->size());
        EXPECT_TRUE(page.contains(at)) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    }
    m.hide();
}

TEST_F(MainFormTest, StartupFileOpensWhenTheWindowIsFirstShown)
{
    const QString file = writeImage(QStringLiteral("start.nrv2"), goodImage());
    // Starting only remembers the file and names it in the first panel; the image is read later,
    // by prepareShownWindow. Between the two steps the buttons are in a mixed state, with Save
    // still disabled.
    ViewerWindow& m = startProgram({file, QStringLiteral("/debug")});
    EXPECT_EQ(windows->state().startupFile, file);
    EXPECT_EQ(m.panelText(0), file);
    // Save waits for the image itself.
    EXPECT_FALSE(m.saveButton->isEnabled());
    EXPECT_TRUE(m.periodStartButton->isEnabled() && m.previewButton->isEnabled());
    EXPECT_FALSE(m.servicePage->writeToFileButton->isHidden());
    // Taken before the file is read, to prove that the good texts seen afterwards come from
    // loading and were not there from the start.
    const QStringList fresh = shownRecorder(m);
    EXPECT_NE(fresh, kGoodShown);

    m.prepareShownWindow();
    EXPECT_TRUE(fileButtons(m, true));
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(windows->document().loaded);
    EXPECT_TRUE(m.document().image == goodImage());
    // The remembered name is cleared once the file has been handled, so it no longer counts as
    // waiting to be opened.
    EXPECT_TRUE(windows->state().startupFile.isEmpty());
    EXPECT_EQ(m.pageControl->currentWidget(), m.mainPage);
    // Without a start-of-period file the period begins on the installation day of the image,
    // 44380.
    EXPECT_EQ(m.document().periodStartDate, 44380.0);
}

// A named file that is refused when the window is shown leaves no path in the status bar and the file
// buttons disabled, as before the file was named.
TEST_F(MainFormTest, ARefusedStartupFileLeavesTheStatusBarAndButtonsAsBefore)
{
    TRecorderImage wrongVersion = goodImage();
    // The good image has 4 as the first number of its data version; changing it to 3 is enough to
    // have a file of full length refused.
    wrongVersion.data()[kDataVersionOffset] = 3;
    // The bytes only look random: they follow from the index, starting with 13 and 252, so each
    // run tests the same file.
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"random", random},
        {"wrong data version",
         QByteArray(reinterpret_cast<const char*>(wrongVersion.data()), static_cast<int>(wrongVersion.size()))},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("refused-%1.nrv2").arg(QLatin1String(c.what)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before the program starts, so that all bytes are on disk when it reads the file.
        f.close();
        ViewerWindow& m = startProgram({path});
        const QStringList fresh = shownRecorder(m);
        EXPECT_EQ(m.panelText(0), path) << c.what;
        // Queued without a text: the three files may be refused with different messages, and the
        // test only asks that there is one.
        prompts.expectMessage();
        m.prepareShownWindow();
        EXPECT_TRUE(m.panelText(0).isEmpty()) << c.what;
        EXPECT_TRUE(m.statusPanels[0]->toolTip().isEmpty()) << c.what;
        EXPECT_TRUE(fileButtons(m, false)) << c.what;
        EXPECT_FALSE(windows->document().loaded) << c.what;
        // The fields must equal the texts of this very start, taken before the refusal, so a
        // partly decoded file would be noticed.
        EXPECT_EQ(shownRecorder(m), fresh) << c.what;
        EXPECT_TRUE(windows->state().startupFile.isEmpty()) << c.what;
    }
}

TEST_F(MainFormTest, StartupFileWithAnotherExtensionIsRefused)
{
    const QString file = writeImage(QStringLiteral("start.bak"), goodImage());
    // Queued before the program starts, because the extension is already checked while the command
    // line is handled. Nothing is remembered then, and prepareShownWindow has no file to open.
    prompts.expectMessage(kWrongExtensionMessage);
    ViewerWindow& m = startProgram({file});
    EXPECT_TRUE(windows->state().startupFile.isEmpty());
    EXPECT_TRUE(fileButtons(m, false));
    const QStringList fresh = shownRecorder(m);
    m.prepareShownWindow();
    EXPECT_EQ(shownRecorder(m), fresh);
    EXPECT_FALSE(windows->document().loaded);
}

TEST_F(MainFormTest, FormShowPreparesListsGridsAndLimits)
{
    ViewerWindow& m = startProgram();
    m.prepareShownWindow();
    EXPECT_EQ(m.pageControl->currentWidget(), m.mainPage);
    // Four modes with four sensors each: item 0 is mode 1, sensor 1 and item 15 is mode 4, sensor
    // 4. The last column is filled in the first item but empty in the last.
    ASSERT_EQ(m.mainPage->calibrationList->topLevelItemCount(), 16);
    const QTreeWidgetItem* first = m.mainPage->calibrationList->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("Режим №1"));
    EXPECT_EQ(first->text(1), QStringLiteral("Датчик №1"));
    EXPECT_EQ(first->text(5), QStringLiteral("-1"));
    const QTreeWidgetItem* last = m.mainPage->calibrationList->topLevelItem(15);
    EXPECT_EQ(last->text(0), QStringLiteral("Режим №4"));
    EXPECT_EQ(last->text(1), QStringLiteral("Датчик №4"));
    EXPECT_EQ(last->text(4), QStringLiteral("-1"));
    EXPECT_TRUE(last->text(5).isEmpty());

    EXPECT_EQ(m.modesPage->reachZonesGrid->item(0, 1)->text(), QStringLiteral("Вылет, м"));
    EXPECT_EQ(m.modesPage->reachCorrectionGrid->item(0, 1)->text(), QStringLiteral("dL, м"));
    EXPECT_EQ(m.modesPage->reachCorrectionGrid->item(6, 0)->text(), QStringLiteral("15"));
    EXPECT_EQ(m.mainPage->recorderSerialEdit->maxLength(), 16);
    EXPECT_EQ(m.mainPage->craneGroupEdit->maxLength(), 2);
    EXPECT_EQ(m.mainPage->recorderMakerEdit->maxLength(), 50);
    EXPECT_EQ(m.servicePage->eraseRecorderCheck->property("helpContext").toInt(), 19);
    EXPECT_EQ(m.extendedPage->property("helpContext").toInt(), 6);
    EXPECT_TRUE(m.statisticsPage->craneCheck->isChecked());

    // Version caption: empty without a version block, the title with one.
    EXPECT_TRUE(m.windowTitle().isEmpty());
    platform::SetVersionInfo({QStringLiteral("2.0.0.12"), {}, {}, QStringLiteral("Завод"), {}, {}});
    // Setting the version block does not touch the window; showVersion has to run again to bring
    // the title and the panels up to date.
    m.showVersion();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Регистратор параметров   NRV v2.1"));
    EXPECT_EQ(m.panelText(2), QStringLiteral("NRV v2.1"));
    EXPECT_EQ(m.panelText(3), QStringLiteral("Завод"));
}

TEST_F(MainFormTest, OpenFromDialogRunsTheWholeChain)
{
    // The mixed case in the extension is deliberate: the comparison must ignore it.
    const QString file = writeImage(QStringLiteral("open.Nrv2"), goodImage());
    ViewerWindow& m = startProgram();
    // Starting from another page makes the later check meaningful, since opening a file is
    // expected to return to the main page.
    m.pageControl->setCurrentWidget(m.servicePage);
    prompts.answerOpenFile(file);
    actions().openDataFile();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Выбор файла данных регистратора параметров"));
    EXPECT_EQ(prompts.records()[0].text, kDataFileFilter);
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(windows->document().loaded);
    EXPECT_EQ(m.panelText(0), file);
    EXPECT_TRUE(fileButtons(m, true));
    EXPECT_EQ(m.pageControl->currentWidget(), m.mainPage);

    // Cancelled: nothing changes but the page.
    m.pageControl->setCurrentWidget(m.servicePage);
    prompts.answerOpenFile(QString());
    actions().openDataFile();
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_EQ(m.pageControl->currentWidget(), m.mainPage);

    // A name with another extension is refused before anything is read.
    const QString bak = writeImage(QStringLiteral("open.nrv2.bak"), TRecorderImage());
    prompts.answerOpenFile(bak).expectMessage(kWrongExtensionMessage);
    actions().openDataFile();
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(m.document().image == goodImage());
}

TEST_F(MainFormTest, WrongDataVersionIsRefusedUnlessTry)
{
    TRecorderImage old = goodImage();
    // Byte 74 takes part in the version check, so this one change is enough for a refusal. The
    // other serial number, 456, makes it visible which image is on show.
    old.data()[74] = 1;
    std::memcpy(old.data() + kIdentOffset + 32, "456", 3);
    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    const QString file = writeImage(QStringLiteral("old.nrv2"), old);

    // Nothing shown yet: a refused file leaves the window as it started.
    ViewerWindow& m = startProgram();
    const QStringList fresh = shownRecorder(m);
    prompts.expectMessage(kWrongVersionMessage);
    m.openDroppedFiles({file});
    EXPECT_FALSE(windows->document().loaded);
    EXPECT_EQ(shownRecorder(m), fresh);
    // Before anything is loaded the document holds a default image, and a refused file must not
    // replace it.
    EXPECT_TRUE(m.document().image == TRecorderImage());
    EXPECT_TRUE(m.panelText(0).isEmpty());
    EXPECT_TRUE(fileButtons(m, false));

    // A recorder on show: its image, status bar and Save stay exactly as they were.
    m.openDroppedFiles({good});
    ASSERT_TRUE(windows->document().loaded);
    // The same refusal is tried by the three ways a file can come in: a direct load, the open
    // dialog and a drop. Each needs its own queued message.
    prompts.expectMessage(kWrongVersionMessage);
    EXPECT_FALSE(m.loadDataFile(file));
    prompts.answerOpenFile(file).expectMessage(kWrongVersionMessage);
    actions().openDataFile();
    prompts.expectMessage(kWrongVersionMessage);
    m.openDroppedFiles({file});
    EXPECT_TRUE(windows->document().loaded);
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(m.document().image == goodImage());
    EXPECT_EQ(m.panelText(0), good);
    EXPECT_TRUE(fileButtons(m, true));

    // Sets the state directly instead of restarting with the switch. The same file is then
    // accepted and decoded, which shows that the version was the only reason for the refusal.
    windows->state().skipVersionCheck = true;
    EXPECT_TRUE(m.loadDataFile(file));
    EXPECT_TRUE(windows->document().loaded);
    QStringList oldShown = kGoodShown;
    oldShown[0] = QStringLiteral("456");
    EXPECT_EQ(shownRecorder(m), oldShown);
    EXPECT_TRUE(m.document().image == old);
}

TEST_F(MainFormTest, AShortFileFillsTheImageFromItsStartAndZeroesTheRest)
{
    TRecorderImage full = goodImage();
    // Fills everything from byte 4096 on with a visible value, so that leftovers of this image
    // would be noticed after the shorter file is opened.
    std::memset(full.data() + 4096, 0x5A, TRecorderImage::size() - 4096);
    const QString first = writeImage(QStringLiteral("full.nrv2"), full);
    const QString shortPath = dir.filePath(QStringLiteral("short.nrv2"));
    {
        QFile f(shortPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first 3000 bytes hold every field goodImage sets, so the cut file decodes to the
        // same texts. The inner block closes the file before the program reads it.
        f.write(goodImage().toBytes().left(3000));
    }

    ViewerWindow& m = startProgram();
    m.openDroppedFiles({first});
    ASSERT_TRUE(m.document().image == full);
    EXPECT_EQ(m.panelText(0), first);
    // The bytes beyond 4096 fill the limiter's text.
    ASSERT_NE(shownRecorder(m), kGoodShown);

    m.openDroppedFiles({shortPath});
    EXPECT_TRUE(windows->document().loaded);
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    // Nothing of the previous recorder is left behind the file's bytes.
    TRecorderImage expected;
    // Builds the expected image from the same 3000 bytes, the rest being zero. The panel names
    // both lengths, 3000 of 708672, so the user sees that the file was short.
    expected.fromBytes(goodImage().toBytes().left(3000));
    EXPECT_TRUE(m.document().image == expected);
    EXPECT_TRUE(m.document().image == goodImage()); // the good image has nothing beyond byte 3000
    EXPECT_EQ(m.panelText(0), shortPath + QStringLiteral("  (3000 байт из 708672)"));
    EXPECT_TRUE(fileButtons(m, true));

    // A file of full length shows its path alone again.
    m.openDroppedFiles({first});
    EXPECT_EQ(m.panelText(0), first);
}

TEST_F(MainFormTest, SaveIsAvailableOnlyWhileAnImageIsLoaded)
{
    ViewerWindow& m = startProgram();
    // Asks for all file buttons although nothing is loaded. Save stays disabled because it also
    // depends on a loaded image, while the others follow the call.
    m.setFileButtonsEnabled(true);
    EXPECT_FALSE(m.saveButton->isEnabled());
    EXPECT_TRUE(m.periodStartButton->isEnabled());

    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    m.openDroppedFiles({good});
    EXPECT_TRUE(m.saveButton->isEnabled());
}

TEST_F(MainFormTest, UnreadableFileKeepsImageAndPanel)
{
    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    ViewerWindow& m = startProgram();
    m.openDroppedFiles({good});
    ASSERT_TRUE(windows->document().loaded);

    // A folder cannot be read as a data file.
    const QString locked = dir.filePath(QStringLiteral("folder.nrv2"));
    ASSERT_TRUE(QDir().mkpath(locked));
    prompts.answerOpenFile(locked).expectMessage();
    actions().openDataFile();
    // Only the path is checked, because the rest of the message may depend on the system's error
    // text.
    EXPECT_TRUE(prompts.messages().constLast().contains(locked));
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(m.document().image == goodImage());
    EXPECT_TRUE(windows->document().loaded);
    EXPECT_EQ(m.panelText(0), good);
}

TEST_F(MainFormTest, DroppedFilesOpen)
{
    const QString file = writeImage(QStringLiteral("dropped.NRV2"), goodImage());
    const QString second = writeImage(QStringLiteral("second.nrv2"), TRecorderImage());
    ViewerWindow& m = startProgram();
    const QStringList fresh = shownRecorder(m);

    m.openDroppedFiles({dir.filePath(QStringLiteral("absent.nrv2"))});
    EXPECT_EQ(shownRecorder(m), fresh); // ignored without a message

    // Of several dropped files only the first is opened. The second holds an empty image, so
    // opening it as well would wipe the shown texts.
    m.openDroppedFiles({file, second});
    EXPECT_EQ(shownRecorder(m), kGoodShown);
    EXPECT_TRUE(m.document().image == goodImage());
    EXPECT_EQ(m.panelText(0), file);
    EXPECT_TRUE(fileButtons(m, true));

    const QString text = writeImage(QStringLiteral("notes.txt"), TRecorderImage());
    prompts.expectMessage(kWrongExtensionMessage);
    m.openDroppedFiles({text});
    EXPECT_EQ(shownRecorder(m), kGoodShown);
}

TEST_F(MainFormTest, SaveProposesTheNameAndWritesTheImage)
{
    const QString file = writeImage(QStringLiteral("in.nrv2"), goodImage());
    ViewerWindow& m = startProgram();
    m.openDroppedFiles({file});
    // The identification page (filled by its own decoder) shows these texts.
    m.mainPage->readingDateEdit->setText(QStringLiteral("05.07.2021  09:05"));
    m.mainPage->recorderSerialEdit->setText(QStringLiteral("123"));

    const QString target = dir.filePath(QStringLiteral("saved"));
    prompts.answerSaveFile(target);
    actions().saveDataFile();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Сохранение данных регистратора параметров"));
    EXPECT_EQ(prompts.records()[0].initial, QStringLiteral("РП от 05_07_2021  0905  РП №123"));
    // A name typed without the extension receives it, so the file can be opened again.
    QFile saved(target + QStringLiteral(".nrv2"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), goodImage().toBytes());
    EXPECT_EQ(m.panelText(0), target + QStringLiteral(".nrv2"));

    // An empty answer stands for a cancelled dialog; the program then says that nothing was saved.
    prompts.answerSaveFile(QString()).expectMessage(QStringLiteral("Файл данных регистратора не сохранен!"));
    actions().saveDataFile();
}

TEST_F(MainFormTest, StartOfPeriodFile)
{
    TRecorderImage start = goodImage();
    setReadingDate(start, 0, 8, 1, 6, 21);
    // The current image has 1500 working minutes and the start file 1000, so subtracting leaves
    // 500, shown as 8,3 hours.
    start.put<std::uint32_t>(kWorkTimeOffset, 1000);
    const QString current = writeImage(QStringLiteral("now.nrv2"), goodImage());
    const QString good = writeImage(QStringLiteral("start.nrv2"), start);
    const QString sameDate = writeImage(QStringLiteral("same.nrv2"), goodImage());
    TRecorderImage otherRecorder = start;
    // Changes one bit of the identification block outside the three digits of the serial number,
    // so the files differ although both are shown as 123. Comparing the serial texts alone would
    // accept the file.
    otherRecorder.data()[kIdentOffset + 40] ^= 1;
    const QString other = writeImage(QStringLiteral("other.nrv2"), otherRecorder);
    TRecorderImage oldVersion = start;
    oldVersion.data()[74] = 1;
    const QString old = writeImage(QStringLiteral("old.nrv2"), oldVersion);
    TRecorderImage noSuchDay = start;
    // 31 February passes as five stored bytes but is no calendar date, so no start of the period
    // can be formed from it.
    setReadingDate(noSuchDay, 0, 8, 31, 2, 21);
    const QString badDate = writeImage(QStringLiteral("bad-date.nrv2"), noSuchDay);

    ViewerWindow& m = startProgram();
    m.openDroppedFiles({current});

    // Refused files change neither the image nor its state.
    for (const auto& [path, message] :
         {std::pair{sameDate, kWrongPeriodFileMessage}, std::pair{other, kWrongPeriodFileMessage},
          std::pair{old, kWrongVersionMessage}, std::pair{badDate, QString()}}) {
        prompts.answerOpenFile(path).expectMessage(message);
        actions().openPeriodStartFile();
        EXPECT_TRUE(m.document().image == goodImage()) << path.toStdString();
        EXPECT_TRUE(windows->document().loaded);
        EXPECT_EQ(shownRecorder(m), kGoodShown);
        EXPECT_TRUE(fileButtons(m, true));
        EXPECT_EQ(m.document().periodStartDate, 44380.0);
    }

    prompts.answerOpenFile(good);
    actions().openPeriodStartFile();
    EXPECT_EQ(prompts.records().constLast().title, QStringLiteral("Выбор файла данных"));
    EXPECT_EQ(shownRecorder(m), kPeriodShown);
    // The subtraction changes the image in the document, not just the shown text. From here on it
    // holds the work of the period and no longer the bytes read from the file.
    EXPECT_EQ(m.document().image.get<std::uint32_t>(kWorkTimeOffset), 500u);
    // Day 44348 is 1 June 2021, and the hour is added as a fraction of a day: 8 / 24.
    EXPECT_DOUBLE_EQ(m.document().periodStartDate, 44348.0 + 8.0 / 24.0); // 1 June 2021, 08:00
    // A second subtraction or a save would start from the reduced counters, so both buttons are
    // disabled. Printing, preview and HTML remain, since they report on the period.
    EXPECT_FALSE(m.periodStartButton->isEnabled());
    EXPECT_FALSE(m.saveButton->isEnabled());
    EXPECT_TRUE(m.saveHtmlButton->isEnabled() && m.printButton->isEnabled() && m.previewButton->isEnabled());

    // A new image from a file makes the buttons available again.
    m.openDroppedFiles({current});
    EXPECT_TRUE(fileButtons(m, true));
}

TEST_F(MainFormTest, ARefusedImageLeavesTheShownRecorderToSaveAndToSubtractFrom)
{
    TRecorderImage other = goodImage();
    // The refused image differs in serial number, reading date and version, so anything it left
    // behind would show in the proposed name, in the saved bytes or in the subtraction.
    other.data()[74] = 1;
    std::memcpy(other.data() + kIdentOffset + 32, "456", 3);
    setReadingDate(other, 15, 10, 6, 8, 21);
    TRecorderImage start = goodImage();
    setReadingDate(start, 0, 8, 1, 6, 21);
    start.put<std::uint32_t>(kWorkTimeOffset, 1000);
    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    const QString refused = writeImage(QStringLiteral("refused.nrv2"), other);
    const QString startFile = writeImage(QStringLiteral("start.nrv2"), start);

    ViewerWindow& m = startProgram();
    m.openDroppedFiles({good});
    m.mainPage->readingDateEdit->setText(QStringLiteral("05.07.2021  09:05"));
    ASSERT_EQ(m.mainPage->recorderSerialEdit->text(), QStringLiteral("123"));
    prompts.expectMessage(kWrongVersionMessage);
    m.openDroppedFiles({refused});
    ASSERT_TRUE(windows->document().loaded);

    // Save writes the shown recorder under its own name, not the refused bytes.
    const QString target = dir.filePath(QStringLiteral("saved.nrv2"));
    prompts.answerSaveFile(target);
    actions().saveDataFile();
    EXPECT_EQ(prompts.records().constLast().initial, QStringLiteral("РП от 05_07_2021  0905  РП №123"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), goodImage().toBytes());

    // The start file of the shown recorder is subtracted from it.
    prompts.answerOpenFile(startFile);
    actions().openPeriodStartFile();
    EXPECT_EQ(shownRecorder(m), kPeriodShown);
    EXPECT_EQ(m.document().image.get<std::uint32_t>(kWorkTimeOffset), 500u);
    EXPECT_FALSE(m.saveButton->isEnabled());
}

TEST_F(MainFormTest, WriteToReaderNeedsTheAdjustersName)
{
    ViewerWindow& m = startProgram();
    m.servicePage->adjusterNameEdit->clear();
    actions().writeToReader();
    // With an empty name no message appears; the program leads to the sheet where the name is
    // entered, and the write does not begin.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(m.pageControl->currentWidget(), m.servicePage);
    EXPECT_EQ(m.servicePage->servicePages->currentWidget(), m.servicePage->adjusterSheet);

    // With the name the write starts; without a recorder loaded it says so and sends nothing.
    m.servicePage->adjusterNameEdit->setText(QStringLiteral("Иванов И.И."));
    prompts.expectMessage(kNothingToWriteMessage);
    actions().writeToReader();
    EXPECT_EQ(prompts.messages(), QStringList{kNothingToWriteMessage});
}

TEST_F(MainFormTest, AdjusterSettingsSurviveARestart)
{
    {
        // Written before the program starts, because the fallback operator is read from this file
        // at start. The inner block closes the file first.
        QFile ini(binDir() + QStringLiteral("/NRV.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nNaladchik=Петров\n");
    }
    ViewerWindow& m = startProgram();
    EXPECT_EQ(windows->state().fallbackOperator, QStringLiteral("Петров"));
    // The name from the file serves only as the fallback and is not put into the adjuster's field,
    // which has its own stored value.
    EXPECT_TRUE(m.servicePage->adjusterNameEdit->text().isEmpty());
    m.servicePage->adjusterNameEdit->setText(QStringLiteral("Иванов Иван Иванович"));
    // The values contain quotes, commas and a number sign, characters a settings file could
    // misread, so they must come back exactly as entered.
    m.servicePage->adjusterWorkplaceEdit->setText(QStringLiteral("ООО \"Кран\""));
    m.servicePage->adjusterCertificateEdit->setText(QStringLiteral("№ 15, 01.02.2020, Москва"));
    m.servicePage->certificateValidityEdit->setText(QStringLiteral("01.02.2025"));
    EXPECT_TRUE(m.saveSettingsBeforeClose());
    // Ends the first run so that the second one reads the values from the file and not from
    // memory. From here on m must not be used.
    windows.reset();

    ViewerWindow& again = startProgram();
    EXPECT_EQ(again.servicePage->adjusterNameEdit->text(), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(again.servicePage->adjusterWorkplaceEdit->text(), QStringLiteral("ООО \"Кран\""));
    EXPECT_EQ(again.servicePage->adjusterCertificateEdit->text(), QStringLiteral("№ 15, 01.02.2020, Москва"));
    EXPECT_EQ(again.servicePage->certificateValidityEdit->text(), QStringLiteral("01.02.2025"));
    EXPECT_EQ(windows->state().fallbackOperator, QStringLiteral("Петров"));

    QFile ini(binDir() + QStringLiteral("/NRV.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // One occurrence is the line written above. A second would mean that saving had stored the
    // operator's name as well.
    EXPECT_EQ(text.count(QStringLiteral("Naladchik=")), 1) << "the fallback operator is never written";
}

TEST_F(MainFormTest, ClosingWithAnUnwritableSettingsFileIsAllowed)
{
    ViewerWindow& m = startProgram();
    // Created only after the start, so the program starts normally and the failure is confined to
    // saving.
    QDir().mkpath(binDir() + QStringLiteral("/NRV.INI")); // a folder where the file should go
    m.servicePage->adjusterNameEdit->setText(QStringLiteral("Иванов"));
    // The adjuster is told that the entered data were not kept.
    prompts.expectMessage();
    // The result says whether the window may close. It is true even though saving failed, so the
    // message must be expected beforehand.
    EXPECT_TRUE(m.saveSettingsBeforeClose());
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(
        prompts.messages().constLast().startsWith(QStringLiteral("Не удалось сохранить настройки программы")));
}

TEST_F(MainFormTest, HiddenShortcuts)
{
    ViewerWindow& m = startProgram();
    // Without an identification dialog on screen, Ctrl+Alt+Space does nothing.
    EXPECT_FALSE(m.handleHiddenShortcut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier));

    QDialog ident;
    ident.setObjectName(QStringLiteral("fIdent"));
    auto* op = new QLineEdit(&ident);
    op->setObjectName(QStringLiteral("eOperator"));
    auto* code = new QLineEdit(&ident);
    code->setObjectName(QStringLiteral("ePassword"));
    code->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(&ident);
    ok->setObjectName(QStringLiteral("bbOk"));
    QObject::connect(ok, &QPushButton::clicked, &ident, &QDialog::accept);
    ident.show();

    // Ctrl alone is not enough: the dialog is open, but without Alt the key is not handled and
    // goes on to the focused control.
    EXPECT_FALSE(m.handleHiddenShortcut(Qt::Key_Space, Qt::ControlModifier));
    EXPECT_TRUE(m.handleHiddenShortcut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(op->text(), QStringLiteral("Мастер"));
    EXPECT_EQ(code->text(), QStringLiteral("test-service-code"));
    EXPECT_EQ(ident.result(), QDialog::Accepted);

    // The accepted dialog was hidden, so it is shown again for the second case. With an adjuster's
    // name entered, that name is used instead of the default operator.
    ident.show();
    m.servicePage->adjusterNameEdit->setText(QStringLiteral("Иванов"));
    m.handleHiddenShortcut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(op->text(), QStringLiteral("Иванов"));

    // Ctrl+Alt+N shows the installer dialog without waiting, loaded image or not.
    InstallerDialog& installer = windows->installer();
    EXPECT_EQ(m.installerDialog(), &installer);
    EXPECT_FALSE(installer.isVisible());
    // The dialog opens without blocking, so the call returns at once and the test can look at it
    // and close it through its Cancel button.
    EXPECT_TRUE(m.handleHiddenShortcut(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_TRUE(installer.isVisible());
    EXPECT_FALSE(installer.isModal());
    installer.cancelButton->click();
}

TEST_F(MainFormTest, KeyRecordingAnswersOnlyTheStoredSequence)
{
    ViewerWindow& m = startProgram();
    const int good[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                          Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                          Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};
    // A differing 19th key discards the recording: no message.
    for (int i = 0; i < 18; ++i)
        m.recordShortcutKey(good[i]);
    m.recordShortcutKey(Qt::Key_2);
    // Keys without a recording do nothing; Z starts a new one.
    m.recordShortcutKey(Qt::Key_1);
    prompts.expectMessage(QStringLiteral("Взаимно! :)"));
    for (const int k : good)
        m.recordShortcutKey(k);
    // Later keys are recorded without effect.
    for (int i = 0; i < 30; ++i)
        m.recordShortcutKey(Qt::Key_A);
}

namespace
{

// A key press as the platform delivers it: its shortcut override starts, not yet taken, at the focus
// widget and travels up through the parents while none takes it.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    // Key events are created as accepted, which would stop the event at the first widget; ignoring
    // it lets it travel on to the parents.
    override.ignore();
    QApplication::sendEvent(focus, &override);
}

} // namespace

TEST_F(MainFormTest, EachKeyPressIsTakenOnceWhereverTheFocusLies)
{
    ViewerWindow& m = startProgram();
    m.show();
    // The focus widget of the application exists only in the active window, so the window is shown
    // and activated before any key is sent.
    QApplication::setActiveWindow(&m);
    const int sequence[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                              Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                              Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};
    // The stored sequence answers with the focus deep in a page as well as on the page control.
    for (QWidget* focus :
         {static_cast<QWidget*>(m.operativePage->workCycleList), static_cast<QWidget*>(m.pageControl)}) {
        // A widget on a page that is not current cannot take the focus, so the page belonging to
        // the target is selected first.
        m.pageControl->setCurrentWidget(focus == m.operativePage->workCycleList
                                            ? static_cast<QWidget*>(m.operativePage)
                                            : static_cast<QWidget*>(m.mainPage));
        focus->setFocus(); // the page control hands it to its tab bar
        ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == &m);
        ASSERT_TRUE(focus->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == focus);
        prompts.expectMessage(QStringLiteral("Взаимно! :)"));
        for (const int k : sequence)
            PressKey(k);
        // No message left in the queue means the sequence was recognised. If one press were
        // recorded at several levels on its way up, the 19 recorded keys would no longer match.
        EXPECT_EQ(prompts.pending(), 0) << focus->objectName().toStdString();
    }

    // Ctrl+Alt+Space presses the identification dialog's OK once per key press, even when the dialog
    // stays open.
    QDialog ident;
    ident.setObjectName(QStringLiteral("fIdent"));
    auto* op = new QLineEdit(&ident);
    op->setObjectName(QStringLiteral("eOperator"));
    auto* code = new QLineEdit(&ident);
    code->setObjectName(QStringLiteral("ePassword"));
    auto* ok = new QPushButton(&ident);
    ok->setObjectName(QStringLiteral("bbOk"));
    auto* layout = new QVBoxLayout(&ident);
    for (QWidget* w : std::initializer_list<QWidget*>{op, code, ok})
        layout->addWidget(w);
    int presses = 0;
    // The button only counts and does not close the dialog. If the event were handled again
    // further up, the dialog would still be there to be pressed a second time and the count would
    // be 2.
    QObject::connect(ok, &QPushButton::clicked, [&presses] { ++presses; });
    ident.show();
    QApplication::setActiveWindow(&ident);
    code->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), code);
    PressKey(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(op->text(), QStringLiteral("Мастер"));
}

TEST_F(MainFormTest, HelpOpensTheHelpFileBesideTheProgram)
{
    startProgram();
    // Takes the place of the desktop: it records the paths that would be opened, and no help
    // viewer starts.
    platform::RecordingShell shell;
    const QString help = binDir() + QStringLiteral("/registrator.hlp");
    prompts.expectMessage(QStringLiteral("Файл справки не найден: ") + help);
    actions().showHelp();
    EXPECT_TRUE(shell.opened.isEmpty());

    QFile file(help);
    // An empty file is enough, since the program only looks whether it exists before handing it
    // over.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    actions().showHelp();
    EXPECT_EQ(shell.opened, QStringList{help});

    // A desktop without a program for the file says so, later.
    shell.failure = QStringLiteral("нет программы для этого файла");
    prompts.expectMessage(QStringLiteral("Справка не открыта.\n") + shell.failure);
    actions().showHelp();
    // The failure is reported later, so the test waits in steps of 5 ms, for at most 2000 of them,
    // about 10 seconds. Two messages are awaited because the earlier one about the absent file is
    // still counted.
    for (int i = 0; i < 2000 && prompts.messages().size() < 2; ++i)
        platform::Delay(5);
    EXPECT_EQ(prompts.messages().size(), 2);
}

TEST_F(MainFormTest, FileDroppedOnTheWindowOpens)
{
    const TRecorderImage built = sim::RecorderImageBuilder::build(1);
    const QString file = writeImage(QStringLiteral("built.nrv2"), built);
    ViewerWindow& m = startProgram();

    // The drag events only point to this object, so it has to live until both have been sent.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &enter);
    // A drop follows only if the window accepts the drag, so this is checked separately; the
    // events sent here by hand would arrive either way.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &drop);

    EXPECT_TRUE(windows->document().loaded) << "a built image carries the data version";
    EXPECT_TRUE(m.document().image == built);
    // The main page shows the dropped recorder.
    EXPECT_EQ(m.mainPage->recorderSerialEdit->text(), built.recorderSerial());
    EXPECT_FALSE(m.mainPage->workTimeEdit->text().isEmpty());
    EXPECT_EQ(m.panelText(0), file);
}
