// The window system's drawing values as Qt ones: colour values 0x00BBGGRR, pen styles and the six
// hatch brush styles.
#pragma once

#include <QColor>
#include <QPen>

#include <cstdint>

namespace tools {

inline QColor ColorOf(std::uint32_t ref) {
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}
// The colour value (0x00BBGGRR) the program keeps for a colour picked or shown in Qt: red in the
// lowest byte. Qt's own rgb() is 0xAARRGGBB, the other way round.
inline std::uint32_t ColorRefOf(const QColor& colour) {
  const QColor c = colour.toRgb();
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

// Pen of a window-system style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 null,
// 6 inside frame) and a pixel width (0 and 1 both draw one pixel).
QPen PenOf(int style, std::uint32_t color, int pixelWidth);

// Brush pattern of a hatch style (0 horizontal, 1 vertical, 2 falling diagonal, 3 rising diagonal,
// 4 cross, 5 diagonal cross); a solid brush for any other value.
Qt::BrushStyle HatchPatternOf(int hatchStyle);

}  // namespace tools
