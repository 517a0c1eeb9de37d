// The logic of the map attributes dialog without its window: the value lists of a new layer's
// parameters with their item texts, and the checks of OK over the texts of the edits, which store
// into the attribute record what they have passed, in the order the user is told of refusals.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

class CBaseMapAttr;

// The index of a value in its list of layer_kind_table.h, or -1 when the list does not offer it.
int FindMapScaleIndex(int scale);
int FindMapColorCountIndex(int colors);
int FindMapScanDpiIndex(int dpi);

// The item texts of the three lists.
std::string MapScaleText(int scale);
std::string MapColorCountText(int colors);
std::string MapScanDpiText(int dpi);

// The least and the greatest tolerance a new layer takes, in metres.
inline constexpr double kMinLayerTolerance = 1e-7;
inline constexpr double kMaxLayerTolerance = 1.5;
inline constexpr std::size_t kPostCodeLength = 4;

// The texts of the checked edits as the user left them.
struct TMapPropsTexts {
  std::string Name, Code, DistEps, ColEps, PostCode, Zona;
  // The tolerances are those of the new map's layers. An open map's are its layers' own, only
  // shown: they are not checked, since an open map without a current layer has none to show.
  bool NewLayers = true;
};

enum class TMapPropsEdit { Name, Code, DistEps, ColEps, PostCode, Zona };

// A refused OK: the edit that gets the focus and how the user learns why.
struct TMapPropsRefusal {
  enum class Reaction {
    Notice,        // a warning with the text; the edit's text is selected
    ErrorBox,      // the text of the map's own error in the error box; the edit's text is selected
    Beep,          // the edit's text is selected
    EmptyAndBeep,  // the edit is emptied
  };
  TMapPropsEdit Edit;
  Reaction How;
  std::string Text;  // empty for the beeps
};

struct TMapPropsTolerances {
  double Distance, Colinear;
};

// Runs the checks of OK. The zone is set into `attributes` once both tolerances passed, the name,
// the postcode and the EKATTE code once the zone did, so that a refused code leaves them stored;
// the tolerances come back for new layers, none for an open map.
using TMapPropsOutcome = std::variant<TMapPropsRefusal, std::optional<TMapPropsTolerances>>;
TMapPropsOutcome CheckMapProps(const TMapPropsTexts& texts, CBaseMapAttr& attributes);
