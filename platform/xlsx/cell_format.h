// The look of one spreadsheet cell as the grid export sets it: font, alignment, wrap, thin border
// and the text number format. Small enough to index the writer's table of formats.
#pragma once

#include <cstdint>

namespace xlsx {

struct CellFormat {
  enum class Align : std::uint8_t { General, Left, Centre, Right };

  bool bold = false;
  bool italic = false;
  bool wrap = false;
  bool border = false;  // thin continuous lines on all four sides
  bool text = false;    // number format "@": the value stays the text it is
  bool top = false;     // aligned to the top of the cell
  Align align = Align::General;
  int fontSize = 0;  // points; 0 keeps the workbook's default

  // A number below kKeys that tells formats apart.
  static constexpr unsigned kFontSizes = 64;
  static constexpr unsigned kKeys = 64 * 4 * kFontSizes;
  unsigned Key() const {
    const unsigned flags = bold | italic << 1 | wrap << 2 | border << 3 | text << 4 | top << 5;
    const unsigned size = fontSize > 0 && fontSize < static_cast<int>(kFontSizes) ? static_cast<unsigned>(fontSize) : 0;
    return (flags * 4 + static_cast<unsigned>(align)) * kFontSizes + size;
  }
};

}  // namespace xlsx
