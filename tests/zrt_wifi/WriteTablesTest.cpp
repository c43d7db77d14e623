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
const QString kStartKey = QStringLiteral("Ab3$kq9Z");
const QDateTime kComputerClock(QDate(2024, 3, 5), QTime(14, 7, 9));

// ---------------------------------------------------------------------------------------------------
// The varied device: values no default and no sample image produces.

// A text of exactly n characters (it fills its field, no terminator).
QByteArray fullWidth(const QString& text, int n)
{
    QString t = text;
    while (t.size() < n)
        t += text;
    return platform::ToCp1251(t.left(n));
}

void putBytes(records::TRecorderImage& image, std::size_t offset, const QByteArray& bytes)
{
    std::memcpy(image.data() + offset, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Bytes no record gives a meaning, filled with a pattern that is neither zero nor a repeated byte.
void fillPattern(records::TRecorderImage& image, std::size_t from, std::size_t to, int seed)
{
    for (std::size_t i = from; i < to; ++i)
        image.data()[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(seed)) & 0xFF);
}

records::TRecorderImage VariedImage()
{
    records::TRecorderImage image = sim::RecorderImageBuilder::build(23);

    // Block 0: zeros and nominals of every mode and sensor, negatives among them.
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s) {
            image.put<std::int16_t>(16 * m + 2 * s, static_cast<std::int16_t>(-1234 + 977 * m - 131 * s));
            image.put<std::int16_t>(16 * m + 8 + 2 * s,
                                    static_cast<std::int16_t>(20011 + 1213 * m + 457 * s));
        }
    for (int s = 0; s < 4; ++s)
        image.put<std::uint16_t>(64 + 2 * s, static_cast<std::uint16_t>(40961 + 1111 * s));
    image.put<std::uint8_t>(72, 9);
    image.put<std::uint8_t>(73, 8);
    image.put<std::uint8_t>(74, 7);
    fillPattern(image, 75, 256, 1);

    // Block 1: the record of mode 1.
    const std::size_t m1 = 256;
    image.put<std::uint8_t>(m1 + 0, 5);
    image.put<std::int8_t>(m1 + 1, 1);
    image.put<float>(m1 + 2, 123.457f);
    image.put<float>(m1 + 6, 0.987654f);
    const std::int8_t thresholds[11] = {97, 112, 121, 88, 79, 118, -13, 7, 3, -9, 11};
    for (int k = 0; k < 11; ++k)
        image.put<std::int8_t>(m1 + 10 + static_cast<std::size_t>(k), thresholds[k]);
    image.put<std::uint8_t>(m1 + 21, 0x97); // configured, tenzo axis down, both functions on, sound on
    image.put<std::uint8_t>(m1 + 22, 0xDB); // reserved bits set, bit 0 set, bit 5 clear
    image.put<float>(m1 + 23, 152.347f);
    image.put<float>(m1 + 27, -3.14159f);
    image.put<float>(m1 + 31, 0.0123457f);
    for (int k = 0; k < 6; ++k)
        image.put<float>(m1 + 35 + 4 * static_cast<std::size_t>(k), -0.0123457f * static_cast<float>(k + 1));
    const float geometry[10] = {23.4567f, 6.78901f,  1.23457f,  -0.345679f, 0.456789f,
                                2.46802f, -1.35791f, 0.975318f, 3.45679f,   104.321f};
    for (int k = 0; k < 10; ++k)
        image.put<float>(m1 + 59 + 4 * static_cast<std::size_t>(k), geometry[k]);
    image.put<std::uint8_t>(m1 + 99, 0xA5);
    image.put<std::uint8_t>(m1 + 100, 0x5A);
    for (int r = 0; r < 16; ++r) {
        image.put<float>(m1 + 101 + 8 * static_cast<std::size_t>(r),
                         2.34567f + 1.23457f * static_cast<float>(r));
        image.put<float>(m1 + 105 + 8 * static_cast<std::size_t>(r),
                         150.123f - 7.65432f * static_cast<float>(r));
    }
    fillPattern(image, m1 + 229, m1 + 249, 2);
    image.put<float>(m1 + 249, 0.000123457f);
    fillPattern(image, m1 + 253, m1 + 256, 3);

    // Block 5: the global settings.
    const std::size_t g = 1280;
    image.put<std::uint16_t>(g + 0, 1234);
    image.put<std::uint8_t>(g + 2, 0xA5);
    image.put<std::uint8_t>(g + 3, 0xDF); // every switch but the hidden access point, reserved bits set
    for (int m = 0; m < 4; ++m) {
        image.put<float>(g + 4 + 4 * static_cast<std::size_t>(m), 12.3457f * static_cast<float>(m + 1));
        image.put<float>(g + 20 + 4 * static_cast<std::size_t>(m), 101.234f + static_cast<float>(m));
        image.put<std::uint8_t>(g + 36 + static_cast<std::size_t>(m), static_cast<std::uint8_t>(0x13 + m));
        putBytes(image, g + 41 + 8 * static_cast<std::size_t>(m),
                 fullWidth(QStringLiteral("Мех-%1ЛК").arg(m + 5), 8));
    }
    image.put<std::uint8_t>(g + 40, 150);
    image.put<std::uint8_t>(g + 73, 23);
    image.put<std::uint8_t>(g + 74, 1);
    image.put<std::uint8_t>(g + 75, 0x09);
    image.put<std::uint8_t>(g + 76, 201);
    image.put<std::uint8_t>(g + 77, 29);
    image.put<std::uint8_t>(g + 78, 101);
    image.put<std::uint8_t>(g + 79, 42);
    image.put<std::uint8_t>(g + 80, 1);
    image.put<std::uint8_t>(g + 81, 199);
    image.put<std::uint8_t>(g + 82, 0x09); // on, 19200
    image.put<std::uint8_t>(g + 83, 17);
    image.put<std::uint8_t>(g + 84, 2);
    image.put<std::uint8_t>(g + 85, 233);
    image.put<std::uint8_t>(g + 86, 0x40); // off, 230400
    // Every function once (an apply leaves a function held twice to the lower input only); the external
    // unit's inputs hold numbers beyond the list.
    const std::uint8_t inputs[16] = {4, 3, 1, 2, 0, 0, 0, 0, 5, 6, 7, 9, 17, 33, 65, 127};
    for (int k = 0; k < 16; ++k)
        image.put<std::uint8_t>(g + 87 + static_cast<std::size_t>(k), inputs[k]);
    const std::uint8_t outputs[15] = {0x04, 0x01, 0x80, 0x02, 0x10, 0x20, 0x40, 0x08,
                                      0x01, 0x02, 0x04, 0x80, 0x40, 0x20, 0x00};
    for (int k = 0; k < 15; ++k)
        image.put<std::uint8_t>(g + 103 + static_cast<std::size_t>(k), outputs[k]);
    fillPattern(image, g + 118, g + 256, 4);

    // Blocks 6 and 7: the identification, texts at full width; the commissioning text keeps bytes
    // after its terminator.
    const std::size_t id = 1536;
    putBytes(image, id + 0, fullWidth(QStringLiteral("РП-4.750М/02 исп.Б партия 17 "), 31) + "Z");
    putBytes(image, id + 32, fullWidth(QStringLiteral("ЗРТ-1999-0000123"), 16));
    image.put<std::int16_t>(id + 48, 2049);
    putBytes(image, id + 50, fullWidth(QStringLiteral("ООО «Завод приборов безопасности», г. Ижевск; "), 50));
    image.put<std::int32_t>(id + 100, 0);
    putBytes(image, id + 104, fullWidth(QStringLiteral("Участок монтажа и наладки №12, г. Пермь; "), 50));
    putBytes(image, id + 154, fullWidth(QStringLiteral("Кран автомобильный КС-45717К-1Р "), 32));
    putBytes(image, id + 186, fullWidth(QStringLiteral("ЗАВ-998877665544"), 16));
    image.put<std::int16_t>(id + 202, 1911);
    putBytes(image, id + 204, fullWidth(QStringLiteral("АО «Галичский автокрановый завод», г. Галич; "), 50));
    putBytes(image, id + 254,
             fullWidth(QStringLiteral("ООО «СтройМонтажТрест-7», г. Нижний Новгород; "), 50));
    putBytes(image, id + 304, fullWidth(QStringLiteral("Б7"), 2));
    image.put<std::int8_t>(id + 306, 23);
    putBytes(image, id + 307,
             platform::ToCp1251(QStringLiteral("май 2010")) + QByteArray(1, '\0') +
                 platform::ToCp1251(QStringLiteral("осталось")).left(11));
    image.put<std::int32_t>(id + 327, 40000);
    putBytes(image, id + 331, fullWidth(QStringLiteral("Константинопольский Вл. Алекс. "), 32));
    putBytes(image, id + 363, fullWidth(QStringLiteral("ООО «Кранналадка-Сервис Плюс» "), 32));
    putBytes(image, id + 395, fullWidth(QStringLiteral("№ 004512 от 12.11.2019, г. Екатеринбург, РТН "), 45));
    putBytes(image, id + 440, fullWidth(QStringLiteral("до 12.11.2029 г. продлено "), 28));
    image.put<float>(id + 468, 12.3457f);
    putBytes(image, id + 472, fullWidth(QStringLiteral("A6B5C4D3E"), 9));
    putBytes(image, id + 481, fullWidth(QStringLiteral("M1M2M3M4X"), 9));
    fillPattern(image, id + 490, id + 512, 5);

    // Blocks 36 to 39: the limiter text, lines joined by CR LF, filling all 1,024 bytes.
    QByteArray text;
    for (int line = 1; text.size() < 1024; ++line) {
        if (!text.isEmpty())
            text += "\r\n";
        text += platform::ToCp1251(QStringLiteral("Строка %1: ограничитель ZRT-4.750 зав. № %2, проверено.")
                                       .arg(line)
                                       .arg(4100 + line));
    }
    putBytes(image, 9216, text.left(1024));
    return image;
}

// Bytes 0 to 62 of a live status in mode 1 (byte 6 = 0), no device error.
QByteArray statusOfModeOne()
{
    QByteArray s(device::kStatusSize - 1, '\0');
    s[6] = 0;
    return s;
}

// ---------------------------------------------------------------------------------------------------
// Round trips: the bytes a page sets on every apply or write, with the reason.

struct ListedBytes {
    Field field;
    const char* reason;
};

struct RoundTripCase {
    const char* name; // test name
    const char* page; // as the rows name it
    bool serviceEditionOnly;
    std::vector<ListedBytes> listed;
};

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
const ListedBytes kDataVersion{
    {"TNormalisationBlock", 72, 3, 0, "hex:04 03 00"},
    "\"The configurator sets these three bytes to 4, 3, 0 whenever it writes this block\""};

const std::vector<RoundTripCase>& RoundTripCases()
{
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
        {"SettingsSheet", "sTabSheet2", false, {kNameStamp}},
        {"InputsOutputs",
         "tsInputOut",
         true,
         {kNameStamp,
          {{"TGlobalSettings", 95, 8, 0, "hex:FF FF FF FF FF FF FF FF"},
           "\"a value that a list cannot show leaves it without a selection\"; \"Byte 87 + k − 1 := the item of "
           "input row k (no selection gives 0xFF)\" (inputs 9 to 16 hold 5 and more)"}}},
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
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 39})
        records.erase("block" + std::to_string(k));
    return records;
}

class WriteTables : public zrttest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("WiFiKeyDefault"), kStartKey);
        // The connection's adjuster may set the factory-inspection date.
        ini().WriteString(QStringLiteral("Main"), QStringLiteral("OtkInspectors"),
                          QStringLiteral("Петров;Иванов"));
        zrt::ParameterEditor::Clock() = [] { return kComputerClock; };
        image = VariedImage();
    }

    void TearDown() override
    {
        finishRun();
        zrt::ParameterEditor::Clock() = [] { return QDateTime::currentDateTime(); };
        MainWindowFixture::TearDown();
    }

    // The program started afresh and connected to the device, which holds the varied image again.
    void startRun()
    {
        finishRun();
        device.setImage(image);
        device.setStatus(statusOfModeOne());
        connectedForm();
        form->confirmWritesCheck->setChecked(false);
        editor = &program->parameterEditor();
    }

    void finishRun()
    {
        if (program) {
            program->reachAdjustmentWindow().pollTimer->stop();
            program->reachAdjustmentWindow().hide();
            program->serviceNormalisationWindow().hide();
        }
        if (editor)
            editor->hide();
        editor = nullptr;
        prompts.reset();
    }

    // One pass over a page: read, the row's change (none for the base), apply, write. Empty, or why
    // the pass could not be made.
    QString runPage(const std::string& page, const ControlMapRow* row, bool gridCell)
    {
        startRun();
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

    QString passOver(const std::string& page, const ControlMapRow* row, bool gridCell)
    {
        if (page == "tsRegim")
            return runModePage(row, gridCell);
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
        return QStringLiteral("no such page %1").arg(QString::fromStdString(page));
    }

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
            if (!picked.isValid() || !date->isEnabled() || date->isHidden())
                return QStringLiteral("%1 takes no date").arg(date->objectName());
            date->pick(picked);
            return date->date() == picked ? QString()
                                          : QStringLiteral("%1 refused the date").arg(date->objectName());
        }
        // A memo's whole text replaced as typed over a selection of all of it.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control); memo && row->change == Change::Type) {
            memo->selectAll();
            memo->insertPlainText(QString::fromStdString(row->input));
            return {};
        }
        return testsupport::ApplyControlChange(root, *row);
    }

    // "<row>;<column>;<text>" typed into a cell of a grid.
    QString typeIntoCell(QWidget* root, const ControlMapRow& row)
    {
        auto* grid = root->findChild<QTableWidget*>(QString::fromStdString(row.control));
        const QStringList parts = QString::fromStdString(row.input).split(QLatin1Char(';'));
        if (!grid || parts.size() != 3)
            return QStringLiteral("no grid %1 or a bad input").arg(QString::fromStdString(row.control));
        const int r = parts[0].toInt();
        const int c = parts[1].toInt();
        QTableWidgetItem* cell = grid->item(r, c);
        if (!cell) {
            cell = new QTableWidgetItem;
            grid->setItem(r, c, cell);
        }
        if (!(cell->flags() & Qt::ItemIsEditable))
            return QStringLiteral("cell %1;%2 of %3 is read-only").arg(r).arg(c).arg(grid->objectName());
        cell->setText(parts[2]);
        return {};
    }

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
        prompts->answerBox(platform::MsgResult::Ok);
        editor->modePage->applyButton->click();
        if (!editor->writeModeButton->isEnabled())
            return QStringLiteral("the apply left the write disabled");
        editor->writeModeButton->click();
        return {};
    }

    QString runNormalisations(int sensor, const ControlMapRow* row)
    {
        editor->show();
        editor->normalisationButton->click();
        if (editor->calibrationList->topLevelItemCount() != 4)
            return QStringLiteral("the normalisations were not read");
        editor->calibrationList->setCurrentItem(editor->calibrationList->topLevelItem(sensor));
        emit editor->calibrationList->itemDoubleClicked(editor->calibrationList->topLevelItem(sensor), 0);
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
        editor->normalisationSheets->setCurrentWidget(editor->settingsSheet);
        return editor->applySettingsButton->isEnabled() ? QString()
                                                        : QStringLiteral("the settings were not read");
    }

    QString runSettingsSheet(const ControlMapRow* row)
    {
        if (const QString failed = showSettingsSheet(); !failed.isEmpty())
            return failed;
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
        editor->clockTimer->stop();
        return {};
    }

    QString runKey(const ControlMapRow* row)
    {
        if (const QString failed = showSettingsSheet(); !failed.isEmpty())
            return failed;
        ControlMapRow typed =
            row ? *row : ControlMapRow("keyGroup", "kluch", Change::Type, kStartKey.toStdString());
        if (const QString failed = testsupport::ApplyControlChange(editor, typed); !failed.isEmpty())
            return failed;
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
        window->serviceTimer->setInterval(60 * 60 * 1000); // the driver runs the ticks
        program->serviceMode().waits = {0, 0, 0, 0, 0};
        if (program->serviceMode().EnterServiceMode())
            return QStringLiteral("the service mode was not entered");
        window->show();
        window->onTick();
        if (window->zeroEdit->text().isEmpty())
            return QStringLiteral("the service tick showed no sensor");
        // A test load equal to the nominal load: the recalculation keeps the nominal.
        ControlMapRow base("FormNormir", "eFakt", Change::Type,
                           window->requiredLoadEdit->text().toStdString());
        if (const QString failed = testsupport::ApplyControlChange(window, base); !failed.isEmpty())
            return failed;
        if (const QString failed = change(window, row); !failed.isEmpty())
            return failed;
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
            for (int i = 0; i < std::stoi(row->input); ++i)
                step->click();
        }
        prompts->expectMessage(QStringLiteral("Коррекция сохранена!"));
        window->findChild<QPushButton*>(QStringLiteral("sBitBtn3"))->click();
        return {};
    }

    // The control-map row: its change alone moves exactly its fields.
    void runRow(const ControlMapRow& row, bool gridCell)
    {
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
        const QStringList failures =
            testsupport::CheckOnlyFields(base, changed, row.fields, !row.fields.empty());
        EXPECT_TRUE(failures.isEmpty()) << (prefix + failures.join(QStringLiteral("\n"))).toStdString();
    }

    records::TRecorderImage image;
    zrt::ParameterEditor* editor = nullptr;
    std::optional<testsupport::Prompts> prompts;
};

bool PageInThisEdition(const std::string& page)
{
    return zrttest::kServiceEdition || (page != "tsInputOut" && page != "tsINFO");
}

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
    for (const char* stamp : {"NameField", "TDeviceClock", "WiFiKey"})
        before[stamp] = written[stamp].size() == read.at(stamp).size() ? read.at(stamp) : written[stamp];
    // The device itself notes who changed its identification, normalisations or clock.
    before["TLongTermBlock"] = written["TLongTermBlock"];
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

} // namespace
