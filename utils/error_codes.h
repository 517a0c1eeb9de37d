// The help-context codes that the base units' own failures carry, so that a boundary that turns
// exceptions into codes tells a user's stop and a failed check from a plain error.
#pragma once

namespace Errors {

inline constexpr int kUserBreakCode = 0xA003;
inline constexpr int kLibraryAssertCode = 0xA004;

}  // namespace Errors
