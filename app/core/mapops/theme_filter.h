// CThemeFilter: the thematic filter of an open map. Map drawing asks it for the colours of every
// record it draws (the highlight of the painting view's selection, then, with the filter on, the
// colours of whole layers and of chosen chains) and lets it paint the thematic hatches first. Its
// hatch criteria are answered from the registers of the map by Rebuild; the display filter keeps
// its settings in the map's attribute file, the marking filter marks what matches in the active
// map view instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/document/map_theme_filter.h"
#include "shapecore/theme_filter.h"

class CDocManager;
class CMapDocument;
class CSelectedPrims;
class CSISection;

// A view whose selection the filter highlights while it paints and marks into.
class IMapViewSelection {
public:
  virtual CSelectedPrims& Selection() = 0;

protected:
  ~IMapViewSelection() = default;
};

// A window-system colour, red in the lowest byte.
using COLORREF = std::uint32_t;

class CThemeFilter : public IThemeFilter, public IMapThemeFilter {
public:
  // Bits of Flags.
  static constexpr std::uint8_t LayerColorsOn = 2;
  static constexpr std::uint8_t LineColorsOn = 4;
  static constexpr std::uint8_t HatchesOn = 8;

  static constexpr int kLayerCount = 20;
  // A hatch colour: the colour in the low 24 bits, the fill-style index in the top 8.
  static constexpr std::uint32_t kColorMask = 0xFFFFFF;
  static constexpr int kFillStyleShift = 24;
  static constexpr int kFillStyleCount = 7;

  // Hatch criteria: classifier fields of a property, its address, its number, its owner.
  static constexpr std::int32_t kCriterionVidt = 1, kCriterionNtp = 2, kCriterionConstr = 5, kCriterionFunc = 6,
                                kCriterionNtpN14 = 13, kCriterionVidtN14 = 14, kCriterionFuncN14 = 15,
                                kCriterionNumbers = 1000, kCriterionAddress = 1001, kCriterionOwner = 1002,
                                kCriterionCategory = 1003;
  // The LID of a criterion that applies to every cadastral layer; an address or owner item's bound
  // that does not restrict.
  static constexpr std::int32_t kAnyLayer = -1, kAnyPlace = -1;
  // The colour a marked polygon enters the view's selection in.
  static constexpr std::int32_t kMarkColor = 0xFFFF;

  struct TThemeHatch {
    std::int32_t LID = kAnyLayer;
    std::int32_t Criteria = 0;
    std::int32_t PredicateMin = 0;
    std::int32_t PredicateMax = 0;
    std::vector<std::int32_t> Found;  // the polygons the last rebuild found by number
    std::string Filter;               // numbers and ranges of a number criterion
    std::int32_t Color = 0;           // packed
  };
  struct TLineColor {
    COLORREF Color = 0;
    double Thickness = 0;  // millimetres
    std::int32_t LID = 0;
    std::vector<std::int32_t> Infos;  // sorted ascending
  };
  struct TLayerColor {
    bool enabled = false;
    COLORREF colour = 0;
  };

  // `manager` gives the frame (status text, progress) and the active map view; it may be null.
  CThemeFilter(CMapDocument& document, CDocManager* manager, bool marking);
  ~CThemeFilter() override;
  CThemeFilter(const CThemeFilter&) = delete;
  CThemeFilter& operator=(const CThemeFilter&) = delete;

  // --- what drawing asks ------------------------------------------------------------------------
  bool ChainColor(int layerId, int info, int chainType, int userIndex, TLineBundle& bundle) override;
  bool PolygonColor(int layerId, int info, int polygonType, int userIndex, TPolygonBundle& bundle, bool& fill,
                    std::int32_t& outline) override;
  bool TextColor(int layerId, int info, int userIndex, TTextBundle& bundle) override;
  bool LabelColor(int layerId, int info, int userIndex, TTextBundle& bundle) override;
  bool SymbolColor(int layerId, int info, int userIndex, TSymbolBundle& bundle) override;
  bool GeosetColor(int layerId, int info, int userIndex, TSymbolBundle& bundle) override;
  void PaintHatches(const TUWindow& window, TPrimitives& drawer, const TDrawPulse& pulse) override;

  // --- what the document asks -------------------------------------------------------------------
  void Load(const CSISection& root) override;
  void Save(CSISection& root) const override;
  void Rebuild() override;
  IThemeFilter& Drawing(const CSelectedPrims* selection) override {
    drawnSelection_ = selection;
    return *this;
  }

  // "Out of range." outside 0..19.
  TLayerColor GetLayerColor(int lid) const;
  void SetLayerColor(int lid, bool enabled, COLORREF colour);
  // Writes the built hatches with their polygons' points; false, writing nothing, when none of
  // them is drawn. A file that cannot be written raises.
  bool ExportHatches(const std::string& fileName);

  // Number lookups of a number criterion: append the polygons found; true when a number was found.
  bool FindByNumbers(const std::string& filter, std::vector<std::int32_t>& found, int lid);
  bool FindByNumber(const std::string& number, std::vector<std::int32_t>& found, int lid);
  bool FindByNumberRange(const std::string& range, std::vector<std::int32_t>& found, int lid);

  // The built hatch of a polygon (its packed colour), or none.
  const std::int32_t* HatchOf(int lid, std::int32_t info) const;
  int HatchCount() const;
  // The fill of a packed colour: its style word (an index above 6 fills solid) and colour.
  static TPolygonBundle HatchFill(std::int32_t packed);

  std::uint8_t Flags = 0;
  std::vector<TThemeHatch> Hatches;
  std::vector<TLineColor> LineColors;
  bool FiltersEnabled = false;
  const bool IsMarking;

private:
  const CSelectedPrims* drawnSelection_ = nullptr;
  using HatchTable = std::unordered_map<std::int32_t, std::int32_t>;

  // The highlight colour of the record in the drawn selection, or null.
  const std::int32_t* Highlight(int layerId, int kind, int info) const;
  // The enabled colour of the layer when layer colours apply, or null.
  const COLORREF* LayerColour(int layerId) const;
  // Texts, labels, symbols and geodetic points: the highlight, then the layer colour.
  template <class Bundle>
  bool PlainColor(int layerId, int kind, int info, Bundle& bundle) const;
  void RecordMatch(int lid, std::int32_t grId, const TThemeHatch& item, CSelectedPrims* marks);
  void ScanRegisters(CSelectedPrims* marks);
  void ShowStatus(const std::string& text) const;

  CMapDocument& document_;
  CDocManager* manager_;
  std::array<TLayerColor, kLayerCount> layerColors_{};
  std::array<HatchTable, kLayerCount> hatchTables_;
  // Ring points and sizes of the polygon being hatched, kept between polygons.
  std::vector<TUPoint> points_;
  std::vector<std::int32_t> counts_;
};
