// The numbered errors of the GIS object engine (modules 80 to 82) and the helper that raises them.
// The texts live in the library's string table, one for every code here.
#pragma once

namespace engine_error {

inline constexpr int kMissingRecord = 20489;
inline constexpr int kChainCollapsed = 20492;
inline constexpr int kNotApplicable = 20519;
inline constexpr int kFailed = 20520;
inline constexpr int kPartlyDone = 20521;
inline constexpr int kDuplicateLine = 20522;
inline constexpr int kNodeLacksChain = 20630;
inline constexpr int kChainLacksPolygon = 20685;
inline constexpr int kNeedFreeNode = 20690;
inline constexpr int kRingTooLong = 20736;
inline constexpr int kNotFormed = 20737;
inline constexpr int kSystem = 21131;
inline constexpr int kBadNomenclature = 21180;

// Raises the numbered error `code`: an Exception whose help context is the code and whose message
// is its text (a code of no table gets the fatal text with the number, never an empty message).
[[noreturn]] void Throw(int code);

}  // namespace engine_error
