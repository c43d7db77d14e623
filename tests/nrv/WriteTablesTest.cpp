// The write tables of NRV run through the viewer's own windows: every control-map row of
// ControlMapRows.h (the pages applied and saved into a data file, the write-back through kvi-sim on a
// pseudo-terminal or into a file), and a round trip of every writing page (what an unchanged page writes
// is what it read, but for the bytes listed with the reason the page sets them).

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <set>

#include "nrv/ExtendedPage.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ModesPage.h"
#include "nrv/NormalisationCorrectionDialog.h"
#include "nrv/ServicePage.h"
#include "nrv/SettingsSheets.h"
#include "nrv/WriteBack.h"
#include "platform/Text1251.h"
#include "tests/nrv/ControlMapRows.h"
#include "tests/nrv/ReaderFixture.h"
#include "tests/nrv/WritePagesFixture.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"

namespace
{

using testsupport::Change;
using testsupport::ControlMapRow;
using testsupport::Field;
using testsupport::RecordBytes;

const QString kOperator = QStringLiteral("Наладчик");
const QString kAccessCode = QStringLiteral("12345678");
const QDate kPickerDate(2024, 3, 5);
const QTime kPickerTime(14, 7, 0);

// ---------------------------------------------------------------------------------------------------
// The varied recorder: values no default and no sample image produces in the blocks the pages write.

// A text of exactly n characters (it fills its field, no terminator). It neither starts nor ends with a
// blank: the write to the reader drops blanks around the passport's texts.
QByteArray fullWidth(const QString& text, int n)
{
    QString t = text;
    while (t.size() < n)
        t += text;
    t = t.left(n);
    if (t.front() == QLatin1Char(' '))
        t.front() = QLatin1Char('-');
    if (t.back() == QLatin1Char(' '))
        t.back() = QLatin1Char('.');
    return platform::ToCp1251(t);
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
    records::TRecorderImage image = sim::RecorderImageBuilder::build(29, sim::RecorderImageBuilder::full());

    // Block 0: zeros and nominals of every mode and sensor; the data version stays current (72..74).
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s) {
            image.put<std::int16_t>(16 * m + 2 * s, static_cast<std::int16_t>(-1234 + 977 * m - 131 * s));
            image.put<std::int16_t>(16 * m + 8 + 2 * s,
                                    static_cast<std::int16_t>(20011 + 1213 * m + 457 * s));
        }
    fillPattern(image, 75, 256, 1);

    // Block 1: the record of mode 1.
    const std::size_t m1 = 256;
    image.put<std::uint8_t>(m1 + 0, 5);
    image.put<std::int8_t>(m1 + 1, 1);
    image.put<float>(m1 + 2, 123.457f);
    image.put<float>(m1 + 6, 0.987654f);
    const std::int8_t thresholds[11] = {97, 112, 121, 88, 79, 118, -13, 7, 4, -9, 11};
    for (int k = 0; k < 11; ++k)
        image.put<std::int8_t>(m1 + 10 + static_cast<std::size_t>(k), thresholds[k]);
    image.put<std::uint8_t>(m1 + 21, 0x97);
    image.put<std::uint8_t>(m1 + 22, 0xDB);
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

    // Block 5: the global settings; a poll interval above 10,000 ms, a preliminary stop above 127 s.
    const std::size_t g = 1280;
    image.put<std::uint16_t>(g + 0, 20000);
    image.put<std::uint8_t>(g + 2, 0xA5);
    image.put<std::uint8_t>(g + 3, 0xD9); // reserved bits set, the external unit's bit 2 clear
    for (int m = 0; m < 4; ++m) {
        image.put<float>(g + 4 + 4 * static_cast<std::size_t>(m), 12.3457f * static_cast<float>(m + 1));
        image.put<float>(g + 20 + 4 * static_cast<std::size_t>(m), 101.234f + static_cast<float>(m));
        image.put<std::uint8_t>(g + 36 + static_cast<std::size_t>(m), static_cast<std::uint8_t>(0x13 + m));
        putBytes(image, g + 41 + 8 * static_cast<std::size_t>(m),
                 fullWidth(QStringLiteral("Мех-%1ЛК").arg(m + 5), 8));
    }
    image.put<std::uint8_t>(g + 40, 150);
    const std::uint8_t settings[14] = {23, 1, 0x09, 201, 29, 101, 42, 1, 199, 0x09, 17, 2, 233, 0x40};
    for (int k = 0; k < 14; ++k)
        image.put<std::uint8_t>(g + 73 + static_cast<std::size_t>(k), settings[k]);
    // Inputs 1 to 4 as the rows expect them; a hidden input holds a value the list does not have.
    const std::uint8_t inputs[16] = {4, 3, 1, 2, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k)
        image.put<std::uint8_t>(g + 87 + static_cast<std::size_t>(k), inputs[k]);
    // Outputs 9 to 12, which a pick de-duplicates, hold Out 2 to Out 5: none of the rows' picks.
    const std::uint8_t outputs[15] = {0x04, 0x01, 0x80, 0x02, 0x10, 0x20, 0x40, 0x08,
                                      0x02, 0x04, 0x08, 0x10, 0x40, 0x20, 0x00};
    for (int k = 0; k < 15; ++k)
        image.put<std::uint8_t>(g + 103 + static_cast<std::size_t>(k), outputs[k]);
    fillPattern(image, g + 118, g + 256, 4);

    // Blocks 6 and 7: the identification, texts at full width, years inside the write's ranges.
    const std::size_t id = 1536;
    putBytes(image, id + 0, fullWidth(QStringLiteral("РП-4.750М/02 исп.Б партия 17 "), 31) + "Z");
    putBytes(image, id + 32, fullWidth(QStringLiteral("НРВ-1999-0000123"), 16));
    image.put<std::int16_t>(id + 48, 2049);
    putBytes(image, id + 50, fullWidth(QStringLiteral("ООО «Завод приборов безопасности», г. Ижевск; "), 50));
    putBytes(image, id + 104, fullWidth(QStringLiteral("Участок монтажа и наладки №12, г. Пермь; "), 50));
    putBytes(image, id + 154, fullWidth(QStringLiteral("Кран автомобильный КС-45717К-1Р "), 32));
    putBytes(image, id + 186, fullWidth(QStringLiteral("ЗАВ-998877665544"), 16));
    image.put<std::int16_t>(id + 202, 1911);
    putBytes(image, id + 204, fullWidth(QStringLiteral("АО «Галичский автокрановый завод», г. Галич; "), 50));
    putBytes(image, id + 254,
             fullWidth(QStringLiteral("ООО «СтройМонтажТрест-7», г. Нижний Новгород; "), 50));
    putBytes(image, id + 304, fullWidth(QStringLiteral("Б7"), 2));
    image.put<std::int8_t>(id + 306, 23);
    putBytes(image, id + 307, fullWidth(QStringLiteral("май 2010, акт №4417/Б"), 20));
    putBytes(image, id + 331, fullWidth(QStringLiteral("Константинопольский Вл. Алекс. "), 32));
    putBytes(image, id + 363, fullWidth(QStringLiteral("ООО «Кранналадка-Сервис Плюс» "), 32));
    putBytes(image, id + 395, fullWidth(QStringLiteral("№ 004512 от 12.11.2019, г. Екатеринбург, РТН "), 45));
    putBytes(image, id + 440, fullWidth(QStringLiteral("до 12.11.2029 г. продлено "), 28));
    image.put<float>(id + 468, 12.3457f);
    putBytes(image, id + 472, fullWidth(QStringLiteral("A6B5C4D3E"), 9));
    putBytes(image, id + 481, fullWidth(QStringLiteral("M1M2M3M4X"), 9));
    fillPattern(image, id + 490, id + 512, 5);

    // Block 8: no operation marked, so that every write starts from no box checked.
    image.put<std::uint8_t>(2048 + 173, 0);
    image.put<std::uint8_t>(2048 + 174, 0);
    return image;
}

// The records of an image, each byte once: the parameter blocks that the named records cover are left
// out of "block<k>", and what lies beyond the parameter area is "rest".
RecordBytes Records(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const QMap<QString, QByteArray> all =
        nrvtest::WritePageRecords(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size())));
    RecordBytes records;
    for (auto it = all.begin(); it != all.end(); ++it)
        records[it.key().toStdString()] = it.value();
    records.erase("image");
    for (int k = 0; k <= 8; ++k)
        records.erase("block" + std::to_string(k));
    records["rest"] = bytes.mid(512 * 256);
    return records;
}

// ---------------------------------------------------------------------------------------------------
// Rows and round trips known to fail because of the program, keyed "<page>/<control>/<input>" or
// "round trip/<name>": the test expects them to fail until the program is mended (one that passes fails
// the test, so that it is taken off). Empty: every row and round trip holds.
const std::set<std::string> kKnownFaults = {
};

std::string RowKey(const ControlMapRow& row)
{
    return row.page + "/" + row.control + "/" + row.input;
}

// ---------------------------------------------------------------------------------------------------
// The driver.

class WriteTables : public nrvtest::ReaderFixture
{
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        if (HasFatalFailure())
            return;
        varied = VariedImage();
        dataFile = dir.filePath(QStringLiteral("varied.nrv2"));
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(varied.data()), static_cast<qint64>(varied.size()));
        file.close();
        platform::SetModalHook([this](QDialog* d) { return answerDialog(d); });
        identify = [](nrv::IdentificationDialog& d) {
            d.operatorEdit->setText(kOperator);
            d.accessCodeEdit->setText(kAccessCode);
            d.okButton->click();
        };
    }

    int answerDialog(QDialog* d)
    {
        if (auto* normir = qobject_cast<nrv::NormalisationCorrectionDialog*>(d)) {
            normir->show();
            if (normalisationChange) {
                normir->sensorList->setCurrentItem(normir->sensorList->topLevelItem(0));
                emit normir->sensorList->itemClicked(normir->sensorList->topLevelItem(0), 0);
                const QString failed = testsupport::ApplyControlChange(normir, *normalisationChange);
                if (!failed.isEmpty())
                    ADD_FAILURE() << failed.toStdString();
            }
            normir->updateButton->click();
            if (normir->isVisible())
                normir->reject();
            return normir->result();
        }
        if (auto* editor = qobject_cast<windows::LoadCharacteristicEditor*>(d)) {
            editor->show();
            if (loadEditorChange) {
                const QString failed = testsupport::ApplyControlChange(editor, *loadEditorChange);
                if (!failed.isEmpty())
                    ADD_FAILURE() << failed.toStdString();
            }
            editor->okButton->click();
            if (editor->isVisible())
                editor->reject();
            return editor->result();
        }
        return answerModal(d);
    }

    // Fresh windows with the service switch and the file button, as the service engineer starts them.
    void startProgram()
    {
        windows.reset();
        makeWindows({QStringLiteral("/Jgoblin"), QStringLiteral("/d")});
        viewer().prepareShownWindow();
        viewer().show();
        reader->setImage(varied);
    }

    void openVariedFile()
    {
        prompts.answerOpenFile(dataFile);
        actions().openDataFile();
    }

    // "Сохранить": the shown image into a new data file, read back whole.
    QString saveThroughToolBar(QByteArray& saved)
    {
        const QString path = dir.filePath(QStringLiteral("saved%1.nrv2").arg(++saves));
        prompts.answerSaveFile(path);
        viewer().saveButton->click();
        return readFile(path, saved);
    }

    static QString readFile(const QString& path, QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no file %1 was written").arg(path);
        bytes = file.readAll();
        if (bytes.size() != static_cast<qsizetype>(records::TRecorderImage::size()))
            return QStringLiteral("the file holds %1 bytes").arg(bytes.size());
        return {};
    }

    // A change as the engineer makes it. A date is picked into an edit the date rules watch: the edit is
    // entered, the date set and the edit left.
    QString change(QWidget* root, const ControlMapRow* row)
    {
        if (!row)
            return {};
        const QString name = QString::fromStdString(row->control);
        // The installer dialog's edits carry the names of the adjuster's edits on the service page; the
        // rows mean the dialog's.
        if (windows->installer().findChild<QWidget*>(name))
            return testsupport::ApplyControlChange(&windows->installer(), *row);
        QWidget* control = root->findChild<QWidget*>(name);
        if (auto* date = qobject_cast<QDateEdit*>(control); date && row->change == Change::Date) {
            const QDate picked = QDate::fromString(QString::fromStdString(row->input), QStringLiteral("dd.MM.yyyy"));
            if (!picked.isValid() || !date->isEnabled() || date->isHidden())
                return QStringLiteral("%1 takes no date").arg(name);
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(date, &in);
            date->setDate(picked);
            emit date->editingFinished();
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(date, &out);
            return {};
        }
        return testsupport::ApplyControlChange(root, *row);
    }

    // One pass over a page: the recorder loaded, the row's change (none for the base), the apply and
    // the write; written holds the image the pass wrote. Empty, or why the pass could not be made.
    QString runPage(const std::string& page, const ControlMapRow* row, QByteArray& written)
    {
        startProgram();
        if (page == "tsRegim" || page == "fMakeGruz")
            return runModePage(row, written);
        if (page == "sTabSheet7")
            return runExtraSheet(row, written);
        if (page == "sTabSheet2")
            return runPortsSheet(row, written);
        if (page == "sTabSheet8")
            return runLogs(written);
        if (page == "tsTools" || page == "BitBtn1" || page == "dates" || page == "fNormir")
            return runWriteBack(page, row, written);
        return QStringLiteral("no such page %1").arg(QString::fromStdString(page));
    }

    QString runModePage(const ControlMapRow* row, QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().modesPage);
        viewer().servicePage->programParametersCheck->setChecked(true);
        // The load-characteristic editor's rows: "Редактор", the change in it, "OK".
        if (boxesRow && boxesRow->page == "fMakeGruz")
            viewer().modesPage->modeSettings->loadEditorButton->click();
        if (const QString failed = change(viewer().modesPage->modeSettings, row); !failed.isEmpty())
            return failed;
        prompts.answerBox(platform::MsgResult::Ok);
        viewer().modesPage->modeSettings->applyButton->click();
        return saveThroughToolBar(written);
    }

    QString runExtraSheet(const ControlMapRow* row, QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().servicePage);
        viewer().servicePage->programParametersCheck->setChecked(true);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->serviceExtraSheet);
        if (const QString failed = change(viewer().servicePage->serviceExtraSheet, row); !failed.isEmpty())
            return failed;
        prompts.expectMessage(QStringLiteral("           Принято!        "));
        viewer().servicePage->programSettings->applyButton->click();
        return saveThroughToolBar(written);
    }

    QString runPortsSheet(const ControlMapRow* row, QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().extendedPage);
        viewer().extendedPage->extendedPages->setCurrentWidget(viewer().extendedPage->portConfigurationSheet);
        if (const QString failed = change(viewer().extendedPage->portConfigurationSheet, row); !failed.isEmpty())
            return failed;
        prompts.expectMessage(QStringLiteral("Применено!"));
        viewer().extendedPage->portConfiguration->applyButton->click();
        return saveThroughToolBar(written);
    }

    QString runLogs(QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().servicePage);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->logsSheet);
        viewer().servicePage->logSheet->powerLogButton->click();
        if (viewer().servicePage->logSheet->logText->toPlainText().isEmpty())
            return QStringLiteral("the power log listed nothing");
        viewer().servicePage->logSheet->modeLogButton->click();
        if (viewer().servicePage->logSheet->logText->toPlainText().isEmpty())
            return QStringLiteral("the mode log listed nothing");
        return saveThroughToolBar(written);
    }

    // The boxes a row's control needs open in the base and in the changed write alike.
    void openBoxesFor(const ControlMapRow* row, const std::string& page)
    {
        static const std::set<std::string> boxes = {"chbSetRTC", "chbEditPKR", "chbNormir", "chbProgram",
                                                    "chbErase"};
        if (page == "dates") {
            viewer().servicePage->editIdentificationCheck->setChecked(true);
            return;
        }
        if (page == "fNormir") {
            // The correction dialog opens with the box; the row's edit is made in it.
            viewer().servicePage->normalisationCheck->setChecked(true);
            return;
        }
        if (!row || boxes.count(row->control) || row->control == "eRegSetup")
            return;
        if (row->control == "RTCTime" || row->control == "RTCDate") {
            viewer().servicePage->setClockCheck->setChecked(true);
            viewer().writeBack->clockDate->setDate(kPickerDate);
            viewer().writeBack->clockTime->setTime(kPickerTime);
        } else {
            viewer().servicePage->editIdentificationCheck->setChecked(true);
        }
    }

    // "Записать в КВИ" (the service page's button, through kvi-sim) or "Записать в файл"; page "dates" picks the shown dates
    // again through the date rules before a write to the reader.
    QString runWriteBack(const std::string& page, const ControlMapRow* row, QByteArray& written)
    {
        const bool toFile = page == "BitBtn1";
        if (toFile) {
            openVariedFile();
        } else {
            actions().loadFromReader();
        }
        if (!viewer().document().loaded)
            return QStringLiteral("the recorder was not loaded");
        viewer().servicePage->adjusterNameEdit->setText(kOperator);
        viewer().pageControl->setCurrentWidget(viewer().servicePage);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->operationsSheet);
        // Whatever time the page took when shown, both passes write the same clock unless a row sets it.
        viewer().writeBack->clockDate->setDate(kPickerDate);
        viewer().writeBack->clockTime->setTime(kPickerTime);
        openBoxesFor(boxesRow, page);
        if (page == "dates") {
            for (QDateEdit* edit :
                 {viewer().mainPage->installationDateEdit, viewer().mainPage->inspectionDateEdit}) {
                // The installation date is open only while the recorder has none.
                if (!edit->isEnabled())
                    continue;
                const ControlMapRow same("dates", edit->objectName().toStdString(), Change::Date,
                                         edit->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
                if (const QString failed = change(&viewer(), &same); !failed.isEmpty())
                    return failed;
            }
        }
        if (row && row->control == "chbErase")
            prompts.answerBox(platform::MsgResult::Yes);
        if (const QString failed = change(&viewer(), row); !failed.isEmpty())
            return failed;
        if (toFile) {
            const QString path = dir.filePath(QStringLiteral("written%1.nrv2").arg(++saves));
            prompts.answerSaveFile(path);
            viewer().servicePage->writeToFileButton->click();
            return readFile(path, written);
        }
        reader->clearLog();
        prompts.expectMessage(nrv::kWrittenMessage);
        if (!viewer().servicePage->writeToReaderButton->isEnabled())
            return QStringLiteral("\"Записать в КВИ\" is disabled");
        viewer().servicePage->writeToReaderButton->click();
        if (writeRequests() == 0)
            return QStringLiteral("nothing was written to the reader");
        const records::TRecorderImage stored = reader->image();
        written = QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
        return {};
    }

    // The control-map row: its change alone moves exactly its fields. Empty, or the failures.
    QStringList rowFailures(const ControlMapRow& row)
    {
        boxesRow = &row;
        QByteArray baseBytes;
        if (const QString failed = runPage(row.page, nullptr, baseBytes); !failed.isEmpty())
            return {QStringLiteral("base: ") + failed};
        QByteArray changedBytes;
        const bool inDialog = row.page == "fNormir" || row.page == "fMakeGruz";
        normalisationChange = row.page == "fNormir" ? &row : nullptr;
        loadEditorChange = row.page == "fMakeGruz" ? &row : nullptr;
        const QString failed = runPage(row.page, inDialog ? nullptr : &row, changedBytes);
        normalisationChange = nullptr;
        loadEditorChange = nullptr;
        if (!failed.isEmpty())
            return {failed};
        return testsupport::CheckOnlyFields(Records(baseBytes), Records(changedBytes), row.fields,
                                            !row.fields.empty());
    }

    void runRow(const ControlMapRow& row)
    {
        const QString prefix = testsupport::Describe(row);
        const QStringList failures = rowFailures(row);
        if (kKnownFaults.count(RowKey(row))) {
            EXPECT_FALSE(failures.isEmpty())
                << (prefix + QStringLiteral("passes now: take it off kKnownFaults")).toStdString();
            return;
        }
        EXPECT_TRUE(failures.isEmpty()) << (prefix + failures.join(QStringLiteral("\n"))).toStdString();
    }

    records::TRecorderImage varied;
    QString dataFile;
    int saves = 0;
    const ControlMapRow* normalisationChange = nullptr;
    const ControlMapRow* loadEditorChange = nullptr;
    const ControlMapRow* boxesRow = nullptr; // the row whose boxes both passes open
};

std::string TestName(const ControlMapRow& row, std::size_t index)
{
    std::string name = row.page + "_" + row.control + "_" + std::to_string(index);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Every row of the page tables in one list.
const std::vector<ControlMapRow>& AllRows()
{
    static const std::vector<ControlMapRow> rows = [] {
        std::vector<ControlMapRow> all;
        for (const auto* table : {&nrvtest::kModePageRows, &nrvtest::kExtraSheetRows, &nrvtest::kPortsSheetRows,
                                  &nrvtest::kWriteBackRows, &nrvtest::kFileWriteRows,
                                  &nrvtest::kNormalisationDialogRows, &nrvtest::kLoadEditorRows})
            all.insert(all.end(), table->begin(), table->end());
        return all;
    }();
    return rows;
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
    std::vector<ListedBytes> listed;
};

const ListedBytes kProgramFlag{{"TLongTermBlock", 173, 2, 0x0808},
                               "\"Изменить параметры программы\" checked: \"each ends by setting the flags bit when "
                               "its box is checked ... and copying the flags byte to 2222\""};
const ListedBytes kAccessCodeStamp{{"TLongTermBlock", 165, 8, 0, "text:12345678"},
                              "\"Data version := 4, 3, 0 again ...; access code := IdentAccessCode\""};

std::string ZeroHex(int n)
{
    std::string text = "hex:00";
    for (int i = 1; i < n; ++i)
        text += " 00";
    return text;
}

const std::vector<RoundTripCase>& RoundTripCases()
{
    static const std::vector<RoundTripCase> cases = {
        {"ModePage",
         "tsRegim",
         {kProgramFlag,
          {{"TModeRecord1", 0, 1, 0, "u8:1"}, "\"Whatever byte 0 holds, the page shows \"1 - Крюк\" and an apply stores 1\""},
          {{"TModeRecord1", 21, 1, 0xE8},
           "\"bit 3 set to 1 by every apply ... bits 5 and 6 set to 1 by every apply; bit 7 mode configured, set by "
           "an apply that completes\""},
          {{"TModeRecord1", 22, 1, 0x01, "bits:0"}, "\"Byte 22: bit 0 cleared by every apply\""}}},
        {"ExtraSheet",
         "sTabSheet7",
         {kProgramFlag,
          {{"TGlobalSettings", 86, 1, 0xFE, "bits:0"},
           "\"A port flags byte with bit 6 or bit 7 set shows no baud rate ...; an apply then stores no rate bit "
           "for that port\""}}},
        {"PortsSheet",
         "sTabSheet2",
         {{{"TGlobalSettings", 95, 1, 0, "u8:255"},
           "\"A stored input value above 4 shows no selection and is stored back as 0xFF\""}}},
        {"Logs", "sTabSheet8", {}},
        {"WriteBackToReader", "tsTools", {kAccessCodeStamp}},
        {"WriteBackToFile", "BitBtn1", {kAccessCodeStamp}},
        {"DateRules",
         "dates",
         {kAccessCodeStamp,
          {{"TLongTermBlock", 173, 2, 0x0202},
           "\"Passport, when chbEditPKR is checked: ... set bit 0x02\"; \"Each change of the flags byte is copied "
           "to 2222 at once\""},
          {{"TLongTermBlock", 47, 32, 0, "text:Наладчик"}, "\"passport record name := IdentOperator\""},
          {{"TIdentBlock", 306, 1, 0, "u8:0"},
           "\"all 512 bytes of TIdentBlock := 0 ...; bytes that no row fills (among them offset 306) stay zero\""},
          {{"TIdentBlock", 490, 22, 0, ZeroHex(22)}, "\"bytes that no row fills ... stay zero\""}}},
    };
    return cases;
}

class RoundTrip : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(RoundTrip, AnUnchangedPageWritesBackWhatItReadButTheListedBytes)
{
    const RoundTripCase& c = RoundTripCases()[GetParam()];
    QByteArray written;
    QStringList failures;
    if (const QString failed = runPage(c.page, nullptr, written); !failed.isEmpty()) {
        failures << failed;
    } else {
        std::vector<Field> listed;
        for (const ListedBytes& l : c.listed)
            listed.push_back(l.field);
        const QByteArray read(reinterpret_cast<const char*>(varied.data()), static_cast<qsizetype>(varied.size()));
        failures = testsupport::CheckOnlyFields(Records(read), Records(written), listed, false);
        if (!failures.isEmpty())
            for (const ListedBytes& l : c.listed)
                failures << QStringLiteral("listed: %1 +%2: %3")
                                .arg(QString::fromStdString(l.field.record))
                                .arg(l.field.offset)
                                .arg(QString::fromUtf8(l.reason));
    }
    const std::string key = std::string("round trip/") + c.name;
    if (kKnownFaults.count(key)) {
        EXPECT_FALSE(failures.isEmpty()) << key << " passes now: take it off kKnownFaults";
        return;
    }
    EXPECT_TRUE(failures.isEmpty()) << c.page << ":\n" << failures.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Nrv, RoundTrip, ::testing::Range<std::size_t>(0, RoundTripCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return std::string(RoundTripCases()[i.param].name);
                         });

class ControlMap : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(ControlMap, ChangingTheControlAloneMovesExactlyItsFields)
{
    runRow(AllRows()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Nrv, ControlMap, ::testing::Range<std::size_t>(0, AllRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return TestName(AllRows()[i.param], i.param);
                         });

} // namespace

namespace
{

// ---------------------------------------------------------------------------------------------------
// "Записать в КВИ" from its buttons: the adjuster's name first, then, for a recorder opened from a file,
// the question naming the file's recorder.

class WriteButtons : public WriteTables
{
protected:
    QAbstractButton* button(const std::string& which)
    {
        if (which == "tool bar")
            return viewer().writeToReaderToolButton;
        return viewer().servicePage->writeToReaderButton;
    }
    QByteArray head(const records::TRecorderImage& shown) const
    {
        return QByteArray(reinterpret_cast<const char*>(shown.data()), 9 * 256);
    }
};

TEST_F(WriteButtons, WithoutTheAdjustersNameNothingIsWrittenAndTheNameTakesTheFocus)
{
    for (const std::string which : {"service page", "tool bar"}) {
        SCOPED_TRACE(which);
        startProgram();
        actions().loadFromReader();
        ASSERT_TRUE(viewer().document().loaded);
        viewer().servicePage->adjusterNameEdit->clear();
        viewer().pageControl->setCurrentWidget(viewer().mainPage);
        viewer().activateWindow();
        const int identBefore = identQuestions;
        reader->clearLog();
        ASSERT_TRUE(button(which)->isEnabled());
        button(which)->click();
        EXPECT_EQ(writeRequests(), 0);
        EXPECT_EQ(identQuestions, identBefore) << "no identification is asked";
        EXPECT_EQ(viewer().pageControl->currentWidget(), viewer().servicePage);
        EXPECT_EQ(viewer().servicePage->servicePages->currentWidget(), viewer().servicePage->adjusterSheet);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return viewer().servicePage->adjusterNameEdit->hasFocus(); }))
            << "the focus is in the adjuster's name";
        EXPECT_TRUE(reader->image() == varied) << "the reader holds what it held";
    }
}

TEST_F(WriteButtons, NothingLoadedLeavesTheButtonsDisabled)
{
    startProgram();
    EXPECT_FALSE(viewer().servicePage->writeToReaderButton->isEnabled());
    EXPECT_FALSE(viewer().writeToReaderToolButton->isEnabled());
}

struct FileWriteCase {
    const char* name;
    platform::MsgResult answer;
    bool written;
};

TEST_F(WriteButtons, ARecorderOpenedFromAFileIsWrittenOnlyWhenTheQuestionNamingItIsAnsweredYes)
{
    const FileWriteCase cases[] = {
        {"answered No", platform::MsgResult::No, false},
        {"answered Yes", platform::MsgResult::Yes, true},
    };
    for (const FileWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        // The reader holds another recorder than the file: the write must not be taken for a re-write.
        records::TRecorderImage other = sim::RecorderImageBuilder::build(5, sim::RecorderImageBuilder::full());
        reader->setImage(other);
        openVariedFile();
        ASSERT_TRUE(viewer().document().loaded);
        viewer().servicePage->adjusterNameEdit->setText(kOperator);
        const int identBefore = identQuestions;
        const int promptsBefore = static_cast<int>(prompts.records().size());
        reader->clearLog();
        prompts.answerBox(c.answer);
        if (c.written)
            prompts.expectMessage(nrv::kWrittenMessage);
        viewer().servicePage->writeToReaderButton->click();
        ASSERT_GT(static_cast<int>(prompts.records().size()), promptsBefore);
        const QString question = prompts.records().at(promptsBefore).text;
        EXPECT_TRUE(question.startsWith(nrv::kFileWriteQuestion)) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("НРВ-1999-0000123"))) << question.toStdString();
        if (c.written) {
            EXPECT_EQ(writeRequests(), 9);
            EXPECT_EQ(identQuestions, identBefore + 1);
            EXPECT_EQ(head(reader->image()), head(viewer().document().image))
                << "blocks 0 to 8 of the shown image";
            EXPECT_EQ(reader->image().identBlock().RegYear, 2049) << "the file's recorder, not the reader's";
        } else {
            EXPECT_EQ(writeRequests(), 0);
            EXPECT_EQ(identQuestions, identBefore) << "no identification is asked";
            EXPECT_TRUE(reader->image() == other) << "the reader holds what it held";
        }
    }
}

TEST_F(WriteButtons, ARecorderReadThroughTheReaderIsWrittenFromTheToolBarWithoutAQuestion)
{
    startProgram();
    actions().loadFromReader();
    ASSERT_TRUE(viewer().document().loaded);
    viewer().servicePage->adjusterNameEdit->setText(kOperator);
    reader->clearLog();
    prompts.expectMessage(nrv::kWrittenMessage);
    viewer().writeToReaderToolButton->click();
    EXPECT_EQ(writeRequests(), 9);
    EXPECT_EQ(prompts.messages(), QStringList{nrv::kWrittenMessage}) << "no question before the write";
    EXPECT_EQ(head(reader->image()), head(viewer().document().image));
}

} // namespace
