// Build step: the line-shape file "lnshapes.shp" beside the program, with the patterned lines that
// the bundles' shaped styles (0x1000 + shape index) draw. Every shape repeats one pattern along the
// line with pen 1 as wide as the line; its points on the line may bend round a vertex, the figures
// across it stay with their segment.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kMagic = 18003;
constexpr std::uint8_t kUnitsPerMm = 10;

struct Point {
  std::int16_t x, y;
  bool onLine;  // may move on to the next segment
};
struct Line {
  std::uint8_t from, to;
};
struct Shape {
  const char* name;
  std::vector<Point> points;  // the last one's x is the pattern length
  std::vector<Line> lines;
};

// Shape units are tenths of a millimetre; y is across the line.
const std::vector<Shape> kShapes = {
    {"ограда: черта с резки на всеки 4 mm",
     {{0, 0, true}, {20, 0, true}, {20, 10, false}, {40, 0, true}},
     {{0, 3}, {1, 2}}},
    {"железопътна линия: черта с напречни резки",
     {{0, 0, true}, {15, 0, true}, {15, -8, false}, {15, 8, false}, {30, 0, true}},
     {{0, 4}, {2, 3}}},
    {"черта и точка", {{0, 0, true}, {24, 0, true}, {30, 0, true}, {32, 0, true}, {38, 0, true}}, {{0, 1}, {2, 3}}},
    {"откос: черта с триъгълници",
     {{0, 0, true}, {10, 0, true}, {20, 10, false}, {30, 0, true}, {40, 0, true}},
     {{0, 4}, {1, 2}, {2, 3}}},
    {"граница: черта с точки от двете страни",
     {{0, 0, true}, {15, 0, true}, {15, -6, false}, {15, 6, false}, {16, -6, false}, {16, 6, false}, {30, 0, true}},
     {{0, 6}, {2, 4}, {3, 5}}},
};

void U16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(Bytes& out, std::uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

// The entry: a header of ten bytes, then the pattern element with its bend mask, points and commands.
Bytes Entry(const Shape& shape) {
  Bytes entry = {0, 1, kUnitsPerMm, 100, 100, 100, 1, 10, 0, 0};
  Bytes element;
  const std::size_t n = shape.points.size();
  element.push_back(static_cast<std::uint8_t>(6 + 4 * n));
  element.push_back(static_cast<std::uint8_t>(n));
  std::uint32_t mask = 0;
  for (std::size_t f = 0; f < n; ++f)
    if (shape.points[f].onLine) mask |= 1u << f;
  U32(element, mask);
  for (const Point& p : shape.points) {
    U16(element, static_cast<std::uint16_t>(p.x));
    U16(element, static_cast<std::uint16_t>(p.y));
  }
  for (const Line& line : shape.lines) element.insert(element.end(), {1, 0, 0, line.from, line.to});
  element.push_back(0);
  entry.insert(entry.end(), element.begin(), element.end());
  return entry;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: line_shapes_builder <lnshapes.shp>\n";
    return 2;
  }
  std::vector<Bytes> entries;
  for (const Shape& shape : kShapes) entries.push_back(Entry(shape));
  std::uint32_t offset = 8 + 4 * static_cast<std::uint32_t>(entries.size());
  Bytes table;
  for (const Bytes& entry : entries) {
    U32(table, offset);
    offset += static_cast<std::uint32_t>(entry.size());
  }
  Bytes file;
  U32(file, offset);
  U16(file, kMagic);
  U16(file, static_cast<std::uint32_t>(entries.size()));
  file.insert(file.end(), table.begin(), table.end());
  for (const Bytes& entry : entries) file.insert(file.end(), entry.begin(), entry.end());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
