// The benchmark card drawn into the drawings layer: the frame of the card window, the corner sign,
// the point's surroundings copied from its layer, the lines to its visible points and to the
// reference points with their distances, and the title. The drawing is one unit: a failure takes
// back everything written and leaves the layer as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/shell/report_dialogs.h"
#include "utils/coordinates.h"

class CMapDocument;
class CSDGeosets;
class TLayer;

// A point that the card's point is re-established from; equal within a millimetre, names aside.
struct RepPnt {
  std::string Name;
  TUPoint Pos{};
  bool SamePlace(const RepPnt& other) const;
};

// The user-object classes the card writes into the drawings layer.
namespace card_class {
inline constexpr int kFrame = 0, kCorner = 280, kLine = 10, kPointName = 12, kArrow = 24, kDistance = 3,
                     kDescription = 37, kNumber = 34, kCaption = 26;
}  // namespace card_class

inline constexpr int kCardChainType = 254;
inline constexpr const char* kCardCaption = "РЕПЕРЕН КАРНЕТ";

struct CardRequest {
  TLayer* GeosetLayer = nullptr;
  int GeosetInfo = 0;
  TUWindow Window{};
  int Scale = 1000;
  std::vector<RepPnt> RepPnts;
  bool PropertyNumbers = true;  // the polygons' property-number labels reach the card
  bool PointPrefix = true;      // the names of visible points get "РТ "
  std::string TypeText, NumberText;
};

struct CardResult {
  std::vector<MadeObject> Objects;                       // everything written, in order
  std::unordered_map<int, TSDGeosetData> GeosetRecords;  // by the copy's Info
  int FrameChainInfo = 0, TypeTextInfo = 0, NumberTextInfo = 0, CaptionTextInfo = 0;
};

// The register of geodetic points of a layer's database (cadastre or regulation plan), none for
// another kind of layer.
CSDGeosets* GeosetsOf(CMapDocument& document, int lid);
// The register row of a geodetic point in its layer's database (cadastre or regulation plan).
bool GeosetRecord(CMapDocument& document, int lid, int info, TSDGeosetData& record);
// The name of a geodetic point: "РТ " (when asked) and the number of its register row; empty
// without a row.
std::string GeosetName(CMapDocument& document, TLayer& layer, int info, bool prefix);
// The description of a point's class name: without "Полигонова" and "точка", trimmed, capitalised.
std::string GeosetTypeText(const std::string& className);
// The direction from a to b in [0, 2pi), 0 for the same point.
double CardDirection(TUPoint a, TUPoint b);

class CardGenerator {
public:
  CardGenerator(CMapDocument& document, TLayer& card) : document_(document), card_(card) {}

  // Draws the card; false with the reason (in Bulgarian) when nothing was written. Raises nothing.
  bool Generate(const CardRequest& request, CardResult& result, std::string& reason);

  // Called after each object written; a test makes it raise to break the drawing midway.
  std::function<void(const MadeObject&)> OnWritten;

private:
  class Run;
  CMapDocument& document_;
  TLayer& card_;
};
