#pragma once

namespace zrt
{

// Creates the program's windows in their fixed order; each lives until destroyWindows().
void createWindows();
// The other windows first, while the main window they belong to still exists.
void destroyWindows();

} // namespace zrt
