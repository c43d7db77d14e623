/*
 * Drives the write to the recorder through the viewer's own windows against a simulated reader.
 * SetUp loads a recorder, enters an adjuster name and clears the request log; a typical test then
 * sets boxes and edits, queues the prompts it expects, starts the write and compares the bytes
 * stored in the reader with the shown image. The identify callback plays the user in the
 * identification dialog while the write runs, so it has to be set beforehand. After a successful
 * write the boxes and the flags of the shown image are cleared, while the reader keeps the flags
 * that were sent.
 */
#include "ReaderFixture.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>

#include "nrv/DataFiles.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ServicePage.h"
#include "nrv/WriteBack.h"
#include "nrv/WriteBackImage.h"
#include "platform/Regional.h"
#include "platform/Text1251.h"
#include "records/TimeRecords.h"

using namespace nrv;
using nrvtest::ReaderFixture;

namespace
{

// Byte offsets into the recorder image, whose blocks are 256 bytes long: 1536 is the start of
// block 6 and 2048 that of block 8.
constexpr std::size_t kLongTerm = 2048;
constexpr std::size_t kFlags = 2221;
constexpr std::size_t kFlagsCopy = 2222;
// The code takes 8 bytes, 2213 to 2220, and so ends right before the flags at 2221.
constexpr std::size_t kAccessCode = 2213;
// A change record is 5 bytes of time followed by 32 bytes of name, so the four records lie 37
// bytes apart: 2053, 2090, 2127 and 2164.
constexpr std::size_t kClockRecord = 2053;
constexpr std::size_t kPassportRecord = 2090;
constexpr std::size_t kProgramRecord = 2127;
constexpr std::size_t kNormalisationRecord = 2164;
constexpr std::size_t kIdent = 1536;

// Copies the bytes, so the result no longer depends on the image it came from. Nothing checks the
// range here: offset + n must stay within the image.
QByteArray bytesAt(const records::TRecorderImage& image, std::size_t offset, int n)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()) + offset, n);
}

class WriteBackTest : public ReaderFixture
{
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // A failed ASSERT in the base only returns from the base function, so without this check
        // the set-up would go on with objects that may not exist.
        if (HasFatalFailure())
            return;
        loadThroughReader();
        viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("Сидоров"));
        // Runs when the dialog opens and reads accessCode and operatorName only then, so a test
        // may still change them after SetUp. A null operatorName keeps the operator the dialog
        // proposes.
        identify = [this](IdentificationDialog& d) {
            d.accessCodeEdit->setText(accessCode);
            if (!operatorName.isNull())
                d.operatorEdit->setText(operatorName);
            d.okButton->click();
        };
        // Loading sent requests too; with the log cleared, the counts show only what the test
        // itself causes.
        reader->clearLog();
    }
    WriteBack& page() { return *viewer().writeBack; }
    // Blocks 0 to 8 that the reader now holds equal the head of the shown image.
    void expectReaderHoldsTheHead()
    {
        // 2304 is 9 blocks of 256 bytes. The head matches only if the flags sent were 0, since the
        // shown flags are cleared after the write; a test that chooses an operation has to restore
        // the flags in a copy before comparing.
        const records::TRecorderImage stored = reader->image();
        EXPECT_EQ(bytesAt(stored, 0, 2304), bytesAt(viewer().document().image, 0, 2304));
        EXPECT_EQ(bytesAt(stored, 2304, 1000), bytesAt(image, 2304, 1000)) << "nothing beyond block 8";
    }

    QString accessCode = QStringLiteral("k7");
    QString operatorName;
};

TEST_F(WriteBackTest, NoOperationChosenStillSendsBlocks0To8WithVersionAndAccessCode)
{
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    EXPECT_EQ(writeRequests(), 9);
    const records::TRecorderImage& m = viewer().document().image;
    EXPECT_EQ(m.data()[kFlags], 0);
    EXPECT_EQ(m.data()[kFlagsCopy], 0);
    // The length is passed because the text contains a NUL, at which QByteArray would otherwise
    // stop.
    EXPECT_EQ(bytesAt(m, 72, 3), QByteArray("\x04\x03\x00", 3));
    EXPECT_EQ(bytesAt(m, kAccessCode, 8), QByteArray("k7\0\0\0\0\0\0", 8));
    expectReaderHoldsTheHead();
    EXPECT_EQ(panel(0), QStringLiteral("Данные записаны на КВИ"));
    EXPECT_EQ(panel(2), QStringLiteral("Ok"));
    // The operator is the adjuster name, since the callback left the proposal alone; it is kept as
    // CP1251 bytes.
    EXPECT_EQ(viewer().writeBack->identOperator, platform::ToCp1251(QStringLiteral("Сидоров")));
}

TEST_F(WriteBackTest, EraseAnsweredNoWritesFlagsZeroAndUnchecksTheBox)
{
    viewer().servicePage->eraseRecorderCheck->setChecked(true);
    // Checking the box sets the flag in the shown image at once, not only at the write, so the
    // answer No has to take it out again.
    EXPECT_EQ(viewer().document().image.data()[kFlags], records::kOperationErase);
    prompts.answerBox(platform::MsgResult::No).expectMessage(kWrittenMessage);
    viewer().writeToReader();
    EXPECT_EQ(prompts.records().front().text, kEraseQuestion);
    EXPECT_EQ(reader->image().data()[kFlags], 0);
    EXPECT_EQ(reader->image().data()[kFlagsCopy], 0);
    EXPECT_FALSE(viewer().servicePage->eraseRecorderCheck->isChecked());
    EXPECT_EQ(viewer().document().image.data()[kFlags] & records::kOperationErase, 0);
}

TEST_F(WriteBackTest, EraseAnsweredYesIsSentAndTheBoxesAreClearedAfterwards)
{
    viewer().servicePage->eraseRecorderCheck->setChecked(true);
    viewer().servicePage->programParametersCheck->setChecked(true);
    EXPECT_TRUE(viewer().servicePage->serviceExtraSheet->isEnabled());
    prompts.answerBox(platform::MsgResult::Yes).expectMessage(kWrittenMessage);
    viewer().writeToReader();
    // The reader keeps what was sent, in the flags and in their copy. The shown image is back at
    // 0, so that the next write starts with no operation chosen.
    EXPECT_EQ(reader->image().data()[kFlags], records::kOperationErase | records::kOperationProgram);
    EXPECT_EQ(reader->image().data()[kFlagsCopy], records::kOperationErase | records::kOperationProgram);
    EXPECT_EQ(viewer().document().image.data()[kFlags], 0);
    EXPECT_FALSE(viewer().servicePage->serviceExtraSheet->isEnabled());
}

TEST_F(WriteBackTest, ALongOperatorNameIsCutTo32InEveryRecord)
{
    const QString name = QStringLiteral("Константинопольский Александр Вл"); // 32
    viewer().servicePage->adjusterNameEdit->setText(name + QStringLiteral("адимиров"));   // 40 through the preset
    identify = [](IdentificationDialog& d) {
        d.accessCodeEdit->setText(QStringLiteral("0123456789")); // 10 characters
        d.okButton->click();
    };
    viewer().servicePage->setClockCheck->setChecked(true);
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    viewer().servicePage->programParametersCheck->setChecked(true);
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    const records::TRecorderImage stored = reader->image();
    const QByteArray expected = platform::ToCp1251(name);
    // CP1251 uses one byte per character, so these 32 characters fill the name field exactly and
    // leave no room for a closing NUL. The + 5 below skips the time at the start of a record.
    ASSERT_EQ(expected.size(), 32);
    for (const std::size_t record : {kClockRecord, kPassportRecord, kProgramRecord})
        EXPECT_EQ(bytesAt(stored, record + 5, 32), expected) << record;
    // Ten characters were typed and eight are kept: the digits 8 and 9 are dropped.
    EXPECT_EQ(bytesAt(stored, kAccessCode, 8), QByteArray("01234567"));
    EXPECT_EQ(stored.data()[kFlags],
              records::kOperationClock | records::kOperationPassport | records::kOperationProgram);
}

TEST_F(WriteBackTest, TheClockRecordOfFiveMarch2024)
{
    viewer().servicePage->setClockCheck->setChecked(true);
    EXPECT_TRUE(page().clockGroup->isEnabled());
    page().clockDate->setDate(QDate(2024, 3, 5));
    page().clockTime->setTime(QTime(14, 7, 33));
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    // Minute 07, hour 0E = 14, day 05, month 03, year 18 = 24, counted from 2000. The 33 seconds
    // have no place in these five bytes.
    EXPECT_EQ(testsupport::toHex(bytesAt(reader->image(), kClockRecord, 5)),
              QStringLiteral("07 0E 05 03 18"));
    EXPECT_FALSE(viewer().servicePage->setClockCheck->isChecked());
    EXPECT_FALSE(page().clockGroup->isEnabled());
}

// One refused input: edit spoils a field through the viewer, and message is what the write must
// then show.
struct RefusedCase {
    const char* name;
    std::function<void(ViewerWindow&)> edit;
    QString message;
};

TEST_F(WriteBackTest, ABadValueShowsItsMessageSendsNothingAndChangesNothing)
{
    const RefusedCase cases[] = {
        {"recorder year 1999",
         [](ViewerWindow& v) { v.mainPage->recorderYearEdit->setText(QStringLiteral("1999")); },
         kRecorderYearMessage},
        {"recorder year empty", [](ViewerWindow& v) { v.mainPage->recorderYearEdit->clear(); },
         kRecorderYearMessage},
        {"crane year 2051",
         [](ViewerWindow& v) { v.mainPage->craneYearEdit->setText(QStringLiteral("2051")); },
         kCraneYearMessage},
        {"crane year not a number",
         [](ViewerWindow& v) { v.mainPage->craneYearEdit->setText(QStringLiteral("19x0")); },
         kCraneYearMessage},
        {"service life not a number",
         [](ViewerWindow& v) { v.mainPage->serviceLifeEdit->setText(QStringLiteral("abc")); },
         kServiceLifeMessage},
    };
    // Both operations are chosen, so a refused passport value also proves that the valid clock has
    // not been put into the image already.
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    viewer().servicePage->setClockCheck->setChecked(true);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the edits from the image again, which removes the bad text of the case before;
        // otherwise an empty recorder year would still be there when the crane year is tested.
        viewer().showIdentification();
        c.edit(viewer());
        // Taken after the edit, so the comparison covers just what the write itself does to the
        // image.
        const records::TRecorderImage before = viewer().document().image;
        prompts.expectMessage(c.message);
        viewer().writeToReader();
        EXPECT_EQ(writeRequests(), 0);
        EXPECT_TRUE(viewer().document().image == before);
        EXPECT_TRUE(viewer().servicePage->editIdentificationCheck->isChecked()) << "the boxes keep their state";
        EXPECT_FALSE(viewer().mainPage->installationDateEdit->isEnabled());
    }
}

TEST_F(WriteBackTest, APassportWriteRebuildsTheIdentificationRecord)
{
    // A stray byte shows that the record is built anew from the edits and not patched: the write
    // must turn this 9 into 0.
    viewer().document().image.data()[kIdent + 306] = 9;
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    // The spaces at both ends are dropped on the way to the reader, whereas saving to a file keeps
    // them.
    viewer().mainPage->craneTypeEdit->setText(QStringLiteral("  КС-55713  "));
    viewer().mainPage->recorderYearEdit->setText(QStringLiteral("2021"));
    viewer().mainPage->craneYearEdit->setText(QStringLiteral("2019"));
    // The decimal comma is accepted: 12,5 is stored as 12.5f.
    viewer().mainPage->serviceLifeEdit->setText(QStringLiteral("12,5"));
    viewer().mainPage->craneOwnerEdit->clear();
    viewer().mainPage->inspectionDateEdit->setDate(QDate(2021, 2, 3));
    // The installer's details come from a dialog of their own, which has to be filled before the
    // write reads it.
    windows->installer().nameEdit->setText(QStringLiteral("Ким"));
    windows->installer().workplaceEdit->clear();
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    const records::TIdentBlock b = reader->image().identBlock();
    EXPECT_EQ(reader->image().data()[kIdent + 306], 0);
    EXPECT_EQ(platform::ReadFixedText(b.Marka, 32), QStringLiteral("КС-55713"));
    EXPECT_EQ(b.RegYear, 2021);
    EXPECT_EQ(b.Year, 2019);
    EXPECT_FLOAT_EQ(b.Srok, 12.5f);
    EXPECT_EQ(bytesAt(reader->image(), kIdent + 254, 50), QByteArray(50, '\0'))
        << "an empty edit writes nothing";
    EXPECT_EQ(b.OTK_Setup, records::DateToDayNumber(QDate(2021, 2, 3)));
    EXPECT_EQ(platform::ReadFixedText(b.FIO_Naladchika, 32), QStringLiteral("Ким"));
    EXPECT_EQ(platform::ReadFixedText(b.RegNum, 16), image.recorderSerial());
    EXPECT_EQ(reader->image().data()[kFlags], records::kOperationPassport);
}

// A passport write takes what the passport edits show: the service life, shown with one decimal, goes back
// as read while it is not edited, and as typed once it is; the groups of the winches and mechanisms are
// typed like the other passport texts.
TEST_F(WriteBackTest, APassportWriteKeepsAnUneditedServiceLifeAndTakesTheGroupsTyped)
{
    // In the first two cases the edit stays as the load filled it. Parsing its one decimal back
    // would turn 12.345678 into 12.3, so the stored float has to be carried over instead.
    const struct {
        float stored;
        const char* typed; // nullptr: the edit is left alone
        float written;
    } cases[] = {{12.345678f, nullptr, 12.345678f}, {7.25f, nullptr, 7.25f}, {12.345678f, "30", 30.0f}};
    for (const auto& c : cases) {
        // Each case starts from the fixture's image and loads it anew, since the write before
        // changed both the reader and the viewer.
        records::TRecorderImage stored = image;
        records::TIdentBlock ident = stored.identBlock();
        ident.Srok = c.stored;
        stored.setIdentBlock(ident);
        reader->setImage(stored);
        loadThroughReader();
        EXPECT_EQ(viewer().mainPage->serviceLifeEdit->text(),
                  platform::FormatFloat(QStringLiteral("0.0"), c.stored));
        viewer().servicePage->editIdentificationCheck->setChecked(true);
        if (c.typed)
            viewer().mainPage->serviceLifeEdit->setText(QString::fromLatin1(c.typed));
        viewer().mainPage->winchGroupEdit->setText(QStringLiteral("М6 М5 М4 М3"));
        viewer().mainPage->mechanismGroupEdit->setText(QStringLiteral("М2 М2"));
        EXPECT_FALSE(viewer().mainPage->winchGroupEdit->isReadOnly());
        EXPECT_FALSE(viewer().mainPage->mechanismGroupEdit->isReadOnly());
        prompts.expectMessage(kWrittenMessage);
        viewer().writeToReader();
        const records::TIdentBlock written = reader->image().identBlock();
        // Compared exactly and not with a tolerance, because an untouched value must come back
        // without rounding.
        EXPECT_EQ(written.Srok, c.written) << c.stored;
        // Eleven characters are typed and nine fit, so the fourth group is lost and the space
        // after the third stays.
        EXPECT_EQ(platform::ReadFixedText(written.GroupL, 9), QStringLiteral("М6 М5 М4 "));
        EXPECT_EQ(platform::ReadFixedText(written.GroupM, 9), QStringLiteral("М2 М2"));
    }
}

TEST_F(WriteBackTest, AWriteRefusedPartWaySaysWhichBlocksWereWritten)
{
    // The write of block 4 is answered with AA BC 00 in place of a good acknowledgement; the four
    // writes before it succeed.
    sim::FaultRule refuse = sim::FaultRule::On(sim::Fault::BadAck, device::kvi::kOpWrite, 4);
    refuse.bytes = testsupport::hex("AA BC 00");
    reader->addFault(refuse);
    viewer().servicePage->programParametersCheck->setChecked(true);
    const QString panel0 = panel(0);
    const QString panel2 = panel(2);
    prompts.expectMessage(kWriteFailedMessage +
                          QStringLiteral("\nЗаписаны в КВИ блоки 0–3, не записаны блоки 4–8."));
    viewer().writeToReader();
    EXPECT_EQ(panel(0), panel0);
    EXPECT_EQ(panel(2), panel2) << "no count of blocks is left after a refused write";
    // Blocks 0 to 3 plus the refused one: the write stops there and neither repeats block 4 nor
    // goes on to block 5.
    EXPECT_EQ(writeRequests(), 5);
    const records::TRecorderImage stored = reader->image();
    // 1024 bytes are the 4 blocks accepted, 1280 the 5 that remain. The flags at 2221 lie in block
    // 8, so this recorder has not received them.
    EXPECT_EQ(bytesAt(stored, 0, 1024), bytesAt(viewer().document().image, 0, 1024));
    EXPECT_EQ(bytesAt(stored, 1024, 1280), bytesAt(image, 1024, 1280));
    EXPECT_TRUE(viewer().servicePage->programParametersCheck->isChecked()) << "the write can be repeated";
    EXPECT_TRUE(actions().loadFromReaderAction->isEnabled());
}

TEST_F(WriteBackTest, NothingIsWrittenWithoutALoadedRecorder)
{
    viewer().document().loaded = false;
    prompts.expectMessage(kNothingToWriteMessage);
    viewer().writeToReader();
    // The check for a loaded recorder comes before the identification, so the user is not asked
    // for a name and a code when nothing can be written.
    EXPECT_EQ(identQuestions, 0);
    EXPECT_TRUE(reader->requests().isEmpty());
}

TEST_F(WriteBackTest, CancelledIdentificationWritesNothing)
{
    identify = [](IdentificationDialog& d) { d.cancelButton->click(); };
    viewer().servicePage->setClockCheck->setChecked(true);
    // Nothing may reach the image before the dialog is accepted, neither the access code nor the
    // clock, so a cancelled write can simply be started again.
    const records::TRecorderImage before = viewer().document().image;
    viewer().writeToReader();
    EXPECT_TRUE(reader->requests().isEmpty());
    EXPECT_TRUE(viewer().document().image == before);
    EXPECT_TRUE(viewer().servicePage->setClockCheck->isChecked());
}

TEST_F(WriteBackTest, TheIdentificationDialogProposesACodeAndNeedsBothFields)
{
    platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
    // The two settings wrap the serial number shown on the main page: <, 1234 and > give <1234>.
    defaults.WriteString(QStringLiteral("Access"), QStringLiteral("PresetAccessPrefix"), QStringLiteral("<"));
    defaults.WriteString(QStringLiteral("Access"), QStringLiteral("PresetAccessSuffix"), QStringLiteral(">"));
    viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("  Сидоров  "));
    QString proposed, op;
    // Each flag starts at the opposite of what is expected, so the test fails if the callback does
    // not run.
    bool okAtStart = false, okWithoutOperator = true, okWithoutCode = true;
    identify = [&](IdentificationDialog& d) {
        proposed = d.accessCodeEdit->text();
        op = d.operatorEdit->text();
        okAtStart = d.okButton->isEnabled();
        EXPECT_EQ(d.accessCodeEdit->echoMode(), QLineEdit::Password);
        d.operatorEdit->clear();
        okWithoutOperator = d.okButton->isEnabled();
        // Puts an operator back, so that the empty code alone decides the state of the button.
        d.operatorEdit->setText(QStringLiteral("И"));
        d.accessCodeEdit->clear();
        okWithoutCode = d.okButton->isEnabled();
        d.cancelButton->click();
    };
    viewer().mainPage->recorderSerialEdit->setText(QStringLiteral("1234"));
    viewer().writeToReader();
    EXPECT_EQ(proposed, QStringLiteral("<1234>"));
    EXPECT_EQ(op, QStringLiteral("Сидоров"));
    EXPECT_TRUE(okAtStart);
    EXPECT_FALSE(okWithoutOperator);
    EXPECT_FALSE(okWithoutCode);

    // The serial is taken from the edit and not from the loaded image: once the edit is empty,
    // only prefix and suffix remain. The same callback serves this second dialog and cancels it
    // again.
    viewer().mainPage->recorderSerialEdit->clear();
    viewer().writeToReader();
    EXPECT_EQ(proposed, QStringLiteral("<>"));
}

TEST_F(WriteBackTest, CtrlAltSpaceFillsTheIdentificationWithTheServiceCode)
{
    platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
    defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"),
                         QStringLiteral("svc-1"));
    // Called directly, writeToReader() opens the dialog even without an adjuster name; the check
    // for that name belongs to the buttons.
    viewer().servicePage->adjusterNameEdit->clear();
    identify = [this](IdentificationDialog& d) {
        d.accessCodeEdit->clear();
        // The callback presses no button: the shortcut itself fills in code and operator and
        // accepts the dialog, as the completed write shows.
        EXPECT_TRUE(viewer().handleHiddenShortcut(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier));
    };
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    EXPECT_EQ(identQuestions, 1);
    EXPECT_EQ(bytesAt(reader->image(), kAccessCode, 8), QByteArray("svc-1\0\0\0", 8));
    EXPECT_EQ(viewer().writeBack->identOperator, platform::ToCp1251(QStringLiteral("Мастер")));
}

TEST_F(WriteBackTest, ShowingTheServicePageSetsTheBoxesFromTheFlags)
{
    // Sets the flags but not their copy, so the comparison further down shows that the viewer
    // brings the copy in line.
    viewer().document().image.data()[kFlags] = records::kOperationClock | records::kOperationProgram;
    // The service page may already be the current one; starting from the main page makes the later
    // switch a real change of page.
    viewer().pageControl->setCurrentWidget(viewer().mainPage);
    viewer().show();
    viewer().pageControl->setCurrentWidget(viewer().servicePage);
    EXPECT_TRUE(viewer().servicePage->setClockCheck->isChecked());
    EXPECT_TRUE(viewer().servicePage->programParametersCheck->isChecked());
    EXPECT_FALSE(viewer().servicePage->editIdentificationCheck->isChecked());
    EXPECT_EQ(viewer().document().image.data()[kFlagsCopy],
              records::kOperationClock | records::kOperationProgram);
    EXPECT_EQ(page().clockDate->date(), QDate::currentDate());
}

TEST_F(WriteBackTest, TheFileVariantSavesTheEditedImageWithoutAPort)
{
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    viewer().mainPage->craneTypeEdit->setText(QStringLiteral(" КС ")); // kept as it stands
    // Typed although saving to a file leaves it out: the 137 installer bytes checked below must
    // stay zero.
    windows->installer().nameEdit->setText(QStringLiteral("Ким"));
    const QString path = dir.filePath(QStringLiteral("edited.nrv2"));
    prompts.answerSaveFile(path);
    viewer().servicePage->writeToFileButton->click();
    EXPECT_EQ(portQuestions, 1) << "only the load asked for the port";
    EXPECT_TRUE(reader->requests().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    records::TRecorderImage saved;
    saved.fromBytes(file.readAll());
    // The image shown holds the same edits; only its flags were cleared with the boxes after the save.
    records::TRecorderImage shown = viewer().document().image;
    EXPECT_EQ(shown.data()[kFlags], 0);
    shown.data()[kFlags] = shown.data()[kFlagsCopy] = records::kOperationPassport;
    EXPECT_TRUE(saved == shown);
    const records::TIdentBlock b = saved.identBlock();
    EXPECT_EQ(platform::ReadFixedText(b.Marka, 32), QStringLiteral(" КС "));
    EXPECT_EQ(bytesAt(saved, kIdent + 331, 137), QByteArray(137, '\0')) << "the installer's fields stay zero";
    EXPECT_EQ(saved.data()[kFlags], records::kOperationPassport);
    // The code typed in the identification dialog goes into the file as well.
    EXPECT_EQ(bytesAt(saved, kAccessCode, 2), QByteArray("k7"));
    EXPECT_FALSE(viewer().servicePage->editIdentificationCheck->isChecked());
}

TEST_F(WriteBackTest, TheInstallerDialogClosesOnlyWithEveryFieldOrByCancel)
{
    InstallerDialog& d = windows->installer();
    d.show();
    d.nameEdit->setText(QStringLiteral("Ким"));
    d.workplaceEdit->setText(QStringLiteral("СУ-5"));
    d.certificateEdit->setText(QStringLiteral("№ 7"));
    d.validityEdit->clear();
    prompts.expectMessage(kFillAllFieldsMessage);
    d.acceptButton->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.mayClose());
    // QWidget::close() returns false when the window rejects its close event, so closing it from
    // the title bar is refused too.
    EXPECT_FALSE(d.close());
    d.cancelButton->click();
    EXPECT_FALSE(d.isVisible());
    for (QLineEdit* e : {d.nameEdit, d.workplaceEdit, d.certificateEdit, d.validityEdit})
        EXPECT_TRUE(e->text().isEmpty());
    // isHidden() tells whether the widget itself was hidden; isVisible() would also be false just
    // because a parent is not shown.
    EXPECT_EQ(d.clearDateButton->isHidden(), viewer().servicePage->eraseRecorderCheck->isHidden());
}

} // namespace

namespace
{

// "Записать в КВИ" as the engineer starts it: from its button on the service page or on the tool bar.
class WriteButtonTest : public WriteBackTest
{
protected:
    // The casts give both branches one pointer type, which the conditional operator needs.
    QAbstractButton* button(bool toolBar)
    {
        return toolBar ? static_cast<QAbstractButton*>(viewer().writeToReaderToolButton)
                       : static_cast<QAbstractButton*>(viewer().servicePage->writeToReaderButton);
    }
};

TEST_F(WriteButtonTest, BothButtonsWriteTheHeadThroughTheReader)
{
    for (const bool toolBar : {false, true}) {
        reader->clearLog();
        ASSERT_TRUE(button(toolBar)->isEnabled());
        EXPECT_EQ(button(toolBar)->text(), QStringLiteral("Записать в КВИ"));
        EXPECT_EQ(button(toolBar)->toolTip(), QStringLiteral("Записать данные в Модуль КВИ"));
        // Chosen again in each round, since the write through the first button unchecks the box.
        viewer().servicePage->setClockCheck->setChecked(true);
        prompts.expectMessage(kWrittenMessage);
        button(toolBar)->click();
        EXPECT_EQ(writeRequests(), 9) << (toolBar ? "tool bar" : "service page");
        // The reader holds the head as written: the shown image's flags were cleared with the boxes since.
        records::TRecorderImage written = viewer().document().image;
        written.data()[kFlags] = written.data()[kFlagsCopy] = records::kOperationClock;
        EXPECT_EQ(bytesAt(reader->image(), 0, 2304), bytesAt(written, 0, 2304));
        EXPECT_FALSE(viewer().servicePage->setClockCheck->isChecked());
    }
    EXPECT_EQ(prompts.pending(), 0);
}

TEST_F(WriteButtonTest, TheToolBarButtonFollowsSave)
{
    const QList<QAction*> items = viewer().toolBar->actions();
    // Gives the position of a widget on the tool bar, or -1 if it is not there. A tool bar lists
    // actions, so each one has to be mapped to the widget that stands for it.
    const auto at = [&](QWidget* w) {
        for (int i = 0; i < items.size(); ++i)
            if (viewer().toolBar->widgetForAction(items[i]) == w)
                return i;
        return -1;
    };
    // Without this check a missing save button would give -1 + 1 = 0, and the comparison would
    // pass with the write button in first place.
    ASSERT_GE(at(viewer().saveButton), 0);
    EXPECT_EQ(at(viewer().writeToReaderToolButton), at(viewer().saveButton) + 1);
    EXPECT_EQ(viewer().servicePage->writeToReaderButton->parentWidget(), viewer().servicePage->operationsSheet);
}

TEST_F(WriteButtonTest, AnEmptyAdjusterNameWritesNothingAndShowsWhereItIsEntered)
{
    viewer().show();
    for (const bool toolBar : {false, true}) {
        viewer().servicePage->adjusterNameEdit->clear();
        // Moves away from the adjuster sheet in each round, so that the jump to it is seen for
        // both buttons.
        viewer().pageControl->setCurrentWidget(viewer().mainPage);
        viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->operationsSheet);
        button(toolBar)->click();
        EXPECT_TRUE(reader->requests().isEmpty());
        EXPECT_EQ(identQuestions, 0);
        EXPECT_TRUE(prompts.records().isEmpty()) << "no message";
        EXPECT_EQ(viewer().pageControl->currentWidget(), viewer().servicePage);
        EXPECT_EQ(viewer().servicePage->servicePages->currentWidget(), viewer().servicePage->adjusterSheet);
        // Asks the window for its focus child and not the application, so the result does not
        // depend on the window being active.
        EXPECT_EQ(viewer().focusWidget(), viewer().servicePage->adjusterNameEdit);
    }
}

TEST_F(WriteButtonTest, ARecorderOpenedFromAFileIsWrittenOnlyAfterTheQuestion)
{
    records::TRecorderImage fromFile = image;
    // The serial field is 16 bytes long. Seven characters and nine NULs overwrite it whole, so
    // nothing of the former serial is left behind them.
    std::memcpy(fromFile.data() + kIdent + 32, "RP-5071\0\0\0\0\0\0\0\0\0", 16);
    const QString path = dir.filePath(QStringLiteral("other.nrv2"));
    QString error;
    ASSERT_TRUE(WriteDataFile(path, fromFile, error)) << error.toStdString();
    ASSERT_TRUE(viewer().loadDataFile(path));
    const QString question = QStringLiteral(
        "Записать в регистратор данные из файла?\nЗаводской номер регистратора в файле: RP-5071");

    // Answering No ends the action before the identification and before the first request.
    prompts.answerBox(platform::MsgResult::No);
    button(false)->click();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records().back().text, question);
    EXPECT_TRUE(reader->requests().isEmpty());
    EXPECT_EQ(identQuestions, 0);

    prompts.answerBox(platform::MsgResult::Yes).expectMessage(kWrittenMessage);
    button(true)->click();
    // Record 0 is the question answered with No and record 1 the one just asked; the message about
    // the finished write follows it, so back() would not find the question.
    EXPECT_EQ(prompts.records().at(1).text, question);
    EXPECT_EQ(writeRequests(), 9);
    EXPECT_EQ(bytesAt(reader->image(), kIdent + 32, 7), QByteArray("RP-5071"));
    expectReaderHoldsTheHead();

    // Read through the reader again: no question any more.
    loadThroughReader();
    reader->clearLog();
    prompts.expectMessage(kWrittenMessage);
    button(false)->click();
    EXPECT_EQ(writeRequests(), 9);
    EXPECT_EQ(prompts.pending(), 0);
}

// Uses the plain reader fixture, because the write fixture already loads a recorder in SetUp and
// the disabled state could not be seen.
TEST_F(ReaderFixture, TheWriteButtonsWaitForAnAcceptedRecorder)
{
    QAbstractButton* const buttons[] = {viewer().servicePage->writeToReaderButton, viewer().writeToReaderToolButton};
    for (QAbstractButton* b : buttons)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    actions().loadFromReader();
    ASSERT_TRUE(viewer().document().loaded);
    for (QAbstractButton* b : buttons)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

} // namespace
