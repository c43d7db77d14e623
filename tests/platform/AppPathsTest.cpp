/*
 * Checks where the program keeps its files: beside the executable if that folder is writable,
 * otherwise under the per-user config and data folders, while the defaults file stays beside the
 * executable in both cases. The fixture redirects both XDG variables into a temporary folder, and
 * the tests set the executable's folder and, where needed, the answer of the writability check.
 * These overrides outlive a test, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/AppPaths.h"
#include "testsupport/ScopedEnvironment.h"

using namespace platform;

namespace
{

// The per-user folders lie inside the test's own folder.
class AppPathsTest : public ::testing::Test
{
protected:
    // Has to be declared before the two variables, whose initialisers read it. Members are
    // destroyed in reverse order, so the environment is restored before the folder is removed.
    QTemporaryDir dir;
    testsupport::ScopedEnvironment configHome{"XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config"))};
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", QFile::encodeName(dir.filePath("data"))};

    void TearDown() override
    {
        // A test may have taken write access away, and without it an ordinary user could not
        // delete what lies in bin.
        QFile::setPermissions(dir.filePath("bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        AppPaths::OverrideExe(QString(), QString());
        AppPaths::OverrideWritableCheck({});
    }
};

} // namespace

TEST_F(AppPathsTest, WritableExeFolderHoldsEverything)
{
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    AppPaths::OverrideExe(bin, "ZRT_WIFI");
    EXPECT_TRUE(AppPaths::BesideExecutable());
    EXPECT_EQ(AppPaths::ExePath(), bin + "/ZRT_WIFI");
    EXPECT_EQ(AppPaths::IniPath(), bin + "/ZRT_WIFI.INI");
    EXPECT_EQ(AppPaths::DefaultsIniPath(), bin + "/ZRT_WIFI.defaults.INI");
    // Asking for a data folder also creates it, as the next check shows.
    EXPECT_EQ(AppPaths::DataDir("Данные"), bin + "/Данные");
    EXPECT_TRUE(QDir(bin + "/Данные").exists());
}

TEST_F(AppPathsTest, ReadOnlyExeFolderMovesToPerUserLocations)
{
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    // Root writes into any folder, so the folder is declared read-only through the check.
    QStringList asked;
    // Set ahead of the first question about a path, because the answer is kept. Each folder asked
    // about is recorded for the last check.
    AppPaths::OverrideWritableCheck([&](const QString& folder) {
        asked << folder;
        return false;
    });
    AppPaths::OverrideExe(bin, "NRV");

    EXPECT_FALSE(AppPaths::BesideExecutable());
    EXPECT_TRUE(AppPaths::IniPath().startsWith(dir.filePath("config") + "/"))
        << AppPaths::IniPath().toStdString();
    EXPECT_TRUE(AppPaths::IniPath().endsWith("/NRV.INI"));
    const QString data = AppPaths::DataDir("Отчеты");
    EXPECT_TRUE(data.startsWith(dir.filePath("data") + "/")) << data.toStdString();
    EXPECT_TRUE(data.endsWith("/Отчеты"));
    EXPECT_TRUE(QDir(data).exists());
    // The folder is in truth writable here, so a file or folder wrongly created in it would show
    // up.
    EXPECT_FALSE(QFileInfo::exists(bin + "/NRV.INI"));
    EXPECT_FALSE(QFileInfo::exists(bin + "/Отчеты"));
    // The defaults file is installed with the program and is only read.
    EXPECT_EQ(AppPaths::DefaultsIniPath(), bin + "/NRV.defaults.INI");
    // Decided once per run, for the executable's folder: the files never move during a run.
    EXPECT_EQ(asked, QStringList({bin}));
}

TEST_F(AppPathsTest, SystemCheckAgreesWithWhatTheUserCanReallyWrite)
{
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // The expected answer is found by trying: in a folder of mode 0555 an ordinary user cannot
    // create the probe but root can, so the test holds for both.
    bool canWrite = false;
    {
        QFile probe(bin + "/probe");
        canWrite = probe.open(QIODevice::WriteOnly);
        if (canWrite)
            probe.remove();
    }
    AppPaths::OverrideExe(bin, "NRV");
    EXPECT_EQ(AppPaths::BesideExecutable(), canWrite);
    EXPECT_EQ(AppPaths::IniPath().startsWith(bin + "/"), canWrite) << AppPaths::IniPath().toStdString();
}
