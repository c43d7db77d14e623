/*
 * Opens the windows of the LUVA_WIFI program against a simulated device and has them checked for
 * layout and language faults. SetUp prepares a temporary program folder, the looker that examines
 * windows, the prompts that answer dialogs, and then the program itself, pointed at the device's
 * port. Each row in kRows plays one path through the program; hooks in whileShown act on a window
 * while it is open. The shared macro runs the row, then requires that its listed windows were
 * looked at and that no unexpected finding remains.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <iostream>
#include <optional>

#include "luva_wifi/LuvaServiceMode.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "luva_wifi/ProgramWindows.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/TcpClient.h"
#include "records/LuvaConfigFile.h"
#include "sim/LuvaDevice.h"
#include "tests/windows/WindowTableRows.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/DisplayBoard.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/TextLogWindow.h"

namespace
{

// Written to the defaults file in SetUp and typed into the prompt by the editor row, so both must
// use this one constant.
const QString kTestCode = QStringLiteral("luva-code-for-tests");

// The service edition starts every run with the access code entered.
#ifdef FULL_BUILD
constexpr bool kServiceEdition = true;
#else
constexpr bool kServiceEdition = false;
#endif

// Called twice per test: for the looker in SetUp and by the macro when the findings are judged.
// Both calls must give the same rules.
windowtable::TableRules Rules()
{
    windowtable::TableRules rules = windowtable::BaseRules();
    // The options panel covers the main panel while it is open.
    rules.overlaps = {{QStringLiteral("sPanel0"), QStringLiteral("*")}};
    return rules;
}

// LUVA_WIFI's windows, made by its own creation code in a program folder of its own and opened as the
// engineer opens them, against a simulated device.
class WindowTableLuva : public ::testing::TestWithParam<windowtable::Row<WindowTableLuva>>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must precede the use of DefaultsIniPath() and the creation of the program, so that both
        // work in the temporary folder.
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        looker.emplace(QStringLiteral("LUVA_WIFI"), Rules());
        // The windows whose content comes from a timer get one poll, as the timer would run it.
        looker->fill = [this](QDialog* d) {
            // The looker is made before the program, and the offline row replaces the program
            // halfway, so there may be none.
            if (!program)
                return;
            if (d == &program->monitoringWindow()) {
                // Polling comes first, so that the display tick has fresh data to show.
                program->monitoringWindow().onPollTick();
                program->monitoringWindow().onDisplayTick();
            } else if (d == &program->serviceNormalisationWindow()) {
                program->serviceNormalisationWindow().onTick();
            }
        };
        // In place before the program exists, so that a dialog raised during its creation can
        // already be answered.
        prompts.emplace();
        program = std::make_unique<luva::ProgramWindows>(QStringList());
        main().tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        main().options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        main().options->portSpin->setValue(device.port());
        // Setting the text from code does not count as leaving the field, so the handler is called
        // by hand to make the program take up the address.
        main().onAddressLeft();
        program->serviceMode().waits = {1, 1, 0, 0, 0, {0, 1, 5}};
    }

    void TearDown() override
    {
        // The program goes first, while the looker, the prompts and the overridden paths it may
        // use still stand.
        program.reset();
        looker.reset();
        prompts.reset();
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    luva::MainWindow& main() { return program->mainWindow(); }

    void show()
    {
        main().show();
        ASSERT_TRUE(windowtable::WaitUntilShown(&main()));
    }

    // An ASSERT ends only the function it stands in, and that function must return void, as these
    // helpers do.
    void connectAndShow()
    {
        show();
        main().connectOrDisconnect();
        ASSERT_TRUE(main().isConnected());
        windowtable::WaitForLink();
    }

    // Declared before the program, so the folder and the device also outlive it when members are
    // destroyed.
    QTemporaryDir dir;
    sim::LuvaDevice device;
    std::unique_ptr<luva::ProgramWindows> program;
    std::optional<testsupport::Prompts> prompts;
    std::optional<windowtable::WindowLooker> looker;
};

const windowtable::Row<WindowTableLuva> kRows[] = {
    {"MainWindowNotConnected",
     [](WindowTableLuva& t) {
         t.show();
         t.looker->look(&t.main(), QStringLiteral("not connected"));
         // The open panel lies over the main controls; the sPanel0 rule keeps that from being
         // reported.
         t.main().openOptions();
         t.looker->look(&t.main(), QStringLiteral("options open"));
         t.main().closeOptions();
     },
     {"Form1"}},
    {"MainWindowConnected",
     [](WindowTableLuva& t) {
         t.connectAndShow();
         t.looker->look(&t.main(), QStringLiteral("connected"));
     },
     {"Form1"}},
    {"MonitoringAndTextLog",
     [](WindowTableLuva& t) {
         t.connectAndShow();
         // Set before openMonitoring(), as the hook runs while that call has the window open. The
         // row has no look() for Form9: the looker takes that one itself.
         t.looker->whileShown["Form9"] = [&t](QDialog*) {
             t.program->monitoringWindow().showTextLog();
             t.looker->showAndLook(&t.program->textLogWindow(),
                                   QStringLiteral("opened from the monitoring window"));
         };
         t.main().openMonitoring();
     },
     {"Form9", "Form11"}},
    {"ParameterEditor",
     [](WindowTableLuva& t) {
         t.connectAndShow();
         // Queued only where the program asks for the code; the service edition would leave the
         // answer unused.
         if (!kServiceEdition)
             t.prompts->answerInput(kTestCode);
         // A row of the normalisation list opened for editing, as a double click opens it.
         t.looker->whileShown["Form10"] = [&t](QDialog*) {
             luva::ParameterEditor& editor = t.program->parameterEditor();
             QTreeWidget* list = editor.normirList;
             // With an empty list topLevelItem(0) is null, so the hook stops here.
             ASSERT_GT(list->topLevelItemCount(), 0);
             // editNormirRow() takes no argument; the row to edit is the current one.
             list->setCurrentItem(list->topLevelItem(0));
             editor.editNormirRow();
             EXPECT_TRUE(editor.normirPanel->isVisible());
             t.looker->look(&editor, QStringLiteral("normalisation row being edited"));
             editor.cancelNormirRow();
         };
         t.main().openEditor();
     },
     {"Form10"}},
    {"OfflineEditorWithConfigurationFile",
     [](WindowTableLuva& t) {
         // "/Config" among the parameters opens the editor at start, without a device.
         t.program.reset();
         // The old program was reset first because assignment alone would build the new one while
         // the old still lived.
         t.program = std::make_unique<luva::ProgramWindows>(QStringList{QStringLiteral("/Config")});
         t.show();
         luva::ParameterEditor& editor = t.program->parameterEditor();
         ASSERT_TRUE(windowtable::WaitUntilShown(&editor));
         records::LuvaConfigBuffer buffer;
         // The file is made from the simulated device's own data, and its path is queued before
         // loadConfigFile() asks for it.
         buffer.Compose(t.device.normir(), t.device.settings(), t.device.ident());
         const QString path = QDir(t.dir.path()).filePath(QStringLiteral("crane.wcf"));
         buffer.Save(path);
         t.prompts->answerOpenFile(path);
         editor.loadConfigFile();
         t.looker->look(&editor, QStringLiteral("opened without a device, a configuration file loaded"));
         editor.close();
     },
     {"Form10"}},
    {"DisplayBoard",
     [](WindowTableLuva& t) {
         t.connectAndShow();
         t.looker->whileShown["fTablo"] = [&t](QDialog*) {
             // The looker examines the board as it opens; this adds a look at the other size,
             // after which the board is maximised.
             t.program->displayBoard().restoreNormal();
             t.looker->look(&t.program->displayBoard(), QStringLiteral("restored to its normal size"));
             t.program->displayBoard().maximise();
         };
         t.main().openBoard();
     },
     {"fTablo"}},
    {"ServiceNormalisation",
     [](WindowTableLuva& t) {
         t.connectAndShow();
         // No hook is needed: the looker's fill runs one tick to give the window its content.
         t.main().openServiceMode();
     },
     {"FormNormir"}},
};

// The macro uses looker and Rules() by name, so both must be declared above it.
WINDOW_TABLE_TEST(WindowTableLuva, kRows);

} // namespace
