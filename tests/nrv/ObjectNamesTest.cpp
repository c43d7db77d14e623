#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testsupport/ObjectNames.h"

namespace
{

using NrvObjectNames = nrvtest::ProgramFixture;

// The viewer's windows made by the program's own creation code carry every component name that the
// protocol writers and the settings look up.
TEST_F(NrvObjectNames, WindowsMadeAtStartCarryTheListedComponentNames)
{
    const QStringList names = testsupport::collectObjectNames(&startProgram());
#ifdef FULL_BUILD
    testsupport::expectObjectNames(names, QStringLiteral("NRV-full"));
#else
    testsupport::expectObjectNames(names, QStringLiteral("NRV"));
#endif
}

} // namespace
