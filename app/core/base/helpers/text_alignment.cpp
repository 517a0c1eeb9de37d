// Alignment bytes against their letters.
#include "app/core/base/helpers/text_alignment.h"

namespace {

constexpr std::uint8_t kCentreH = 0x60, kRight = 0xC0, kCentreV = 0x06, kBottom = 0x0C;

bool Has(std::uint8_t a, std::uint8_t bits) { return (a & bits) == bits; }

}  // namespace

std::string AlignToStr(std::uint8_t a) {
  std::string out;
  out += Has(a, kCentreH) ? 'C' : a < kRight ? 'L' : 'R';
  out += Has(a, kCentreV) ? 'C' : Has(a, kBottom) ? 'D' : 'T';
  return out;
}

std::uint8_t StrToAlign(std::string_view text) {
  if (text.empty()) return 0;
  std::uint8_t a = text[0] == 'L' ? 0 : text[0] == 'C' ? kCentreH : kRight;
  if (text.size() == 1) return a;
  if (text[1] == 'C')
    a += kCentreV;
  else if (text[1] != 'T')
    a += kBottom;
  return a;
}
