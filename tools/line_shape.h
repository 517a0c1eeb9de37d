// Reading the line-shape file: a size word, the magic 18003, the shape count, a table of entry
// offsets, and per shape an entry of pens, widths and figure elements (little-endian). Every read is
// bounded by the file's own size word, so a damaged file cannot make the pen read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tools {

inline constexpr int kMaxElementPoints = 32;

// A figure in shape units, y across the line.
struct ShapeElement {
  int count = 0;
  std::int16_t x[kMaxElementPoints] = {};
  std::int16_t y[kMaxElementPoints] = {};
  std::uint32_t bendMask = 0;  // repeated patterns only: bit f lets point f move to the next segment
  const std::uint8_t* commands = nullptr;
  const std::uint8_t* commandsEnd = nullptr;  // the end of the file

  bool Bends(int f) const { return (bendMask >> f) & 1u; }
};

struct LineShape {
  enum Kinds { kPattern = 1, kSegmentEnds = 2, kVertices = 4 };
  int kinds = 0;
  int unitsPerMm = 1;
  int penWidths[3] = {};  // hundredths of the line width
  int pens = 0;           // bit k: pen k + 1 exists; pen 3 brings the fill brush
  std::optional<ShapeElement> pattern;
  std::optional<ShapeElement> segmentStart, segmentEnd;
  std::optional<ShapeElement> first, inner, last;

  int PatternLength() const { return pattern->x[pattern->count - 1]; }
};

// A buffer is a shape file when its size word is not 0, its magic is 18003 and it has shapes.
bool IsShapeFile(const std::uint8_t* file);
int ShapeCount(const std::uint8_t* file);

// The entry of the 0-based shape; nullopt when it does not lie whole inside the file or makes no
// sense (no units per millimetre, more than 32 points, a pattern of no length).
std::optional<LineShape> ReadLineShape(const std::uint8_t* file, int shape);

}  // namespace tools
