// Viewkit's own numbered errors (module 32, and 32766 for bad arguments), raised through
// Nxerrors::NxThrowError; their texts are in Viewkit's string table.
#pragma once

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

}  // namespace ViewkitErrors
