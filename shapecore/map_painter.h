// TMapPainter: draws the records of one map drawing by their kind, from their view-cache blocks,
// with the map's bundles, its options for derived objects and the thematic filter. It holds the
// values of one drawing (scale factors, size limits, the small-things switch) and lives for one
// DrawMap call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utils/transform_helpers.h"
#include "viewkit/bundle_records.h"

class IThemeFilter;
class TBundles;
class TLayer;
class TMap;
class TPrimitive;
class TPrimitives;
class TCacheRecord;
struct TPlotMapFlags;
struct TCacheObjInfo;

// Positions of the derived-object options in the map's TTempObjViewFilter flags.
namespace map_option {
inline constexpr int kSheetGrid = 0;
inline constexpr int kCrosses = 1;
inline constexpr int kControlDistances = 2;
inline constexpr int kDetailPoints = 3;
inline constexpr int kDetailNumbers = 4;
inline constexpr int kPolygonAreas = 5;
inline constexpr int kShortNumbers = 6;
inline constexpr int kAxisNumber = 7;  // then its height; terrain 9, detail 11, geodetic 13
inline constexpr int kTerrainNumber = 9;
inline constexpr int kDetailPointNumber = 11;
inline constexpr int kGeodeticNumber = 13;
inline constexpr int kDirections = 15;
inline constexpr int kThickDistricts = 20;
inline constexpr int kBoundaryClass0 = 21;
inline constexpr int kPolygonClass0 = 31;
}  // namespace map_option

class TMapPainter {
public:
  TMapPainter(TMap& map, TPrimitives& drawer, TBundles& bundles, IThemeFilter* filter,
              bool contrast, bool thick);
  // The plotting variant: fixed size factors, no size tests, printed colours.
  TMapPainter(TMap& map, TPrimitives& drawer, TBundles& bundles, IThemeFilter* filter,
              const TPlotMapFlags& plot);

  // Draws one hit of the cached search; false when the record is skipped (no pulse for it).
  // `row` is the kind cursor the search positioned (rasters and images are drawn from it).
  bool Draw(const TCacheObjInfo& head, TLayer& layer, TPrimitive* row);

private:
  void LineRules(int type, int viewIndex, int userIndex, TLayer& layer, TLineBundle& bundle) const;
  bool Chain(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  void ChainExtras(int chainType, TCacheRecord& data);
  // With endPoints, a detail point at both ends of every measured segment.
  void ControlDistances(bool endPoints);
  bool Node(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  bool Polygon(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  void PolygonOutline(std::uint32_t color);
  bool Text(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  bool Symbol(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  bool Geoset(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data);
  bool Tile(TPrimitive* row);
  bool Image(TPrimitive* row);

  // The size tests shared by texts, labels, symbols and geodetic points.
  bool SmallThingsPass(const TCacheObjInfo& head);
  void Label(const TTextBundle& bundle, int style, std::uint8_t align, double rot,
             const TUPoint& at, int labelType, std::string text, int ownerKind, int ownerIndex);
  void FractionLabel(const TTextBundle& bundle, std::uint8_t align, double rot, TUPoint anchor,
                     const std::string& text);
  void StackedLabel(const TTextBundle& bundle, std::uint8_t align, double rot, const TUPoint& at,
                    const std::string& text);
  void Circle(const TUPoint& centre, double radius, std::uint32_t color);
  // Bounding box of the text's extent ring.
  TUWindow TextBox(const TTextBundle& bundle, std::uint8_t align, double rot, const TUPoint& at,
                   double factor, const std::string& text);
  bool Option(int position) const;

  TMap& map_;
  TPrimitives& drawer_;
  TBundles& bundles_;
  IThemeFilter* filter_;
  bool contrast_;
  bool thick_;
  double S_;  // view scale denominator
  double V_;  // view scale over the current scale
  double F_;  // size factor of texts, symbols and derived numbers
  double M_;  // one millimetre of paper in world units
  double Z_;  // minimum size: width plus height of N pixels in world units
  double W_;  // width of the shown world area
  double A_;  // area of the shown world area
  double D_;  // detail width limit
  bool smallThings_ = true;
  const TPlotMapFlags* plot_ = nullptr;
  // Size factors by what they scale.
  double textF_, symbolF_, nodeF_, areaF_, imageF_, arrowF_, distanceF_, numberF_;
  double circlePad_;        // added to half the width of a circled text's box
  double denominatorDrop_;  // of a fraction label below its anchor
  TSymbolBundle formedMarker_{};
  TSymbolBundle unformedMarker_{};
  std::vector<TUPoint> points_;
  std::vector<std::int32_t> counts_;
  std::vector<std::int32_t> infos_;
};
