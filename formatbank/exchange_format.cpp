// The choice of a reader for an exchange file.
#include "formatbank/exchange_format.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "formatbank/cad_zem_header.h"

namespace formatbank {

ExchangeFormat ChooseReader(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  static const std::pair<const char*, ExchangeFormat> kByExtension[] = {
      {".kor", ExchangeFormat::KOR}, {".kpt", ExchangeFormat::KPT}, {".pad", ExchangeFormat::PAD4},
      {".rgo", ExchangeFormat::RGO}, {".q97", ExchangeFormat::Q97}, {".qmf", ExchangeFormat::Q97}};
  for (const auto& [known, format] : kByExtension)
    if (ext == known) return format;
  const double version = TCadZemHeader(fileName).Version;
  if (ext == ".zem") return version == 1.0 || version == 2.0 ? ExchangeFormat::ZEM : ExchangeFormat::Unknown;
  static const ExchangeFormat kCad[] = {ExchangeFormat::CAD1, ExchangeFormat::CAD2, ExchangeFormat::CAD3,
                                        ExchangeFormat::CAD4};
  for (int v = 1; v <= 4; ++v)
    if (version == v) return kCad[v - 1];
  return ExchangeFormat::Unknown;
}

}  // namespace formatbank
