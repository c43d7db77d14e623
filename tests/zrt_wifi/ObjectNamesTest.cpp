#include <gtest/gtest.h>

#include "platform/AppPaths.h"
#include "testsupport/ObjectNames.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ProgramWindows.h"

#include <QTemporaryDir>

namespace
{

// The program's windows made by the program's own creation code carry every component name that code,
// settings and the protocol writers look up.
TEST(ZrtObjectNames, WindowsMadeAtStartCarryTheListedComponentNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
    QStringList names;
    {
        zrt::ProgramWindows program;
        names = testsupport::collectObjectNames(&program.mainWindow());
    }
    platform::AppPaths::OverrideExe(QString(), QString());
#ifdef FULL_BUILD
    testsupport::expectObjectNames(names, QStringLiteral("ZRT_WIFI-full"));
#else
    testsupport::expectObjectNames(names, QStringLiteral("ZRT_WIFI"));
#endif
}

} // namespace
