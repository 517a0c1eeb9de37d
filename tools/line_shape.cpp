// Decoding of line-shape entries and elements with bounds checks against the file's size word.
#include "tools/line_shape.h"

namespace tools {
namespace {

// Finds a shape's entry through the table of 32-bit offsets after the 8-byte file header and
// decodes the elements that its kind bits call for. The offsets in an entry are single bytes
// counted from the entry, and those in a pair or triple are counted from that pair or triple. One
// damaged part rejects the whole shape. Elements keep pointers into the file's bytes, so the
// buffer must outlive them.
constexpr std::uint16_t kMagic = 18003;

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

class Reader {
public:
  explicit Reader(const std::uint8_t* file) : file_(file), size_(U32(file)) {}
  // Testing the offset first keeps the subtraction from wrapping; adding offset and bytes instead
  // could overflow and pass.
  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
  const std::uint8_t* At(std::size_t offset) const { return file_ + offset; }
  const std::uint8_t* End() const { return file_ + size_; }

private:
  const std::uint8_t* file_;
  std::size_t size_;
};

// The element at `offset`; a pattern element carries the bend mask before its points.
std::optional<ShapeElement> ReadElement(const Reader& file, std::size_t offset, bool pattern) {
  if (!file.Has(offset, 2)) return std::nullopt;
  const std::uint8_t* e = file.At(offset);
  ShapeElement element;
  element.count = e[1];
  const std::size_t pointsAt = pattern ? 6 : 2;
  if (element.count > kMaxElementPoints || (pattern && element.count == 0)) return std::nullopt;
  // The second test asks for zero bytes, so commands may start exactly at the file's end, which
  // leaves them empty.
  if (!file.Has(offset, pointsAt + 4u * element.count) || !file.Has(offset + e[0], 0)) return std::nullopt;
  // Bits beyond the element's points mean nothing.
  if (pattern) element.bendMask = U32(e + 2) & (element.count == 32 ? ~0u : (1u << element.count) - 1);
  for (int f = 0; f < element.count; ++f) {
    // The cast restores the sign: the bytes FF FF give -1.
    element.x[f] = static_cast<std::int16_t>(U16(e + pointsAt + 4 * f));
    element.y[f] = static_cast<std::int16_t>(U16(e + pointsAt + 4 * f + 2));
  }
  element.commands = e + e[0];
  // The limit is the end of the file, not of the element, for which no command length is read
  // here.
  element.commandsEnd = file.End();
  return element;
}

// An element referred to by a byte of a pair or triple: 0 means none. False when it is damaged.
bool ReadReferred(const Reader& file, std::size_t table, int slot, std::optional<ShapeElement>& out) {
  if (!file.Has(table + slot, 1)) return false;
  const std::uint8_t offset = *file.At(table + slot);
  // Succeeds with `out` left empty, so an absent element is not taken for a damaged one.
  if (offset == 0) return true;
  out = ReadElement(file, table + offset, false);
  return out.has_value();
}

}  // namespace

bool IsShapeFile(const std::uint8_t* file) {
  // The size word is read before anything is known of the length, so the caller must supply at
  // least four readable bytes; the later fields are read only once it claims eight.
  return file != nullptr && U32(file) >= 8 && U16(file + 4) == kMagic && U16(file + 6) != 0;
}

int ShapeCount(const std::uint8_t* file) { return U16(file + 6); }

std::optional<LineShape> ReadLineShape(const std::uint8_t* file, int shape) {
  const Reader reader(file);
  // Shape 2 has its offset at 8 + 4 * 2 = 16.
  const std::size_t slot = 8 + 4 * static_cast<std::size_t>(shape);
  if (!reader.Has(slot, 4)) return std::nullopt;
  const std::size_t entry = U32(reader.At(slot));
  if (!reader.Has(entry, 10)) return std::nullopt;
  const std::uint8_t* e = reader.At(entry);

  LineShape line;
  line.kinds = e[1];
  line.unitsPerMm = e[2];
  for (int k = 0; k < 3; ++k) line.penWidths[k] = e[3 + k];
  line.pens = e[6];
  if (line.unitsPerMm == 0) return std::nullopt;
  if (line.kinds & LineShape::kPattern) {
    line.pattern = ReadElement(reader, entry + e[7], true);
    // A pattern must have a positive length as well as decode; one that makes no advance rejects
    // the shape.
    if (!line.pattern || line.PatternLength() <= 0) return std::nullopt;
  }
  if (line.kinds & LineShape::kSegmentEnds) {
    const std::size_t pair = entry + e[8];
    if (!ReadReferred(reader, pair, 0, line.segmentStart) || !ReadReferred(reader, pair, 1, line.segmentEnd))
      return std::nullopt;
  }
  if (line.kinds & LineShape::kVertices) {
    const std::size_t triple = entry + e[9];
    if (!ReadReferred(reader, triple, 0, line.first) || !ReadReferred(reader, triple, 1, line.inner) ||
        !ReadReferred(reader, triple, 2, line.last))
      return std::nullopt;
  }
  return line;
}

}  // namespace tools
