#pragma once

namespace windows
{

// Whether this is the service edition of the program: the one flag every program asks. Only the programs'
// own code includes it: they alone are built with FULL_BUILD in that edition, the layers below compile the
// same in both, so there it is false.
#ifdef FULL_BUILD
constexpr bool kFullBuild = true;
#else
constexpr bool kFullBuild = false;
#endif

} // namespace windows
