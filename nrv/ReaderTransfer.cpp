/*
 * Moves recorder data between the viewer and the reader over a serial port, showing progress in
 * the status bar. A load picks the port, opens it, reads the blocks into a scratch image, closes
 * the port, tests the data version, and only then replaces the shown document and refreshes the
 * window. Reading and writing blocks share the same frame: show the progress bar, disable loading,
 * process window messages after each progress report, then restore both. Both expect the port to
 * be open already.
 */
#include "nrv/ReaderTransfer.h"

#include <QAction>
#include <QProgressBar>
#include <QToolButton>

#include "device/KviLink.h"
#include "nrv/DataFiles.h"
#include "nrv/ModesPage.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "windows/PortDialog.h"

namespace nrv
{

namespace
{

const QString kLoadingText = QStringLiteral("Подождите, идёт загрузка данных ...");
const QString kLoadedText = QStringLiteral("Данные загружены в программу");
const QString kNotLoadedText = QStringLiteral("Данные не загружены в программу");
const QString kWritingText = QStringLiteral("Подождите, идёт запись данных ...");
const QString kWrittenText = QStringLiteral("Данные записаны на КВИ");

// Only the four data errors have a text. Success and a port failure give an empty string, and
// readBlocks does not ask for a message in either case.
QString readFailureMessage(device::KviReadOutcome outcome)
{
    switch (outcome) {
    case device::KviReadOutcome::ParamBadCrc:
        return QStringLiteral("Ошибка CRC.");
    case device::KviReadOutcome::ParamWrongBlock:
        return QStringLiteral("Ошибки загрузки данных.");
    case device::KviReadOutcome::PageBadCrc:
        return QStringLiteral("Ошибки CRC.");
    case device::KviReadOutcome::PageWrongBlock:
        return QStringLiteral("Ошибка загрузки данных.");
    case device::KviReadOutcome::Done:
    case device::KviReadOutcome::PortFailure:
        break;
    }
    return {};
}

} // namespace

ReaderTransfer::ReaderTransfer(ViewerWindow& window) : window_(window) {}

// The action exists only while the viewer has its companions, so it is tested; the button belongs
// to the window itself.
void ReaderTransfer::setLoadActionEnabled(bool enabled)
{
    if (ViewerActions* actions = window_.actions())
        actions->loadFromReaderAction->setEnabled(enabled);
    window_.loadFromReaderButton->setEnabled(enabled);
}

void ReaderTransfer::showProgress(int maximum)
{
    window_.transferProgress->setMaximum(maximum);
    window_.transferProgress->setValue(0);
    window_.transferProgress->setVisible(true);
}

void ReaderTransfer::endProgress()
{
    window_.transferProgress->setValue(0);
    window_.transferProgress->setVisible(false);
}

// Asks only until a port has been chosen; later calls return at once and keep the name in the
// program state. Cancelling stores nothing, so the next call asks again.
bool ReaderTransfer::choosePort()
{
    if (portChosen_)
        return true;
    windows::PortDialog* dialog = portDialog_;
    if (!dialog)
        return false;
    const QStringList ports = platform::ListSerialPorts();
    dialog->setPorts(ports);
    dialog->setAnchor(window_.loadFromReaderButton);
    if (platform::ShowModal(dialog) != QDialog::Accepted)
        return false;
    const int index = dialog->chosenIndex();
    // "Выбрать" on an empty list chooses nothing.
    if (index < 0 || index >= ports.size())
        return false;
    // The dialog's index is looked up in the same list it was given, so the two must not drift
    // apart in between.
    window_.state().portName = ports[index];
    portChosen_ = true;
    return true;
}

bool ReaderTransfer::openPort(int baudRate)
{
    if (device::OpenKviPort(port_, window_.state().portName, baudRate, settings))
        return true;
    platform::MessageBox(kPortOpenFailedMessage, QStringLiteral("Предупреждение"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Warning);
    return false;
}

void ReaderTransfer::closePort()
{
    port_.Close();
}

// Returns true only when the whole image was read. On failure the destination may be partly
// filled, so callers should pass a buffer they can throw away.
bool ReaderTransfer::readBlocks(std::span<std::uint8_t> destination)
{
    showProgress(device::kvi::kTotalBlocks);
    // Messages are processed during the transfer, so without this a click on the load button could
    // start a second load in the middle of the first.
    setLoadActionEnabled(false);
    window_.setPanelText(0, kLoadingText);
    platform::ProcessMessages();
    const device::KviReadResult result = device::KviReadImage(port_, destination, [this](int done) {
        window_.transferProgress->setValue(done);
        window_.setPanelText(2, QString::number(done));
        platform::ProcessMessages();
    }, settings);
    endProgress();
    setLoadActionEnabled(true);
    if (result.outcome == device::KviReadOutcome::Done) {
        window_.setPanelText(0, kLoadedText);
        window_.setPanelText(2, QStringLiteral("Ok"));
        return true;
    }
    // Nothing of a failed read reaches the shown recorder; the status says so.
    window_.setPanelText(0, kNotLoadedText);
    window_.setPanelText(2, QString());
    // A port failure is told by the status text alone; the other failures also get a message box.
    if (result.outcome != device::KviReadOutcome::PortFailure)
        platform::ShowMessage(readFailureMessage(result.outcome));
    return false;
}

// Writes count blocks from the source. The number written and the port's error text are kept in
// members, so a caller can still explain a refusal after false.
bool ReaderTransfer::writeBlocks(std::size_t startOffset, int count, std::span<const std::uint8_t> source)
{
    // Cleared first, so that the results of an earlier write cannot be taken for those of this
    // one.
    blocksWritten_ = 0;
    writeFailure_.clear();
    // Both panels are remembered because the transfer overwrites them; a refused write puts them
    // back.
    const QString before = window_.panelText(0);
    const QString countBefore = window_.panelText(2);
    showProgress(count);
    setLoadActionEnabled(false);
    window_.setPanelText(0, kWritingText);
    platform::ProcessMessages();
    const device::KviWriteResult result =
        device::KviWriteBlocks(port_, startOffset, count, source, [this](int done) {
            window_.transferProgress->setValue(done);
            window_.setPanelText(2, QString::number(done));
            platform::ProcessMessages();
        });
    blocksWritten_ = result.blocksWritten;
    writeFailure_ = result.portError;
    endProgress();
    setLoadActionEnabled(true);
    if (!result.done) {
        // A refused write shows no count of blocks: the message says which of them were written.
        window_.setPanelText(0, before);
        window_.setPanelText(2, countBefore);
        return false;
    }
    window_.setPanelText(2, QStringLiteral("Ok"));
    window_.setPanelText(0, kWrittenText);
    return true;
}

void ReaderTransfer::loadFromReader()
{
    // Held until the function returns; if the link is already in use, the load ends without a
    // message.
    platform::LinkBusy busy;
    if (!busy)
        return;
    if (!choosePort()) {
        window_.setPanelText(0, kNoReaderMessage);
        return;
    }
    if (!openPort(device::kvi::kBaudRate))
        return;
    // The read goes into a copy: the shown recorder changes only when the whole read succeeded and its
    // data version is accepted. The copy keeps the tail that no reader fills.
    records::TRecorderImage scratch = window_.document().image;
    // A complete read leaves "loaded" and "Ok" in the panels, which would be wrong for an image
    // refused by the version test, so the earlier texts are kept for that case.
    const QString panel0 = window_.panelText(0);
    const QString panel2 = window_.panelText(2);
    const bool read = readBlocks(std::span<std::uint8_t>(scratch.data(), scratch.size()));
    // Closed before the result is looked at, so a failed read releases the port as well.
    closePort();
    if (!read)
        return;
    // The test is passed over when the program was started with the option that skips it.
    if (!window_.state().skipVersionCheck && !HasDataVersion(scratch)) {
        platform::ShowMessage(kWrongVersionMessage);
        window_.setPanelText(0, panel0);
        window_.setPanelText(2, panel2);
        return;
    }
    // The document is brought up to date in full before the calls below, which redraw the window
    // for the new recorder.
    window_.document().image = scratch;
    window_.document().loaded = true;
    window_.document().fromReader = true;
    // The installation day is stored in the image as a 32-bit whole number and widened here to the
    // fractional day count that the document uses.
    window_.document().periodStartDate = window_.document().image.get<std::int32_t>(kInstallDayOffset);
    window_.showIdentification();
    window_.modesPage->showCraneCapacity();
    window_.classifyCrane();
    window_.showSummaryAndRecords();
    window_.fillImageGrid(0, window_.document().image.data(), records::TRecorderImage::size());
    if (ViewerActions* actions = window_.actions())
        actions->saveDataAction->setEnabled(true);
}

} // namespace nrv
