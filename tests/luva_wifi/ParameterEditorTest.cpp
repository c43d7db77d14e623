#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstring>
#include <memory>

#include "device/LuvaLink.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "sim/LuvaDevice.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"

namespace
{

const QString kTestCode = QStringLiteral("luva-code-for-tests");
const QString kNotLoaded =
    QStringLiteral("Ошибка прямой связи! Конфигурация не загружена! Перезапустите прибор ЗРТ!");
const QString kRestart = QStringLiteral("Для применения настроек перезапустите прибор.");

#ifdef FULL_BUILD
constexpr bool kServiceEdition = true;
#else
constexpr bool kServiceEdition = false;
#endif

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
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        platform::setShell(&shell);
        form = std::make_unique<luva::MainWindow>();
        form->tcpClient->readTimeoutMs = 200;
        form->options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->options->portSpin->setValue(luva.port());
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
        editor.reset();
        form.reset();
        platform::setShell(nullptr);
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    void connect()
    {
        form->connectOrDisconnect();
        ASSERT_TRUE(form->isConnected());
    }

    // The access code entered in this run, as the main window's editor button does.
    void enterCode()
    {
        if (kServiceEdition)
            return;
        testsupport::Prompts prompts;
        prompts.answerInput(kTestCode);
        ASSERT_TRUE(form->askAccessCode());
    }

    // The headers of the requests since the log was cleared, operation and structure byte.
    QList<QByteArray> heads() const
    {
        QList<QByteArray> list;
        for (const auto& request : luva.requests())
            list << request.header.left(3);
        return list;
    }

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

    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 01 04"), testsupport::hex("0B 01 02"),
                                          testsupport::hex("0B 01 01")}));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Загружена конфигурация: ЗРТ-4... один датчик нагрузки"));
    EXPECT_TRUE(editor->writeButton->isEnabled());
    EXPECT_EQ(bytesOf(editor->ident), bytesOf(luva.ident()));
    EXPECT_EQ(bytesOf(editor->normir), bytesOf(luva.normir()));
    EXPECT_EQ(editor->deviceNumberEdit->text(), QStringLiteral("00417"));
    EXPECT_DOUBLE_EQ(editor->capacity1Spin->value(), settings.Gruz1);
    ASSERT_EQ(editor->normirList->topLevelItemCount(), 8);
    EXPECT_EQ(editor->normirList->topLevelItem(5)->text(2),
              QString::number(luva.normir().Modes[1].Zero[1]));
}

TEST_F(LuvaEditorTest, AConfigurationWithoutMenuItemShowsAllRecordsButSaysNotLoadedAndBeeps)
{
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.Configuration = 7;
    luva.setSettings(settings);
    connect();
    editor->onShow();
    EXPECT_EQ(editor->windowTitle(), kNotLoaded);
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(editor->normirList->topLevelItemCount(), 8);
    EXPECT_FALSE(editor->writeButton->isEnabled());
}

TEST_F(LuvaEditorTest, ABadIdentificationCheckShowsBothBytesAndReadsNothingMore)
{
    connect();
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 4));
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
    editor->normirList->topLevelItem(0)->setText(2, QStringLiteral("1234"));
    luva.clearLog();
    {
        testsupport::Prompts prompts;
        prompts.expectMessage(kRestart);
        editor->writeToDevice();
    }
    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 03 01"), testsupport::hex("0B 02 04"),
                                          testsupport::hex("0B 02 02"), testsupport::hex("0B 02 01")}));
    EXPECT_FLOAT_EQ(luva.settings().Gruz2, 4321.0f);
    EXPECT_EQ(luva.normir().Modes[0].Zero[0], 1234);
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
    const records::TLuvaNormir before = luva.normir();
    editor->normirList->topLevelItem(0)->setText(2, QStringLiteral("999"));
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpWrite, 2));
    luva.clearLog();
    testsupport::Prompts prompts;
    prompts.expectMessage(
        QStringLiteral("Нарушена линия связи! Не записано: настройки (2). Записано: идентификация (4)."));
    editor->writeToDevice();
    EXPECT_EQ(heads(), (QList<QByteArray>{testsupport::hex("0B 03 01"), testsupport::hex("0B 02 04"),
                                          testsupport::hex("0B 02 02")}));
    EXPECT_EQ(bytesOf(luva.normir()), bytesOf(before));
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
        testsupport::Prompts prompts;
        prompts.answerBox(platform::MsgResult::No);
        editor->writeToDevice();
    }
    EXPECT_TRUE(luva.requests().isEmpty());

    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus));
    {
        testsupport::Prompts prompts;
        prompts.answerBox(platform::MsgResult::Yes);
        prompts.expectMessage(QStringLiteral(
            "Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу."));
        editor->writeToDevice();
    }
    EXPECT_EQ(heads(), QList<QByteArray>{testsupport::hex("0B 03 01")});
}

TEST_F(LuvaEditorTest, OfflineEditorAsksTheCodeBeforeItsFirstWrite)
{
    if (kServiceEdition)
        GTEST_SKIP() << "the service edition starts with the code entered";
    // Offline: the reads fail at once and the window serves for files.
    editor->onShow();
    EXPECT_EQ(editor->windowTitle(), kNotLoaded);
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

    editor->editNormirRow();
    editor->cancelNormirRow();
    EXPECT_TRUE(editor->normirPanel->isHidden());
    EXPECT_EQ(editor->zeroSpin->value(), 0);
    EXPECT_EQ(editor->nominalSpin->value(), 0);
}

TEST_F(LuvaEditorTest, SensorConfigurationsSetTheControls)
{
    struct Case {
        int configuration;
        std::array<bool, 4> sensors;
        bool sensorsEnabled;
        bool rodVisible;
    };
    const Case cases[] = {
        {0, {true, false, false, false}, false, false}, {1, {true, true, false, false}, false, true},
        {2, {true, true, false, false}, false, false},  {3, {true, true, true, true}, false, false},
    };
    for (const Case& c : cases) {
        editor->chooseConfiguration(c.configuration);
        EXPECT_EQ(editor->settings.Configuration, c.configuration);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(editor->sensorChecks[i]->isChecked(), c.sensors[i]) << c.configuration << " " << i;
        EXPECT_EQ(editor->sensorsGroup->isEnabled(), c.sensorsEnabled);
        EXPECT_EQ(!editor->rodCheck->isHidden(), c.rodVisible) << c.configuration;
    }
    editor->chooseFreeConfiguration();
    EXPECT_EQ(editor->settings.Configuration, 4);
    EXPECT_TRUE(editor->sensorsGroup->isEnabled());
    EXPECT_TRUE(editor->interfaceRadio->isChecked());
    EXPECT_EQ(editor->windowTitle(),
              QStringLiteral("Выбрана конфигурация: ЗРТ-4... Произвольная конфигурация"));
}

} // namespace
