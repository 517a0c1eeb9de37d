// Bitmaps for the rasterkit tests: in memory from a description, description-only of any size (for
// file-backed bitmaps that never take their size in memory), temporary BMP names, a pattern of
// pixel values per depth and the reason of a failure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"

namespace raster_test {

// Every pixel 0, the default palette, placed at the origin with square pixels of the size.
inline std::unique_ptr<DIBitmap_cl> Placed(std::uint8_t bits, std::uint32_t width, std::uint32_t height, double originX,
                                           double originY, double pixelSize) {
  const std::vector<RGBQUAD> palette = DIBitmap_cl::BasePalette(bits);
  const std::vector<std::uint8_t> zeros(std::size_t{DIBitmap_cl::RowBytesAlignedLong(bits, width)} * height);
  DIBitmap_st d;
  d.originX = originX;
  d.originY = originY;
  d.pixelSizeX = d.pixelSizeY = pixelSize;
  d.width = width;
  d.height = height;
  d.bitCount = bits;
  d.colourCount = static_cast<std::uint16_t>(palette.size());
  d.palette = palette.data();
  d.pixels = zeros.data();
  return std::make_unique<DIBitmap_cl>(d);
}

inline std::unique_ptr<DIBitmap_cl> InMemory(std::uint8_t bits, std::uint32_t width, std::uint32_t height) {
  return Placed(bits, width, height, 0, 0, 1);
}

// Header, palette and placement of the size, without pixels: the window of a 1 x 1 bitmap may
// reach past its edges.
inline std::unique_ptr<DIBitmap_cl> Described(std::uint8_t bits, std::uint32_t width, std::uint32_t height) {
  auto tiny = InMemory(bits, 1, 1);
  return std::make_unique<DIBitmap_cl>(*tiny, NxString(), DIB_INFO_ONLY, nullptr, 0, 0, width, height);
}

// A file-backed bitmap of the size in a new BMP file of the name, with the default palette.
inline std::unique_ptr<DIBitmap_cl> OnFile(std::uint8_t bits, std::uint32_t width, std::uint32_t height,
                                           const std::string& name) {
  const std::vector<RGBQUAD> palette = DIBitmap_cl::BasePalette(bits);
  return std::make_unique<DIBitmap_cl>(*Described(bits, width, height), NxString(name.c_str()), bits,
                                       static_cast<std::uint16_t>(palette.size()), palette.data());
}

// A folder of its own per test, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / ("rasterkit_" + std::string(info->test_suite_name()) + "_" +
                                                      info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

// A value that differs from its neighbours, inside the depth's range.
inline Pixel_un Pattern(std::uint8_t bits, std::uint32_t row, std::uint32_t column) {
  const std::uint32_t v = row * 7 + column * 3 + (row ^ column);
  if (bits == 24)
    return {{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 3), static_cast<std::uint8_t>(row + column)}};
  return Pixel_un::FromIndex(static_cast<std::uint8_t>(v & ((1u << bits) - 1)));
}

// The reason and message of the NXRS_Err_cl that the call raises; 0 when it raises none.
inline std::pair<int, std::string> Failure(const std::function<void()>& call) {
  try {
    call();
  } catch (const NXRS_Err_cl& e) {
    return {e.HelpContext(), e.Message()};
  }
  return {0, ""};
}

inline bool SamePixel(const Pixel_un& a, const Pixel_un& b, std::uint8_t bits) {
  return bits == 24 ? a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1] && a.bytes[2] == b.bytes[2]
                    : a.bytes[0] == b.bytes[0];
}

// The squared distance of two colours in red, green and blue.
inline std::uint32_t Distance(const RGBQUAD& a, const RGBQUAD& b) {
  const auto sq = [](int x, int y) { return static_cast<std::uint32_t>((x - y) * (x - y)); };
  return sq(a.rgbRed, b.rgbRed) + sq(a.rgbGreen, b.rgbGreen) + sq(a.rgbBlue, b.rgbBlue);
}

// The smallest distance from the colour to any palette entry; 0 without a palette, where every
// colour is its own.
inline std::uint32_t NearestDistance(const RGBQUAD& colour, const RGBQUAD* palette, std::uint16_t count) {
  std::uint32_t best = count ? UINT32_MAX : 0;
  for (std::uint16_t i = 0; i < count; ++i) best = std::min(best, Distance(colour, palette[i]));
  return best;
}

// A host that keeps what it is told: the starts and ends, and the percentages reported.
class ProgressLog : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    starts += state == psStart;
    ends += state == psEnd;
    if (info && state == psProgress) percents.push_back(info->Percent);
    return 0;
  }
  int starts = 0, ends = 0;
  std::vector<int> percents;
};

// A host that asks to stop at the first report.
class StopHost : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int) override {
    if (info) info->Stop = 1;
    return 0;
  }
};

}  // namespace raster_test
