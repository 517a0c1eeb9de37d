// The code tables of the Q97 import: how a record's code becomes the user index (object class) of
// the primitive it makes, and which layer a record's layer type names. Pure data, no map.
#pragma once

namespace q97_codes {

// Where the records of a layer type go.
enum class LayerOfType { Target, Regulation, Utility, None };
LayerOfType LayerOf(int layerType);
inline constexpr int kRegulationType = 13, kUtilityType = 14;

// A line's code in its layer type (13 and 14 have codes of their own before the common table).
int LineUserIndex(int code, int layerType);
int SignUserIndex(int code);
int TextUserIndex(int textType);
// The class of a geodetic point's code, for G records and the points visible from them.
int PointUserIndex(int code);
// V and T records have fixed classes.
inline constexpr int kVPointUserIndex = 28, kTerrainUserIndex = 23;

// A visible point is given as code × 1 000 000 + number.
inline constexpr int kVisiblePointCodeFactor = 1000000;

}  // namespace q97_codes
