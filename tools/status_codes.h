// Status codes of the drawing tools; the texts are in the library's string table (tools_strings.cpp).
#pragma once

namespace tools {

inline constexpr int kOk = 0;
inline constexpr int kBadArguments = 32766;
inline constexpr int kDeviceFailure = 32767;  // the device cannot do it, or an object could not be made
inline constexpr int kShapesNotInitialized = 4097;
inline constexpr int kBadShapeIndex = 4098;
inline constexpr int kNotSupported = 4099;
inline constexpr int kHpdError = 4100;
inline constexpr int kHpdUnknownCommand = 4101;

}  // namespace tools
