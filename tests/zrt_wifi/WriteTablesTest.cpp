// The write tables of ZRT_WIFI run against zrt-sim through the program's own windows: every control-map
// row of ControlMapRows.h, and a round trip of every writing page (what an unchanged page writes back is
// what it read, but for the bytes listed with the reason the page sets them).

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <optional>

#include "device/ZrtLink.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/IniFile.h"
#include "platform/Text1251.h"
#include "sim/RecorderImageBuilder.h"
#include "tests/zrt_wifi/ControlMapRows.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "tests/zrt_wifi/WritePagesFixture.h"
#include "testsupport/VariedRecorderImage.h"
#include "windows/ModePage.h"
#include "windows/MonitoringWindow.h"
#include "windows/OptionalDateEdit.h"
#include "windows/ServiceNormalisationWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "zrt_wifi/ServiceMode.h"

namespace
{

using testsupport::Change;
using testsupport::ControlMapRow;
using testsupport::Field;
using testsupport::RecordBytes;

const QString kAdjuster = QStringLiteral("Иванов И.И.");
// Eight characters fill the eight bytes of the WiFiKey record exactly. SetUp stores this text as
// the default key and runKey types it in the base pass. The WiFiKey round trip repeats it as a
// literal, so the two must change together.
const QString kStartKey = QStringLiteral("Ab3$kq9Z");
// The Clock round trip expects this moment as bytes 09 07 0E 05 03 18 03: second 9, minute 7, hour
// 14 (0x0E), day 5, month 3, year 24 (0x18), and weekday 3, which is Tuesday when Sunday is 1.
// Another date or time here needs new bytes there.
const QDateTime kComputerClock(QDate(2024, 3, 5), QTime(14, 7, 9));

// ---------------------------------------------------------------------------------------------------
// The varied device: values no default and no sample image produces, and values the controls cannot show.

records::TRecorderImage VariedImage()
{
    // SetUp keeps one copy of this image and startRun puts it back before each pass, so two passes
    // of a test differ only in what the driver did.
    return testsupport::VariedRecorderImage(sim::RecorderImageBuilder::build(23),
                                            testsupport::VariedImageFor::Configurator);
}

// Bytes 0 to 62 of a live status in mode 1 (byte 6 = 0), no device error.
QByteArray statusOfModeOne()
{
    QByteArray s(device::kStatusSize - 1, '\0');
    // Modes count from 0 in this byte, so 0 is mode 1. The fill has already made it zero; the line
    // only states the mode.
    s[6] = 0;
    return s;
}

// ---------------------------------------------------------------------------------------------------
// Round trips: the bytes a page sets on every apply or write, with the reason.

struct ListedBytes {
    // Record, offset, length, bit mask and expected value. For byte 21 of the mode record the mask
    // 0xE8 covers bits 3, 5, 6 and 7 (0x08 + 0x20 + 0x40 + 0x80). A mask of 0 with a value stands
    // for whole bytes.
    Field field;
    // Printed by the round trip only when it fails, next to the record and offset.
    const char* reason;
};

// One page and the bytes it may write differently from what it read. An empty list, as for the
// limiter text, allows no difference. The name becomes part of the test's name, so it must be
// unique and hold only letters and digits.
struct RoundTripCase {
    const char* name; // test name
    const char* page; // as the rows name it
    bool serviceEditionOnly;
    std::vector<ListedBytes> listed;
};

// The first byte is written before the loop, so n must be at least 1: ZeroHex(3) gives "hex:00 00
// 00".
std::string ZeroHex(int n)
{
    std::string text = "hex:00";
    for (int i = 1; i < n; ++i)
        text += " 00";
    return text;
}

// Every named write carries the writer's name; block 0 is written with the current data version.
const ListedBytes kNameStamp{{"NameField", 0, 32, 0, "text:Иванов И.И."},
                             "\"Fill NameField: 32 zero bytes, then the adjuster name of the connection\""};
// Shared by the pages that write block 0. The reach window takes only the field and gives its own
// reason.
const ListedBytes kDataVersion{
    {"TNormalisationBlock", 72, 3, 0, "hex:04 03 00"},
    "\"The configurator sets these three bytes to 4, 3, 0 whenever it writes this block\""};

// The list is built on the first call, because the parameter range and the test names need it as
// well as the tests. It copies the two constants above, which are initialised earlier because they
// stand earlier in the same source.
const std::vector<RoundTripCase>& RoundTripCases()
{
    // The offsets follow from the row numbers. Input row k is byte 87 + k − 1, so input 6 is 92,
    // input 8 is 94, and inputs 9 to 16 are 95 to 102. Output row k is byte 103 + k − 1, so out13
    // is 115 and out14 is 116. For out14 the lowest set bit of 0x30 is bit 4, which goes back as
    // 16. In the settings sheet 0x07 keeps bit 0 and its highest speed bit, 0x01 + 0x04 = 5. In
    // the mode record six four-byte values from 35 make 24 bytes.
    static const std::vector<RoundTripCase> cases = {
        {"ModePage",
         "tsRegim",
         false,
         {kNameStamp,
          {{"TModeRecord1", 0, 1, 0, "u8:1"}, "\"chbEquipment item := 1, whatever byte 0 holds\""},
          {{"TModeRecord1", 21, 1, 0xE8},
           "\"byte 21 ... bit 3 := 1 ... bits 5 and 6 := 1\"; \"byte 21 bit 7 := 1\""},
          {{"TModeRecord1", 22, 1, 0x21}, "\"byte 22 bit 0 := 0\"; \"byte 22 bit 5 := 1\""},
          {{"TModeRecord1", 35, 24},
           "\"for i = 0 to 5 ... write dL = x cos φ + h sin φ − x into sgDeltaL\", stored at 35 + 4 k"}}},
        {"Normalisations", "tsNormir/1", false, {kNameStamp, kDataVersion}},
        {"SettingsSheet",
         "sTabSheet2",
         false,
         {kNameStamp,
          // The speed list's normalisation of a mask with two speed bits, which writes keep.
          {{"TGlobalSettings", 82, 1, 0, "u8:5"},
           "\"for every set bit b = 1 to 7 of byte 82 in rising order, COMBoundRate := item b − 1 (the "
           "highest set bit wins)\"; \"byte 82 := bit 0 cbCOM plus the speed bit of the selected item i\" "
           "(0x07: on, 4800 and 9600, goes back as on, 9600)"}}},
        {"InputsOutputs",
         "tsInputOut",
         true,
         {kNameStamp,
          {{"TGlobalSettings", 92, 1, 0, "u8:0"},
           "\"each row k := item 0, then, when the stored byte 87 + k − 1 (signed) is not negative, item := "
           "that byte\"; \"Byte 87 + k − 1 := the item of input row k\" (the never-shown input 6 holds -16)"},
          {{"TGlobalSettings", 94, 1, 0, "u8:0"},
           "\"each row k := item 0, then, when the stored byte 87 + k − 1 (signed) is not negative, item := "
           "that byte\"; \"Byte 87 + k − 1 := the item of input row k\" (the never-shown input 8 holds "
           "-128)"},
          {{"TGlobalSettings", 95, 8, 0, "hex:FF FF FF FF FF FF FF FF"},
           "\"a value that a list cannot show leaves it without a selection\"; \"Byte 87 + k − 1 := the item "
           "of input row k (no selection gives 0xFF)\" (inputs 9 to 16 hold 5 and more)"},
          {{"TGlobalSettings", 115, 1, 0, "u8:0"},
           "\"item := FirstSetBit of byte 103 + k − 1 (8 and −1 select nothing)\"; \"Byte 103 + k − 1 := "
           "BitMask of the item of output row k (no selection gives 0)\" (the hidden out13 holds 0xFF)"},
          {{"TGlobalSettings", 116, 1, 0, "u8:16"},
           "\"item := FirstSetBit of byte 103 + k − 1\"; \"Byte 103 + k − 1 := BitMask of the item\" (the "
           "hidden out14 holds two bits, 0x30: its lowest goes back)"}}},
        {"Identification",
         "tsIndent",
         false,
         {kNameStamp,
          {{"TIdentBlock", 306, 1, 0, "u8:0"}, "\"Bytes 306 and 472 to 511 stay zero\""},
          {{"TIdentBlock", 472, 40, 0, ZeroHex(40)}, "\"Bytes 306 and 472 to 511 stay zero\""}}},
        {"LimiterText", "tsINFO", true, {}},
        {"Clock",
         "tsTime",
         false,
         {kNameStamp,
          {{"TDeviceClock", 0, 7, 0, "hex:09 07 0E 05 03 18 03"},
           "\"Build TDeviceClock from these two controls\" (set from the computer's clock, 05.03.2024 "
           "14:07:09, a Tuesday)"}}},
        {"WiFiKey",
         "keyGroup",
         false,
         {{{"WiFiKey", 0, 8, 0, "text:Ab3$kq9Z"},
           "\"both edits receive the text of the program setting WiFiKeyDefault\"; the key write has no "
           "read"}}},
        {"ServiceRecalculation", "FormNormir", false, {kNameStamp, kDataVersion}},
        {"ReachWindow",
         "Form2",
         false,
         {kNameStamp, {kDataVersion.field, "\"set bytes 72, 73, 74 of NormBuffer to 4, 3, 0\""}}},
    };
    return cases;
}

// ---------------------------------------------------------------------------------------------------
// The driver.

// The device's records, each byte once: the blocks that the named records cover are left out of
// "block<k>" so that a byte a row or a list names is not also reported as a change of its block.
RecordBytes Records(const sim::ZrtDevice& device)
{
    RecordBytes records = zrttest::DeviceRecords(device);
    // This list must match the named records built in DeviceRecords: block 0, modes 1 to 4,
    // settings 5, identification 6 and 7, long-term 8, limiter text 36 to 39. A record added there
    // without its blocks here would have each change reported twice, once under a name no row
    // lists.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 39})
        records.erase("block" + std::to_string(k));
    return records;
}

// Drives the program's windows for the three kinds of test below. A test calls runPage, which
// starts a fresh program on the varied image, lets passOver choose the page's driver and checks
// that something was written. The test then captures the device's records and ends the pass with
// finishRun. The drivers return an empty string for success or the reason they stopped, so that
// the caller can report it together with its row.
class WriteTables : public zrttest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The key edits take their starting text from this setting, so it has to be in place
        // before a pass starts the program.
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("WiFiKeyDefault"), kStartKey);
        // The connection's adjuster may set the factory-inspection date.
        ini().WriteString(QStringLiteral("Main"), QStringLiteral("OtkInspectors"),
                          QStringLiteral("Петров;Иванов"));
        // The clock belongs to the class and not to one editor, so it outlives the program of a
        // pass. TearDown puts the real clock back; without that, later tests in the same process
        // would still see the fixed time.
        zrt::ParameterEditor::Clock() = [] { return kComputerClock; };
        image = VariedImage();
    }

    void TearDown() override
    {
        // The pass is ended before the base fixture is torn down, while the program and its
        // windows can still be reached.
        finishRun();
        zrt::ParameterEditor::Clock() = [] { return QDateTime::currentDateTime(); };
        MainWindowFixture::TearDown();
    }

    // The program started afresh and connected to the device, which holds the varied image again.
    void startRun()
    {
        // The order matters: the old pass lets go of its windows first, then the device gets its
        // image and status, and only then does the program connect and read them.
        finishRun();
        device.setImage(image);
        device.setStatus(statusOfModeOne());
        connectedForm();
        // The page drivers click the write buttons without preparing an answer, so no confirmation
        // may stand in the way.
        form->confirmWritesCheck->setChecked(false);
        // The program owns the editor, so this pointer is good only until the pass ends.
        editor = &program->parameterEditor();
    }

    void finishRun()
    {
        // Both pointers can be null here: a skipped test reaches TearDown without having started a
        // pass, and startRun calls this before the first one.
        if (program) {
            // Stopped so that the window does not go on polling the device between passes.
            program->reachAdjustmentWindow().pollTimer->stop();
            program->reachAdjustmentWindow().hide();
            program->serviceNormalisationWindow().hide();
        }
        if (editor)
            editor->hide();
        editor = nullptr;
        // The prompts go last, so a message raised while the windows are being hidden still meets
        // them.
        prompts.reset();
    }

    // One pass over a page: read, the row's change (none for the base), apply, write. Empty, or why
    // the pass could not be made.
    QString runPage(const std::string& page, const ControlMapRow* row, bool gridCell)
    {
        startRun();
        // Created after startRun, because the finishRun inside it would throw them away. A failed
        // pass leaves them and the windows open until the next finishRun, at the latest the one in
        // TearDown.
        prompts.emplace();
        const QString failed = passOver(page, row, gridCell);
        if (!failed.isEmpty())
            return failed;
        // A pass that wrote nothing would make every comparison pass.
        for (const auto& r : device.requests())
            if (r.fields().operation == device::kOpWrite)
                return {};
        return QStringLiteral("nothing was written");
    }

    // Page names are those listed in WritePagesFixture.h. Only the mode page looks at gridCell,
    // and the clock page takes no row because it has no control to change.
    QString passOver(const std::string& page, const ControlMapRow* row, bool gridCell)
    {
        if (page == "tsRegim")
            return runModePage(row, gridCell);
        // rfind from position 0 is a test for the prefix. The prefix is nine characters long, so
        // "tsNormir/3" leaves "3", which becomes sensor index 2.
        if (page.rfind("tsNormir/", 0) == 0)
            return runNormalisations(std::stoi(page.substr(9)) - 1, row);
        if (page == "sTabSheet2")
            return runSettingsSheet(row);
        if (page == "tsInputOut")
            return runInputsOutputs(row);
        if (page == "tsIndent")
            return runIdentification(row);
        if (page == "tsINFO")
            return runLimiterText(row);
        if (page == "tsTime")
            return runClock();
        if (page == "keyGroup")
            return runKey(row);
        if (page == "FormNormir")
            return runService(row);
        if (page == "Form2")
            return runReach(row);
        // An unknown name is reported as a failure, so a misspelt row cannot pass unnoticed.
        return QStringLiteral("no such page %1").arg(QString::fromStdString(page));
    }

    // Makes the row's one change to a control found by its object name under root. No row means
    // the base pass, which changes nothing and succeeds. If the control is not found, both casts
    // below give null and the row falls through to ApplyControlChange.
    QString change(QWidget* root, const ControlMapRow* row)
    {
        if (!row)
            return {};
        QWidget* control = root->findChild<QWidget*>(QString::fromStdString(row->control));
        // A date is picked in the edit's calendar, as the engineer does.
        if (auto* date = qobject_cast<windows::OptionalDateEdit*>(control);
            date && row->change == Change::Date) {
            const QDate picked =
                QDate::fromString(QString::fromStdString(row->input), QStringLiteral("dd.MM.yyyy"));
            // pick is called directly and not through the mouse, so the state that would keep a
            // user out of the edit has to be checked here.
            if (!picked.isValid() || !date->isEnabled() || date->isHidden())
                return QStringLiteral("%1 takes no date").arg(date->objectName());
            date->pick(picked);
            // The date is read back because the edit may not accept it; a refused date would
            // otherwise look like a change that moved no byte.
            return date->date() == picked ? QString()
                                          : QStringLiteral("%1 refused the date").arg(date->objectName());
        }
        // A memo's whole text replaced as typed over a selection of all of it.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control); memo && row->change == Change::Type) {
            memo->selectAll();
            // Inserting over a selection replaces it, and each line feed in the input starts a new
            // line of the memo.
            memo->insertPlainText(QString::fromStdString(row->input));
            return {};
        }
        return testsupport::ApplyControlChange(root, *row);
    }

    // "<row>;<column>;<text>" typed into a cell of a grid.
    QString typeIntoCell(QWidget* root, const ControlMapRow& row)
    {
        auto* grid = root->findChild<QTableWidget*>(QString::fromStdString(row.control));
        // "2;1;3.5" puts 3.5 into row 2, column 1, both counted from 0. The text itself may be
        // empty but cannot hold a semicolon, since a fourth part is refused.
        const QStringList parts = QString::fromStdString(row.input).split(QLatin1Char(';'));
        if (!grid || parts.size() != 3)
            return QStringLiteral("no grid %1 or a bad input").arg(QString::fromStdString(row.control));
        const int r = parts[0].toInt();
        const int c = parts[1].toInt();
        QTableWidgetItem* cell = grid->item(r, c);
        // A table has no item for a cell that was never filled. The new item belongs to the grid
        // once setItem takes it, and it is editable by default.
        if (!cell) {
            cell = new QTableWidgetItem;
            grid->setItem(r, c, cell);
        }
        // setText works on a read-only item too, so the flag is checked first to allow only what a
        // user could type.
        if (!(cell->flags() & Qt::ItemIsEditable))
            return QStringLiteral("cell %1;%2 of %3 is read-only").arg(r).arg(c).arg(grid->objectName());
        cell->setText(parts[2]);
        return {};
    }

    // The only driver that serves both tables: a grid row is typed into a cell, other rows go
    // through change. Both look under the mode page alone, not the whole editor.
    QString runModePage(const ControlMapRow* row, bool gridCell)
    {
        editor->show();
        editor->modesButton->click();
        if (editor->currentPage() != zrt::EditorPage::Mode)
            return QStringLiteral("the mode page was not read");
        const QString failed =
            gridCell && row ? typeIntoCell(editor->modePage, *row) : change(editor->modePage, row);
        if (!failed.isEmpty())
            return failed;
        // The answer is prepared before the click, because the box comes up while the click is
        // being handled.
        prompts->answerBox(platform::MsgResult::Ok);
        editor->modePage->applyButton->click();
        // Clicking a disabled button does nothing in Qt, so without this check the pass would end
        // only with the vaguer "nothing was written".
        if (!editor->writeModeButton->isEnabled())
            return QStringLiteral("the apply left the write disabled");
        editor->writeModeButton->click();
        return {};
    }

    // sensor is an index from 0 to 3 into the four rows of the list. The row editor has an apply
    // of its own, which must come before the write of the whole block.
    QString runNormalisations(int sensor, const ControlMapRow* row)
    {
        editor->show();
        editor->normalisationButton->click();
        if (editor->calibrationList->topLevelItemCount() != 4)
            return QStringLiteral("the normalisations were not read");
        editor->calibrationList->setCurrentItem(editor->calibrationList->topLevelItem(sensor));
        // The signal is emitted directly in place of a mouse double click, so the row is made
        // current first, as a real click would do.
        emit editor->calibrationList->itemDoubleClicked(editor->calibrationList->topLevelItem(sensor), 0);
        // isVisible is true only when the parents are visible too, which is why the editor is
        // shown at the start.
        if (!editor->calibrationRowPanel->isVisible())
            return QStringLiteral("the row editor did not open");
        if (const QString failed = change(editor, row); !failed.isEmpty())
            return failed;
        editor->applyRowButton->click();
        editor->writeNormalisationButton->click();
        return {};
    }

    // The sheet "Настройки" shown (it reads the settings).
    QString showSettingsSheet()
    {
        editor->show();
        editor->normalisationButton->click();
        // Changing to the sheet is what starts the read; the apply button being enabled is taken
        // as the sign that it succeeded. runKey goes the same way to reach the key group.
        editor->normalisationSheets->setCurrentWidget(editor->settingsSheet);
        return editor->applySettingsButton->isEnabled() ? QString()
                                                        : QStringLiteral("the settings were not read");
    }

    QString runSettingsSheet(const ControlMapRow* row)
    {
        if (const QString failed = showSettingsSheet(); !failed.isEmpty())
            return failed;
        // The change comes after the read, which fills the controls and would overwrite it.
        if (const QString failed = change(editor, row); !failed.isEmpty())
            return failed;
        editor->applySettingsButton->click();
        editor->writeSettingsSheetButton->click();
        return {};
    }

    QString runInputsOutputs(const ControlMapRow* row)
    {
        editor->show();
        editor->globalSettingsButton->click();
        // The page on show tells whether the read succeeded; going on without it would change and
        // write controls that were never filled from the device.
        if (editor->currentPage() != zrt::EditorPage::Settings)
            return QStringLiteral("the settings were not read");
        if (const QString failed = change(editor, row); !failed.isEmpty())
            return failed;
        editor->applyInputsOutputsButton->click();
        editor->writeSettingsButton->click();
        return {};
    }

    QString runIdentification(const ControlMapRow* row)
    {
        editor->show();
        editor->identificationButton->click();
        if (editor->currentPage() != zrt::EditorPage::Identification)
            return QStringLiteral("the identification was not read");
        if (const QString failed = change(editor, row); !failed.isEmpty())
            return failed;
        // This page has no separate apply step: the one click takes over the controls and writes
        // both blocks.
        editor->writeIdentificationButton->click();
        return {};
    }

    QString runLimiterText(const ControlMapRow* row)
    {
        editor->show();
        editor->limiterInfoButton->click();
        if (editor->currentPage() != zrt::EditorPage::LimiterInfo)
            return QStringLiteral("the limiter text was not read");
        if (const QString failed = change(editor, row); !failed.isEmpty())
            return failed;
        // Checked after the change, so a text that leaves the button disabled is reported by name.
        if (!editor->writeLimiterTextButton->isEnabled())
            return QStringLiteral("the limiter text write is disabled");
        editor->writeLimiterTextButton->click();
        return {};
    }

    QString runClock()
    {
        editor->show();
        editor->clockButton->click();
        editor->setClockButton->click();
        // Stopped so that the page does not go on ticking after the pass. Nothing is checked here;
        // runPage notices if the clock was not written.
        editor->clockTimer->stop();
        return {};
    }

    QString runKey(const ControlMapRow* row)
    {
        if (const QString failed = showSettingsSheet(); !failed.isEmpty())
            return failed;
        // Works on a copy, since the same text has to go into two edits and the row itself is
        // constant. The base pass types the default key, because this page needs a key typed even
        // when nothing is meant to differ.
        ControlMapRow typed =
            row ? *row : ControlMapRow("keyGroup", "kluch", Change::Type, kStartKey.toStdString());
        if (const QString failed = testsupport::ApplyControlChange(editor, typed); !failed.isEmpty())
            return failed;
        // The second edit must hold the same text as the first, so only the control's name is
        // changed.
        typed.control = "rekluch";
        if (const QString failed = testsupport::ApplyControlChange(editor, typed); !failed.isEmpty())
            return failed;
        prompts->expectMessage(QStringLiteral("Ключ безопасности изменён успешно!"));
        editor->applyKeyButton->click();
        return {};
    }

    QString runService(const ControlMapRow* row)
    {
        auto* window = &program->serviceNormalisationWindow();
        // One hour is far longer than a pass, so no tick of the timer's own falls between the two
        // made by hand below.
        window->serviceTimer->setInterval(60 * 60 * 1000); // the driver runs the ticks
        // Zero waits let the service mode be entered without its pauses.
        program->serviceMode().waits = {0, 0, 0, 0, 0};
        // A true result means failure here.
        if (program->serviceMode().EnterServiceMode())
            return QStringLiteral("the service mode was not entered");
        window->show();
        window->onTick();
        if (window->zeroEdit->text().isEmpty())
            return QStringLiteral("the service tick showed no sensor");
        // A test load equal to the nominal load: the recalculation keeps the nominal.
        ControlMapRow base("FormNormir", "eFakt", Change::Type,
                           window->requiredLoadEdit->text().toStdString());
        // The nominal load is typed in both passes, and a row's value then goes over it. The base
        // and the changed pass therefore differ only in that last step.
        if (const QString failed = testsupport::ApplyControlChange(window, base); !failed.isEmpty())
            return failed;
        if (const QString failed = change(window, row); !failed.isEmpty())
            return failed;
        // The click only requests the recalculation; the tick after it does the writing.
        window->recalculateButton->click();
        window->onTick();
        return {};
    }

    QString runReach(const ControlMapRow* row)
    {
        auto* window = &program->reachAdjustmentWindow();
        form->deviceStatus().setByte(6, 0);
        window->show();
        // The window reads the device once it is on the screen.
        for (int i = 0; i < 1000 && window->openingPending(); ++i)
            platform::Delay(5);
        if (window->openingPending())
            return QStringLiteral("the reach window did not read the device");
        if (row) {
            auto* step = window->findChild<QPushButton*>(QString::fromStdString(row->control));
            if (!step || !step->isEnabled())
                return QStringLiteral("no step button %1").arg(QString::fromStdString(row->control));
            // The input is the number of presses, so "3" moves the reach three steps. The button
            // is checked before the first press only.
            for (int i = 0; i < std::stoi(row->input); ++i)
                step->click();
        }
        // The expected message is named before the click that brings it up.
        prompts->expectMessage(QStringLiteral("Коррекция сохранена!"));
        window->findChild<QPushButton*>(QStringLiteral("sBitBtn3"))->click();
        return {};
    }

    // The control-map row: its change alone moves exactly its fields.
    void runRow(const ControlMapRow& row, bool gridCell)
    {
        // Makes two passes from the same image, one without the change and one with it, and
        // compares what the device holds after each. Bytes the page sets on every write are the
        // same in both and drop out, so only the effect of the control is left.
        const QString prefix = testsupport::Describe(row);
        const QString baseFailed = runPage(row.page, nullptr, gridCell);
        ASSERT_TRUE(baseFailed.isEmpty()) << (prefix + QStringLiteral("base: ") + baseFailed).toStdString();
        const RecordBytes base = Records(device);
        finishRun();
        const QString changeFailed = runPage(row.page, &row, gridCell);
        // A box the page only shows (disabled) cannot be changed at all: a row that expects it to change
        // no byte holds.
        if (row.fields.empty() &&
            changeFailed == QString::fromStdString(row.control) + QStringLiteral(" is disabled")) {
            finishRun();
            return;
        }
        ASSERT_TRUE(changeFailed.isEmpty()) << (prefix + changeFailed).toStdString();
        RecordBytes changed = Records(device);
        finishRun();
        // The device itself notes when and by whom its identification, normalisations or clock were
        // changed: no page writes that block, and the time differs between the two passes.
        changed["TLongTermBlock"] = base.at("TLongTermBlock");
        // The last argument demands a change when the row names fields. With an empty list it is
        // false, and any changed bit is a failure.
        const QStringList failures =
            testsupport::CheckOnlyFields(base, changed, row.fields, !row.fields.empty());
        EXPECT_TRUE(failures.isEmpty()) << (prefix + failures.join(QStringLiteral("\n"))).toStdString();
    }

    records::TRecorderImage image;
    zrt::ParameterEditor* editor = nullptr;
    std::optional<testsupport::Prompts> prompts;
};

// The same two pages carry serviceEditionOnly in the round-trip and kept-value tables, so a page
// that moves between editions has to be changed in all three places.
bool PageInThisEdition(const std::string& page)
{
    return zrttest::kServiceEdition || (page != "tsInputOut" && page != "tsINFO");
}

// GoogleTest names allow only letters, digits and underscores, so page "tsNormir/1" with control
// "Q0" at index 4 becomes "tsNormir_1_Q0_4". The index keeps names apart when a control has
// several rows. The cast is needed because isalnum is undefined for negative char values.
std::string TestName(const ControlMapRow& row, std::size_t index)
{
    std::string name = row.page + "_" + row.control + "_" + std::to_string(index);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// ---------------------------------------------------------------------------------------------------

class ControlMap : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(ControlMap, ChangingTheControlAloneMovesExactlyItsFields)
{
    // The parameter is an index and not the row itself, so a row inserted in the middle of the
    // table renames the tests after it.
    const ControlMapRow& row = zrttest::kZrtControlMapRows[GetParam()];
    if (!PageInThisEdition(row.page))
        GTEST_SKIP() << "the page is in the service edition only";
    runRow(row, false);
}

INSTANTIATE_TEST_SUITE_P(Zrt, ControlMap,
                         ::testing::Range<std::size_t>(0, zrttest::kZrtControlMapRows.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return TestName(zrttest::kZrtControlMapRows[i.param], i.param);
                         });

class GridCellMap : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(GridCellMap, TypingTheCellAloneMovesExactlyItsFields)
{
    // There is no edition check, since the grid cells are on the mode page, which both editions
    // have.
    runRow(zrttest::kZrtGridCellRows[GetParam()], true);
}

INSTANTIATE_TEST_SUITE_P(Zrt, GridCellMap, ::testing::Range<std::size_t>(0, zrttest::kZrtGridCellRows.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return TestName(zrttest::kZrtGridCellRows[i.param], i.param);
                         });

class RoundTrip : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(RoundTrip, AnUnchangedPageWritesBackWhatItReadButTheListedBytes)
{
    const RoundTripCase& c = RoundTripCases()[GetParam()];
    if (c.serviceEditionOnly && !zrttest::kServiceEdition)
        GTEST_SKIP() << "the page is in the service edition only";
    // The image is put on the device before the program starts, to capture what the page is about
    // to read. runPage then sets the same image again.
    device.setImage(image);
    const RecordBytes read = Records(device);
    const QString failed = runPage(c.page, nullptr, false);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    RecordBytes written = Records(device);
    finishRun();
    std::vector<Field> listed;
    for (const ListedBytes& l : c.listed)
        listed.push_back(l.field);
    // The records of writes that have no read (name, clock, key) are compared by their values only.
    RecordBytes before = read;
    // When the sizes agree the earlier bytes stay and a change has to be listed. When they differ,
    // for example when nothing had been stored before the write, the written bytes stand in for
    // the earlier ones. The comparison then sees no change and only the listed value is left to
    // check.
    for (const char* stamp : {"NameField", "TDeviceClock", "WiFiKey"})
        before[stamp] = written[stamp].size() == read.at(stamp).size() ? read.at(stamp) : written[stamp];
    // The device itself notes who changed its identification, normalisations or clock.
    before["TLongTermBlock"] = written["TLongTermBlock"];
    // The listed bytes may change but need not, as one may already hold the value the page sets;
    // hence the false.
    QStringList failures = testsupport::CheckOnlyFields(before, written, listed, false);
    if (!failures.isEmpty())
        for (const ListedBytes& l : c.listed)
            failures << QStringLiteral("listed: %1 +%2: %3")
                            .arg(QString::fromStdString(l.field.record))
                            .arg(l.field.offset)
                            .arg(QString::fromUtf8(l.reason));
    EXPECT_TRUE(failures.isEmpty()) << c.page << ":\n" << failures.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zrt, RoundTrip, ::testing::Range<std::size_t>(0, RoundTripCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return std::string(RoundTripCases()[i.param].name);
                         });

// ---------------------------------------------------------------------------------------------------
// Values a control cannot show: the varied device holds them (the row's value), and an unchanged page
// writes them back as they were.

struct KeptValue {
    const char* name;
    const char* page;
    bool serviceEditionOnly;
    // The value given here describes the device before the pass, not what the page should set. The
    // limiter text rows have none and are compared byte for byte only.
    Field field;
    const char* why; // what the control cannot show
};

const std::vector<KeptValue>& KeptValueRows()
{
    // Each value lies outside what its control takes, so a page that wrote back what the control
    // shows would alter it. COM interval 51 counts hundreds of milliseconds, 5100 against a limit
    // of 5000. The two limiter text rows meet at kVariedLimiterTextEnd and together cover all
    // 1,024 bytes.
    static const std::vector<KeptValue> rows = {
        {"PollIntervalBelowItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 0, 2, 0, "u16:3"},
         "Interval_Oprosa takes 5 to 65535 ms"},
        {"PreliminaryStopBelowItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 40, 1, 0, "u8:0"},
         "sePredvarTime takes 1 to 255 s"},
        {"PrimaryFilterBelowItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 77, 1, 0, "u8:0"},
         "FirstFiltr takes 1 to 32"},
        {"SecondaryFilterAboveItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 78, 1, 0, "u8:200"},
         "SecondFiltr takes 1 to 128"},
        {"ComIntervalAboveItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 79, 1, 0, "u8:51"},
         "COMInterval takes 100 to 5000 ms; 51 is 5100 ms"},
        {"ComProtocolOutsideItsList",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 80, 1, 0, "u8:7"},
         "COMProtokol has three items; the list shows no selection"},
        {"ComAddressAboveItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 81, 1, 0, "u8:255"},
         "COMAddr takes 1 to 254"},
        {"LinIntervalBelowItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 83, 1, 0, "u8:0"},
         "LINInterval takes 100 to 5000 ms"},
        {"LinAddressBelowItsSpin",
         "sTabSheet2",
         false,
         {"TGlobalSettings", 85, 1, 0, "u8:0"},
         "LINAddr takes 1 to 254"},
        {"LimiterTextWithALoneLineFeed",
         "tsINFO",
         true,
         {"LimiterText", 0, testsupport::kVariedLimiterTextEnd},
         "the memo shows a lone LF and a trailing CR as line breaks, which a write would join by CR LF"},
        {"LimiterTextBytesAfterTheTerminator",
         "tsINFO",
         true,
         {"LimiterText", testsupport::kVariedLimiterTextEnd, 1024 - testsupport::kVariedLimiterTextEnd},
         "the memo shows the text up to its terminator; a write would pad it with zeros"},
    };
    return rows;
}

class KeptValues : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(KeptValues, AnUnchangedPageWritesBackTheValueItsControlCannotShow)
{
    const KeptValue& row = KeptValueRows()[GetParam()];
    if (row.serviceEditionOnly && !zrttest::kServiceEdition)
        GTEST_SKIP() << "the page is in the service edition only";
    device.setImage(image);
    const RecordBytes read = Records(device);
    // The row's value is what the device holds.
    const QStringList notHeld = testsupport::CheckOnlyFields(read, read, {row.field}, false);
    // Comparing the records with themselves can show no change, so only the row's value can fail
    // here. Without this step an image that no longer held the awkward value would let the test
    // pass for nothing.
    ASSERT_TRUE(notHeld.isEmpty()) << notHeld.join(QStringLiteral("\n")).toStdString();
    const QString failed = runPage(row.page, nullptr, false);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const RecordBytes written = Records(device);
    finishRun();
    // Cuts the field out of its record as spaced hex, so a failure shows readable bytes: a poll
    // interval of 3 appears as "03 00", low byte first.
    const auto bytes = [&](const RecordBytes& records) {
        return records.at(row.field.record).mid(row.field.offset, row.field.length).toHex(' ').toStdString();
    };
    // Only the row's own bytes are compared; what else the page may change is the business of the
    // round trip.
    EXPECT_EQ(bytes(written), bytes(read)) << row.why;
}

INSTANTIATE_TEST_SUITE_P(Zrt, KeptValues, ::testing::Range<std::size_t>(0, KeptValueRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return std::string(KeptValueRows()[i.param].name);
                         });

} // namespace
