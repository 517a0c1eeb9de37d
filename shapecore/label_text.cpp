// Label text rules of the map drawing.
#include "shapecore/label_text.h"

#include "shapecore/map_painter.h"

namespace label_text {

std::string ShortNumber(const std::string& text) {
  // Searched from the end: "12.345.7" gives "7", and a text ending in a dot gives an empty one.
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

int NumberOption(int pointIndex) {
  switch (pointIndex) {
    case 15:
    case 29: return map_option::kAxisNumber;
    case 23: return map_option::kTerrainNumber;
    case 28: return map_option::kDetailPointNumber;
    default: return map_option::kGeodeticNumber;
  }
}

std::string NumberAndHeight(const std::string& text, bool number, bool height) {
  const std::size_t split = text.find(';');
  // "17;203.5" gives "17" for the number, "203.5" for the height and nothing with both off, while
  // "17" alone stays even then.
  if ((number && height) || split == std::string::npos) return text;
  if (number) return text.substr(0, split);
  if (height) return text.substr(split + 1);
  return {};
}

}  // namespace label_text
