// The map of the town of the cadastre benchmarks: it names the town's EKATTE code and nothing more,
// for the statements that need it.
#pragma once

#include <cstdint>
#include <optional>

#include "app/semantic/cadastre_map_link.h"

inline constexpr std::int32_t kTownEkatte = 68134;

class TownMap : public CadastreMapLink {
public:
  std::optional<double> PolygonArea(int) override { return std::nullopt; }
  bool InRedaction() override { return false; }
  void RegenerateLabels(int) override {}
  std::int32_t MapEkatte() override { return kTownEkatte; }
};
