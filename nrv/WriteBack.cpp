/*
 * Ties the service page's operation boxes to the shown recorder image and sends that image to the
 * KVI reader or into a data file. Toggling a box sets or clears its bit in the image and, for
 * some, opens or closes the controls that belong to it. A write asks for the operator and access
 * code, collects the widgets' values into a request, builds the edits in a copy and makes that
 * copy the shown image before the transfer or save. Success unchecks the boxes, whose handlers
 * clear the bits again. buildAndWriteImage relies on its caller to open and close the port.
 */
#include "nrv/WriteBack.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "device/KviLink.h"
#include "nrv/DataFiles.h"
#include "nrv/IdentificationDialog.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ServicePage.h"
#include "nrv/ViewerWindow.h"
#include "nrv/WriteBackImage.h"
#include "platform/AccessSettings.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "platform/Regional.h"
#include "platform/Text1251.h"
#include "windows/StoredValueField.h"

namespace nrv
{

namespace
{

// The edit colour of a control that may be edited, the button-face colour of one that may not.
void paintEditable(QWidget* w, bool editable)
{
    // Only the Base colour changes. It is taken from the application's palette, since the widget's
    // own Base may be the one an earlier call put there.
    QPalette p = w->palette();
    const QPalette app = QApplication::palette(w);
    p.setColor(QPalette::Base, app.color(editable ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

// Takes the blocks as sent in order from 0, so the count written is also the number of the first
// block left. With count 4, written 2 gives blocks 0–1 written and 2–3 not written; written 3
// names block 3 alone, in the singular. Needs written below count.
QString writtenBlocksText(int written, int count)
{
    if (written <= 0)
        return QStringLiteral("Ни один из блоков 0–%1 не записан в КВИ.").arg(count - 1);
    const QString done = written == 1 ? QStringLiteral("Записан в КВИ блок 0")
                                      : QStringLiteral("Записаны в КВИ блоки 0–%1").arg(written - 1);
    const QString missing = written == count - 1
                                ? QStringLiteral("не записан блок %1.").arg(count - 1)
                                : QStringLiteral("не записаны блоки %1–%2.").arg(written).arg(count - 1);
    return done + QStringLiteral(", ") + missing;
}

} // namespace

// Builds the clock pickers on the operations sheet, connects the boxes and sets the closed
// starting state. As a QObject child of the window it is deleted by the window.
WriteBack::WriteBack(ViewerWindow& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("WriteBack"));
    ServicePage& page = *window_.servicePage;
    QWidget* sheet = page.operationsSheet;
    clockGroup = new QGroupBox(QStringLiteral(" Часы реального времени "), sheet);
    clockGroup->setObjectName(QStringLiteral("gbSetRTC"));
    clockTime = new QTimeEdit(clockGroup);
    clockTime->setObjectName(QStringLiteral("RTCTime"));
    clockTime->setDisplayFormat(QStringLiteral("HH:mm"));
    clockDate = new QDateEdit(clockGroup);
    clockDate->setObjectName(QStringLiteral("RTCDate"));
    clockDate->setDisplayFormat(platform::ShortDateFormat());
    clockDate->setCalendarPopup(true);
    auto* form = new QFormLayout(clockGroup);
    form->addRow(QStringLiteral("Время"), clockTime);
    form->addRow(QStringLiteral("Дата"), clockDate);
    // The group goes straight below its own check box. indexOf gives -1 for a box that is not in
    // this layout, which would put the group at the top.
    if (auto* layout = qobject_cast<QVBoxLayout*>(sheet->layout()))
        layout->insertWidget(layout->indexOf(page.setClockCheck) + 1, clockGroup);

    // toggled fires for setChecked from code as well as for a click, but only when the state
    // changes. onToolsShow and uncheckOperations count on this to keep controls and flags in step
    // with the boxes.
    connect(page.setClockCheck, &QCheckBox::toggled, this, &WriteBack::onSetClockToggled);
    connect(page.editIdentificationCheck, &QCheckBox::toggled, this, &WriteBack::onEditPassportToggled);
    connect(page.normalisationCheck, &QCheckBox::toggled, this, &WriteBack::onNormalisationToggled);
    connect(page.programParametersCheck, &QCheckBox::toggled, this, &WriteBack::onProgramToggled);
    connect(page.eraseRecorderCheck, &QCheckBox::toggled, this, &WriteBack::onEraseToggled);
    connect(page.writeToFileButton, &QPushButton::clicked, this, &WriteBack::writeToFile);
    toolsPage_ = &page;
    toolsPage_->installEventFilter(this);

    // Nothing is chosen yet: the pickers and the pages that the boxes open stay closed.
    clockGroup->setEnabled(false);
    // Must follow setEnabled: the colour is chosen from the group's enabled state.
    colourPickers();
    page.serviceExtraSheet->setEnabled(false);
    page.normalisationCheck->setVisible(false);
}

void WriteBack::setNormalisationCorrection(std::function<bool(QWidget*)> dialog)
{
    normalisationCorrection_ = std::move(dialog);
    // An empty function hides the box again.
    window_.servicePage->normalisationCheck->setVisible(static_cast<bool>(normalisationCorrection_));
}

bool WriteBack::eventFilter(QObject* watched, QEvent* event)
{
    // Only the page is looked at here: while the main window is destroyed its pages still send events.
    if (watched == toolsPage_ && event->type() == QEvent::Show)
        onToolsShow();
    // The base class lets the event through, so the page still gets its own Show.
    return QObject::eventFilter(watched, event);
}

void WriteBack::onToolsShow()
{
    // The pickers restart from the current moment at each show, so a time picked earlier is lost
    // once the page is left and opened again.
    clockTime->setTime(QTime::currentTime());
    clockDate->setDate(QDate::currentDate());
    if (!window_.document().loaded)
        return;
    // The flags are read once, because a box that changes here runs its handler, which rewrites
    // its bit in the image. Four of the handlers write back the bit just read. Turning the
    // normalisation box on asks for the correction dialog again, and without a confirmation box
    // and bit both end up off.
    const std::uint8_t flags = OperationFlags(window_.document().image);
    ServicePage& page = *window_.servicePage;
    page.setClockCheck->setChecked(flags & records::kOperationClock);
    page.editIdentificationCheck->setChecked(flags & records::kOperationPassport);
    page.eraseRecorderCheck->setChecked(flags & records::kOperationErase);
    page.programParametersCheck->setChecked(flags & records::kOperationProgram);
    page.normalisationCheck->setChecked(flags & records::kOperationNormalisation);
}

void WriteBack::colourPickers()
{
    for (QWidget* w : {static_cast<QWidget*>(clockTime), static_cast<QWidget*>(clockDate)})
        paintEditable(w, clockGroup->isEnabled());
}

void WriteBack::onSetClockToggled(bool checked)
{
    clockGroup->setEnabled(checked);
    colourPickers();
    // BuildWriteBack does not read this bit: it works the flags out afresh from the request.
    // onToolsShow does read it, to restore the box.
    SetOperationFlag(window_.document().image, records::kOperationClock, checked);
}

void WriteBack::onEditPassportToggled(bool checked)
{
    for (QGroupBox* group : {window_.mainPage->cranePassportGroup, window_.mainPage->recorderGroup}) {
        group->setEnabled(checked);
        // Direct children only: a QDateEdit has a QLineEdit of its own inside, which must not be
        // painted as a separate field.
        for (QLineEdit* e : group->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            paintEditable(e, checked);
    }
    // Date edits are not QLineEdits, so they need their own pass.
    for (QDateEdit* e :
         window_.mainPage->recorderGroup->findChildren<QDateEdit*>(QString(), Qt::FindDirectChildrenOnly))
        paintEditable(e, checked);
    SetOperationFlag(window_.document().image, records::kOperationPassport, checked);
}

void WriteBack::onNormalisationToggled(bool checked)
{
    if (checked) {
        // An unset dialog counts as a refusal, so the box cannot stay on before
        // setNormalisationCorrection has been given one.
        const bool confirmed = normalisationCorrection_ && normalisationCorrection_(&window_);
        if (!confirmed) {
            // Runs this handler again, which clears the bit.
            window_.servicePage->normalisationCheck->setChecked(false);
            // Without this return the outer call, whose checked is still true, would set the bit
            // that the nested call has just cleared.
            return;
        }
    }
    SetOperationFlag(window_.document().image, records::kOperationNormalisation, checked);
}

void WriteBack::onProgramToggled(bool checked)
{
    // The panels are looked up by object name in the whole window; a name that is not found is
    // skipped without a message.
    for (const char* name : {"Panel14", "Panel15"}) {
        if (QWidget* panel = window_.findChild<QWidget*>(QLatin1String(name)))
            panel->setEnabled(checked);
    }
    window_.servicePage->serviceExtraSheet->setEnabled(checked);
    SetOperationFlag(window_.document().image, records::kOperationProgram, checked);
}

// Ticking the box only marks the operation; the question about losing the data comes in
// buildImage.
void WriteBack::onEraseToggled(bool checked)
{
    SetOperationFlag(window_.document().image, records::kOperationErase, checked);
}

void WriteBack::writeToReader()
{
    // A write sends the head of the shown image: without a recorder loaded it would be zeros.
    if (!window_.document().loaded) {
        platform::ShowMessage(kNothingToWriteMessage);
        return;
    }
    // A recorder opened from a file may be another one than the reader holds: the engineer confirms it,
    // seeing which recorder the file belongs to.
    if (!window_.document().fromReader &&
        platform::MessageBox(FileWriteQuestion(window_.document().image.recorderSerial()),
                             QStringLiteral("Подтверждение"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return;
    // Held until this method returns, so it spans the identification dialog, the build and the
    // transfer. A false value ends the write before a port is chosen.
    platform::LinkBusy busy;
    if (!busy)
        return;
    ReaderTransfer& reader = *window_.readerTransfer;
    // The || keeps openPort from running when no port was chosen.
    if (!reader.choosePort() || !reader.openPort(device::kvi::kBaudRate))
        return;
    // The result is not needed here: buildAndWriteImage has shown its own messages, and the port
    // is closed after success and failure alike.
    buildAndWriteImage();
    reader.closePort();
}

bool WriteBack::askIdentification()
{
    // The proposal uses the serial number as it stands in the edit, which may differ from the one
    // in the image.
    const QString code = PresetAccessCode(platform::ReadAccessSetting(platform::access::PresetAccessPrefix),
                                          window_.mainPage->recorderSerialEdit->text(),
                                          platform::ReadAccessSetting(platform::access::PresetAccessSuffix));
    IdentificationDialog dialog(code, window_.servicePage->adjusterNameEdit->text(), &window_);
    // A cancelled dialog leaves the operator and code of the last accepted one in place.
    if (platform::ShowModal(&dialog) != QDialog::Accepted)
        return false;
    identOperator = platform::ToCp1251(dialog.operatorName());
    identAccessCode = platform::ToCp1251(dialog.accessCode());
    return true;
}

// Gathers the widgets' present state without checking it; BuildWriteBack does the checks. The
// passport texts go in untrimmed, because only the reader variant trims them.
WriteBackRequest WriteBack::request(bool fileVariant) const
{
    WriteBackRequest r;
    r.operatorName = platform::FromCp1251(identOperator);
    r.accessCode = platform::FromCp1251(identAccessCode);
    r.setClock = window_.servicePage->setClockCheck->isChecked();
    r.clockDate = clockDate->date();
    r.clockTime = clockTime->time();
    r.passport = window_.servicePage->editIdentificationCheck->isChecked();
    r.fileVariant = fileVariant;
    PassportTexts& p = r.passportTexts;
    p.regType = window_.mainPage->recorderTypeEdit->text();
    p.regNum = window_.mainPage->recorderSerialEdit->text();
    p.regProd = window_.mainPage->recorderMakerEdit->text();
    p.regSetup = window_.mainPage->installationDateEdit->date();
    p.otkSetup = window_.mainPage->inspectionDateEdit->date();
    // Without an installer dialog the four texts stay empty, and the reader variant then writes
    // them as empty.
    if (const InstallerDialog* installer = window_.installerDialog()) {
        p.installerName = installer->nameEdit->text();
        p.installerWork = installer->workplaceEdit->text();
        p.installerCertificate = installer->certificateEdit->text();
        p.installerValidity = installer->validityEdit->text();
    }
    p.regYear = window_.mainPage->recorderYearEdit->text();
    p.regSetupName = window_.mainPage->installerNameEdit->text();
    p.marka = window_.mainPage->craneTypeEdit->text();
    p.number = window_.mainPage->craneSerialEdit->text();
    p.year = window_.mainPage->craneYearEdit->text();
    p.prod = window_.mainPage->craneMakerEdit->text();
    p.owner = window_.mainPage->craneOwnerEdit->text();
    p.srok = window_.mainPage->serviceLifeEdit->text();
    // The stored float goes along only while the edit is unedited and can still supply it.
    // Otherwise srokStored stays empty and buildPassport reads the text.
    float storedLife = 0;
    if (windows::UneditedBytes(window_.mainPage->serviceLifeEdit) &&
        windows::TakeStoredFloat(window_.mainPage->serviceLifeEdit, storedLife))
        p.srokStored = storedLife;
    p.group = window_.mainPage->craneGroupEdit->text();
    p.groupL = window_.mainPage->winchGroupEdit->text();
    p.groupM = window_.mainPage->mechanismGroupEdit->text();
    p.enter = window_.mainPage->commissioningDateEdit->text();
    r.normalisation = window_.servicePage->normalisationCheck->isChecked();
    r.sensorCount = window_.document().sensorCount;
    // Row i belongs to mode i / 4 and sensor i % 4: row 6 is mode 1, sensor 2. A row that the list
    // lacks leaves two empty strings.
    for (int i = 0; i < static_cast<int>(r.calibration.size()); ++i) {
        if (const QTreeWidgetItem* item = window_.mainPage->calibrationList->topLevelItem(i))
            r.calibration[static_cast<std::size_t>(i)] = {item->text(2), item->text(3)};
    }
    r.program = window_.servicePage->programParametersCheck->isChecked();
    // erase stays false here: buildImage asks about it once the build has succeeded and sets the
    // bit itself.
    return r;
}

// Builds the write-back in a copy of the image: a value that fails leaves the image as it was.
bool WriteBack::buildImage(bool fileVariant)
{
    records::TRecorderImage edited = window_.document().image;
    if (const auto failure = BuildWriteBack(edited, request(fileVariant))) {
        platform::ShowMessage(*failure);
        return false;
    }
    // The build has just cleared the erase bit in the copy, so only a Yes brings it back. Any
    // other answer does not cancel the write: it goes on without the erase.
    if (window_.servicePage->eraseRecorderCheck->isChecked() &&
        platform::MessageBox(kEraseQuestion, QStringLiteral("Подтверждение"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Question) == platform::MsgResult::Yes)
        SetOperationFlag(edited, records::kOperationErase, true);
    // From here the shown image carries the edits, even if the transfer or the save later fails or
    // is cancelled.
    window_.document().image = edited;
    return true;
}

bool WriteBack::buildAndWriteImage()
{
    if (!askIdentification())
        return false;
    bool written = false;
    if (buildImage(false)) {
        ReaderTransfer& reader = *window_.readerTransfer;
        const int count = device::kvi::kWriteBackBlocks;
        if (reader.writeBlocks(0, count,
                               std::span<const std::uint8_t>(window_.document().image.data(),
                                                             window_.document().image.size()))) {
            platform::ShowMessage(kWrittenMessage);
            // Comes after the transfer: unchecking clears the operation bits in the shown image,
            // and the reader must receive them set.
            uncheckOperations();
            written = true;
        } else {
            // After a failure the boxes stay checked, so the same operations can be tried again.
            // The text tells how far the transfer came, as some blocks may already be in the
            // reader.
            QString text =
                kWriteFailedMessage + QLatin1Char('\n') + writtenBlocksText(reader.blocksWritten(), count);
            if (!reader.writeFailure().isEmpty())
                text += QLatin1Char('\n') + reader.writeFailure();
            platform::ShowMessage(text);
        }
    }
    // Runs after a failed build or transfer too, though not after a cancelled identification. A
    // widget disabled by itself stays closed when its group is enabled, so ticking the passport
    // box does not reopen it.
    window_.mainPage->installationDateEdit->setEnabled(false);
    return written;
}

// The file name is asked last, so a value that fails its check is reported before the user picks a
// file.
void WriteBack::writeToFile()
{
    if (!askIdentification() || !buildImage(true))
        return;
    QString path =
        platform::dialogs().saveFileName(QStringLiteral("Сохранение данных регистратора параметров"),
                                         kDataFileFilter, window_.dataFolder(), window_.proposedFileName());
    // Cancelling keeps the edits in the image and the boxes checked.
    if (path.isEmpty())
        return;
    if (!HasDataFileExtension(path))
        path += QStringLiteral(".nrv2");
    if (window_.saveDataFile(path))
        uncheckOperations();
}

// A box that was on runs its handler, which clears its bit and closes the controls it had opened,
// so a finished write leaves none of these operations marked in the shown image.
void WriteBack::uncheckOperations()
{
    const ServicePage& page = *window_.servicePage;
    for (QCheckBox* box : {page.programParametersCheck, page.eraseRecorderCheck, page.normalisationCheck,
                           page.editIdentificationCheck, page.setClockCheck})
        box->setChecked(false);
}

} // namespace nrv
