// The map document behind the building sketch.
#include "app/core/document/floors_sketch_site.h"

#include <algorithm>
#include <string_view>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"

namespace {

std::string Attribute(const CMapDocument& document, std::string_view name) {
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  const auto it = std::find(names.begin(), names.end(), name);
  return document.UserAttributes[static_cast<std::size_t>(it - names.begin())];
}

}  // namespace

TMap& AppFloorsSketchSite::Map() { return document_.Map; }

TLayer* AppFloorsSketchSite::DrawingsLayer() { return document_.GetLayer(kDrawingsLid, true); }

std::string AppFloorsSketchSite::Firm() { return Attribute(document_, "Фирма"); }

std::string AppFloorsSketchSite::FirmRegistration() { return Attribute(document_, "Рег.НомерФирма"); }

void AppFloorsSketchSite::ShowDrawings(TLayer& drawings) { document_.Map.ClearCache(&drawings); }
