// The write tables of LUVA_WIFI's parameter editor, run against luva-sim through the real editor: the
// control map of ControlMapRows.h (each control alone changes exactly the bits its record table names) and
// the round trip (an unchanged write gives back what was read, and so does a configuration file).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstring>
#include <limits>
#include <memory>

#include "device/LuvaLink.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "records/TimeRecords.h"
#include "sim/LuvaDevice.h"
#include "testsupport/ControlMap.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/TestSupport.h"
#include "tests/luva_wifi/ControlMapRows.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/OptionalDateEdit.h"

namespace
{

using testsupport::Change;
using testsupport::ControlMapRow;
using testsupport::Field;
using testsupport::RecordBytes;

const QString kTestCode = QStringLiteral("luva-write-tables-code");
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

template <std::size_t N> void putText(std::uint8_t (&field)[N], const QString& text)
{
    platform::WriteFixedText(field, N, text);
}

// A device whose structures no default of the editor produces and whose every field holds, where its
// bytes allow, a value its control cannot show: numbers below and above the spins' ranges and with more
// decimals than they show, a sensor source and an ADC type outside their lists, days that are no date,
// bits the program does not own and hidden controls set, texts with bytes after their terminator, reserved
// bytes that are not zero. The configuration (2) hides the rod box and the ratio.
struct VariedDevice {
    records::TLuvaSettings settings{};
    records::TLuvaIdent ident{};
    records::TLuvaNormir normir{};
};

// A text with a byte after its terminator.
template <std::size_t N>
void putTextWithTail(std::uint8_t (&field)[N], const QString& text, std::uint8_t tail)
{
    putText(field, text);
    field[N - 1] = tail;
}

VariedDevice variedDevice()
{
    VariedDevice d;
    records::TLuvaSettings& s = d.settings;
    s.Gruz1 = -1234.5f;    // below 0, half a kilogram
    s.Gruz2 = 2500000.25f; // above 1,000,000, a quarter of a kilogram
    s.PrevStop = 127;      // the thresholds are edited 0 to 125
    s.Stop = -3;
    s.StopMax = 126;
    s.UpEnable = -128;
    s.PerIndFix = -1;
    s.PsSound = -77;
    s.Flags = 0x4A;   // bits 1 and 3 (the hidden BipPower) and the device's bit 6; not yet configured
    s.PTKInit = 5;    // neither "Внутренний АЦП" nor "Опрос по интерфейсу"
    s.Sensors = 0xA5; // sensors 1 and 3, and the device's bits 5 and 7
    s.Configuration = 2;
    s.FiltrK = 33;            // 1 to 32
    s.TipACP = -7;            // no item of the list
    s.ReleDelay = 0;          // 1 to 32
    s.Porsh_Shtok = 2.71828f; // 0 to 2 with two decimals, hidden in configuration 2
    for (int i = 0; i < 7; ++i)
        s.Reserved25[i] = static_cast<std::uint8_t>(0xC1 + 3 * i);

    records::TLuvaIdent& i = d.ident;
    std::memset(&i, 0, sizeof i);
    putText(i.RegType, QStringLiteral("  РП-Вариант  "));
    i.RegType[20] = 0x5A; // after the terminator
    putText(i.RegNum, QStringLiteral("ВН-0000000000017"));
    i.RegYear = -7;
    putText(i.RegProd, QString(59, QLatin1Char('M')));
    i.RegSetup = 0xFFFFFFFFu; // erased
    putTextWithTail(i.RegSetupName, QStringLiteral("Установщик В."), 0x33);
    putTextWithTail(i.Marka, QStringLiteral("КС-4572"), 0xE9);
    putText(i.Number, QStringLiteral("N 5"));
    i.Number[12] = 0x01;
    i.Year = 32767;
    putTextWithTail(i.Prod, QStringLiteral("Машзавод"), 0x7E);
    putTextWithTail(i.Owner, QStringLiteral("Владелец"), 0x80);
    i.OTK_Setup = 4000000000u; // beyond any calendar
    putText(i.FirmwareModel, QStringLiteral("LUVA9-XY"));
    putText(i.FirmwareVersion, QStringLiteral("7.03"));
    i.Reserved356 = 0x77;
    putText(i.PassWord, QStringLiteral("12a4")); // not digits only
    for (int k = 0; k < 23; ++k)
        i.Reserved361[k] = static_cast<std::uint8_t>(0x90 + k);

    records::TLuvaNormir& n = d.normir;
    for (int m = 0; m < records::kLuvaModes; ++m)
        for (int k = 0; k < records::kLuvaSensors; ++k) {
            n.Modes[m].Zero[k] = static_cast<std::uint16_t>(60001 + 113 * m + 7 * k);
            n.Modes[m].Nominal[k] = static_cast<std::uint16_t>(311 + 1013 * m + 17 * k);
        }
    for (int k = 0; k < 8; ++k)
        n.Reserved32[k] = static_cast<std::uint8_t>(0x31 + k);
    n.Marker[0] = 7;
    n.Marker[1] = 8;
    n.Marker[2] = 9;
    for (int k = 0; k < 5; ++k)
        n.Reserved43[k] = static_cast<std::uint8_t>(0xE0 + k);
    return d;
}

// The structures as the device received them in the writes since the log was cleared.
RecordBytes writtenRecords(const sim::LuvaDevice& luva)
{
    RecordBytes written;
    for (const auto& request : luva.requests()) {
        if (static_cast<std::uint8_t>(request.header[1]) != device::kLuvaOpWrite)
            continue;
        switch (static_cast<std::uint8_t>(request.header[2])) {
        case 1:
            written["normalisation"] = request.frame.left(sizeof(records::TLuvaNormir));
            break;
        case 2:
            written["settings"] = request.frame.left(sizeof(records::TLuvaSettings));
            break;
        case 4:
            written["identification"] = request.frame.left(sizeof(records::TLuvaIdent));
            break;
        default:
            break;
        }
    }
    return written;
}

QString joined(const QStringList& list)
{
    return list.join(QStringLiteral("\n"));
}

class LuvaWriteTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("PassWord"), QStringLiteral("2468"));
        platform::setShell(&shell);
        form = std::make_unique<luva::MainWindow>();
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        form->options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->options->portSpin->setValue(luva.port());
        form->options->confirmWritesCheck->setChecked(false);
        form->onAddressLeft();
        form->onConfirmWritesChanged();
        if (!kServiceEdition) {
            testsupport::Prompts prompts;
            prompts.answerInput(kTestCode);
            ASSERT_TRUE(form->askAccessCode());
        }
    }

    void TearDown() override
    {
        editor.reset();
        form.reset();
        platform::setShell(nullptr);
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // A fresh editor on the main window, as the program holds one.
    void newEditor()
    {
        editor.reset();
        editor = std::make_unique<luva::ParameterEditor>(form.get());
        luva::DeviceWindows windows;
        windows.editor = editor.get();
        form->attachWindows(windows);
        editor->pauseSpin->setValue(1);
    }

    void setDevice(const VariedDevice& d)
    {
        luva.setSettings(d.settings);
        luva.setIdent(d.ident);
        luva.setNormir(d.normir);
    }

    // Connects and opens a fresh editor on the device; false with the reason when it did not read.
    QString openOnDevice()
    {
        newEditor();
        if (!form->isConnected())
            form->connectOrDisconnect();
        if (!form->isConnected())
            return QStringLiteral("not connected");
        editor->onShow();
        if (!editor->writeButton->isEnabled())
            return QStringLiteral("the editor did not read the device: ") + editor->windowTitle();
        return {};
    }

    // "Записать данные в ЗРТ" as the user presses it; the structures the device received.
    RecordBytes write()
    {
        luva.clearLog();
        testsupport::Prompts prompts;
        prompts.expectMessage(kRestart);
        editor->writeButton->click();
        return writtenRecords(luva);
    }

    // Brings a control to its enabled state the way a user can: the free configuration "R4" of the menu
    // "Выбор конфигурации" enables the sensors, the rod box, its ratio and the ADC type. Empty when the
    // control is enabled, else why it cannot be.
    QString enable(const ControlMapRow& row)
    {
        QWidget* control = editor->findChild<QWidget*>(QString::fromStdString(row.control));
        if (!control)
            return QStringLiteral("no control named %1").arg(QString::fromStdString(row.control));
        if (control->isEnabled())
            return {};
        if (editor->configurationMenu->isEnabled() && editor->configurationActions[4]->isEnabled())
            editor->configurationActions[4]->trigger();
        return control->isEnabled() ? QString() : QStringLiteral("disabled in this edition");
    }

    // Changes the row's control as a user does; a date is picked in the calendar of its edit.
    QString change(const ControlMapRow& row)
    {
        if (row.change == Change::Date) {
            auto* edit = editor->findChild<windows::OptionalDateEdit*>(QString::fromStdString(row.control));
            if (edit) {
                const QDate date = QDate::fromString(QString::fromStdString(row.input), QStringLiteral("dd.MM.yyyy"));
                if (!date.isValid())
                    return QStringLiteral("not a date");
                edit->openCalendar();
                edit->pick(date);
                return edit->date() == date ? QString() : QStringLiteral("the edit did not take the date");
            }
        }
        return testsupport::ApplyControlChange(editor.get(), row);
    }

    // One row: an unchanged write and a write with the row's change, each from a fresh reading of the
    // same device. Failures in words, empty when the row holds.
    QStringList runRow(const ControlMapRow& row, bool prepareEnabled, bool& skipped)
    {
        skipped = false;
        const VariedDevice device = variedDevice();
        RecordBytes base;
        for (int pass = 0; pass < 2; ++pass) {
            setDevice(device);
            if (const QString why = openOnDevice(); !why.isEmpty())
                return {testsupport::Describe(row) + why};
            if (prepareEnabled) {
                if (const QString why = enable(row); !why.isEmpty()) {
                    if (why.startsWith(QStringLiteral("disabled")) && !kServiceEdition) {
                        skipped = true;
                        return {};
                    }
                    return {testsupport::Describe(row) + why};
                }
            }
            if (pass == 1) {
                const bool normalisation = row.page.rfind("lvCalibr row ", 0) == 0;
                if (normalisation) {
                    const int index = std::stoi(row.page.substr(13));
                    editor->normirList->setCurrentItem(editor->normirList->topLevelItem(index));
                    editor->editNormirRow();
                }
                if (const QString why = change(row); !why.isEmpty())
                    return {testsupport::Describe(row) + why};
                if (normalisation)
                    editor->applyRowButton->click();
            }
            const RecordBytes written = write();
            if (written.size() != 3)
                return {testsupport::Describe(row) + QStringLiteral("%1 structures written").arg(written.size())};
            if (pass == 0)
                base = written;
            else
                return testsupport::CheckOnlyFields(base, written, row.fields, !row.fields.empty());
        }
        return {};
    }

    void runTable(const std::vector<ControlMapRow>& rows, bool prepareEnabled)
    {
        int run = 0;
        for (const ControlMapRow& row : rows) {
            bool skipped = false;
            const QStringList failures = runRow(row, prepareEnabled, skipped);
            EXPECT_TRUE(failures.isEmpty()) << joined(failures).toStdString();
            if (!skipped)
                ++run;
        }
        EXPECT_GT(run, 0);
    }

    QTemporaryDir dir;
    platform::RecordingShell shell;
    sim::LuvaDevice luva;
    std::unique_ptr<luva::MainWindow> form;
    std::unique_ptr<luva::ParameterEditor> editor;
};

TEST_F(LuvaWriteTables, EachEditorControlChangesExactlyItsFields)
{
    runTable(luvatest::kLuvaEditorRows, false);
}

TEST_F(LuvaWriteTables, EachControlEnabledByAConfigurationChangesExactlyItsFields)
{
    runTable(luvatest::kLuvaEnabledOnlyRows, true);
}

TEST_F(LuvaWriteTables, EachNormalisationCodeChangesExactlyItsField)
{
    runTable(luvatest::kLuvaNormalisationRows, false);
}

// In the standard edition the controls of the configuration menu stay out of reach: they cannot change
// a byte because the user cannot change them.
TEST_F(LuvaWriteTables, ConfigurationControlsAreDisabledOutsideTheServiceEdition)
{
    if (kServiceEdition)
        GTEST_SKIP() << "the service edition enables them";
    setDevice(variedDevice());
    ASSERT_EQ(openOnDevice(), QString());
    for (const char* name : {"eOTK_Setup", "TipACP", "rgPTKInit", "chbShtok", "ePorsh_Shtok"})
        EXPECT_FALSE(editor->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(editor->configurationMenu->isEnabled());
}

// The bytes every write sets whatever was read, each with the rule of its record table that sets it.
struct SetOnEveryWrite {
    Field field;
    const char* rule;
};
const SetOnEveryWrite kSetOnEveryWrite[] = {
    {{"settings", 14, 1, 0x80, "bits:1"},
     "flags bit 7: set whenever the record is built, the record is configured"},
    {{"identification", 344, 13, 0, "hex:00 00 00 00 00 00 00 00 00 00 00 00 00"},
     "firmware model and version (filled by the device) and byte 356: the firmware fields and the bytes not "
     "interpreted stay zero"},
    {{"identification", 361, 23, 0,
      "hex:00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
     "bytes 361 to 383: the bytes not interpreted stay zero"},
    {{"normalisation", 40, 3, 0, "hex:00 00 01"},
     "bytes 40, 41, 42 become 0, 0, 1 whenever the program builds the record"},
};

std::vector<Field> setOnEveryWrite()
{
    std::vector<Field> fields;
    for (const SetOnEveryWrite& row : kSetOnEveryWrite)
        fields.push_back(row.field);
    return fields;
}

RecordBytes recordsOf(const VariedDevice& d)
{
    return {{"settings", bytesOf(d.settings)},
            {"identification", bytesOf(d.ident)},
            {"normalisation", bytesOf(d.normir)}};
}

TEST_F(LuvaWriteTables, AnUnchangedWriteGivesBackWhatWasReadSaveLoadAndWriteTheSame)
{
    const VariedDevice device = variedDevice();
    setDevice(device);
    ASSERT_EQ(openOnDevice(), QString());
    // Values the controls cannot hold are shown as the device holds them.
    EXPECT_EQ(editor->thresholdSpins[0]->value(), 127);
    EXPECT_EQ(editor->thresholdSpins[1]->value(), -3);
    EXPECT_EQ(editor->relayDelaySpin->value(), 0);
    EXPECT_EQ(editor->deviceTypeEdit->text(), QStringLiteral("  РП-Вариант  "));
    // Those that no control value can show say what the device holds on the control.
    EXPECT_EQ(editor->installationDateEdit->text(), QStringLiteral("В приборе: 4294967295"));
    EXPECT_EQ(editor->inspectionDateEdit->text(), QStringLiteral("В приборе: 4000000000"));
    EXPECT_EQ(editor->sensorSourceGroup->title(), QStringLiteral("В приборе: 5"));
    EXPECT_EQ(editor->adcTypeCombo->placeholderText(), QStringLiteral("В приборе: -7"));

    // The file is saved from the same showing, before the write closes the editor.
    editor->saveFileAction->trigger();
    const QStringList files = QDir(platform::AppPaths::WritableDir())
                                  .entryList({QStringLiteral("Configfile_*.wcf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(platform::AppPaths::WritableDir()).filePath(files.front());

    const RecordBytes direct = write();
    ASSERT_EQ(direct.size(), 3u);
    const QStringList failures =
        testsupport::CheckOnlyFields(recordsOf(device), direct, setOnEveryWrite(), false);
    EXPECT_TRUE(failures.isEmpty()) << joined(failures).toStdString();

    // Another device, the file loaded in a fresh editor and written into it: the same bytes arrive.
    VariedDevice other{};
    other.settings = sim::LuvaDevice::DefaultSettings();
    other.ident = sim::LuvaDevice::DefaultIdent();
    other.normir = sim::LuvaDevice::DefaultNormir();
    setDevice(other);
    ASSERT_EQ(openOnDevice(), QString());
    {
        testsupport::Prompts prompts;
        prompts.answerOpenFile(file);
        editor->loadFileAction->trigger();
    }
    ASSERT_TRUE(editor->writeButton->isEnabled());
    const RecordBytes fromFile = write();
    ASSERT_EQ(fromFile.size(), 3u);
    for (const auto& [name, bytes] : direct)
        EXPECT_EQ(fromFile.at(name).toHex(' '), bytes.toHex(' ')) << name;
}

} // namespace
