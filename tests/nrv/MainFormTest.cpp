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
#include <QProgressBar>
#include <QPushButton>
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

#include "nrv/DataFiles.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "testsupport/RecordingShell.h"
#include "platform/Skins.h"
#include "platform/Version.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/TestSupport.h"

using records::TRecorderImage;
using namespace nrv;

namespace
{

// The main window with its decoding steps observed: each step is recorded, then runs as built.
class ObservedMain : public ViewerWindow
{
public:
    using ViewerWindow::ViewerWindow;
    QStringList steps;

    bool ShowIdentification() override
    {
        steps << QStringLiteral("ShowIdentification");
        return ViewerWindow::ShowIdentification();
    }
    void ClassifyCrane() override
    {
        steps << QStringLiteral("ClassifyCrane");
        ViewerWindow::ClassifyCrane();
    }
    void ShowSummaryAndRecords() override
    {
        steps << QStringLiteral("ShowSummaryAndRecords");
        ViewerWindow::ShowSummaryAndRecords();
    }
    void FillImageGrid(std::size_t start, const std::uint8_t* bytes, std::size_t length) override
    {
        steps << QStringLiteral("FillImageGrid %1 %2").arg(start).arg(length);
        EXPECT_EQ(bytes, Image.data());
        ViewerWindow::FillImageGrid(start, bytes, length);
    }
    bool CheckSetupDate() override
    {
        steps << QStringLiteral("CheckSetupDate");
        return ViewerWindow::CheckSetupDate();
    }
    void WriteToReader() override
    {
        steps << QStringLiteral("WriteToReader");
        ViewerWindow::WriteToReader();
    }
};

const QStringList kFileChain = {QStringLiteral("ShowIdentification"), QStringLiteral("ClassifyCrane"),
                                QStringLiteral("ShowSummaryAndRecords"),
                                QStringLiteral("FillImageGrid 0 708672"), QStringLiteral("CheckSetupDate")};
const QStringList kPeriodChain = kFileChain.mid(0, 3);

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
    std::memcpy(img.data() + kIdentOffset + 32, "123", 3);
    setReadingDate(img, 5, 9, 5, 7, 21);
    img.put<std::uint32_t>(kWorkTimeOffset, 1500);
    return img;
}

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
        platform::SetCacheRefresher([](const QString&, const QStringList&) {});
        QDir().mkpath(binDir());
        platform::AppPaths::OverrideExe(binDir(), QStringLiteral("NRV"));
        QFile defaults(binDir() + QStringLiteral("/NRV.defaults.INI"));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Access]\nServiceAccessCode=test-service-code\n");
        defaults.close();
        ResetProgramState();
        platform::ClearVersionInfo();
    }
    void TearDown() override
    {
        dataModule.reset();
        form.reset();
        platform::ClearVersionInfo();
        platform::AppPaths::OverrideExe(QString(), QString());
        platform::SetCacheRefresher({});
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
        ResetProgramState();
    }

    QString binDir() const { return dir.filePath(QStringLiteral("bin")); }

    ObservedMain& make(const QStringList& args = {})
    {
        form = std::make_unique<ObservedMain>(args);
        dataModule = std::make_unique<ViewerActions>(form.get());
        return *form;
    }

    QString writeImage(const QString& name, const TRecorderImage& img)
    {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(WriteDataFile(path, img, error)) << error.toStdString();
        return path;
    }

    static bool fileButtons(const ViewerWindow& m, bool enabled)
    {
        for (const QToolButton* b : {m.tbStartReport, m.tbSave, m.tbSaveHTML, m.tbPrint, m.tbPreview}) {
            if (b->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    static bool extendedVisible(const ViewerWindow& m)
    {
        return m.PageControl1->isTabVisible(m.PageControl1->indexOf(m.tsExtended));
    }

    QTemporaryDir dir;
    QByteArray savedData;
    testsupport::Prompts prompts;
    std::unique_ptr<ObservedMain> form;
    std::unique_ptr<ViewerActions> dataModule;
};

} // namespace

TEST_F(MainFormTest, CreatesPagesToolBarStatusBarAndActions)
{
    ObservedMain& m = make();
    ASSERT_EQ(m.PageControl1->count(), 6);
    const char* names[] = {"tsMain", "tsRegData", "tsOper", "tsTools", "tsRegim", "tsExtended"};
    const char* captions[] = {
        "Главная   ",      "Статистическая информация   ", "Оперативные данные   ", "Сервис   ", "Режимы   ",
        "Дополнительно..."};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.PageControl1->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(m.PageControl1->tabText(i), QString::fromUtf8(captions[i]));
    }
    EXPECT_EQ(extendedVisible(m), FullBuild);
    EXPECT_EQ(!m.chbErase->isHidden(), FullBuild);
    EXPECT_TRUE(m.BitBtn1->isHidden());
    EXPECT_EQ(m.minimumSize(), QSize(880, 480));
    EXPECT_EQ(m.SensorCount, 4);
    EXPECT_EQ(TempFolder, QDir::tempPath());

    const int widths[] = {400, 100, 150, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.StatusPanels[static_cast<std::size_t>(i)]->width(), widths[i]);
    ASSERT_NE(m.ProgressBar1, nullptr);
    EXPECT_EQ(m.ProgressBar1->parentWidget(), m.StatusPanels[1]);
    EXPECT_TRUE(m.ProgressBar1->isHidden());
    EXPECT_EQ(m.ProgressBar1->width(), 98);
    EXPECT_TRUE(m.acceptDrops());
    EXPECT_TRUE(fileButtons(m, false));

    // Captions and hints of the actions reach their tool buttons.
    const struct {
        QAction* action;
        QToolButton* button;
        const char* caption;
        const char* hint;
    } bound[] = {
        {dataModule->GetFromCopyr, m.tbGetCopyr, "Загрузить", "Загрузить данные из КВИ"},
        {dataModule->GetFromFile, m.tbGetFile, "Открыть", "Открыть файл данных регистратора"},
        {dataModule->SaveData, m.tbSave, "Сохранить", "Сохранить файл данных регистратора"},
        {dataModule->OpenPrev, m.tbStartReport, "Начало", "Выбор файла данных начала отчетного периода"},
        {dataModule->ShutDown, m.tbShutDown, "Выход", "Прекращение работы программы"}};
    for (const auto& b : bound) {
        EXPECT_EQ(b.action->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.action->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
    }
    EXPECT_EQ(dataModule->ActionList1.size(), 7);
    EXPECT_EQ(dataModule->PkrSave->property("helpContext").toInt(), 12);

    // Every input list gets the items of In1, every output list those of out1.
    for (QComboBox* c : m.In) {
        ASSERT_EQ(c->count(), 5) << c->objectName().toStdString();
        EXPECT_EQ(c->itemText(4), QStringLiteral("Блокировка"));
    }
    for (QComboBox* c : m.out) {
        ASSERT_EQ(c->count(), 8) << c->objectName().toStdString();
        EXPECT_EQ(c->itemText(7), QStringLiteral("Out 8"));
    }

    // The data-file type is registered under the test's data folder.
    const platform::FileTypeFiles files = platform::FileTypePaths(QStringLiteral("nrv2file"));
    EXPECT_TRUE(files.mimePackage.startsWith(dir.path()));
    EXPECT_TRUE(QFile::exists(files.mimePackage));
    EXPECT_TRUE(QFile::exists(files.desktopEntry));
}

TEST_F(MainFormTest, SwitchesOfTheCommandLine)
{
    const QString file = writeImage(QStringLiteral("d.nrv2"), goodImage());
    const struct {
        QStringList args;
        bool fileButton, extended, erase, skip;
    } cases[] = {
        {{QStringLiteral("/debug")}, true, FullBuild, FullBuild, false},
        {{QStringLiteral("/D")}, false, FullBuild, FullBuild, false},
        {{QStringLiteral("/Jgoblin")}, false, true, true, false},
        {{QStringLiteral("/ext")}, false, true, FullBuild, false},
        {{QStringLiteral("/alt"), QStringLiteral("/try")}, false, FullBuild, FullBuild, true},
        {{file}, false, FullBuild, FullBuild, false},
    };
    const int skins[] = {0, 0, 0, 0, 1, 0};
    int i = 0;
    for (const auto& c : cases) {
        ResetProgramState();
        ObservedMain& m = make(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(!m.BitBtn1->isHidden(), c.fileButton) << what;
        EXPECT_EQ(extendedVisible(m), c.extended) << what;
        EXPECT_EQ(!m.chbErase->isHidden(), c.erase) << what;
        EXPECT_EQ(SkipVersionCheck, c.skip) << what;
        EXPECT_TRUE(m.sSkinManager1->Active());
        EXPECT_EQ(m.sSkinManager1->SkinIndex(), skins[i++]) << what;
        dataModule.reset();
        form.reset();
    }
}

TEST_F(MainFormTest, StartupFileOpensWhenTheWindowIsFirstShown)
{
    const QString file = writeImage(QStringLiteral("start.nrv2"), goodImage());
    ObservedMain& m = make({file, QStringLiteral("/debug")});
    EXPECT_EQ(StartupFile, file);
    EXPECT_EQ(m.PanelText(0), file);
    EXPECT_TRUE(fileButtons(m, true));
    EXPECT_FALSE(m.BitBtn1->isHidden());
    EXPECT_TRUE(m.steps.isEmpty());

    m.FormShow();
    EXPECT_EQ(m.steps, kFileChain);
    EXPECT_TRUE(ImageLoaded);
    EXPECT_TRUE(m.Image == goodImage());
    EXPECT_TRUE(StartupFile.isEmpty());
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsMain);
    EXPECT_EQ(m.PeriodStartDate, 44380.0);
}

TEST_F(MainFormTest, StartupFileWithAnotherExtensionIsRefused)
{
    const QString file = writeImage(QStringLiteral("start.bak"), goodImage());
    prompts.expectMessage(kWrongExtensionMessage);
    ObservedMain& m = make({file});
    EXPECT_TRUE(StartupFile.isEmpty());
    EXPECT_TRUE(fileButtons(m, false));
    m.FormShow();
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_FALSE(ImageLoaded);
}

TEST_F(MainFormTest, FormShowPreparesListsGridsAndLimits)
{
    ObservedMain& m = make();
    m.FormShow();
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsMain);
    ASSERT_EQ(m.lvCalibr->topLevelItemCount(), 16);
    const QTreeWidgetItem* first = m.lvCalibr->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("Режим №1"));
    EXPECT_EQ(first->text(1), QStringLiteral("Датчик №1"));
    EXPECT_EQ(first->text(5), QStringLiteral("-1"));
    const QTreeWidgetItem* last = m.lvCalibr->topLevelItem(15);
    EXPECT_EQ(last->text(0), QStringLiteral("Режим №4"));
    EXPECT_EQ(last->text(1), QStringLiteral("Датчик №4"));
    EXPECT_EQ(last->text(4), QStringLiteral("-1"));
    EXPECT_TRUE(last->text(5).isEmpty());

    EXPECT_EQ(m.sgVylet->horizontalHeaderItem(1)->text(), QStringLiteral("Вылет, м"));
    EXPECT_EQ(m.sgDeltaL->horizontalHeaderItem(1)->text(), QStringLiteral("dL, м"));
    EXPECT_EQ(m.sgDeltaL->item(5, 0)->text(), QStringLiteral("15"));
    EXPECT_EQ(m.eRegNum->maxLength(), 16);
    EXPECT_EQ(m.eGroup->maxLength(), 2);
    EXPECT_EQ(m.eRegProd->maxLength(), 50);
    EXPECT_EQ(m.chbErase->property("helpContext").toInt(), 19);
    EXPECT_EQ(m.tsExtended->property("helpContext").toInt(), 6);
    EXPECT_TRUE(m.chbKran->isChecked());

    // Version caption: empty without a version block, the title with one.
    EXPECT_TRUE(m.windowTitle().isEmpty());
    platform::SetVersionInfo({QStringLiteral("2.0.0.12"), {}, {}, QStringLiteral("Завод"), {}, {}});
    m.ShowVersion();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Регистратор параметров   NRV v2.1"));
    EXPECT_EQ(m.PanelText(2), QStringLiteral("NRV v2.1"));
    EXPECT_EQ(m.PanelText(3), QStringLiteral("Завод"));
}

TEST_F(MainFormTest, OpenFromDialogRunsTheWholeChain)
{
    const QString file = writeImage(QStringLiteral("open.Nrv2"), goodImage());
    ObservedMain& m = make();
    m.PageControl1->setCurrentWidget(m.tsTools);
    prompts.answerOpenFile(file);
    dataModule->GetFromFileExecute();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Выбор файла данных регистратора параметров"));
    EXPECT_EQ(prompts.records()[0].text, kDataFileFilter);
    EXPECT_EQ(m.steps, kFileChain);
    EXPECT_TRUE(ImageLoaded);
    EXPECT_EQ(m.PanelText(0), file);
    EXPECT_TRUE(fileButtons(m, true));
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsMain);

    // Cancelled: nothing changes but the page.
    m.steps.clear();
    m.PageControl1->setCurrentWidget(m.tsTools);
    prompts.answerOpenFile(QString());
    dataModule->GetFromFileExecute();
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsMain);

    // A name with another extension is refused before anything is read.
    const QString bak = writeImage(QStringLiteral("open.nrv2.bak"), TRecorderImage());
    prompts.answerOpenFile(bak).expectMessage(kWrongExtensionMessage);
    dataModule->GetFromFileExecute();
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_TRUE(m.Image == goodImage());
}

TEST_F(MainFormTest, WrongDataVersionIsRefusedUnlessTry)
{
    TRecorderImage old = goodImage();
    old.data()[74] = 1;
    const QString file = writeImage(QStringLiteral("old.nrv2"), old);

    ObservedMain& m = make();
    ImageLoaded = true;
    prompts.expectMessage(kWrongVersionMessage);
    EXPECT_TRUE(m.LoadDataFile(file));
    EXPECT_FALSE(ImageLoaded);
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_TRUE(m.Image == old); // the bytes are in, but nothing is decoded

    SkipVersionCheck = true;
    EXPECT_TRUE(m.LoadDataFile(file));
    EXPECT_TRUE(ImageLoaded);
    EXPECT_EQ(m.steps, kFileChain);
    EXPECT_TRUE(m.Image == old);
}

TEST_F(MainFormTest, UnreadableFileKeepsImageAndPanel)
{
    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    ObservedMain& m = make();
    m.DropDataFile({good});
    ASSERT_TRUE(ImageLoaded);
    m.steps.clear();

    // A folder cannot be read as a data file.
    const QString locked = dir.filePath(QStringLiteral("folder.nrv2"));
    ASSERT_TRUE(QDir().mkpath(locked));
    prompts.answerOpenFile(locked).expectMessage();
    dataModule->GetFromFileExecute();
    EXPECT_TRUE(prompts.messages().constLast().contains(locked));
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_TRUE(m.Image == goodImage());
    EXPECT_TRUE(ImageLoaded);
    EXPECT_EQ(m.PanelText(0), good);
}

TEST_F(MainFormTest, DroppedFilesOpen)
{
    const QString file = writeImage(QStringLiteral("dropped.NRV2"), goodImage());
    const QString second = writeImage(QStringLiteral("second.nrv2"), TRecorderImage());
    ObservedMain& m = make();

    m.DropDataFile({dir.filePath(QStringLiteral("absent.nrv2"))});
    EXPECT_TRUE(m.steps.isEmpty()); // ignored without a message

    m.DropDataFile({file, second});
    EXPECT_EQ(m.steps, kFileChain);
    EXPECT_TRUE(m.Image == goodImage());
    EXPECT_EQ(m.PanelText(0), file);
    EXPECT_TRUE(fileButtons(m, true));

    const QString text = writeImage(QStringLiteral("notes.txt"), TRecorderImage());
    prompts.expectMessage(kWrongExtensionMessage);
    m.steps.clear();
    m.DropDataFile({text});
    EXPECT_TRUE(m.steps.isEmpty());
}

TEST_F(MainFormTest, SaveProposesTheNameAndWritesTheImage)
{
    const QString file = writeImage(QStringLiteral("in.nrv2"), goodImage());
    ObservedMain& m = make();
    m.DropDataFile({file});
    // The identification page (filled by its own decoder) shows these texts.
    m.eDateCheck->setText(QStringLiteral("05.07.2021  09:05"));
    m.eRegNum->setText(QStringLiteral("123"));

    const QString target = dir.filePath(QStringLiteral("saved"));
    prompts.answerSaveFile(target);
    dataModule->SaveDataExecute();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Сохранение данных регистратора параметров"));
    EXPECT_EQ(prompts.records()[0].initial, QStringLiteral("РП от 05_07_2021  0905  РП №123"));
    // A name typed without the extension receives it, so the file can be opened again.
    QFile saved(target + QStringLiteral(".nrv2"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), goodImage().toBytes());
    EXPECT_EQ(m.PanelText(0), target + QStringLiteral(".nrv2"));

    prompts.answerSaveFile(QString()).expectMessage(QStringLiteral("Файл данных регистратора не сохранен!"));
    dataModule->SaveDataExecute();
}

TEST_F(MainFormTest, StartOfPeriodFile)
{
    TRecorderImage start = goodImage();
    setReadingDate(start, 0, 8, 1, 6, 21);
    start.put<std::uint32_t>(kWorkTimeOffset, 1000);
    const QString current = writeImage(QStringLiteral("now.nrv2"), goodImage());
    const QString good = writeImage(QStringLiteral("start.nrv2"), start);
    const QString sameDate = writeImage(QStringLiteral("same.nrv2"), goodImage());
    TRecorderImage otherRecorder = start;
    otherRecorder.data()[kIdentOffset + 40] ^= 1;
    const QString other = writeImage(QStringLiteral("other.nrv2"), otherRecorder);
    TRecorderImage oldVersion = start;
    oldVersion.data()[74] = 1;
    const QString old = writeImage(QStringLiteral("old.nrv2"), oldVersion);
    TRecorderImage noSuchDay = start;
    setReadingDate(noSuchDay, 0, 8, 31, 2, 21);
    const QString badDate = writeImage(QStringLiteral("bad-date.nrv2"), noSuchDay);

    ObservedMain& m = make();
    m.DropDataFile({current});
    m.steps.clear();

    // Refused files change neither the image nor its state.
    for (const auto& [path, message] :
         {std::pair{sameDate, kWrongPeriodFileMessage}, std::pair{other, kWrongPeriodFileMessage},
          std::pair{old, kWrongVersionMessage}, std::pair{badDate, QString()}}) {
        prompts.answerOpenFile(path).expectMessage(message);
        dataModule->OpenPrevExecute();
        EXPECT_TRUE(m.Image == goodImage()) << path.toStdString();
        EXPECT_TRUE(ImageLoaded);
        EXPECT_TRUE(m.steps.isEmpty());
        EXPECT_TRUE(fileButtons(m, true));
        EXPECT_EQ(m.PeriodStartDate, 44380.0);
    }

    prompts.answerOpenFile(good);
    dataModule->OpenPrevExecute();
    EXPECT_EQ(prompts.records().constLast().title, QStringLiteral("Выбор файла данных"));
    EXPECT_EQ(m.steps, kPeriodChain);
    EXPECT_EQ(m.Image.get<std::uint32_t>(kWorkTimeOffset), 500u);
    EXPECT_DOUBLE_EQ(m.PeriodStartDate, 44348.0 + 8.0 / 24.0); // 1 June 2021, 08:00
    EXPECT_FALSE(m.tbStartReport->isEnabled());
    EXPECT_FALSE(m.tbSave->isEnabled());
    EXPECT_TRUE(m.tbSaveHTML->isEnabled() && m.tbPrint->isEnabled() && m.tbPreview->isEnabled());

    // A new image from a file makes the buttons available again.
    m.DropDataFile({current});
    EXPECT_TRUE(fileButtons(m, true));
}

TEST_F(MainFormTest, ARefusedImageIsNotNamedAfterThePreviousRecorderNorDecodedByAStartFile)
{
    TRecorderImage other = goodImage();
    other.data()[74] = 1;
    std::memcpy(other.data() + kIdentOffset + 32, "456", 3);
    setReadingDate(other, 15, 10, 6, 8, 21);
    TRecorderImage start = other;
    start.data()[74] = 0;
    setReadingDate(start, 0, 8, 1, 6, 21);
    const QString good = writeImage(QStringLiteral("good.nrv2"), goodImage());
    const QString refused = writeImage(QStringLiteral("refused.nrv2"), other);
    const QString startFile = writeImage(QStringLiteral("start.nrv2"), start);

    ObservedMain& m = make();
    m.DropDataFile({good});
    ASSERT_EQ(m.eRegNum->text(), QStringLiteral("123"));
    prompts.expectMessage(kWrongVersionMessage);
    m.DropDataFile({refused});
    ASSERT_FALSE(ImageLoaded);
    m.steps.clear();

    // The proposed name is the refused image's own, not the one the page still shows.
    prompts.answerSaveFile(QString()).expectMessage(QStringLiteral("Файл данных регистратора не сохранен!"));
    dataModule->SaveDataExecute();
    EXPECT_EQ(prompts.records().at(prompts.records().size() - 2).initial,
              QStringLiteral("РП от 06_08_2021  1015  РП №456"));

    // A good start file of the same recorder does not make the refused image decoded.
    prompts.answerOpenFile(startFile).expectMessage(kWrongVersionMessage);
    dataModule->OpenPrevExecute();
    EXPECT_FALSE(ImageLoaded);
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_TRUE(m.Image == other);
    EXPECT_TRUE(m.tbSave->isEnabled());

    // With "/try" the same image is loaded, and the start file is subtracted from it.
    SkipVersionCheck = true;
    m.DropDataFile({refused});
    ASSERT_TRUE(ImageLoaded);
    prompts.answerOpenFile(startFile);
    dataModule->OpenPrevExecute();
    EXPECT_FALSE(m.tbSave->isEnabled());
}

TEST_F(MainFormTest, WriteToReaderNeedsTheAdjustersName)
{
    ObservedMain& m = make();
    m.eFIO_Naladchika->clear();
    dataModule->PkrSaveExecute();
    EXPECT_TRUE(m.steps.isEmpty());
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsTools);
    EXPECT_EQ(m.PageControl2->currentWidget(), m.sTabSheetNaladchik);

    m.eFIO_Naladchika->setText(QStringLiteral("Иванов И.И."));
    dataModule->PkrSaveExecute();
    EXPECT_EQ(m.steps, QStringList{QStringLiteral("WriteToReader")});
}

TEST_F(MainFormTest, AdjusterSettingsSurviveARestart)
{
    {
        QFile ini(binDir() + QStringLiteral("/NRV.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nNaladchik=Петров\n");
    }
    ObservedMain& m = make();
    EXPECT_EQ(FallbackOperator, QStringLiteral("Петров"));
    EXPECT_TRUE(m.eFIO_Naladchika->text().isEmpty());
    m.eFIO_Naladchika->setText(QStringLiteral("Иванов Иван Иванович"));
    m.eMestoRaboty->setText(QStringLiteral("ООО \"Кран\""));
    m.eNomer_Ydostovereniya->setText(QStringLiteral("№ 15, 01.02.2020, Москва"));
    m.eSrokDeistviya->setText(QStringLiteral("01.02.2025"));
    EXPECT_TRUE(m.FormCloseQuery());
    dataModule.reset();
    form.reset();

    ResetProgramState();
    ObservedMain& again = make();
    EXPECT_EQ(again.eFIO_Naladchika->text(), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(again.eMestoRaboty->text(), QStringLiteral("ООО \"Кран\""));
    EXPECT_EQ(again.eNomer_Ydostovereniya->text(), QStringLiteral("№ 15, 01.02.2020, Москва"));
    EXPECT_EQ(again.eSrokDeistviya->text(), QStringLiteral("01.02.2025"));
    EXPECT_EQ(FallbackOperator, QStringLiteral("Петров"));

    QFile ini(binDir() + QStringLiteral("/NRV.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_EQ(text.count(QStringLiteral("Naladchik=")), 1) << "the fallback operator is never written";
}

TEST_F(MainFormTest, ClosingWithAnUnwritableSettingsFileIsAllowed)
{
    ObservedMain& m = make();
    QDir().mkpath(binDir() + QStringLiteral("/NRV.INI")); // a folder where the file should go
    m.eFIO_Naladchika->setText(QStringLiteral("Иванов"));
    EXPECT_TRUE(m.FormCloseQuery());
}

TEST_F(MainFormTest, HiddenShortcuts)
{
    ObservedMain& m = make();
    // Without an identification dialog on screen, Ctrl+Alt+Space does nothing.
    EXPECT_FALSE(m.ApplicationEvents1ShortCut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier));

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

    EXPECT_FALSE(m.ApplicationEvents1ShortCut(Qt::Key_Space, Qt::ControlModifier));
    EXPECT_TRUE(m.ApplicationEvents1ShortCut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(op->text(), QStringLiteral("Мастер"));
    EXPECT_EQ(code->text(), QStringLiteral("test-service-code"));
    EXPECT_EQ(ident.result(), QDialog::Accepted);

    ident.show();
    m.eFIO_Naladchika->setText(QStringLiteral("Иванов"));
    m.ApplicationEvents1ShortCut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(op->text(), QStringLiteral("Иванов"));

    // Ctrl+Alt+N shows the installer dialog without waiting, loaded image or not.
    QDialog installer;
    installer.setObjectName(QStringLiteral("fYstanovcshik"));
    EXPECT_TRUE(m.ApplicationEvents1ShortCut(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_TRUE(installer.isVisible());
}

TEST_F(MainFormTest, KeyRecordingAnswersOnlyTheStoredSequence)
{
    ObservedMain& m = make();
    const int good[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                          Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                          Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};
    // A differing 19th key discards the recording: no message.
    for (int i = 0; i < 18; ++i)
        m.FormShortCut(good[i]);
    m.FormShortCut(Qt::Key_2);
    // Keys without a recording do nothing; Z starts a new one.
    m.FormShortCut(Qt::Key_1);
    prompts.expectMessage(QStringLiteral("Взаимно! :)"));
    for (const int k : good)
        m.FormShortCut(k);
    // Later keys are recorded without effect.
    for (int i = 0; i < 30; ++i)
        m.FormShortCut(Qt::Key_A);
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
    override.ignore();
    QApplication::sendEvent(focus, &override);
}

} // namespace

TEST_F(MainFormTest, EachKeyPressIsTakenOnceWhereverTheFocusLies)
{
    ObservedMain& m = make();
    m.show();
    QApplication::setActiveWindow(&m);
    const int sequence[19] = {Qt::Key_Z, Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_S, Qt::Key_I, Qt::Key_B,
                              Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_M, Qt::Key_N, Qt::Key_R, Qt::Key_V,
                              Qt::Key_K, Qt::Key_R, Qt::Key_A, Qt::Key_N, Qt::Key_1};
    // The stored sequence answers with the focus deep in a page as well as on the page control.
    for (QWidget* focus : {static_cast<QWidget*>(m.lvLast), static_cast<QWidget*>(m.PageControl1)}) {
        m.PageControl1->setCurrentWidget(focus == m.lvLast ? m.tsOper : m.tsMain);
        focus->setFocus(); // the page control hands it to its tab bar
        ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == &m);
        ASSERT_TRUE(focus->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == focus);
        prompts.expectMessage(QStringLiteral("Взаимно! :)"));
        for (const int k : sequence)
            PressKey(k);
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
    make();
    platform::RecordingShell shell;
    const QString help = binDir() + QStringLiteral("/registrator.hlp");
    prompts.expectMessage(QStringLiteral("Файл справки не найден: ") + help);
    dataModule->HelpExecute();
    EXPECT_TRUE(shell.opened.isEmpty());

    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dataModule->HelpExecute();
    EXPECT_EQ(shell.opened, QStringList{help});
}

TEST_F(MainFormTest, FileDroppedOnTheWindowOpens)
{
    const TRecorderImage built = sim::RecorderImageBuilder::build(1);
    const QString file = writeImage(QStringLiteral("built.nrv2"), built);
    ObservedMain& m = make();

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &drop);

    EXPECT_TRUE(ImageLoaded) << "a built image carries the data version";
    EXPECT_TRUE(m.Image == built);
    EXPECT_EQ(m.steps, kFileChain);
    EXPECT_EQ(m.PanelText(0), file);
}
