// Writing the journal with the largest table it can have: 2,909 blank cycle rows, after the
// identification sections of a full recorder image read through the writers' source. Each run also
// encodes the document as its file holds it. Last line: "ms <median>".
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "nrv/DataFiles.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerReportSource.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "reports/Documents.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/ScriptedDialogs.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("NRV"));
    platform::SetCacheRefresher([](const QString&, const QStringList&) {});
    platform::ScriptedDialogs dialogs;
    dialogs.setFailureHandler(
        [](const QString& text) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(text)); });

    const QString path = dir.filePath(QStringLiteral("full.nrv2"));
    QString error;
    if (!nrv::WriteDataFile(path, sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full()),
                            error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    nrv::ResetProgramState();
    nrv::ProgramWindows windows{QStringList()};
    nrv::ViewerWindow& viewer = windows.viewer();
    viewer.show();
    QApplication::processEvents();
    if (!viewer.loadDataFile(path) || !nrv::ImageLoaded) {
        std::fprintf(stderr, "the image was not loaded\n");
        return 1;
    }

    constexpr int kWarmUp = 3; // first runs grow the allocator's pools; not counted
    constexpr int kRuns = 21;
    std::vector<double> times;
    qsizetype lineCount = 0, bytes = 0;
    for (int run = -kWarmUp; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const nrv::ViewerReportSource source(&viewer, viewer.image, viewer.classification);
        reports::Lines lines;
        reports::WriteJournal(source, lines, QStringLiteral("ЖУРНАЛ"), reports::kMaxJournalRows);
        const QByteArray file = reports::EncodeDocument(lines);
        if (run >= 0)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        lineCount = lines.size();
        bytes = file.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("journal, %lld lines, %lld bytes: min %.2f ms, max %.2f ms\n", static_cast<long long>(lineCount),
                static_cast<long long>(bytes), times.front(), times.back());
    std::printf("ms %.2f\n", times[times.size() / 2]);
    return 0;
}
