// The text rules of labels in a map drawing: short polygon numbers and the number and height of
// point labels ("number;height"), chosen by the options of the map.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace label_text {

// The characters after the last "." (the whole text without one).
std::string ShortNumber(const std::string& text);
// Position in the map's option flags of the number flag of a geodetic point's class (the height
// flag follows it): axis points 15 and 29, terrain points 23, detail points 28, any other class.
int NumberOption(int pointIndex);
// The parts of "number;height" that are switched on; a text without ";" stays.
std::string NumberAndHeight(const std::string& text, bool number, bool height);

}  // namespace label_text
