/*
 * The guard that finds the shared flag clear sets it, and only that guard's destructor clears it.
 */
#include "platform/LinkBusy.h"

namespace platform {

namespace {
bool g_held = false;
}

bool LinkBusy::held()
{
    return g_held;
}

LinkBusy::LinkBusy()
{
    if (!g_held) {
        g_held = true;
        owns_ = true;
    }
}

LinkBusy::~LinkBusy()
{
    if (owns_)
        g_held = false;
}

} // namespace platform
