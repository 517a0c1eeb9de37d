// The map of the town of the cadastre benchmarks: it names the town's EKATTE code and nothing more,
// for the statements that need it.
#pragma once

#include <cstdint>
#include <optional>

#include "app/core/semantic/common/cadastre_map_link.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

inline constexpr std::int32_t kTownEkatte = 68134;

class TownMap : public CadastreMapLink {
public:
  std::optional<double> PolygonArea(int) override { return std::nullopt; }
  bool InRedaction() override { return false; }
  void RegenerateLabels(int) override {}
  std::int32_t MapEkatte() override { return kTownEkatte; }
};

// Appends property k of district 1 of the town, on the polygon whose Info is k.
inline void AppendTownImot(db::Table& imoti, int k) {
  imoti.append();
  for (const auto& [name, value] :
       {std::pair{"EKNM", kTownEkatte}, {"IDENTM", 1}, {"IDENTI", k}, {"IDENTN", 0}, {"IDENTA", 0}, {"GR_ID", k}})
    imoti.fieldByName(name).setInt(value);
  imoti.post();
}
