// DIBitmap_cl: default palettes, nearest colours, palette reduction and the mapping of one palette
// onto another through a relation table (one target index per source colour).
#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

namespace {

// RGBQUAD stores blue first; this takes the channels in the usual red, green, blue order and
// zeroes the reserved byte.
constexpr RGBQUAD Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return {blue, green, red, 0}; }

// Pixels store positions in this table, so reordering it changes the colours of whatever is
// painted with those indices.
constexpr RGBQUAD kPalette4[16] = {Rgb(0, 0, 0),     Rgb(255, 0, 0),    Rgb(0, 255, 0),     Rgb(0, 0, 255),
                                   Rgb(255, 0, 255), Rgb(0, 255, 255),  Rgb(255, 255, 255), Rgb(128, 128, 128),
                                   Rgb(255, 255, 0), Rgb(64, 128, 128), Rgb(128, 0, 0),     Rgb(128, 0, 128),
                                   Rgb(255, 128, 0), Rgb(128, 128, 0),  Rgb(128, 64, 64),   Rgb(0, 64, 128)};

// 36 groups of seven shades of one level, black first and white last.
std::vector<RGBQUAD> Palette8() {
  std::vector<RGBQUAD> p(256, Rgb(0, 0, 0));
  for (int k = 0; k < 36; ++k) {
    // Levels rise by 7 from 5 to 124 for k up to 17, then from 132 to 251, leaving a gap around
    // 128. Group k fills entries 1 + 7k to 7 + 7k, so the last ends at 252.
    const auto l = static_cast<std::uint8_t>(k < 18 ? 5 + 7 * k : 6 + 7 * k);
    const RGBQUAD group[7] = {Rgb(l, 0, 0), Rgb(0, 0, l), Rgb(l, 0, l), Rgb(0, l, 0),
                              Rgb(l, l, 0), Rgb(0, l, l), Rgb(l, l, l)};
    std::memcpy(&p[1 + 7 * k], group, sizeof group);
  }
  // Replaces the (124, 124, 0) entry of group 17 with the middle grey that the levels skip.
  p[124] = Rgb(128, 128, 128);
  // The two entries the generator leaves over get light greys, so that no entry is undefined.
  p[253] = Rgb(192, 192, 192);
  p[254] = Rgb(224, 224, 224);
  p[255] = Rgb(255, 255, 255);
  return p;
}

// Numerator of the inverse distances in MaximalRGBQUAD and also the score no candidate may reach.
// Even the largest distance, 195075, still gives 5504, so integer division keeps far colours
// apart.
constexpr std::uint32_t kFar = 1u << 30;

}  // namespace

// Must agree with the number of entries BasePalette returns for the same depth.
std::uint16_t DIBitmap_cl::BasePalSize(std::uint8_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::vector<RGBQUAD> DIBitmap_cl::BasePalette(std::uint8_t bits) {
  switch (bits) {
    case 1: return {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    case 4: return {std::begin(kPalette4), std::end(kPalette4)};
    case 8: return Palette8();
    default: return {};
  }
}

// Without a palette there is nothing to search and the answer is index 0.
std::uint16_t DIBitmap_cl::ClosestRGBQUAD(HPALETTE palette, const RGBQUAD& colour) {
  return palette ? palette->Nearest(colour) : 0;
}

// Squared distance without the root, which is enough for comparing. Channels of 0 to 255 give at
// most 3 * 65025 = 195075.
std::uint32_t DIBitmap_cl::CalcDist(std::uint16_t r1, std::uint16_t r2, std::uint16_t g1, std::uint16_t g2,
                                    std::uint16_t b1, std::uint16_t b2) {
  const auto sq = [](int a, int b) { return static_cast<std::uint32_t>((b - a) * (b - a)); };
  return sq(r1, r2) + sq(g1, g2) + sq(b1, b2);
}

// Finds the entry in first..count - 1 that lies farthest from the entries before first; count is
// the end of the palette, not a length from first. Ties keep the lower index, and if no candidate
// scores below kFar the answer is first.
std::uint16_t DIBitmap_cl::MaximalRGBQUAD(const RGBQUAD* palette, std::uint16_t first, std::uint16_t count) {
  std::uint64_t best = kFar;
  std::uint16_t answer = first;
  for (std::uint16_t j = first; j < count; ++j) {
    // The sum of inverse distances to the entries chosen so far; summed in 64 bits, since a few
    // near neighbours overflow 32 and would make the nearest candidate look the farthest.
    std::uint64_t s = 0;
    for (std::uint16_t k = 0; k < first; ++k) {
      const RGBQUAD& a = palette[j];
      const RGBQUAD& b = palette[k];
      const std::uint32_t d = CalcDist(a.rgbRed, b.rgbRed, a.rgbGreen, b.rgbGreen, a.rgbBlue, b.rgbBlue);
      // A duplicate of a chosen colour gets the full kFar, which never beats best, and the
      // division by zero is avoided.
      if (d == 0) {
        s = kFar;
        break;
      }
      s += kFar / d;
    }
    if (s < best) {
      best = s;
      answer = j;
    }
  }
  return answer;
}

// Moves the wanted most distinct colours to the front by swapping, beginning with the one nearest
// black; the others remain behind them. White, grey 128, black with wanted 2 becomes black, white,
// grey: against black, grey scores 21845 and white 5504, and the lower score wins. Indices into
// the old order are no longer valid afterwards.
void DIBitmap_cl::ReducePalette(std::uint16_t count, RGBQUAD* palette, std::uint16_t wanted) {
  if (wanted >= count) return;
  std::uint16_t j;
  {
    const HPalette_cl handle(count, palette);
    j = ClosestRGBQUAD(handle, RGBQUAD{0, 0, 0, 0});
  }
  for (std::uint16_t i = 0; i < wanted && i < count;) {
    if (j != i) std::swap(palette[j], palette[i]);
    ++i;
    j = MaximalRGBQUAD(palette, i, count);
  }
}

// Fills relation with the nearest target index of each source colour. A weight above zero also
// moves the target entries towards the colours matched to them, the old entry counting weight
// times: red 100 at weight 1 with sources 110 and 120 becomes 330 / 3 = 110. Weight plus the
// number of matches must fit the 16-bit count.
void DIBitmap_cl::ColorMap(std::uint16_t targetCount, RGBQUAD* target, std::uint16_t sourceCount, const RGBQUAD* source,
                           std::uint16_t weight, std::uint16_t* relation) {
  const HPalette_cl handle(targetCount, target);
  if (weight == 0 || targetCount == 0) {
    for (std::uint16_t j = 0; j < sourceCount; ++j) relation[j] = ClosestRGBQUAD(handle, source[j]);
    return;
  }
  struct Sum {
    std::uint32_t red, green, blue;
    std::uint16_t count;
  };
  std::vector<Sum> sums(targetCount);
  for (std::uint16_t c = 0; c < targetCount; ++c)
    sums[c] = {std::uint32_t{weight} * target[c].rgbRed, std::uint32_t{weight} * target[c].rgbGreen,
               std::uint32_t{weight} * target[c].rgbBlue, weight};
  // Every source colour is matched against the target as it was before any entry moved.
  for (std::uint16_t j = 0; j < sourceCount; ++j) {
    const std::uint16_t k = ClosestRGBQUAD(handle, source[j]);
    relation[j] = k;
    sums[k].red += source[j].rgbRed;
    sums[k].green += source[j].rgbGreen;
    sums[k].blue += source[j].rgbBlue;
    ++sums[k].count;
  }
  for (std::uint16_t c = 0; c < targetCount; ++c) {
    const Sum& s = sums[c];
    // No source colour fell on this entry, so it keeps its colour.
    if (s.count <= weight) continue;
    target[c].rgbRed = static_cast<std::uint8_t>(s.red / s.count);
    target[c].rgbGreen = static_cast<std::uint8_t>(s.green / s.count);
    target[c].rgbBlue = static_cast<std::uint8_t>(s.blue / s.count);
  }
}

// With 24 bits on either side there is no index-to-index mapping. Otherwise the counts are
// compared first, so that memcmp runs over palettes of equal length; it also compares the reserved
// bytes.
bool DIBitmap_cl::isRelTableNeeded(const DIBitmap_cl& bitmap, const DIBitmap_st& description) {
  if (bitmap.BitCount() == 24 || description.bitCount == 24) return false;
  if (bitmap.numColors_ != description.colourCount) return true;
  return bitmap.numColors_ &&
         std::memcmp(bitmap.palette_.data(), description.palette, 4 * std::size_t{bitmap.numColors_}) != 0;
}

// Drops the palette entries no relation refers to and renumbers the relation, keeping the
// palette's order. Relation 5, 2, 5 becomes 1, 0, 1 with the result holding old entries 2 and 5.
// At most relationCount entries can be in use, which bounds the first size of result.
void DIBitmap_cl::OptimPal(std::uint16_t count, const RGBQUAD* palette, std::uint16_t relationCount,
                           std::uint16_t* relation, std::vector<RGBQUAD>& result) {
  result.assign(relationCount, RGBQUAD{});
  // The new numbers go into a copy, since a renumbered entry in relation itself could match a
  // later c and be changed twice.
  std::vector<std::uint16_t> renumbered(relation, relation + relationCount);
  std::uint16_t k = 0;
  for (std::uint16_t c = 0; c < count; ++c) {
    bool used = false;
    for (std::uint16_t j = 0; j < relationCount; ++j) {
      if (relation[j] != c) continue;
      renumbered[j] = k;
      used = true;
    }
    if (used) result[k++] = palette[c];
  }
  result.resize(k);
  std::copy(renumbered.begin(), renumbered.end(), relation);
}

std::vector<int> DIBitmap_cl::ColorFrequence() {
  std::vector<int> frequencies(numColors_, 0);
  std::vector<std::uint8_t> row = InitRow(DIBwidth());
  for (std::uint32_t y = 0; y < DIBheight(); ++y) {
    GetRow(y, 0, DIBwidth(), static_cast<std::uint32_t>(row.size()), row.data());
    for (std::uint32_t x = 0; x < DIBwidth(); ++x) {
      const std::uint8_t index = GetRowPixel(row.data(), x).Index();
      // An index past the palette has no colour to count.
      if (index < frequencies.size()) ++frequencies[index];
    }
  }
  return frequencies;
}

// Counts the colours in a first pass and rewrites the indices in a second; the depth stays the
// same even if fewer bits would do. A 24-bit bitmap leaves result empty.
void DIBitmap_cl::OptimizePalette(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  result.reset();
  if (BitCount() == 24) return;
  const std::vector<int> frequencies = ColorFrequence();
  std::vector<RGBQUAD> used;
  std::uint8_t translation[256] = {};
  for (std::uint16_t c = 0; c < numColors_; ++c) {
    if (frequencies[c] == 0) continue;
    // Used colours close ranks in their old order: frequencies 4, 0, 7, 1 map index 2 to 1 and 3
    // to 2.
    translation[c] = static_cast<std::uint8_t>(used.size());
    used.push_back(palette_[c]);
  }
  if (used.size() == numColors_) {
    result =
        std::make_unique<DIBitmap_cl>(*this, fileName, fileName.len() ? DIB_ON_FILE : DIB_LOADED, nullptr, 0, 0, 0, 0);
    return;
  }
  // Refused before anything is made: a failure deletes the named file.
  RefuseSourceFile(*this, fileName, "DIBitmap_cl");
  try {
    result = std::make_unique<DIBitmap_cl>(*this, fileName, BitCount(), static_cast<std::uint16_t>(used.size()),
                                           used.data());
    RAII_SystemFunc progress(hostWindow_);
    const float step = RAII_SystemFunc::Step(DIBheight());
    std::vector<std::uint8_t> row = InitRow(DIBwidth());
    const auto byteCount = static_cast<std::uint32_t>(row.size());
    for (std::uint32_t y = 0; y < DIBheight(); ++y) {
      // The row is translated in place, which works because both bitmaps have the same depth and a
      // pixel is read before it is overwritten.
      GetRow(y, 0, DIBwidth(), byteCount, row.data());
      for (std::uint32_t x = 0; x < DIBwidth(); ++x)
        result->SetRowPixel(row.data(), Pixel_un::FromIndex(translation[GetRowPixel(row.data(), x).Index()]), x);
      result->PutRow(byteCount, row.data(), DIBwidth(), y, 0, nullptr, 0, this);
      progress(RAII_SystemFunc::Percent(y + 1, step));
    }
  } catch (...) {
    DropResult(result, fileName);
    throw;
  }
}

// One bit needs exactly two colours, 4 and 8 bits take any count up to 16 and 256, zero included,
// and other depths must have none.
void DIBitmap_cl::CheckPalSize(std::uint8_t bits, std::uint16_t count) {
  const bool allowed = bits == 1 ? count == 2 : bits == 4 ? count <= 16 : bits == 8 ? count <= 256 : count == 0;
  if (!allowed) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "CheckPalSize");
}
