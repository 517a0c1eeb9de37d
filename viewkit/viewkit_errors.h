// Viewkit's own numbered errors (module 32, and 32766 for bad arguments), raised through
// Nxerrors::NxThrowError, and those of the serial thread (module 4) and the digitizer (module 5),
// raised as NxError; their texts are in Viewkit's string table.
#pragma once

#include "utils/errors.h"
#include "utils/nx_errors.h"

namespace ViewkitErrors {

inline constexpr int kBadBundleKind = 8193;
inline constexpr int kLocatorWithoutPanel = 8195;
inline constexpr int kCannotSaveDeviceState = 8196;
inline constexpr int kBadTransformationSize = 8197;
inline constexpr int kTransformationNotSet = 8198;
inline constexpr int kBadLineShapeFile = 8199;
inline constexpr int kLineShapesEmpty = 8200;
inline constexpr int kBadLineShapeIndex = 8201;
inline constexpr int kBadArguments = 32766;

inline constexpr int kSerialModule = 4;
inline constexpr int kBadPacketSize = 1;
inline constexpr int kPortNotOpen = 2;
inline constexpr int kDigitizerModule = 5;
inline constexpr int kDriverOpen = 1;

// Raises NxError(module, error) with the text of its code.
[[noreturn]] inline void ThrowModuleError(int module, int error) {
  NxError e(module, error);
  e.SetMessage(Nxerrors::NxErrorMsg(e.RetVal()));
  throw e;
}

}  // namespace ViewkitErrors
