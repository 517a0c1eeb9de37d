// The section "ThemeFilters" of the map's attribute file: the master switch, the layer colours and
// the hatch criteria of the display filter. Colours are written in upper-case hexadecimal of at
// least six digits and read as C's "%x" reads them. A section that fails to read leaves the filter
// as it was.
#include <cstdio>
#include <string>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/structured_text/si_section.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/mapops/theme_filter.h"

namespace {

constexpr const char* kSection = "ThemeFilters";
constexpr const char* kLayerColor = "LayerColor";
constexpr const char* kThemeHatch = "ThemeHatch";
constexpr const char* kFiltersEnabled = "FiltersEnabled";
constexpr const char* kEnabled = "Enabled";
constexpr const char* kOn = "1";
constexpr const char* kOff = "0";
// A layer's record: named "1" for an enabled colour, "0" for a disabled one.
constexpr const char* kEnabledColour = "1";
constexpr const char* kDisabledColour = "0";
// Stands in, disabled, for a layer that has no subsection of its own.
constexpr COLORREF kMissingLayerColour = 0x0000FF;

// On false `value` is left unchanged. Reading stops at the first character that is not a
// hexadecimal digit, so "FFzz" is accepted as 0xFF.
bool ParseHex(const CSIRecord& record, std::uint32_t& value) {
  unsigned int read = 0;
  if (record.IsInvalid() || std::sscanf(record.GetValue().c_str(), "%x", &read) != 1) return false;
  value = read;
  return true;
}

// Six digits is a minimum, not a limit: 0xFF gives "0000FF", while a packed hatch colour
// 0x020000FF gives "20000FF", which ParseHex reads back to the same value.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

// A missing layer section is tolerated, but one that is present must hold a readable colour under
// "1" or "0", else the load fails.
CThemeFilter::TLayerColor ReadLayerColour(const CSISection& colours, int lid) {
  const CSISection& layer = colours.FindSection(std::to_string(lid));
  if (layer.IsInvalid()) return {false, kMissingLayerColour};
  std::uint32_t value = 0;
  // The record's name carries the enabled state. "1" is looked for first, so it wins if both
  // records are present.
  if (const CSIRecord& on = layer.FindRecord(kEnabledColour); !on.IsInvalid()) {
    if (!ParseHex(on, value)) throw EMapDocument("Невалиден цвят на слой, атрибут '1'");
    return {true, value};
  }
  const CSIRecord& off = layer.FindRecord(kDisabledColour);
  if (off.IsInvalid()) throw EMapDocument("Липсва цвят на слой, атрибут '0'");
  if (!ParseHex(off, value)) throw EMapDocument("Невалиден цвят на слой, атрибут '0'");
  return {false, value};
}

CThemeFilter::TThemeHatch ReadHatch(const CSISection& item) {
  CThemeFilter::TThemeHatch hatch;
  hatch.LID = item.FindRecord("LID").GetIntValue();
  hatch.Criteria = item.FindRecord("Criteria").GetIntValue();
  // The criterion decides which fields exist, as in Save: a number criterion has only the filter
  // text, the others only the two bounds. The fields not read keep their defaults.
  if (hatch.Criteria == CThemeFilter::kCriterionNumbers) {
    hatch.Filter = item.FindRecord("Filter").GetValue();
  } else {
    hatch.PredicateMin = item.FindRecord("PredicateMin").GetIntValue();
    hatch.PredicateMax = item.FindRecord("PredicateMax").GetIntValue();
  }
  std::uint32_t colour = 0;
  if (!ParseHex(item.FindRecord("Color"), colour))
    throw EMapDocument("Невалиден цвят на тематичната щриховка, атрибут 'Color'");
  hatch.Color = static_cast<std::int32_t>(colour);
  return hatch;
}

}  // namespace

// Without the section the current settings stay. The hatch tables are not touched here: Rebuild
// must run before PaintHatches can show the hatches loaded.
void CThemeFilter::Load(const CSISection& root) {
  const CSISection& section = root.FindSection(kSection);
  if (section.IsInvalid()) return;
  const CSISection& colours = section.FindSection(kLayerColor);
  if (colours.IsInvalid()) throw EMapDocument("В атрибутите липсва информация за цветовете на слоевете");
  const CSISection& hatchSection = section.FindSection(kThemeHatch);
  if (hatchSection.IsInvalid()) throw EMapDocument("В атрибутите липсва информация за тематични щриховки");

  // Starts from the current colours, so a layer absent from LayerKindTable keeps its own. Work
  // goes into local copies because the readers may throw halfway.
  std::array<TLayerColor, kLayerCount> layers = layerColors_;
  for (const TLayerKind& kind : LayerKindTable) layers[kind.lid] = ReadLayerColour(colours, kind.lid);
  std::vector<TThemeHatch> hatches;
  for (std::uint32_t j = 0; j < hatchSection.Count(); ++j)
    hatches.push_back(ReadHatch(hatchSection.FindSection(std::to_string(j))));

  // All read: the filter takes it at once.
  FiltersEnabled = section.FindRecord(kFiltersEnabled).GetValue() == kOn;
  const CSIRecord& enabled = colours.FindRecord(kEnabled);
  // Clears only the two bits the section decides; LineColorsOn survives. Flags of 14 become 4
  // here, then 6 if layer colours are on.
  Flags = static_cast<std::uint8_t>(Flags & ~(LayerColorsOn | HatchesOn));
  // Any value but "0" turns layer colours on and a missing record leaves them off, whereas the
  // master switch needs exactly "1".
  if (!enabled.IsInvalid() && enabled.GetValue() != kOff) Flags |= LayerColorsOn;
  // The file has no switch for hatches: having at least one criterion turns them on.
  if (!hatches.empty()) Flags |= HatchesOn;
  layerColors_ = layers;
  Hatches = std::move(hatches);
}

// LineColors and the HatchesOn bit are not written, so a filter with HatchesOn cleared but
// criteria present loads with it set.
void CThemeFilter::Save(CSISection& root) const {
  CSISection& section = root.AddSection(kSection);
  CSISection& colours = section.AddSection(kLayerColor);
  CSISection& hatches = section.AddSection(kThemeHatch);
  section.SetRecord(kFiltersEnabled, FiltersEnabled ? kOn : kOff);

  colours.SetRecord(kEnabled, Flags & LayerColorsOn ? kOn : kOff);
  for (const TLayerKind& kind : LayerKindTable) {
    // Disabled colours are written too, under "0", so the chosen colour is still there when the
    // layer is enabled again.
    const TLayerColor& entry = layerColors_[kind.lid];
    colours.AddSection(std::to_string(kind.lid))
        .SetRecord(entry.enabled ? kEnabledColour : kDisabledColour, Hex(entry.colour));
  }
  for (std::size_t i = 0; i < Hatches.size(); ++i) {
    const TThemeHatch& hatch = Hatches[i];
    // Sections are named "0", "1" and so on without gaps, because Load finds them by counting up
    // from 0.
    CSISection& item = hatches.AddSection(std::to_string(i));
    item.SetRecord("LID", std::to_string(hatch.LID));
    item.SetRecord("Criteria", std::to_string(hatch.Criteria));
    if (hatch.Criteria == kCriterionNumbers) {
      item.SetRecord("Filter", hatch.Filter);
    } else {
      item.SetRecord("PredicateMin", std::to_string(hatch.PredicateMin));
      item.SetRecord("PredicateMax", std::to_string(hatch.PredicateMax));
    }
    // Goes through unsigned for Hex; the style index in the top byte is kept along with the
    // colour.
    item.SetRecord("Color", Hex(static_cast<std::uint32_t>(hatch.Color)));
  }
}
