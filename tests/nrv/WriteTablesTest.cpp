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
#include "testsupport/VariedRecorderImage.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"

namespace
{

using testsupport::Change;
using testsupport::ControlMapRow;
using testsupport::Field;
using testsupport::RecordBytes;

// This one name serves both as the adjuster's name on the service page and as the operator typed
// into the identification dialog, and the DateRules round trip spells it out again as the text
// expected at offset 47 of TLongTermBlock. Change the two together.
const QString kOperator = QStringLiteral("Наладчик");
// Eight characters, matching the eight bytes that kAccessCodeStamp lists at offset 165. A
// different code here must be repeated in that entry's text.
const QString kAccessCode = QStringLiteral("12345678");
// The base and the changed pass start from this same clock, so a difference in the written clock
// can come only from a row that edits a picker.
const QDate kPickerDate(2024, 3, 5);
const QTime kPickerTime(14, 7, 0);

// ---------------------------------------------------------------------------------------------------
// The varied recorder: values no default and no sample image produces, and values the controls cannot
// show.

records::TRecorderImage VariedImage()
{
    return testsupport::VariedRecorderImage(
        sim::RecorderImageBuilder::build(29, sim::RecorderImageBuilder::full()),
        testsupport::VariedImageFor::Viewer);
}

// The records of an image, each byte once: the parameter blocks that the named records cover are left
// out of "block<k>", and what lies beyond the parameter area is "rest".
RecordBytes Records(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // A span that would run past the end of a short image comes back as an empty array, so each
    // key is present even when its bytes are not.
    const QMap<QString, QByteArray> all =
        nrvtest::WritePageRecords(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size())));
    RecordBytes records;
    for (auto it = all.begin(); it != all.end(); ++it)
        records[it.key().toStdString()] = it.value();
    // The whole image repeats each byte of the other records. Left in, it would report every
    // permitted change a second time, as a change outside the row's fields.
    records.erase("image");
    // Blocks 0 to 8 are already there under their names: 0 is the normalisation block, 1 to 4 the
    // modes, 5 the global settings, 6 and 7 the ident block, 8 the long-term block.
    for (int k = 0; k <= 8; ++k)
        records.erase("block" + std::to_string(k));
    // The parameter area ends at 512 * 256 = 131,072. For an image of 708,672 bytes the remaining
    // 577,600 go here, so a stray write beyond the blocks is noticed too.
    records["rest"] = bytes.mid(512 * 256);
    return records;
}

// ---------------------------------------------------------------------------------------------------
// Rows and round trips known to fail because of the program, keyed "<page>/<control>/<input>" or
// "round trip/<name>": the test expects them to fail until the program is mended (one that passes fails
// the test, so that it is taken off). Empty: every row and round trip holds.
const std::set<std::string> kKnownFaults = {
};

// The key carries no index, so rows that agree in page, control and input share one key, and
// listing it in kKnownFaults covers them all.
std::string RowKey(const ControlMapRow& row)
{
    return row.page + "/" + row.control + "/" + row.input;
}

// ---------------------------------------------------------------------------------------------------
// The driver.

class WriteTables : public nrvtest::ReaderFixture
{
protected:
    // Leaves the fixture with the varied image in memory and in a data file, and with the dialogs
    // answered by code. No window is made here; each pass does that through startProgram.
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the set-up would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        varied = VariedImage();
        // The file holds exactly the bytes of varied, so pages fed from the file and pages fed
        // from the reader start from the same recorder.
        dataFile = dir.filePath(QStringLiteral("varied.nrv2"));
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(varied.data()), static_cast<qint64>(varied.size()));
        file.close();
        // The hook hands each modal dialog to answerDialog, which has to leave it finished and
        // return its result, since no user is there to close it.
        platform::SetModalHook([this](QDialog* d) { return answerDialog(d); });
        // Fills in the identification dialog and confirms it. The code typed here is the one the
        // write-back round trips then look for in TLongTermBlock.
        identify = [](nrv::IdentificationDialog& d) {
            d.operatorEdit->setText(kOperator);
            d.accessCodeEdit->setText(kAccessCode);
            d.okButton->click();
        };
    }

    // Tells the dialogs apart by their type. The two that contain controls of rows are worked
    // here, with the pending change if there is one; any other dialog goes to the base fixture's
    // answerModal.
    int answerDialog(QDialog* d)
    {
        if (auto* normir = qobject_cast<nrv::NormalisationCorrectionDialog*>(d)) {
            // The dialog is shown first because isVisible is used below to tell whether the button
            // closed it.
            normir->show();
            // Null in the base pass, where the dialog is updated with nothing changed. Both passes
            // therefore press the same button and differ by the row's edit alone.
            if (normalisationChange) {
                normir->sensorList->setCurrentItem(normir->sensorList->topLevelItem(0));
                // Setting the current item from code does not emit itemClicked, so the signal is
                // sent by hand for the page to react as it does to a click on the first sensor.
                emit normir->sensorList->itemClicked(normir->sensorList->topLevelItem(0), 0);
                const QString failed = testsupport::ApplyControlChange(normir, *normalisationChange);
                if (!failed.isEmpty())
                    ADD_FAILURE() << failed.toStdString();
            }
            normir->updateButton->click();
            // If the button left the dialog open, it is rejected, so that the caller gets a
            // finished dialog and a result that says it was not accepted.
            if (normir->isVisible())
                normir->reject();
            return normir->result();
        }
        if (auto* editor = qobject_cast<windows::LoadCharacteristicEditor*>(d)) {
            editor->show();
            // Same scheme as the correction dialog: the pointer is set for the changed pass only,
            // and the base pass just presses OK.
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
        // The old windows go before new ones are made, so checked boxes, edited fields or a loaded
        // document cannot carry over from the base pass into the changed one.
        windows.reset();
        makeWindows({QStringLiteral("/Jgoblin"), QStringLiteral("/d")});
        viewer().prepareShownWindow();
        viewer().show();
        // Puts the original image back into the simulated reader. Without it, the second pass
        // would begin with what the first one had written there.
        reader->setImage(varied);
    }

    void openVariedFile()
    {
        // The answer is queued before the action, because the file prompt comes up while
        // openDataFile is still running.
        prompts.answerOpenFile(dataFile);
        actions().openDataFile();
    }

    // "Сохранить": the shown image into a new data file, read back whole.
    QString saveThroughToolBar(QByteArray& saved)
    {
        // The counter gives each save a new name. If the program writes nothing, readFile then
        // finds no file, instead of reading the result of an earlier pass.
        const QString path = dir.filePath(QStringLiteral("saved%1.nrv2").arg(++saves));
        prompts.answerSaveFile(path);
        viewer().saveButton->click();
        return readFile(path, saved);
    }

    // Returns an empty string when the file was read at its full size, otherwise the reason. The
    // helpers below that return a QString follow the same convention.
    static QString readFile(const QString& path, QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no file %1 was written").arg(path);
        bytes = file.readAll();
        // A file of the wrong size is refused here, so that truncation is reported as such and not
        // as a long list of changed bytes.
        if (bytes.size() != static_cast<qsizetype>(records::TRecorderImage::size()))
            return QStringLiteral("the file holds %1 bytes").arg(bytes.size());
        return {};
    }

    // A change as the engineer makes it. A date is picked into an edit the date rules watch: the edit is
    // entered, the date set and the edit left.
    QString change(QWidget* root, const ControlMapRow* row)
    {
        // A null row is the base pass or a round trip: nothing is changed, and that counts as
        // success.
        if (!row)
            return {};
        const QString name = QString::fromStdString(row->control);
        // The installer dialog's edits carry the names of the adjuster's edits on the service page; the
        // rows mean the dialog's.
        if (windows->installer().findChild<QWidget*>(name))
            return testsupport::ApplyControlChange(&windows->installer(), *row);
        // The search starts at the root the caller gives, so a page passes its own sheet and the
        // write-back passes the whole viewer.
        QWidget* control = root->findChild<QWidget*>(name);
        if (auto* date = qobject_cast<QDateEdit*>(control); date && row->change == Change::Date) {
            const QDate picked = QDate::fromString(QString::fromStdString(row->input), QStringLiteral("dd.MM.yyyy"));
            // isHidden is true for an edit that was itself hidden, not for one that merely lies on
            // a page not being shown, so a date on a page in the background can still be picked.
            if (!picked.isValid() || !date->isEnabled() || date->isHidden())
                return QStringLiteral("%1 takes no date").arg(name);
            // sendEvent delivers at once, so the focus-in handlers have run before the date
            // changes and the event may live on the stack.
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(date, &in);
            date->setDate(picked);
            // setDate does not emit editingFinished; the signal is sent here so that whatever
            // listens for the end of an edit runs before the focus leaves.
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
        // Each pass gets its own windows and a reset reader, which is what makes the results of
        // two passes comparable.
        startProgram();
        // Rows of the load-characteristic editor run on the mode page, since the editor is opened
        // from there and its result is stored by that page's apply button.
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
        // A misspelt page name in a row becomes a test failure and not a silently skipped row.
        return QStringLiteral("no such page %1").arg(QString::fromStdString(page));
    }

    QString runModePage(const ControlMapRow* row, QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().modesPage);
        // Besides opening the page for editing, this box leaves a trace in the image: the bits
        // that kProgramFlag lists for the round trip.
        viewer().servicePage->programParametersCheck->setChecked(true);
        // The load-characteristic editor's rows: "Редактор", the change in it, "OK".
        if (boxesRow && boxesRow->page == "fMakeGruz")
            viewer().modesPage->modeSettings->loadEditorButton->click();
        // For an editor row the pointer is null here, because answerDialog already made the change
        // through loadEditorChange while the editor was open.
        if (const QString failed = change(viewer().modesPage->modeSettings, row); !failed.isEmpty())
            return failed;
        prompts.answerBox(platform::MsgResult::Ok);
        viewer().modesPage->modeSettings->applyButton->click();
        // Applying changes the image held by the program; saving that image to a file is how the
        // test gets at its bytes.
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
        // The text is given with its spaces as the expected message, and has to be registered
        // before the click that brings the message up.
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
        // The edit comes after the file is opened and the sheet selected, and before the apply, so
        // the apply has the opened recorder plus this one change to store.
        if (const QString failed = change(viewer().extendedPage->portConfigurationSheet, row); !failed.isEmpty())
            return failed;
        prompts.expectMessage(QStringLiteral("Применено!"));
        viewer().extendedPage->portConfiguration->applyButton->click();
        return saveThroughToolBar(written);
    }

    // Takes no row, since the logs are only viewed. The round trip lists no bytes for this page,
    // so the saved image has to equal the one that was opened.
    QString runLogs(QByteArray& written)
    {
        openVariedFile();
        if (!viewer().document().loaded)
            return QStringLiteral("the data file was not opened");
        viewer().pageControl->setCurrentWidget(viewer().servicePage);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->logsSheet);
        viewer().servicePage->logSheet->powerLogButton->click();
        // An empty list would make the unchanged image prove nothing about showing a log, so it
        // counts as a failed pass.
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
        // A row whose control is one of these boxes tests the act of checking it. Were the box
        // opened beforehand, the base would already hold its effect and no difference would
        // remain.
        static const std::set<std::string> boxes = {"chbSetRTC", "chbEditPKR", "chbNormir", "chbProgram",
                                                    "chbErase"};
        // The date edits belong to the passport data, so this round trip is written with the
        // passport box checked; that is why its list includes the 0x0202 flag bits.
        if (page == "dates") {
            viewer().servicePage->editIdentificationCheck->setChecked(true);
            return;
        }
        if (page == "fNormir") {
            // The correction dialog opens with the box; the row's edit is made in it.
            viewer().servicePage->normalisationCheck->setChecked(true);
            return;
        }
        // Without a row, as in the plain write-back round trips, the boxes stay unchecked. A row
        // for eRegSetup is likewise run without opening one.
        if (!row || boxes.count(row->control) || row->control == "eRegSetup")
            return;
        if (row->control == "RTCTime" || row->control == "RTCDate") {
            // The pickers are set after the box is checked, so both passes continue from
            // 05.03.2024 14:07:00. A row for RTCTime then differs from its base in the time and
            // not in the date.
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
        // Of the four pages handled here, BitBtn1 alone starts from the data file and ends in one.
        // The other three read from kvi-sim and write back to it.
        const bool toFile = page == "BitBtn1";
        if (toFile) {
            openVariedFile();
        } else {
            actions().loadFromReader();
        }
        if (!viewer().document().loaded)
            return QStringLiteral("the recorder was not loaded");
        // A write without the adjuster's name is turned away and sends nothing, as the first
        // WriteButtons test shows, so the name is entered before any write.
        viewer().servicePage->adjusterNameEdit->setText(kOperator);
        viewer().pageControl->setCurrentWidget(viewer().servicePage);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->operationsSheet);
        // Whatever time the page took when shown, both passes write the same clock unless a row sets it.
        viewer().writeBack->clockDate->setDate(kPickerDate);
        viewer().writeBack->clockTime->setTime(kPickerTime);
        // Uses boxesRow and not row: row is null in the base pass, while boxesRow names the row
        // under test in both passes, so the same boxes are open each time.
        openBoxesFor(boxesRow, page);
        if (page == "dates") {
            for (QDateEdit* edit :
                 {viewer().mainPage->installationDateEdit, viewer().mainPage->inspectionDateEdit}) {
                // The installation date is open only while the recorder has none.
                if (!edit->isEnabled())
                    continue;
                // Builds a row that picks the date already shown, for example 05.03.2024 into an
                // edit showing 05.03.2024, so the date handlers run although the value stays the
                // same.
                const ControlMapRow same("dates", edit->objectName().toStdString(), Change::Date,
                                         edit->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString());
                if (const QString failed = change(&viewer(), &same); !failed.isEmpty())
                    return failed;
            }
        }
        // Checking this box brings up a question, so its answer is queued before the change. The
        // base pass has no row and queues nothing.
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
        // The log is cleared after loading, so the count taken below covers the requests of this
        // write and none from the read.
        reader->clearLog();
        prompts.expectMessage(nrv::kWrittenMessage);
        // Clicking a disabled button does nothing, so this state is reported under its own name
        // and not as a write that sent nothing.
        if (!viewer().servicePage->writeToReaderButton->isEnabled())
            return QStringLiteral("\"Записать в КВИ\" is disabled");
        viewer().servicePage->writeToReaderButton->click();
        // With no request sent, the reader would still hold the original image and an unchanged
        // round trip could pass without any writing.
        if (writeRequests() == 0)
            return QStringLiteral("nothing was written to the reader");
        const records::TRecorderImage stored = reader->image();
        // The bytes are copied into the array, since the image they come from is local to this
        // function.
        written = QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
        return {};
    }

    // The control-map row: its change alone moves exactly its fields. Empty, or the failures.
    QStringList rowFailures(const ControlMapRow& row)
    {
        // Set before the base pass, because runModePage and openBoxesFor consult it in both
        // passes.
        boxesRow = &row;
        QByteArray baseBytes;
        if (const QString failed = runPage(row.page, nullptr, baseBytes); !failed.isEmpty())
            return {QStringLiteral("base: ") + failed};
        QByteArray changedBytes;
        const bool inDialog = row.page == "fNormir" || row.page == "fMakeGruz";
        // Set after the base pass is over, so the dialog of the base pass is answered without a
        // change. Both pointers are cleared again once the changed pass returns.
        normalisationChange = row.page == "fNormir" ? &row : nullptr;
        loadEditorChange = row.page == "fMakeGruz" ? &row : nullptr;
        const QString failed = runPage(row.page, inDialog ? nullptr : &row, changedBytes);
        normalisationChange = nullptr;
        loadEditorChange = nullptr;
        if (!failed.isEmpty())
            return {failed};
        // The changed image is compared with the base and not with the original, so bytes that a
        // page sets on every apply are equal on both sides and drop out. A row with no fields
        // demands that nothing changes at all.
        return testsupport::CheckOnlyFields(Records(baseBytes), Records(changedBytes), row.fields,
                                            !row.fields.empty());
    }

    void runRow(const ControlMapRow& row)
    {
        const QString prefix = testsupport::Describe(row);
        const QStringList failures = rowFailures(row);
        // For a listed row the expectation is turned round: failures are required, and a row that
        // starts to pass fails the test until its key is removed.
        if (kKnownFaults.count(RowKey(row))) {
            EXPECT_FALSE(failures.isEmpty())
                << (prefix + QStringLiteral("passes now: take it off kKnownFaults")).toStdString();
            return;
        }
        EXPECT_TRUE(failures.isEmpty()) << (prefix + failures.join(QStringLiteral("\n"))).toStdString();
    }

    records::TRecorderImage varied;
    QString dataFile;
    // Shared by the saved and the written files, and not reset between passes, so no two files of
    // one test have the same name.
    int saves = 0;
    const ControlMapRow* normalisationChange = nullptr;
    const ControlMapRow* loadEditorChange = nullptr;
    const ControlMapRow* boxesRow = nullptr; // the row whose boxes both passes open
};

// The index keeps names unique when one control has several rows: page tsTools, control chbErase,
// index 7 gives tsTools_chbErase_7.
std::string TestName(const ControlMapRow& row, std::size_t index)
{
    std::string name = row.page + "_" + row.control + "_" + std::to_string(index);
    // Characters that are not letters or digits are turned into underscores to suit test names.
    // The cast is needed because isalnum is undefined for a negative char.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Every row of the page tables in one list.
const std::vector<ControlMapRow>& AllRows()
{
    // Built once, on first use, and kept for the whole run, so references and pointers to its rows
    // stay valid. A row's position is its test parameter and part of its name; inserting a row
    // renumbers the tests after it.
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
    // Given as record, offset in the record, number of bytes, bit mask and, where stated, the
    // expected value.
    Field field;
    // Shown in the failure message, so whoever reads it can see why the byte was permitted to
    // differ.
    const char* reason;
};

struct RoundTripCase {
    const char* name; // test name
    // Passed to runPage as it stands, so it has to be one of the names tested there.
    const char* page; // as the rows name it
    std::vector<ListedBytes> listed;
};

// The mask 0x0808 is bit 3 in each of the two bytes at 173 and 174. The block begins at 2048, so
// the second is 2048 + 174 = 2222, the address that the reason names.
const ListedBytes kProgramFlag{{"TLongTermBlock", 173, 2, 0x0808},
                               "\"Изменить параметры программы\" checked: \"each ends by setting the flags bit when "
                               "its box is checked ... and copying the flags byte to 2222\""};
// Covers offsets 165 to 172, ending right before the flags byte at 173, so the two shared entries
// do not overlap.
const ListedBytes kAccessCodeStamp{{"TLongTermBlock", 165, 8, 0, "text:12345678"},
                              "\"Data version := 4, 3, 0 again ...; access code := IdentAccessCode\""};

// ZeroHex(3) gives "hex:00 00 00". The first byte is written before the loop, so an n below 1
// would still give one byte.
std::string ZeroHex(int n)
{
    std::string text = "hex:00";
    for (int i = 1; i < n; ++i)
        text += " 00";
    return text;
}

// Each entry permits a difference from the original image, so these lists must stay as narrow as
// they can: a byte listed without need would hide a real loss. The mode page's 0xE8, for instance,
// is 0x80 + 0x40 + 0x20 + 0x08, bits 7, 6, 5 and 3.
const std::vector<RoundTripCase>& RoundTripCases()
{
    // On the ports sheet input n lies at 86 + n and output n at 102 + n: input 6 at 92, input 10
    // at 96, out13 at 115. Out14 holds 0x30, whose lowest set bit is 0x10, hence u8:16. In the
    // date case the last 22 bytes run from 490 up to 512, the end of TIdentBlock.
    static const std::vector<RoundTripCase> cases = {
        {"ModePage",
         "tsRegim",
         {kProgramFlag,
          {{"TModeRecord1", 0, 1, 0, "u8:1"},
           "\"Whatever byte 0 holds, the page shows \"1 - Крюк\" and an apply stores 1\""},
          {{"TModeRecord1", 21, 1, 0xE8},
           "\"bit 3 set to 1 by every apply ... bits 5 and 6 set to 1 by every apply; bit 7 mode configured, "
           "set by an apply that completes\""},
          {{"TModeRecord1", 22, 1, 0x01, "bits:0"}, "\"Byte 22: bit 0 cleared by every apply\""}}},
        {"ExtraSheet",
         "sTabSheet7",
         {kProgramFlag,
          {{"TGlobalSettings", 86, 1, 0xFE, "bits:0"},
           "\"A port flags byte with bit 6 or bit 7 set shows no baud rate ...; an apply then stores no rate "
           "bit for that port\""},
          // The speed list's normalisation of a mask with two speed bits, which writes keep.
          {{"TGlobalSettings", 82, 1, 0, "u8:5"},
           "\"for b = 1 to 7 in turn, if bit b is set, COMBoundRate := item b − 1 (so the highest set bit "
           "wins\"; \"Byte 82 := cbCOM in bit 0, plus bit (i + 1) for the rate item index i\" (0x07: on, "
           "4800 and 9600, goes back as on, 9600)"}}},
        {"PortsSheet",
         "sTabSheet2",
         {{{"TGlobalSettings", 95, 1, 0, "u8:255"},
           "\"A stored input value above 4 shows no selection and is stored back as 0xFF\""},
          {{"TGlobalSettings", 92, 1, 0, "u8:0"},
           "\"input row k := item 0; then, if the stored value (signed) is not negative, input row k := that "
           "value\" (the hidden input 6 holds -16)"},
          {{"TGlobalSettings", 94, 1, 0, "u8:0"},
           "\"input row k := item 0; then, if the stored value (signed) is not negative, input row k := that "
           "value\" (the hidden input 8 holds -128)"},
          {{"TGlobalSettings", 96, 7, 0, ZeroHex(7)},
           "\"Two inputs with no selection: the lower-numbered one is stored as 0xFF, the others as 0\" "
           "(inputs 10 to 16 hold 5 and more, as input 9 does)"},
          {{"TGlobalSettings", 115, 1, 0, "u8:0"},
           "\"An output byte 0 or 0xFF shows an empty row and is stored back as 0\" (the hidden out13)"},
          {{"TGlobalSettings", 116, 1, 0, "u8:16"},
           "\"a stored mask with more than one bit set shows its lowest set bit and is stored back as that "
           "single bit\" (the hidden out14 holds 0x30)"}}},
        {"Logs", "sTabSheet8", {}},
        {"WriteBackToReader", "tsTools", {kAccessCodeStamp}},
        {"WriteBackToFile", "BitBtn1", {kAccessCodeStamp}},
        {"DateRules",
         "dates",
         {kAccessCodeStamp,
          {{"TLongTermBlock", 173, 2, 0x0202},
           "\"Passport, when chbEditPKR is checked: ... set bit 0x02\"; \"Each change of the flags byte is "
           "copied to 2222 at once\""},
          {{"TLongTermBlock", 47, 32, 0, "text:Наладчик"}, "\"passport record name := IdentOperator\""},
          {{"TIdentBlock", 306, 1, 0, "u8:0"},
           "\"all 512 bytes of TIdentBlock := 0 ...; bytes that no row fills (among them offset 306) stay "
           "zero\""},
          {{"TIdentBlock", 490, 22, 0, ZeroHex(22)}, "\"bytes that no row fills ... stay zero\""},
          {{"TIdentBlock", 316, 11, 0, ZeroHex(11)},
           "\"all 512 bytes of TIdentBlock := 0\", then the commissioning text written up to its end: the "
           "bytes after its terminator stay zero"}}},
    };
    return cases;
}

// The parameter is an index into RoundTripCases and not the case itself, so the name generator and
// the test look up the same entry.
class RoundTrip : public WriteTables, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(RoundTrip, AnUnchangedPageWritesBackWhatItReadButTheListedBytes)
{
    const RoundTripCase& c = RoundTripCases()[GetParam()];
    QByteArray written;
    QStringList failures;
    // A pass that could not be made is itself the failure; comparing would be pointless, as there
    // may be no written image.
    if (const QString failed = runPage(c.page, nullptr, written); !failed.isEmpty()) {
        failures << failed;
    } else {
        std::vector<Field> listed;
        for (const ListedBytes& l : c.listed)
            listed.push_back(l.field);
        // Unlike the control-map rows, which compare two passes, this compares with the image the
        // recorder started with, so everything a page sets by itself has to be listed.
        const QByteArray read(reinterpret_cast<const char*>(varied.data()), static_cast<qsizetype>(varied.size()));
        // The final false means that a listed byte need not differ: the original may already hold
        // the value that the page stores.
        failures = testsupport::CheckOnlyFields(Records(read), Records(written), listed, false);
        // The reasons are appended only after something has failed, so they cannot turn a passing
        // case into a failing one.
        if (!failures.isEmpty())
            for (const ListedBytes& l : c.listed)
                failures << QStringLiteral("listed: %1 +%2: %3")
                                .arg(QString::fromStdString(l.field.record))
                                .arg(l.field.offset)
                                .arg(QString::fromUtf8(l.reason));
    }
    const std::string key = std::string("round trip/") + c.name;
    // Keys here look like "round trip/ModePage". As with the rows, a listed case has to fail, and
    // passing is the error.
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

// One test for each row of AllRows, so a failure names a single control and the others still run.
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
        // Any name other than "tool bar" gives the service page's button, so a misspelt one is not
        // noticed here.
        return viewer().servicePage->writeToReaderButton;
    }
    QByteArray head(const records::TRecorderImage& shown) const
    {
        // The first 9 * 256 = 2304 bytes are blocks 0 to 8, the part of the image that a
        // write-back sends.
        return QByteArray(reinterpret_cast<const char*>(shown.data()), 9 * 256);
    }
};

TEST_F(WriteButtons, WithoutTheAdjustersNameNothingIsWrittenAndTheNameTakesTheFocus)
{
    for (const std::string which : {"service page", "tool bar"}) {
        SCOPED_TRACE(which);
        startProgram();
        // The recorder is loaded through the reader, so the missing name is what stops the write
        // and no question about a file's recorder comes into it.
        actions().loadFromReader();
        ASSERT_TRUE(viewer().document().loaded);
        viewer().servicePage->adjusterNameEdit->clear();
        // Starts on another page, so that finding the service page current afterwards shows that
        // the click switched to it.
        viewer().pageControl->setCurrentWidget(viewer().mainPage);
        // A widget has keyboard focus only in an active window, so the focus check below depends
        // on this.
        viewer().activateWindow();
        const int identBefore = identQuestions;
        reader->clearLog();
        ASSERT_TRUE(button(which)->isEnabled());
        button(which)->click();
        EXPECT_EQ(writeRequests(), 0);
        EXPECT_EQ(identQuestions, identBefore) << "no identification is asked";
        EXPECT_EQ(viewer().pageControl->currentWidget(), viewer().servicePage);
        EXPECT_EQ(viewer().servicePage->servicePages->currentWidget(), viewer().servicePage->adjusterSheet);
        // Window activation and focus may arrive through the event loop, hence the wait in place
        // of a single check.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return viewer().servicePage->adjusterNameEdit->hasFocus(); }))
            << "the focus is in the adjuster's name";
        EXPECT_TRUE(reader->image() == varied) << "the reader holds what it held";
    }
}

TEST_F(WriteButtons, NothingLoadedLeavesTheButtonsDisabled)
{
    // startProgram fills the simulated reader but loads nothing into the viewer, so the buttons
    // are checked with a recorder at hand and no document open.
    startProgram();
    EXPECT_FALSE(viewer().servicePage->writeToReaderButton->isEnabled());
    EXPECT_FALSE(viewer().writeToReaderToolButton->isEnabled());
}

// One answer to the question and whether blocks may reach the reader after it.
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
        // Replaces the image that startProgram put there, so a write of the file's recorder is
        // visible as a change.
        reader->setImage(other);
        openVariedFile();
        ASSERT_TRUE(viewer().document().loaded);
        viewer().servicePage->adjusterNameEdit->setText(kOperator);
        const int identBefore = identQuestions;
        // The count before the click is also the index of the first prompt that the click brings
        // up.
        const int promptsBefore = static_cast<int>(prompts.records().size());
        reader->clearLog();
        prompts.answerBox(c.answer);
        // The closing message is expected only on Yes; after No the write ends at the question.
        if (c.written)
            prompts.expectMessage(nrv::kWrittenMessage);
        viewer().servicePage->writeToReaderButton->click();
        // Fatal on purpose: without a new prompt, the at() on the next line would read past the
        // end of the list.
        ASSERT_GT(static_cast<int>(prompts.records().size()), promptsBefore);
        const QString question = prompts.records().at(promptsBefore).text;
        EXPECT_TRUE(question.startsWith(nrv::kFileWriteQuestion)) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("НРВ-1999-0000123"))) << question.toStdString();
        if (c.written) {
            // One request for each of blocks 0 to 8, the same span that head compares.
            EXPECT_EQ(writeRequests(), 9);
            EXPECT_EQ(identQuestions, identBefore + 1);
            // Compared with the image the viewer shows and not with varied, because a write also
            // stamps bytes such as the access code, which the original does not hold.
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
    // Compares the whole list of messages, so any additional message would fail the test as well
    // as a missing one.
    EXPECT_EQ(prompts.messages(), QStringList{nrv::kWrittenMessage}) << "no question before the write";
    EXPECT_EQ(head(reader->image()), head(viewer().document().image));
}

} // namespace
