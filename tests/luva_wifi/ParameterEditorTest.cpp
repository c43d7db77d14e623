/*
 * Drives the parameter editor against a simulated device and configuration files. Showing the
 * editor reads identification, settings and normalisation, checks them and fills the controls;
 * writing asks for the status first, sends the three structures in the same order and disconnects.
 * Tests normally connect, enter the access code, show the editor, edit and write, then compare the
 * simulator's requests and records with what was expected. Message boxes and file dialogs are
 * answered by Prompts objects set up before the call that opens them. Much of the checking
 * concerns values that no control can hold: they must be refused or come back to the device
 * unchanged.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "device/LuvaLink.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "sim/LuvaDevice.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/ShownText.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/OptionalDateEdit.h"

namespace
{

// SetUp stores this code in the defaults file and enterCode types it, so both must use the same
// constant.
const QString kTestCode = QStringLiteral("luva-code-for-tests");
const QString kDefaultAndroidCode = QStringLiteral("6130");
// The caption both for reads that fail offline and for settings that are refused, so a test that
// must tell the two apart also looks at the messages.
const QString kNotLoaded =
    QStringLiteral("Ошибка прямой связи! Конфигурация не загружена! Перезапустите прибор ЗРТ!");
const QString kRestart = QStringLiteral("Для применения настроек перезапустите прибор.");

#ifdef FULL_BUILD
// A constant in place of an #ifdef around each use, so that both branches are compiled in both
// builds.
constexpr bool kServiceEdition = true;
#else
constexpr bool kServiceEdition = false;
#endif

// The raw memory of a record, copied, so it stays valid when the record changes or goes. Comparing
// bytes also covers fields that no control shows and compares a NaN equal to itself, which == on
// the fields would not. Meant for plain records without pointers.
template <class T> QByteArray bytesOf(const T& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// The editor on a main window connected to a simulated device; the access code entered already unless
// a test says otherwise.
class LuvaEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        // The defaults file must be written after the folder override, which decides where it
        // lies, and before the editor is made, since the Android code field starts with the value
        // from it.
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("PassWord"), kDefaultAndroidCode);
        platform::setShell(&shell);
        form = std::make_unique<luva::MainWindow>();
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        form->options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->options->portSpin->setValue(luva.port());
        // Confirmation is switched off so that writes run without a question; the test that needs
        // the question switches it back on. The handler is called after the box changes, as in
        // that test.
        form->options->confirmWritesCheck->setChecked(false);
        form->onAddressLeft();
        form->onConfirmWritesChanged();
        editor = std::make_unique<luva::ParameterEditor>(form.get());
        luva::DeviceWindows windows;
        windows.editor = editor.get();
        form->attachWindows(windows);
        editor->pauseSpin->setValue(1);
    }

    void TearDown() override
    {
        // The editor was built on a pointer to the main window, so it goes first. The shell is
        // withdrawn while the object still exists; it is a member and dies after TearDown.
        editor.reset();
        form.reset();
        platform::setShell(nullptr);
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // The call below is a toggle: on a connected form it would disconnect, so loops ask
    // isConnected first. A failed ASSERT leaves only this function, not the test that called it.
    void connect()
    {
        form->connectOrDisconnect();
        ASSERT_TRUE(form->isConnected());
    }

    // The access code entered in this run, as the main window's editor button does.
    void enterCode()
    {
        // The service edition starts with the code entered, and nothing would take the queued
        // answer.
        if (kServiceEdition)
            return;
        testsupport::Prompts prompts;
        prompts.answerInput(kTestCode);
        ASSERT_TRUE(form->askAccessCode());
    }

    // "Записать данные в ЗРТ" from a clean request log, through to the restart message of a complete write.
    void writeWholly()
    {
        // Clearing the log first lets heads and writtenRecord see this write alone. A complete
        // write ends by disconnecting, so a test that writes again has to connect again.
        luva.clearLog();
        testsupport::Prompts prompts;
        prompts.expectMessage(kRestart);
        editor->writeToDevice();
    }

    // The headers of the requests since the log was cleared, operation and structure byte.
    QList<QByteArray> heads() const
    {
        // Three bytes are enough to tell requests apart: 0B 01 04 reads the identification, 0B 02
        // 02 writes the settings, 0B 03 01 asks for the status. Structure 1 is the normalisation.
        QList<QByteArray> list;
        for (const auto& request : luva.requests())
            list << request.header.left(3);
        return list;
    }

    // The shell and the simulated device are declared before the windows that use them and so
    // outlive them, even when TearDown does not run to its end.
    QTemporaryDir dir;
    platform::RecordingShell shell;
    sim::LuvaDevice luva;
    std::unique_ptr<luva::MainWindow> form;
    std::unique_ptr<luva::ParameterEditor> editor;
};

TEST_F(LuvaEditorTest, OpeningReadsTheThreeStructuresAndNamesTheConfiguration)
{
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.Configuration = 0;
    luva.setSettings(settings);
    connect();
    luva.clearLog();
    editor->onShow();

    // The order matters for what is shown after a failure: identification comes first, so the
    // number of the device is known even when its settings are refused.
    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 01 04"), testsupport::hex("0B 01 02"),
                                          testsupport::hex("0B 01 01")}));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Загружена конфигурация: ЗРТ-4... один датчик нагрузки"));
    EXPECT_TRUE(editor->writeButton->isEnabled());
    EXPECT_EQ(bytesOf(editor->ident), bytesOf(luva.ident()));
    EXPECT_EQ(bytesOf(editor->normir), bytesOf(luva.normir()));
    EXPECT_EQ(editor->deviceNumberEdit->text(), QStringLiteral("00417"));
    EXPECT_DOUBLE_EQ(editor->capacity1Spin->value(), settings.Gruz1);
    ASSERT_EQ(editor->normirList->topLevelItemCount(), 8);
    // Rows run through four sensors for each of two modes, so row 5 is 1 * 4 + 1: the second mode
    // and its second sensor. Column 2 holds the zero.
    EXPECT_EQ(editor->normirList->topLevelItem(5)->text(2), QString::number(luva.normir().Modes[1].Zero[1]));
}

// Passport texts as long as their fields store are shown whole, at the size the editor opens at and at
// its smallest, without the page scrolling sideways or the editor growing wider than a laptop screen.
TEST_F(LuvaEditorTest, PassportTextsAsLongAsTheirFieldsAreShownWhole)
{
    records::TLuvaIdent ident = sim::LuvaDevice::DefaultIdent();
    const QString words = QStringLiteral("Открытое акционерное общество «Подъёмно-транспортное машиностроение»");
    // Each pair holds a pointer into the local ident, not a copy of the array, so writing through
    // field fills the record itself. The sizes are taken with sizeof here because they are lost
    // once the array has become a pointer. One byte is left for the terminator, and Windows-1251
    // uses one byte a character, so width - 1 characters fill the field.
    for (auto [field, width] : {std::pair{ident.Marka, sizeof(ident.Marka)}, {ident.Prod, sizeof(ident.Prod)},
                                {ident.Owner, sizeof(ident.Owner)}, {ident.RegType, sizeof(ident.RegType)},
                                {ident.RegProd, sizeof(ident.RegProd)},
                                {ident.RegSetupName, sizeof(ident.RegSetupName)}})
        platform::WriteFixedText(field, width, words.left(static_cast<qsizetype>(width - 1)));
    luva.setIdent(ident);
    connect();
    editor->show();
    editor->onShow();
    // Handling one round of layout events can post further ones, so a few rounds are run before
    // anything is measured.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(editor->deviceMakerEdit->text(), words.left(sizeof(ident.RegProd) - 1));
    auto* page = editor->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    // Both sizes are copied into the list before the first resize, so the opening size is still
    // the original one when it is used.
    for (const QSize size : {editor->size(), editor->minimumSize()}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        editor->resize(size);
        QCoreApplication::processEvents();
        for (QLineEdit* edit : {editor->craneTypeEdit, editor->craneMakerEdit, editor->ownerEdit,
                                editor->deviceTypeEdit, editor->deviceMakerEdit, editor->installerEdit})
            EXPECT_LE(testsupport::ValueWidthOf(*edit), testsupport::TextRoomOf(*edit))
                << edit->objectName().toStdString();
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    }
    EXPECT_LE(editor->minimumSize().width(), 1000) << "the smallest editor still fits a 1024-pixel screen";
}

TEST_F(LuvaEditorTest, AConfigurationWithoutMenuItemIsRefusedSaysNotLoadedAndBeeps)
{
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    // Configurations 0 to 4 exist, so 7 passes the check byte but is refused for its content. That
    // takes another path than a damaged reply and has its own message.
    settings.Configuration = 7;
    luva.setSettings(settings);
    connect();
    testsupport::Prompts prompts;
    prompts.expectMessage(QStringLiteral("Настройки прибора зав. № 00417 не загружены: номер конфигурации 7, "
                                         "допустимы 0 - 4."));
    editor->onShow();
    EXPECT_EQ(editor->windowTitle(), kNotLoaded);
    EXPECT_EQ(shell.beeps, 1);
    // The identification read before is shown; the refused settings and what follows them are not.
    EXPECT_EQ(editor->deviceNumberEdit->text(), QStringLiteral("00417"));
    // The editor has loaded nothing before, so its settings must still be the zeroed record it
    // started with. The normalisation would be read after the settings, hence no rows in the list.
    EXPECT_EQ(bytesOf(editor->settings), bytesOf(records::TLuvaSettings{}));
    EXPECT_EQ(editor->normirList->topLevelItemCount(), 0);
    EXPECT_FALSE(editor->writeButton->isEnabled());
}

TEST_F(LuvaEditorTest, ABadIdentificationCheckShowsBothBytesAndReadsNothingMore)
{
    connect();
    // The last argument limits the fault to reads of structure 4, the identification, which is the
    // first one asked for.
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 4));
    // Shown for real, so that the visibility checked below is the result of the failed read: the
    // service edition stays open, the other one closes the editor.
    editor->show();
    luva.clearLog();
    editor->onShow();
    EXPECT_TRUE(editor->windowTitle().startsWith(
        QStringLiteral("Ошибка прямой связи! Перезапустите прибор ЗРТ!   ")));
    EXPECT_TRUE(editor->windowTitle().contains(QStringLiteral(" и ")));
    EXPECT_EQ(heads(), QList<QByteArray>{testsupport::hex("0B 01 04")});
    EXPECT_EQ(editor->isVisible(), kServiceEdition);
    EXPECT_FALSE(editor->writeButton->isEnabled());
}

TEST_F(LuvaEditorTest, WritesIdentificationSettingsNormalisationAfterTheStatusThenDisconnects)
{
    connect();
    enterCode();
    editor->onShow();
    ASSERT_TRUE(editor->writeButton->isEnabled());
    editor->capacity2Spin->setValue(4321);
    // The write takes the normalisation from the texts of the list, so changing the text is the
    // same as editing the row. Row 0, column 2 is the zero of the first sensor in the first mode.
    editor->normirList->topLevelItem(0)->setText(2, QStringLiteral("1234"));
    writeWholly();
    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 03 01"), testsupport::hex("0B 02 04"),
                                          testsupport::hex("0B 02 02"), testsupport::hex("0B 02 01")}));
    EXPECT_FLOAT_EQ(luva.settings().Gruz2, 4321.0f);
    EXPECT_EQ(luva.normir().Modes[0].Zero[0], 1234);
    // The mark is set by the write itself; nothing in this test edits it.
    EXPECT_EQ(luva.normir().Marker[2], 1);
    EXPECT_FALSE(form->isConnected());
    EXPECT_EQ(form->logicalHeight(), luva::kHeightCollapsed);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(LuvaEditorTest, TheWriteButtonIsOffUntilAGoodReadOrALoadedFile)
{
    EXPECT_FALSE(editor->writeButton->isEnabled());
    connect();
    editor->onShow();
    ASSERT_TRUE(editor->writeButton->isEnabled());
    // A new showing whose settings fail their check takes the permission away again.
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 2));
    editor->onShow();
    EXPECT_FALSE(editor->writeButton->isEnabled());

    // A configuration file gives it back.
    records::LuvaConfigBuffer buffer;
    // A file image made from the simulator's own records, so after loading the editor must hold
    // exactly what the device holds.
    buffer.Compose(luva.normir(), luva.settings(), luva.ident());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("saved.wcf"));
    buffer.Save(path);
    testsupport::Prompts prompts;
    prompts.answerOpenFile(path);
    editor->loadConfigFile();
    EXPECT_TRUE(editor->writeButton->isEnabled());
    EXPECT_EQ(bytesOf(editor->settings), bytesOf(luva.settings()));
}

TEST_F(LuvaEditorTest, ALinkFailureMidSequenceNamesTheStructuresAndSendsNothingAfter)
{
    connect();
    enterCode();
    editor->onShow();
    // The edited zero would go out in the last structure. Comparing with this copy proves that it
    // never reached the device.
    const records::TLuvaNormir before = luva.normir();
    editor->normirList->topLevelItem(0)->setText(2, QStringLiteral("999"));
    // The device stays silent on the second of three writes. The message must then name the
    // settings as not written and the identification as written, and the normalisation must not be
    // sent.
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpWrite, 2));
    luva.clearLog();
    testsupport::Prompts prompts;
    prompts.expectMessage(
        QStringLiteral("Нарушена линия связи! Не записано: настройки (2). Записано: идентификация (4)."));
    editor->writeToDevice();
    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 03 01"), testsupport::hex("0B 02 04"),
                                          testsupport::hex("0B 02 02")}));
    EXPECT_EQ(bytesOf(luva.normir()), bytesOf(before));
    // Unlike a complete write, a broken one leaves the connection as it was.
    EXPECT_TRUE(form->isConnected());
}

TEST_F(LuvaEditorTest, ConfirmationNoAndNoStatusSendNothing)
{
    connect();
    enterCode();
    editor->onShow();
    form->options->confirmWritesCheck->setChecked(true);
    form->onConfirmWritesChanged();
    luva.clearLog();
    {
        // Each block has its own Prompts, so an answer meant for one write cannot serve the other.
        testsupport::Prompts prompts;
        prompts.answerBox(platform::MsgResult::No);
        editor->writeToDevice();
    }
    // Answering No stops before the status request, so the log is empty.
    EXPECT_TRUE(luva.requests().isEmpty());

    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus));
    {
        testsupport::Prompts prompts;
        prompts.answerBox(platform::MsgResult::Yes);
        prompts.expectMessage(QStringLiteral(
            "Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу."));
        editor->writeToDevice();
    }
    // The status works as a test of the line: without a reply to it no structure is sent. The one
    // request in the log is the status itself.
    EXPECT_EQ(heads(), QList<QByteArray>{testsupport::hex("0B 03 01")});
}

TEST_F(LuvaEditorTest, OfflineEditorAsksTheCodeBeforeItsFirstWrite)
{
    if (kServiceEdition)
        GTEST_SKIP() << "the service edition starts with the code entered";
    // Offline: the reads fail at once and the window serves for files.
    editor->onShow();
    EXPECT_EQ(editor->windowTitle(), kNotLoaded);
    // Offline the write button is off, so a file has to be loaded before there is anything to
    // write.
    records::LuvaConfigBuffer buffer;
    buffer.Compose(luva.normir(), luva.settings(), luva.ident());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("saved.wcf"));
    buffer.Save(path);
    {
        testsupport::Prompts prompts;
        prompts.answerOpenFile(path);
        editor->loadConfigFile();
    }
    connect();
    luva.clearLog();
    {
        testsupport::Prompts prompts;
        // A wrong code stops the write before the status request, so the device sees nothing at
        // all.
        prompts.answerInput(QStringLiteral("wrong"));
        editor->writeToDevice();
    }
    EXPECT_TRUE(luva.requests().isEmpty());
}

TEST_F(LuvaEditorTest, NormalisationRowEditing)
{
    connect();
    editor->onShow();
    // Without a selected row "Применить" only hides the panel.
    editor->normirList->setCurrentItem(nullptr);
    editor->normirPanel->show();
    editor->applyNormirRow();
    EXPECT_TRUE(editor->normirPanel->isHidden());

    // Row 6 is 1 * 4 + 2, which the label names counting from one: mode 2, sensor 3.
    QTreeWidgetItem* row = editor->normirList->topLevelItem(6);
    editor->normirList->setCurrentItem(row);
    editor->editNormirRow();
    EXPECT_FALSE(editor->normirPanel->isHidden());
    EXPECT_EQ(editor->normirRowLabel->text(), QStringLiteral("Режим №2   Датчик №3"));
    EXPECT_EQ(editor->zeroSpin->value(), row->text(2).toInt());
    editor->zeroSpin->setValue(100);
    editor->nominalSpin->setValue(30000);
    const QString difference = row->text(4);
    editor->applyNormirRow();
    EXPECT_EQ(row->text(2), QStringLiteral("100"));
    EXPECT_EQ(row->text(3), QStringLiteral("30000"));
    EXPECT_EQ(row->text(4), difference); // refreshed only by the next showing

    // Cancelling also empties the panel: the spins go back to 0, although editing has just filled
    // them from the row with 100 and 30000.
    editor->editNormirRow();
    editor->cancelNormirRow();
    EXPECT_TRUE(editor->normirPanel->isHidden());
    EXPECT_EQ(editor->zeroSpin->value(), 0);
    EXPECT_EQ(editor->nominalSpin->value(), 0);
}

TEST_F(LuvaEditorTest, SensorConfigurationsSetTheControls)
{
    // Sensors lists the four sensor boxes in order. Configurations 0 to 3 tick them and lock the
    // group; the free configuration leaves the choice to the engineer.
    struct Case {
        int configuration;
        std::array<bool, 4> sensors;
        bool sensorsEnabled;
        bool rodVisible;
    };
    const Case cases[] = {
        {0, {true, false, false, false}, false, false},
        {1, {true, true, false, false}, false, true},
        {2, {true, true, false, false}, false, false},
        {3, {true, true, true, true}, false, false},
    };
    for (const Case& c : cases) {
        editor->chooseConfiguration(c.configuration);
        EXPECT_EQ(editor->settings.Configuration, c.configuration);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(editor->sensorChecks[i]->isChecked(), c.sensors[i]) << c.configuration << " " << i;
        EXPECT_EQ(editor->sensorsGroup->isEnabled(), c.sensorsEnabled);
        // Asked through isHidden because the editor is not shown in this test: isVisible would be
        // false for each child of a window that is not on screen.
        EXPECT_EQ(!editor->rodCheck->isHidden(), c.rodVisible) << c.configuration;
    }
    editor->chooseFreeConfiguration();
    EXPECT_EQ(editor->settings.Configuration, 4);
    EXPECT_TRUE(editor->sensorsGroup->isEnabled());
    EXPECT_TRUE(editor->interfaceRadio->isChecked());
    EXPECT_EQ(editor->windowTitle(),
              QStringLiteral("Выбрана конфигурация: ЗРТ-4... Произвольная конфигурация"));
}

// A structure as the device received it in a write, from the frame after the request with that head.
template <class Record> Record writtenRecord(const sim::LuvaDevice& luva, const char* head)
{
    // The first match is taken, which is the right one as long as the log was cleared before the
    // write, as writeWholly does.
    for (const auto& request : luva.requests())
        if (request.header.left(3) == testsupport::hex(head)) {
            Record record{};
            // Copied and not cast, because the bytes of the frame need not be aligned for the
            // record. The frame must hold at least a whole record; what follows it is ignored.
            std::memcpy(&record, request.frame.constData(), sizeof record);
            return record;
        }
    // ASSERT macros return without a value and cannot be used here, so the failure is recorded and
    // an empty record lets the test go on.
    ADD_FAILURE() << "nothing written after " << head;
    return {};
}

// The settings written by an unchanged write.
records::TLuvaSettings writtenSettings(const sim::LuvaDevice& luva)
{
    return writtenRecord<records::TLuvaSettings>(luva, "0B 02 02");
}

TEST_F(LuvaEditorTest, EachFunctionBoxShowsAndWritesItsOwnBitOfTheFlags)
{
    struct Case {
        const char* box;
        int bit;
    };
    const Case cases[] = {{"chbFuncPrevStop", 0}, {"chbFuncAutoCor", 1}, {"chbShtok", 2},
                          {"BipPower", 3},        {"chbFuncIndFix", 4},  {"chbIndRegim", 5}};
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    // 0xFA is 1111 1010: boxes for bits 0 and 2 start clear, those for bits 1, 3, 4 and 5 start
    // ticked, so both directions are tried. Bits 6 and 7 have no box and must come through as they
    // are.
    settings.Flags = 0xFA;
    connect();
    enterCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The previous round's write has changed the device's settings and closed the connection,
        // so both are restored before the next box.
        luva.setSettings(settings);
        if (!form->isConnected())
            connect();
        editor->onShow();
        auto* box = editor->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), ((0xFA >> c.bit) & 1) != 0);
        box->setChecked(!box->isChecked());
        writeWholly();
        // Flipping one box must flip one bit: for chbFuncPrevStop 0xFA becomes 0xFB, for
        // chbIndRegim it becomes 0xDA.
        EXPECT_EQ(writtenSettings(luva).Flags, 0xFA ^ (1u << c.bit));
    }
}

TEST_F(LuvaEditorTest, FunctionBoxesKeepTheirOrderOnScreen)
{
    // This order differs from the order of the flag bits, so a box must be tied to its bit by
    // identity and not by its place on screen.
    const char* order[] = {"chbFuncIndFix",  "BipPower",        "chbShtok",
                           "chbFuncAutoCor", "chbFuncPrevStop", "chbIndRegim"};
    QWidget* parent = editor->functionChecks[0]->parentWidget();
    QList<QString> names;
    // Only direct children are taken, which Qt lists in the order they were added to the parent.
    for (QCheckBox* box : parent->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
        names << box->objectName();
    QList<QString> expected;
    for (const char* name : order)
        expected << QString::fromLatin1(name);
    EXPECT_EQ(names, expected);
    // The hidden box still has its place in the order and still carries bit 3 of the flags.
    EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("BipPower"))->isHidden());
}

TEST_F(LuvaEditorTest, ControlsCarryTheTextsOfTheirFields)
{
    struct Case {
        const char* control;
        const char* text;
    };
    const Case cases[] = {
        {"eMarka", "Тип крана"},
        {"eNumber", "Зав. номер"},
        {"eYear", "Год выпуска"},
        {"eProd", "Изготовитель"},
        {"eOwner", "Владелец"},
        {"eRegType", "Тип РП"},
        {"eRegNum", "Зав. номер"},
        {"eRegYear", "Год выпуска"},
        {"eRegProd", "Изготовитель"},
        {"eRegSetup", "Дата установки"},
        {"eRegSetupName", "Установщик"},
        {"eOTK_Setup", "Дата проверки в ОТК"},
        {"EVersion", "Прошивка"},
        {"PrevStop", "Предварительный останов"},
        {"Stop", "Запрет по значению Qср"},
        {"StopMax", "Запрет по значению Qмакс"},
        {"UpEnable", "Разрешение подъёма"},
        {"PerIndFix", "Отображение нагрузки при снижении"},
        {"PsSound", "Порог звуковой сигнализации"},
        {"eGruz1", "Режим/Зона 1"},
        {"eGruz2", "Режим/Зона 2"},
        {"ePorsh_Shtok", "Отношение площадей Поршень/Шток"},
        {"FiltrK", "Коэф. фильтра"},
        {"ReleDelay", "Задержка переключения реле, сек"},
        {"PassWord", "Доступ с Android"},
        {"TipACP", "Тип внутреннего АЦП"},
        {"chbFuncPrevStop", "Предварительный останов"},
        {"chbFuncAutoCor", "Автокоррекция нормировки"},
        {"chbShtok", "Датчики давления Поршень/Шток"},
        {"BipPower", "Откл. сигнализацию нагрузки при включении"},
        {"chbFuncIndFix", "Фиксация макс. нагрузки на индикаторе"},
        {"chbIndRegim", "Идикация нагрузки в процентах"},
        {"chbDat1", "Датчик нагрузки 1"},
        {"chbDat4", "Датчик нагрузки 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = editor->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        QString text;
        // A check box carries its own text. For other controls the text belongs to the label whose
        // buddy is the control; a control without such a label leaves the text empty and fails the
        // comparison.
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            text = box->text();
        } else {
            for (QLabel* label : editor->findChildren<QLabel*>())
                if (label->buddy() == control)
                    text = label->text();
        }
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST_F(LuvaEditorTest, SpinsHaveThePartsRangesAndShowStoredValuesInFullWithoutChangingThem)
{
    // These are the ranges before anything is read. Stored values outside them must still be shown
    // below, so the ranges have to give way then.
    for (QSpinBox* spin : editor->thresholdSpins) {
        EXPECT_EQ(spin->minimum(), 0) << spin->objectName().toStdString();
        EXPECT_EQ(spin->maximum(), 125) << spin->objectName().toStdString();
    }
    EXPECT_EQ(editor->capacity1Spin->decimals(), 0);
    EXPECT_EQ(editor->capacity2Spin->decimals(), 0);

    // Values that the spins can neither hold nor show at their precision, and bytes no control names.
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    // A spin at whole numbers would turn 12345.67 into 12346 and 0.4 into 0, and one held to 0 -
    // 125 would clamp 127 and -5. Writing such values back would change the device without the
    // engineer having touched anything.
    settings.Gruz1 = 12345.67f;
    settings.Gruz2 = 0.4f;
    settings.PrevStop = 127;
    settings.Stop = -5;
    settings.FiltrK = 200;
    settings.ReleDelay = 0;
    settings.TipACP = 9;
    settings.PTKInit = 5;
    settings.Porsh_Shtok = 1.23456f;
    luva.setSettings(settings);
    connect();
    enterCode();
    editor->onShow();
    ASSERT_TRUE(editor->writeButton->isEnabled());
    EXPECT_EQ(editor->thresholdSpins[0]->value(), 127);
    EXPECT_EQ(editor->thresholdSpins[1]->value(), -5);
    EXPECT_EQ(editor->filterSpin->value(), 200);
    EXPECT_EQ(editor->relayDelaySpin->value(), 0);
    EXPECT_EQ(editor->capacity1Spin->text(), QStringLiteral("12345,67"));
    writeWholly();
    records::TLuvaSettings expected = settings;
    // The configured flag is the one change a write makes to untouched settings; the rest must
    // match byte for byte.
    expected.Flags |= records::kLuvaConfiguredFlag;
    EXPECT_EQ(bytesOf(writtenSettings(luva)), bytesOf(expected));

    // An edited capacity is taken as shown: whole kilograms.
    connect();
    editor->onShow();
    // Once edited, the field is back at whole numbers: 777.4 is shown as 777, and 777 is what must
    // be sent.
    editor->capacity1Spin->setValue(777.4);
    writeWholly();
    EXPECT_FLOAT_EQ(writtenSettings(luva).Gruz1, 777.0f);
}

TEST_F(LuvaEditorTest, TheAndroidCodeStartsWithItsSetting)
{
    // No device is involved: the text comes from the defaults file that SetUp wrote before making
    // the editor.
    EXPECT_EQ(editor->accessCodeEdit->text(), kDefaultAndroidCode);
}

QByteArray withConfigSettings(QByteArray file, std::int8_t configuration, float capacity1)
{
    records::TLuvaSettings settings{};
    // In the file image the settings take 32 bytes from byte 80. The file comes by value, so the
    // caller's image stays good for the next case, and replacing 32 bytes by a record of that size
    // keeps the rest in place.
    std::memcpy(&settings, file.constData() + 80, sizeof settings);
    settings.Configuration = configuration;
    settings.Gruz1 = capacity1;
    file.replace(80, 32, bytesOf(settings));
    return file;
}

// What the editor shows and holds, to see that a refused file changed none of it.
QStringList shownState(const luva::ParameterEditor& e)
{
    // Takes the records and the file buffer as hex, along with the visible texts. A half-done load
    // that changed a record but not its control, or the other way round, therefore shows up too.
    QStringList state{bytesOf(e.ident).toHex(),
                      bytesOf(e.settings).toHex(),
                      bytesOf(e.normir).toHex(),
                      e.windowTitle(),
                      e.deviceNumberEdit->text(),
                      e.capacity1Spin->text(),
                      QString::number(e.normirList->topLevelItemCount()),
                      e.configBuffer.Bytes().toHex()};
    for (QSpinBox* spin : e.thresholdSpins)
        state << spin->text();
    return state;
}

TEST_F(LuvaEditorTest, RefusedConfigurationFilesChangeNothingAndLeaveTheWriteOff)
{
    records::LuvaConfigBuffer good;
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.Configuration = 2;
    good.Compose(luva.normir(), settings, luva.ident());
    const QByteArray goodBytes = good.Bytes();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray random(2048, '\0');
    // A fixed formula gives the same bytes in each run. The product stays near 16 million at most
    // and does not overflow an int.
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 17) >> 3);
    // Byte 17 of the settings, which start at 80, is the configuration. Setting it to 12, outside
    // 0 to 4, makes sure that the file is refused whatever its other bytes are.
    random[80 + 17] = 12;
    const Case cases[] = {
        {"empty", QByteArray()},
        {"three bytes", goodBytes.left(3)},
        {"495 bytes", goodBytes.left(495)},
        {"random bytes, configuration 12", random},
        {"configuration 99", withConfigSettings(goodBytes, 99, 1000.0f)},
        {"capacity not a number", withConfigSettings(goodBytes, 2, std::numeric_limits<float>::quiet_NaN())},
    };
    // Offline, as with "/Config": the reads fail and the window serves for files.
    editor->onShow();
    ASSERT_EQ(editor->windowTitle(), kNotLoaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("bad.wcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Taken anew for each file, just before the load, and compared after the refusal.
        const QStringList before = shownState(*editor);
        testsupport::Prompts prompts;
        prompts.answerOpenFile(path);
        // Expected without a text, because the reason after the path differs from case to case;
        // the start of the message is checked afterwards.
        prompts.expectMessage();
        editor->loadConfigFile();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(
            prompts.messages()[0].startsWith(QStringLiteral("Файл конфигурации не загружен: ") + path))
            << prompts.messages()[0].toStdString();
        EXPECT_EQ(shownState(*editor), before);
        EXPECT_FALSE(editor->writeButton->isEnabled());
    }

    // A file of 5 MB whose first 2,048 bytes are good loads them, and the caption names it.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Configfile_00417 big.wcf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(goodBytes);
    // The filler after the good image differs from it, so the buffer equals goodBytes only if the
    // load stops at the end of the image.
    file.write(QByteArray(5 * 1024 * 1024 - goodBytes.size(), '\x55'));
    file.close();
    {
        testsupport::Prompts prompts;
        prompts.answerOpenFile(path);
        editor->loadConfigFile();
    }
    EXPECT_EQ(bytesOf(editor->settings), bytesOf(settings));
    EXPECT_EQ(bytesOf(editor->ident), bytesOf(luva.ident()));
    EXPECT_EQ(editor->configBuffer.Bytes(), goodBytes);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Загружен файл конфигурации: Configfile_00417 big.wcf"));
    EXPECT_TRUE(editor->writeButton->isEnabled());
}

TEST_F(LuvaEditorTest, DeviceSettingsThatCannotBeShownAreRefusedAndTheWriteStaysOff)
{
    struct Case {
        const char* name;
        std::int8_t configuration;
        float capacity2;
        const char* reason;
    };
    // The second case has the valid configuration 1, so the capacity is the only thing left to
    // refuse.
    const Case cases[] = {
        {"configuration 7", 7, 500.0f, "номер конфигурации 7"},
        {"capacity not a number", 1, std::numeric_limits<float>::quiet_NaN(),
         "грузоподъёмность режима/зоны 2"},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
        settings.Configuration = c.configuration;
        settings.Gruz2 = c.capacity2;
        luva.setSettings(settings);
        const QByteArray held = bytesOf(editor->settings);
        const QString capacity = editor->capacity2Spin->text();
        // The shell counts over the whole loop, so each case is measured against the count before
        // it.
        const int beeps = shell.beeps;
        testsupport::Prompts prompts;
        prompts.expectMessage();
        editor->onShow();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(
            prompts.messages()[0].startsWith(QStringLiteral("Настройки прибора зав. № 00417 не загружены: ")))
            << prompts.messages()[0].toStdString();
        EXPECT_TRUE(prompts.messages()[0].contains(QString::fromUtf8(c.reason)));
        EXPECT_EQ(editor->windowTitle(), kNotLoaded);
        EXPECT_EQ(shell.beeps, beeps + 1);
        // Refused settings must not reach the record or the controls, even in part.
        EXPECT_EQ(bytesOf(editor->settings), held);
        EXPECT_EQ(editor->capacity2Spin->text(), capacity);
        EXPECT_FALSE(editor->writeButton->isEnabled());
    }
}

// What the device holds where the controls have no such value: a day number that is no date, a sensor
// source neither button names, an ADC type no item names.
struct Unshowable {
    // Goes to RegSetup of the identification; inspection goes to OTK_Setup. The sensor source is
    // PTKInit and the ADC type is TipACP, both in the settings.
    std::uint32_t installation;
    std::uint32_t inspection;
    std::int8_t sensorSource;
    std::int8_t adcType;
};

void expectStoredValuesShown(const luva::ParameterEditor& e, const Unshowable& u)
{
    // Generic because the fields differ in type. The one-byte values are promoted to int, so -7 is
    // printed as a number and not as a character.
    const auto stored = [](auto value) { return QStringLiteral("В приборе: ") + QString::number(value); };
    EXPECT_EQ(e.installationDateEdit->text(), stored(u.installation));
    EXPECT_FALSE(e.installationDateEdit->date().isValid());
    EXPECT_EQ(e.inspectionDateEdit->text(), stored(u.inspection));
    EXPECT_FALSE(e.inspectionDateEdit->date().isValid());
    EXPECT_EQ(e.sensorSourceGroup->title(), stored(u.sensorSource));
    EXPECT_FALSE(e.internalAdcRadio->isChecked());
    EXPECT_FALSE(e.interfaceRadio->isChecked());
    // No item is selected, and in that state a combo box shows its placeholder, which is where the
    // stored number stands.
    EXPECT_EQ(e.adcTypeCombo->currentIndex(), -1);
    EXPECT_EQ(e.adcTypeCombo->placeholderText(), stored(u.adcType));
}

// The identification as an unchanged write sends it: every byte as held, but the firmware fields and the
// bytes not interpreted, which every build makes zero.
records::TLuvaIdent asBuilt(records::TLuvaIdent ident)
{
    // Works on its own copy of the record, so the caller can go on using the one given to the
    // device.
    std::memset(ident.FirmwareModel, 0, sizeof ident.FirmwareModel);
    std::memset(ident.FirmwareVersion, 0, sizeof ident.FirmwareVersion);
    ident.Reserved356 = 0;
    std::memset(ident.Reserved361, 0, sizeof ident.Reserved361);
    return ident;
}

records::TLuvaIdent writtenIdent(const sim::LuvaDevice& luva)
{
    return writtenRecord<records::TLuvaIdent>(luva, "0B 02 04");
}

TEST_F(LuvaEditorTest, ADeviceFieldNoControlCanShowSaysWhatTheDeviceHoldsAndGoesBackUnedited)
{
    // Day numbers count from 30.12.1899, which makes 2958465 the last day of the year 9999 and
    // 2958466 the first one beyond it.
    const Unshowable cases[] = {
        {0xFFFFFFFFu, 0, 5, -7},       // erased date, no date
        {4000000000u, 2958466, -1, 4}, // beyond the calendar
    };
    connect();
    enterCode();
    for (const Unshowable& u : cases) {
        SCOPED_TRACE(u.installation);
        records::TLuvaIdent ident = sim::LuvaDevice::DefaultIdent();
        ident.RegSetup = u.installation;
        ident.OTK_Setup = u.inspection;
        records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
        settings.PTKInit = u.sensorSource;
        settings.TipACP = u.adcType;
        luva.setIdent(ident);
        luva.setSettings(settings);
        if (!form->isConnected())
            connect();
        editor->onShow();
        // Never refused for a date.
        ASSERT_TRUE(editor->writeButton->isEnabled()) << editor->windowTitle().toStdString();
        expectStoredValuesShown(*editor, u);
        writeWholly();
        // The unshowable source and ADC type must go back as they came, so the expected record is
        // the stored one plus the configured flag.
        records::TLuvaSettings expected = settings;
        expected.Flags |= records::kLuvaConfiguredFlag;
        EXPECT_EQ(bytesOf(writtenSettings(luva)), bytesOf(expected));
        EXPECT_EQ(bytesOf(writtenIdent(luva)), bytesOf(asBuilt(ident)));
    }
}

TEST_F(LuvaEditorTest, AFieldThatSaysWhatTheDeviceHoldsTakesWhatTheEngineerChooses)
{
    records::TLuvaIdent ident = sim::LuvaDevice::DefaultIdent();
    ident.RegSetup = 0xFFFFFFFFu;
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    // Starts from another configuration than the one chosen later, so that the 2 written at the
    // end can only come from that choice.
    settings.Configuration = 0;
    settings.PTKInit = 9;
    settings.TipACP = 9;
    luva.setIdent(ident);
    luva.setSettings(settings);
    connect();
    enterCode();
    editor->onShow();
    ASSERT_TRUE(editor->writeButton->isEnabled());
    editor->installationDateEdit->openCalendar();
    // Day numbers are unsigned: no day before their start can be picked.
    EXPECT_EQ(editor->installationDateEdit->calendar()->minimumDate(), QDate(1899, 12, 30));
    EXPECT_EQ(editor->inspectionDateEdit->calendar()->minimumDate(), QDate(1899, 12, 30));
    editor->installationDateEdit->pick(QDate(2024, 3, 5));
    EXPECT_EQ(editor->installationDateEdit->text(), QStringLiteral("05.03.2024"));
    // Configuration 2 polls the sensors over the interface; the ADC type is chosen in its list.
    editor->chooseConfiguration(2);
    EXPECT_TRUE(editor->interfaceRadio->isChecked());
    // Choosing a configuration replaces the stored 9 by a source the buttons do name, so the text
    // about the device's value must go.
    EXPECT_EQ(editor->sensorSourceGroup->title(), QString());
    editor->adcTypeCombo->setCurrentIndex(2);
    writeWholly();
    // Counted from 30.12.1899: 1 January 2024 is day 45292, adding 31 and 29 days gives 45352 for
    // 1 March, and four more give 45356 for the 5th.
    EXPECT_EQ(writtenIdent(luva).RegSetup, 45356u);
    EXPECT_EQ(writtenSettings(luva).PTKInit, 1);
    EXPECT_EQ(writtenSettings(luva).TipACP, 2);
    EXPECT_EQ(writtenSettings(luva).Configuration, 2);
}

// A file of random bytes whose configuration byte and numbers pass the checks loads: what its controls
// cannot show they say in full, and an unchanged write sends the file's structures.
TEST_F(LuvaEditorTest, ARandomFileThatPassesTheChecksShowsWhatItHoldsAndWritesItBack)
{
    QByteArray bytes(2048, '\0');
    // Fills 2048 / 4 = 512 words. The constant seed makes the bytes the same in each run, so a
    // failure can be repeated.
    QRandomGenerator(0x6C8E9CF5u).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    records::LuvaConfigBuffer random;
    random.Fill(bytes);
    records::TLuvaSettings settings = random.Settings();
    // The configuration and the three numbers are set because random ones could be refused, a
    // float being able to come out as NaN. The negative capacity is deliberate: it is finite and
    // must be accepted. Source and ADC type get values that no control has.
    settings.Configuration = 3;
    settings.Gruz1 = 1500.25f;
    settings.Gruz2 = -3.0f;
    settings.Porsh_Shtok = 7.5f;
    settings.PTKInit = -100;
    settings.TipACP = 77;
    records::TLuvaIdent ident = random.Ident();
    ident.RegSetup = 0xDEADBEEFu;
    ident.OTK_Setup = 0;
    const records::TLuvaNormir normir = random.Normir();
    // Puts the altered records back into the image. The normalisation goes back as it was, still
    // random.
    random.Compose(normir, settings, ident);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("random.wcf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(random.Bytes());
    file.close();

    editor->onShow(); // offline
    {
        testsupport::Prompts prompts;
        prompts.answerOpenFile(path);
        editor->loadConfigFile();
    }
    ASSERT_TRUE(editor->writeButton->isEnabled()) << editor->windowTitle().toStdString();
    // The loaded file is shown through the same texts as a device read, so the same helper checks
    // it.
    expectStoredValuesShown(*editor, {0xDEADBEEFu, 0, -100, 77});

    connect();
    enterCode();
    writeWholly();
    records::TLuvaSettings expected = settings;
    expected.Flags |= records::kLuvaConfiguredFlag;
    EXPECT_EQ(bytesOf(writtenSettings(luva)), bytesOf(expected));
    EXPECT_EQ(bytesOf(writtenIdent(luva)), bytesOf(asBuilt(ident)));
    records::TLuvaNormir marked = normir;
    // A write marks the normalisation before sending it, so the expected record needs the same
    // mark; the random values around it must arrive untouched.
    records::MarkLuvaNormir(marked);
    EXPECT_EQ(bytesOf(luva.normir()), bytesOf(marked));
}

} // namespace
