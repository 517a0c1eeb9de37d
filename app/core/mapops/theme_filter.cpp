// CThemeFilter: its state, the colours it gives drawing, the painting of the built hatches and
// their export. Every drawn record costs one colour call, so the calls allocate nothing: the
// selection and the hatches are hash lookups, the chains of a line colour a halving search.
#include "app/core/mapops/theme_filter.h"

#include <algorithm>
#include <cstdio>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/cache_record.h"
#include "shapecore/selected_prims.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"
#include "viewkit/primitives.h"

namespace {

// The layer colours a new filter cycles through: red, green, blue, yellow.
constexpr std::array<COLORREF, 4> kDefaultLayerColours = {0x0000FF, 0x008000, 0xFF0000, 0x00FFFF};
// The style words of the fill-style indexes: solid, then the window system's hatches (4096 plus
// the hatch index): cross, diagonal cross, rising, horizontal, falling, vertical.
constexpr std::array<std::int32_t, CThemeFilter::kFillStyleCount> kFillStyles = {0, 4100, 4101, 4099, 4096, 4098, 4097};
constexpr int kSolidFill = 0;
constexpr unsigned kVisibleOnly = 1;
constexpr int kProgressScale = 100;

// Guards the 20-entry per-layer arrays: 0 and 19 pass, -1 and 20 do not.
bool ValidLayer(int lid) { return lid >= 0 && lid < CThemeFilter::kLayerCount; }

// The Paint overloads let the colour calls recolour a bundle without knowing its shape. They write
// colour fields alone, so width and style stay as the caller set them.
void Paint(TLineBundle& bundle, COLORREF colour) {
  std::fill(std::begin(bundle.Colors), std::end(bundle.Colors), colour);
}
void Paint(TTextBundle& bundle, COLORREF colour) { bundle.Color = colour; }
void Paint(TSymbolBundle& bundle, COLORREF colour) { bundle.Colors[0] = bundle.Colors[1] = colour; }
void Paint(TPolygonBundle& bundle, COLORREF colour) {
  bundle.Color = bundle.HatchColors[0] = bundle.HatchColors[1] = colour;
}

}  // namespace

CThemeFilter::CThemeFilter(CMapDocument& document, CDocManager* manager, bool marking)
    : IsMarking(marking), document_(document), manager_(manager) {
  // With four colours for 20 layers, layer 4 gets the red of layer 0 and layer 19 (19 % 4 = 3)
  // gets yellow. All start disabled, so none shows until SetLayerColor or Load enables it.
  for (int lid = 0; lid < kLayerCount; ++lid)
    layerColors_[lid] = {false, kDefaultLayerColours[lid % kDefaultLayerColours.size()]};
}

CThemeFilter::~CThemeFilter() = default;

CThemeFilter::TLayerColor CThemeFilter::GetLayerColor(int lid) const {
  if (!ValidLayer(lid)) throw Exception("Out of range.");
  return layerColors_[lid];
}

// Storing an enabled colour is not enough to show it: LayerColorsOn in Flags and FiltersEnabled
// must be set as well, and neither is touched here.
void CThemeFilter::SetLayerColor(int lid, bool enabled, COLORREF colour) {
  if (!ValidLayer(lid)) throw Exception("Out of range.");
  layerColors_[lid] = {enabled, colour};
}

// --- colours --------------------------------------------------------------------------------------

const std::int32_t* CThemeFilter::Highlight(int layerId, int kind, int info) const {
  // The selection is the one last handed to Drawing, held without ownership: it must outlive the
  // painting that uses it. Null means no highlight.
  if (!drawnSelection_ || drawnSelection_->NothingDrawn()) return nullptr;
  const THilightPrimInfo* entry = drawnSelection_->Drawn(THilightPrimInfo(layerId, kind, info));
  return entry ? &entry->Color : nullptr;
}

// FiltersEnabled is not tested here, so callers must do it. A layer outside 0..19 gives null
// instead of the exception GetLayerColor raises, and its records keep their own colours.
const COLORREF* CThemeFilter::LayerColour(int layerId) const {
  if (!(Flags & LayerColorsOn) || !ValidLayer(layerId) || !layerColors_[layerId].enabled) return nullptr;
  return &layerColors_[layerId].colour;
}

// A colour of the filter replaces the highlight whole, so the selection is looked up only when
// none applies: most records of a recoloured map cost no lookup.
bool CThemeFilter::ChainColor(int layerId, int info, int, int, TLineBundle& bundle) {
  if (FiltersEnabled) {
    bool matched = false;
    if (Flags & LineColorsOn) {
      // No stop at a match: the last item holding the chain decides.
      for (const TLineColor& item : LineColors) {
        // The halving search relies on Infos being sorted ascending; in an unsorted list chains
        // would be missed without any error.
        if (item.LID != layerId || !std::binary_search(item.Infos.begin(), item.Infos.end(), info)) continue;
        Paint(bundle, item.Color);
        // Only a line colour changes the width; a layer colour or a highlight leaves it alone.
        bundle.Width = item.Thickness;
        matched = true;
      }
    }
    // A line colour beats the layer colour. If chain 57 is in a red item and in a later green one,
    // it is drawn green even on a layer coloured blue.
    if (matched) return true;
    if (const COLORREF* colour = LayerColour(layerId)) {
      Paint(bundle, *colour);
      return true;
    }
  }
  // Reached with the filter off, or with it on when neither a line colour nor a layer colour
  // applied.
  if (const std::int32_t* colour = Highlight(layerId, prim_kind::Chain, info))
    Paint(bundle, static_cast<COLORREF>(*colour));
  return true;
}

bool CThemeFilter::PolygonColor(int layerId, int info, int, int, TPolygonBundle& bundle, bool&, std::int32_t& outline) {
  // Here highlight and layer colour do not compete: one goes to the outline, the other to the
  // bundle, so a selected polygon of a recoloured layer shows both. Without a highlight the
  // caller's outline stays.
  if (const std::int32_t* colour = Highlight(layerId, prim_kind::Polygon, info)) outline = *colour;
  if (!FiltersEnabled) return true;
  if (const COLORREF* colour = LayerColour(layerId)) Paint(bundle, *colour);
  return true;
}

template <class Bundle>
bool CThemeFilter::PlainColor(int layerId, int kind, int info, Bundle& bundle) const {
  // The layer colour wins and the highlight is then not looked up. The condition supplies the
  // FiltersEnabled test that LayerColour leaves to its callers.
  if (const COLORREF* colour = FiltersEnabled ? LayerColour(layerId) : nullptr) {
    Paint(bundle, *colour);
    return true;
  }
  if (const std::int32_t* colour = Highlight(layerId, kind, info)) Paint(bundle, static_cast<COLORREF>(*colour));
  return true;
}

bool CThemeFilter::TextColor(int layerId, int info, int, TTextBundle& bundle) {
  return PlainColor(layerId, prim_kind::Text, info, bundle);
}
bool CThemeFilter::LabelColor(int layerId, int info, int, TTextBundle& bundle) {
  return PlainColor(layerId, prim_kind::Label, info, bundle);
}
bool CThemeFilter::SymbolColor(int layerId, int info, int, TSymbolBundle& bundle) {
  return PlainColor(layerId, prim_kind::Symbol, info, bundle);
}
bool CThemeFilter::GeosetColor(int layerId, int info, int, TSymbolBundle& bundle) {
  return PlainColor(layerId, prim_kind::GeoPoint, info, bundle);
}

// --- hatches --------------------------------------------------------------------------------------

const std::int32_t* CThemeFilter::HatchOf(int lid, std::int32_t info) const {
  // The returned pointer aims into the hatch table, which a display filter's Rebuild clears, so it
  // must not be kept across a rebuild.
  if (!ValidLayer(lid)) return nullptr;
  const HatchTable& table = hatchTables_[lid];
  const auto found = table.find(info);
  return found == table.end() ? nullptr : &found->second;
}

int CThemeFilter::HatchCount() const {
  std::size_t total = 0;
  for (const HatchTable& table : hatchTables_) total += table.size();
  return static_cast<int>(total);
}

TPolygonBundle CThemeFilter::HatchFill(std::int32_t packed) {
  // The cast comes before the shift so that a value with its top bit set gives a large index, not
  // a negative one. 0x020000FF gives index 2, style 4101, and colour 0x0000FF, red.
  const auto index = static_cast<std::uint32_t>(packed) >> kFillStyleShift;
  // Only a hand-edited attribute file holds an index past the table: it fills solid.
  const std::int32_t style = index < kFillStyles.size() ? kFillStyles[index] : kSolidFill;
  TPolygonBundle fill{};
  fill.Style = style;
  fill.Color = static_cast<std::uint32_t>(packed) & kColorMask;
  return fill;
}

void CThemeFilter::ShowStatus(const std::string& text) const {
  if (manager_ && manager_->Frame) manager_->Frame->ShowStatusText(text);
}

void CThemeFilter::PaintHatches(const TUWindow& window, TPrimitives& drawer, const TDrawPulse& pulse) {
  if (!FiltersEnabled || !(Flags & HatchesOn)) return;
  const int total = HatchCount();
  TProgressMngrBase* progress = manager_ && manager_->Frame ? manager_->Frame->GetProgress() : nullptr;
  ShowStatus("Рисуване на тематични щриховки");
  if (progress) progress->SetInterval(0, total);
  TCachedSearch search(&document_.Map);
  if (search.Init(document_.Map.Layers.get(), window, 0, kVisibleOnly, 1)) {
    int painted = 0;
    while (search.Next()) {
      if (progress) {
        progress->Pulse();
        // Leaves the loop, not the method, so the status text and the progress bar are still reset
        // below.
        if (progress->IsStopped()) break;
      }
      if (pulse) pulse(0);
      // Every hatch drawn: the rest of the window holds none.
      if (painted == total) break;
      if (progress) progress->SetProgress(painted);
      const TCacheObjInfo* head = search.Get_Info();
      // The tables are keyed by info alone, so a record of another kind with the same number would
      // otherwise pick up a polygon's hatch.
      if (head->Type != prim_kind::Polygon) continue;
      const std::int32_t* packed = HatchOf(search.Get_Layer()->LID, head->Info);
      if (!packed) continue;
      // Counted before the formed test because HatchCount includes unformed polygons too; counting
      // only drawn ones would keep the loop from stopping early.
      ++painted;
      TCacheRecord data(*head);
      if (data.Get<std::uint8_t>() == 0) continue;  // not formed: no outline to fill
      // Both vectors are refilled for each polygon. Rings of 4 and 3 points give 7 points and the
      // counts 4, 3, which tell the drawer where one ring ends.
      ReadPolygonRings(data, points_, counts_);
      drawer.Polygon(HatchFill(*packed), static_cast<int>(points_.size()), points_.data(),
                     static_cast<int>(counts_.size()), counts_.data());
    }
  }
  ShowStatus("");
  if (progress) {
    // Puts the frame's bar back to 0..100 at zero, since its range was set to the number of
    // hatches above.
    progress->SetInterval(0, kProgressScale);
    progress->SetProgress(0);
  }
}

bool CThemeFilter::ExportHatches(const std::string& fileName) {
  std::string text;
  char line[96];
  // The whole text is gathered before the file is touched. Layers come in ascending order, but
  // polygons within a layer follow the hash table, so their order is not fixed.
  for (int lid = 0; lid < kLayerCount; ++lid) {
    const HatchTable& table = hatchTables_[lid];
    // Layers without hatches cost no map lookup, and a layer the map does not return is skipped
    // although its table still holds hatches.
    TLayer* layer = table.empty() ? nullptr : document_.Map.GetLayer(lid);
    if (!layer) continue;
    TPrimitivePG* pg = layer->Get_PG();
    for (const auto& [info, packed] : table) {
      // FindRecord must come first: the formed test and the point calls below take no number and
      // read the record it found.
      if (!pg->FindRecord(info) || !pg->Get_IsFormed()) continue;
      // The colour goes out packed, in decimal: 0x020000FF on layer 3 gives "3 33554687". The
      // points follow one to a line, then an empty line closes the polygon.
      std::snprintf(line, sizeof line, "%d %d\r\n", lid, packed);
      text += line;
      const int count = pg->Get_PolygonPointsCount();
      const TUPoint* points = pg->Get_PolygonPointsPtr();
      for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.4f,%.4f\r\n", points[i].x, points[i].y);
        text += line;
      }
      text += "\r\n";
    }
  }
  // Returning before the write leaves a file already at that name as it was.
  if (text.empty()) return false;
  try {
    atomic_save::WriteWhole(fileName, text);
  } catch (const Exception& e) {
    throw Exception(std::string("Грешка при запис на тематичните щриховки: ") + e.what());
  }
  return true;
}
