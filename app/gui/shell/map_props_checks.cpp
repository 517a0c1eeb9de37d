// The value lists and the checks of the map attributes dialog.
#include "app/gui/shell/map_props_checks.h"

#include <algorithm>
#include <optional>

#include "app/core/base/config/base_map_attr.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/layer_kind_table.h"
#include "formkit/text_utils.h"

namespace {

// Backs the map attributes dialog with lookups in fixed value lists, the texts of their items, and
// CheckMapProps, which takes the edits one after another and stops at the first refusal.
// Everything checked before the zone leaves the record untouched; from the zone on, values are
// stored along the way, so a refusal may come back with the record partly changed. The lookups
// share IndexIn, which gives the position of the first match or -1.
template <std::size_t N>
int IndexIn(const std::array<int, N>& values, int value) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

// A tolerance that is no number counts as below every limit.
std::optional<double> Tolerance(const std::string& text) {
  double value = 0;
  if (!formkit::IsFloatValid(text, value)) return std::nullopt;
  // Written so that a text such as "nan", which compares false both ways, is refused too.
  if (!(value >= kMinLayerTolerance && value <= kMaxLayerTolerance)) return std::nullopt;
  return value;
}

// Empty passes; otherwise both the length and the digits must fit, so "100" is refused for having
// three characters.
bool IsPostCode(const std::string& text) {
  return text.empty() || (text.size() == kPostCodeLength && formkit::IsNumber(text));
}

TMapPropsRefusal Beep(TMapPropsEdit edit) { return {edit, TMapPropsRefusal::Reaction::Beep, {}}; }

}  // namespace

int FindMapScaleIndex(int scale) { return IndexIn(kLayerScales, scale); }
int FindMapColorCountIndex(int colors) { return IndexIn(kRasterColorCounts, colors); }
int FindMapScanDpiIndex(int dpi) { return IndexIn(kScanResolutions, dpi); }

std::string MapScaleText(int scale) { return scale == 0 ? "свободен" : "1 : " + std::to_string(scale); }
std::string MapColorCountText(int colors) { return colors == 0 ? "16 млн." : std::to_string(colors) + " цвята"; }
std::string MapScanDpiText(int dpi) { return std::to_string(dpi) + " dpi"; }

TMapPropsOutcome CheckMapProps(const TMapPropsTexts& texts, CBaseMapAttr& attributes) {
  using Reaction = TMapPropsRefusal::Reaction;
  if (texts.Name.empty())
    return TMapPropsRefusal{TMapPropsEdit::Name, Reaction::Notice, "Моля въведете име на обекта."};
  if (texts.Code.empty())
    return TMapPropsRefusal{TMapPropsEdit::Code, Reaction::Notice, "Моля въведете код на обекта."};
  // Stays empty for an open map, so a passed check then returns std::nullopt and the caller must
  // not dereference it.
  std::optional<TMapPropsTolerances> tolerances;
  if (texts.NewLayers) {
    const std::optional<double> distance = Tolerance(texts.DistEps);
    if (!distance) return Beep(TMapPropsEdit::DistEps);
    const std::optional<double> colinear = Tolerance(texts.ColEps);
    if (!colinear) return Beep(TMapPropsEdit::ColEps);
    tolerances = TMapPropsTolerances{*distance, *colinear};
  }
  if (!IsPostCode(texts.PostCode)) return Beep(TMapPropsEdit::PostCode);

  int zone = 0;
  // An empty text skips the parsing and leaves the zone at 0, which is still handed to SetZona.
  if (!texts.Zona.empty() && !formkit::IsIntegerValid(texts.Zona, zone))
    return TMapPropsRefusal{TMapPropsEdit::Zona, Reaction::EmptyAndBeep, {}};
  try {
    attributes.SetZona(zone);
  } catch (const EMapDocument& e) {
    return TMapPropsRefusal{TMapPropsEdit::Zona, Reaction::ErrorBox, e.what()};
  }

  attributes.Name = texts.Name;
  attributes.PostCode = texts.PostCode;
  int code = 0;
  formkit::IsIntegerValid(texts.Code, code);  // a code that is no integer counts as none
  attributes.EKNM = code;
  // A typed "0" is refused like a text that is no integer, and EKNM has already been overwritten
  // by then.
  if (code == 0) return TMapPropsRefusal{TMapPropsEdit::Code, Reaction::EmptyAndBeep, {}};
  return tolerances;
}
