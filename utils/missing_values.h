// The values that stand for "none" wherever the program and its exchange files carry a number
// without one: the largest 32-bit integer, which no code, count, key or number part reaches, and a
// real far beyond any coordinate, accuracy or area.
#pragma once

#include <cstdint>
#include <limits>

inline constexpr std::int32_t kMissingInt = std::numeric_limits<std::int32_t>::max();
inline constexpr double kMissingReal = 100000000.0;
