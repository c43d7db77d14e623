// NRV's read of a whole recorder through the KVI reader, against kvi-sim's reader paced as a real
// 460,800-baud 8N2 line: from "Загрузить" (port already chosen) to the decoded image. The floor is what
// the line and the protocol cost: 1,412 requests of 8 bytes and their frames (624,628 bytes of 11 bits)
// plus the 10 ms pause after each of the 512 parameter-area requests. The reader answers at once, so a
// parameter block's frame travels during that pause: a read can take a little less than the floor.
// It also gives the time from the last block to the pages shown, with "--accessible" as under a desktop's
// accessibility layer.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "device/KviLink.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/Modal.h"
#include "sim/KviReader.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/ScriptedDialogs.h"
#include "windows/PortDialog.h"

namespace
{

int fail(const char* what)
{
    std::fprintf(stderr, "bench_kvi_readout: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("NRV"));
    platform::SetCacheRefresher([](const QString&, const QStringList&) {});
    platform::ScriptedDialogs dialogs;

    const records::TRecorderImage image =
        sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full());
    sim::KviReader reader(image);
    reader.setRealSpeed(true);
    qputenv("NRV_EXTRA_PORTS", reader.portPath().toLocal8Bit());
    platform::SetModalHook([&](QDialog* d) {
        auto* ports = qobject_cast<windows::PortDialog*>(d);
        if (!ports)
            return static_cast<int>(QDialog::Rejected);
        ports->show();
        ports->selectItem(ports->items().indexOf(reader.portPath()));
        ports->chooseButton->click();
        return ports->result();
    });

    // With "--accessible" the read runs as under a desktop's accessibility layer: every change of a
    // control becomes an accessibility event (an assistive tool or a test driver listening).
    const bool accessible = QCoreApplication::arguments().contains(QStringLiteral("--accessible"));
    if (accessible)
        QAccessible::setActive(true);

    nrv::ProgramWindows windows({});
    windows.viewer().show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    windows.actions().loadFromReader();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // The pages are shown once what the load posted has been painted.
    QCoreApplication::processEvents();
    const std::int64_t shownNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
    platform::SetModalHook({});

    if (!windows.document().loaded || !dialogs.messages().isEmpty())
        return fail("the read did not load the recorder");
    if (std::memcmp(windows.viewer().document().image.data(), image.data(), records::kFilledSize) != 0)
        return fail("the image read differs from the reader's");

    const int requests = static_cast<int>(reader.requests().size());
    const double lineBytes = device::kvi::kTotalBlocks * device::kvi::kHeaderSize +
                             device::kvi::kParamBlocks * double{device::kvi::kParamFrameLength} +
                             device::kvi::kPageBlocks * double{device::kvi::kPageFrameLength};
    const double floor = lineBytes * 11 / device::kvi::kBaudRate +
                         device::kvi::kParamBlocks * device::kvi::kParamPauseMs / 1000.0;
    std::printf("blocks %d\n", device::kvi::kTotalBlocks);
    std::printf("requests %d\n", requests);
    std::printf("line_bytes %.0f\n", lineBytes);
    std::printf("time_s %.3f\n", seconds);
    std::printf("floor_s %.3f\n", floor);
    // From the last block's request on the line to the pages shown: the decoding and the filling of the
    // pages, which the engineer waits for after the transfer's progress has ended.
    const std::int64_t lastRequestNs = reader.requests().isEmpty() ? shownNs : reader.requests().back().atNs;
    std::printf("accessible %d\n", accessible ? 1 : 0);
    std::printf("last_block_to_pages_s %.3f\n", static_cast<double>(shownNs - lastRequestNs) / 1e9);
    std::printf("ratio %.3f\n", seconds / floor);
    return 0;
}
