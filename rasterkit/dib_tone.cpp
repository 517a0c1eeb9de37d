// DIBitmap_cl: tone operations. Inversion, contrast and brightness make a recoloured copy through
// one engine that applies a per-channel function to the palette of a palette bitmap, or to every
// pixel of a 24-bit one. The function is tabulated once for the 256 channel values, so a pixel
// costs three table reads.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "rasterkit/band_lease.h"
#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

namespace {

// The stepped value rounded back to a channel.
std::uint8_t ToChannel(double v) { return static_cast<std::uint8_t>(std::clamp(std::trunc(v + 0.5), 0.0, 255.0)); }

// The S-curve about the middle grey.
double Contrast(double v) { return (std::sin((v - 127.5) * std::numbers::pi / 255) + 1) * 127.5; }

}  // namespace

void DIBitmap_cl::InvertColor(std::uint8_t& channel, unsigned) { channel = static_cast<std::uint8_t>(255 - channel); }

// With no step the channel stays as it is: the nudges of the end values below only serve stepping.
void DIBitmap_cl::IncContrastColor(std::uint8_t& channel, unsigned steps) {
  if (steps == 0) return;
  float v = channel;
  for (unsigned i = 0; i < steps && v > 0 && v < 255; ++i) v = static_cast<float>(Contrast(v));
  channel = ToChannel(v);
}

void DIBitmap_cl::DecContrastColor(std::uint8_t& channel, unsigned steps) {
  if (steps == 0) return;
  double v = channel == 0 ? 0.5 : channel == 255 ? 254.5 : channel;
  for (unsigned i = 0; i < steps && v != 127.5; ++i) v = 2 * v - Contrast(v);
  channel = ToChannel(v);
}

void DIBitmap_cl::IncBrightnessColor(std::uint8_t& channel, unsigned steps) {
  if (steps == 0) return;
  double v = channel == 0 ? 0.5 : channel;
  for (unsigned i = 0; i < steps && v < 255; ++i) v = std::sqrt(255 * v);
  channel = ToChannel(v);
}

void DIBitmap_cl::DecBrightnessColor(std::uint8_t& channel, unsigned steps) {
  if (steps == 0) return;
  double v = channel == 255 ? 254.5 : channel;
  for (unsigned i = 0; i < steps && v > 0; ++i) v = 2 * v - std::sqrt(255 * v);
  channel = ToChannel(std::max(v, 0.0));
}

void DIBitmap_cl::ChangePalette(ChannelFunction function, int parameter) {
  std::uint8_t table[256];
  for (unsigned v = 0; v < 256; ++v) {
    table[v] = static_cast<std::uint8_t>(v);
    function(table[v], static_cast<unsigned>(parameter));
  }
  if (numColors_ > 0) {
    for (RGBQUAD& entry : palette_) {
      entry.rgbRed = table[entry.rgbRed];
      entry.rgbGreen = table[entry.rgbGreen];
      entry.rgbBlue = table[entry.rgbBlue];
    }
    return;
  }
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "ChangePalette");
  BandLease band(*this);
  RAII_SystemFunc progress(hostWindow_);
  const float step = RAII_SystemFunc::Step(DIBheight());
  std::vector<std::uint8_t> row = InitRow(DIBwidth());
  const auto byteCount = static_cast<std::uint32_t>(row.size());
  const std::size_t channels = std::size_t{3} * DIBwidth();  // the padding stays
  for (std::uint32_t y = 0; y < DIBheight(); ++y) {
    GetRow(y, 0, DIBwidth(), byteCount, row.data());
    for (std::size_t i = 0; i < channels; ++i) row[i] = table[row[i]];
    PutRow(byteCount, row.data(), DIBwidth(), y, 0, nullptr, 0, nullptr);
    progress(RAII_SystemFunc::Percent(y + 1, step));
  }
  band.Release();  // the last band reaches the file, or the failure is reported
}

void DIBitmap_cl::Retone(ChannelFunction function, int parameter, std::unique_ptr<DIBitmap_cl>& result,
                         const NxString& fileName) {
  result.reset();
  // Refused before anything is made: a failure deletes the named file.
  RefuseSourceFile(*this, fileName, "DIBitmap_cl");
  try {
    result =
        std::make_unique<DIBitmap_cl>(*this, fileName, fileName.len() ? DIB_ON_FILE : DIB_LOADED, nullptr, 0, 0, 0, 0);
    result->ChangePalette(function, parameter);
    if (fileName.len()) result->SaveToFile();
  } catch (...) {
    DropResult(result, fileName);
    throw;
  }
}

void DIBitmap_cl::Invert(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  Retone(InvertColor, 1, result, fileName);
}

void DIBitmap_cl::ChangeContrast(int amount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  Retone(amount > 0 ? IncContrastColor : DecContrastColor, std::abs(amount), result, fileName);
}

void DIBitmap_cl::ChangeBrightness(int amount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  Retone(amount > 0 ? IncBrightnessColor : DecBrightnessColor, std::abs(amount), result, fileName);
}
