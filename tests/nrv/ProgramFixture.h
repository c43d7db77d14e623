#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "nrv/DataFiles.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/Modal.h"
#include "records/RecorderImage.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TestSupport.h"

namespace nrvtest
{

// NRV started as main() starts it, inside a temporary folder: the executable's folder (its INI and
// defaults file) is dir/bin, the data-file type is registered under dir/share without refreshing the
// desktop's caches, and temporary files go to dir/tmp. A modal hook a test installs is removed
// afterwards.
class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dataHome = std::make_unique<testsupport::ScopedEnvironment>(
            "XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        tempFolder = std::make_unique<testsupport::ScopedEnvironment>(
            "TMPDIR", dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
        platform::SetCacheRefresher([](const QString&, const QStringList&) {});
        QDir().mkpath(binDir());
        platform::AppPaths::OverrideExe(binDir(), QStringLiteral("NRV"));
    }
    void TearDown() override
    {
        windows.reset();
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
        platform::SetCacheRefresher({});
        tempFolder.reset();
        dataHome.reset();
    }

    // The program's windows, made anew with these command-line parameters.
    nrv::ViewerWindow& startProgram(const QStringList& args = {})
    {
        windows.reset();
        windows = std::make_unique<nrv::ProgramWindows>(args);
        return windows->viewer();
    }

    QString binDir() const { return dir.filePath(QStringLiteral("bin")); }
    nrv::ViewerWindow& viewer() { return windows->viewer(); }
    nrv::ViewerActions& actions() { return windows->actions(); }

    // The image written as a data file in dir, then dropped on the main window; it must be accepted.
    void load(const records::TRecorderImage& image)
    {
        const QString path = dir.filePath(QStringLiteral("image.nrv2"));
        QString error;
        ASSERT_TRUE(nrv::WriteDataFile(path, image, error)) << error.toStdString();
        viewer().openDroppedFiles({path});
        ASSERT_TRUE(viewer().document().loaded);
    }

    QTemporaryDir dir;
    std::unique_ptr<testsupport::ScopedEnvironment> dataHome;
    std::unique_ptr<testsupport::ScopedEnvironment> tempFolder;
    std::unique_ptr<nrv::ProgramWindows> windows;
};

// The program started without parameters, its main window prepared as for its first showing, and the
// dialogs answered by prompts.
class ShownProgramFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        form = &startProgram();
        form->prepareShownWindow();
    }

    testsupport::Prompts prompts;
    nrv::ViewerWindow* form = nullptr;
};

} // namespace nrvtest
