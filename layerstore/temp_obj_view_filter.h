// TTempObjViewFilter: the drawing options of derived objects (boundary and contour classes, detail
// points, grid, numbers and heights of point classes), kept in the map and in every view filter.
#pragma once

#include <array>
#include <cstdint>

class TMemoryStream;

class TTempObjViewFilter {
public:
  static constexpr int kSize = 41;  // 37 flags and a 4-byte colour at positions 16 to 19
  TTempObjViewFilter();

  // The stored order differs from the positions; a shorter stream of an older version keeps the
  // values it does not reach.
  void Read(TMemoryStream& s);
  void Write(TMemoryStream& s) const;

  std::uint32_t Get_Color() const;
  void Set_Color(std::uint32_t color);

  std::array<std::uint8_t, kSize> Flags;
  friend bool operator==(const TTempObjViewFilter&, const TTempObjViewFilter&) = default;
};
