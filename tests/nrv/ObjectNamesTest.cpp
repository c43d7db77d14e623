#include <gtest/gtest.h>

#include "nrv/ProgramWindows.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "testsupport/ObjectNames.h"

#include <QTemporaryDir>

namespace
{

// The viewer's windows made by the program's own creation code carry every component name that the
// protocol writers and the settings look up.
TEST(NrvObjectNames, WindowsMadeAtStartCarryTheListedComponentNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("NRV"));
    QStringList names;
    {
        nrv::ProgramWindows windows({});
        names = testsupport::collectObjectNames(&windows.viewer());
    }
    platform::AppPaths::OverrideExe(QString(), QString());
#ifdef FULL_BUILD
    testsupport::expectObjectNames(names, QStringLiteral("NRV-full"));
#else
    testsupport::expectObjectNames(names, QStringLiteral("NRV"));
#endif
}

} // namespace
