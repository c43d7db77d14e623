#pragma once
// What the viewer benchmarks share: an offscreen application in Russian, the viewer's files in a
// scratch folder, a full recorder data file written there, and the viewer's windows made as main()
// makes them.
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "nrv/DataFiles.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/ScriptedDialogs.h"

namespace bench
{

class ViewerBench
{
public:
    ViewerBench(int& argc, char** argv) : app_(argc, argv)
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        platform::AppPaths::OverrideExe(dir_.path(), QStringLiteral("NRV"));
        platform::SetCacheRefresher([](const QString&, const QStringList&) {});
        dialogs_.setFailureHandler(
            [](const QString& text) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(text)); });
        dataFile = dir_.filePath(QStringLiteral("full.nrv2"));
        QString error;
        if (!nrv::WriteDataFile(dataFile,
                                sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full()), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return;
        }
        windows_.emplace(QStringList());
        viewer().show();
        QApplication::processEvents();
    }

    // False (and said on stderr) when the data file could not be written.
    bool ready() const { return windows_.has_value(); }
    nrv::ViewerWindow& viewer() { return windows_->viewer(); }

    // The data file loaded into the viewer; false (and said) when it was not.
    bool loadDataFile()
    {
        if (viewer().loadDataFile(dataFile) && viewer().document().loaded)
            return true;
        std::fprintf(stderr, "the image was not loaded\n");
        return false;
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    QString dataFile;

private:
    // Set before the application exists: offscreen, and the per-user files in the scratch folder.
    struct Environment {
        explicit Environment(const QTemporaryDir& dir)
        {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
        }
    };

    QTemporaryDir dir_;
    Environment environment_{dir_};
    QApplication app_;
    platform::ScriptedDialogs dialogs_;
    std::optional<nrv::ProgramWindows> windows_;
};

} // namespace bench
