// The options an export run is given: the history filter, the output settings of the four
// cadastre layers, and the clock every date of "now" in the file comes from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "utils/calendar.h"

// Output modes of a cadastre layer.
inline constexpr std::uint8_t kNormalOutput = 0;   // dates as stored, alive objects without a death date
inline constexpr std::uint8_t kHistoryOutput = 1;  // alive objects closed with the export's date
inline constexpr std::uint8_t kProjectOutput = 2;  // no dates

struct LayerExportFlags {
  std::uint8_t Export = 1;  // the layer is written
  std::uint8_t Mode = kNormalOutput;
  friend bool operator==(const LayerExportFlags&, const LayerExportFlags&) = default;
};

// The layer ids of the four records, in their order: real, old, new and auxiliary cadastre.
inline constexpr std::array<int, 4> kExportCadastreLids = {0, 1, 2, 18};
using CadastreLayerFlags = std::array<LayerExportFlags, 4>;
inline constexpr CadastreLayerFlags kDefaultCadastreLayerFlags = {
    {{1, kNormalOutput}, {0, kHistoryOutput}, {0, kProjectOutput}, {0, kNormalOutput}}};

struct CADExportFlags {
  bool HistoryFilter = true;
  // None until the user confirmed the per-layer settings: then only the chosen layer is written.
  std::optional<CadastreLayerFlags> LayerFlags;
};

// The date and time of "now" for a run: tests fix it, the program reads the system clock.
using ExportClock = std::function<TDateTime()>;
