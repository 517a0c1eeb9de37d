// The common shape of the edit commands.
#include "edkit/edit_frame.h"

#include <algorithm>

#include "edkit/edkit_strings.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive.h"
#include "planemath/plane_geometry.h"
#include "shapecore/picking.h"
#include "shapecore/polygon_queries.h"
#include "tools/paint_style.h"
#include "utils/errors.h"
#include "utils/exception.h"
#include "utils/message_box_prompts.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"
#include "viewkit/bundles.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace edit_frame {
namespace {

const char* const kVisibilityCaption = "Внимание!";
const char* const kLayerHidden = "Трябва да направите текущия слой видим и избираем";
const char* const kKindHidden = "Трябва да направите избрания тип примитив видим и избираем";

void TellHidden(const char* text) {
  MessageBoxes::Show(text, kVisibilityCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONINFORMATION);
}

// False, with the user told, for a layer of a map whose item is hidden or not selectable.
bool LayerPickable(TLayer* layer) {
  TMap* map = layer ? layer->Map : nullptr;
  TLayerItem* item = map ? map->GetLayer(layer) : nullptr;
  if (!item || (item->Visible && item->Selectable)) return true;
  TellHidden(kLayerHidden);
  return false;
}

}  // namespace

double PickTolerance(TPanelWst& panel, int pixels) {
  TPrimitives& drawer = panel.Primitives();
  const TUWindow world = drawer.Get_WorldWind();
  const TDRect device = drawer.Get_DeviceRect();
  const int deviceWidth = device.Right - device.Left;
  if (deviceWidth <= 0) return 0;
  return (world.XMax - world.XMin) / deviceWidth * pixels;
}

std::int32_t BackgroundColor(TPanelWst& panel) { return static_cast<std::int32_t>(tools::ColorRefOf(panel.Color)); }

bool KindSelectable(TLayer& layer, int kind, TBits** hidden) {
  char layerVisible = 0, layerSelectable = 0, kindVisible = 0, kindSelectable = 0;
  TBits* filter = nullptr;
  LR_GetObjFilters(&layer, kind, &layerVisible, &layerSelectable, &kindVisible, &kindSelectable, &filter);
  if (hidden) *hidden = filter;
  if (!layerVisible || !layerSelectable) {
    TellHidden(kLayerHidden);
    return false;
  }
  if (!kindVisible || !kindSelectable) {
    TellHidden(kKindHidden);
    return false;
  }
  return true;
}

int PickBackward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim, TPrimInfoArr* hits) {
  if (LayerPickable(layer)) return LR_FindBackward(layer, point, tolerance, prim, hits);
  *prim = nullptr;
  return 1;
}

int PickForward(TLayer* layer, const TUPoint* point, double tolerance, TPrimitive** prim, TPrimInfoArr* hits) {
  if (LayerPickable(layer)) return LR_FindForward(layer, point, tolerance, prim, hits);
  *prim = nullptr;
  return 1;
}

bool ClipToRedaction(TLayer& layer, TUWindow& window) {
  const Rectangle_st given{std::min(window.XMin, window.XMax), std::min(window.YMin, window.YMax),
                           std::max(window.XMin, window.XMax), std::max(window.YMin, window.YMax)};
  const TUWindow quad = TLayer::QuadToWind(layer.Get_RedactionQuad());
  const Rectangle_st redaction{quad.XMin, quad.YMin, quad.XMax, quad.YMax};
  Rectangle_st clipped{};
  if (!PlaneBox_cl::NXMU_Inters(given, redaction, clipped)) {
    Nxerrors::NxMessageBox(edkit_string::kOutsideRedaction, kIconHand);
    return false;
  }
  window = TUWindow{clipped.xmin, clipped.ymin, clipped.xmax, clipped.ymax};
  return true;
}

bool AskPoint(TPanelWst& panel, QMenu* menu, const QString& prompt, TUPoint& point) {
  return Locatorinput::InputPoint(&panel, menu, prompt, enCrossLines, nullptr, point) == lcEnd;
}

bool AskWindow(TPanelWst& panel, QMenu* menu, const QString& prompt, TLayer& layer, TUWindow& window) {
  if (Locatorinput::InputWindow(&panel, menu, prompt, enCrossLines, nullptr, false, window) != lcEnd) return false;
  return ClipToRedaction(layer, window);
}

bool IsUserBreak(int code) { return code == Errors::kUserBreakCode; }

bool IsUserBreak(const std::exception& e) {
  if (dynamic_cast<const EUserBreak*>(&e)) return true;
  const auto* numbered = dynamic_cast<const Exception*>(&e);
  return numbered && IsUserBreak(numbered->HelpContext());
}

void ShowCode(int code) {
  if (code == 0 || IsUserBreak(code)) return;
  Nxerrors::NxMessageBox(code, kIconHand);
}

void ShowRefusal(const std::string& text) {
  MessageBoxes::Show(text, edkit_string::Text(edkit_string::kAttention).toStdString(), MessageBoxes::MB_OK | kIconHand);
}

void ShowException(const std::exception& e) {
  if (IsUserBreak(e)) return;
  MessageBoxes::Show(e.what(), edkit_string::Text(edkit_string::kAttention).toStdString(),
                     MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
}

int Guarded(const std::function<int()>& body, int failed) {
  try {
    return body();
  } catch (const std::exception& e) {
    ShowException(e);
    return failed;
  }
}

void LoadBundlesShown(TBundles& bundles, const std::filesystem::path& file) {
  MessageBoxPrompts<> boxes;
  Guarded([&] { return bundles.LoadBundlesRepr(file, boxes); }, 0);
}

int PickLoop(TPanelWst& panel, QMenu* menu, const QString& prompt, const std::function<int(const TUPoint&)>& pick) {
  return Guarded(
      [&] {
        int last = 0;
        TUPoint point{};
        while (AskPoint(panel, menu, prompt, point)) {
          const int code = pick(point);
          if (code != kNoCall) last = code;
        }
        return last;
      },
      kFailedResult);
}

TDrawerScope::TDrawerScope(TPanelWst& panel) : panel_(panel) {
  if (panel_.Primitives().Active()) return;
  QPainter* dc = panel_.GetDC();
  try {
    panel_.Primitives().Activate(dc);
  } catch (...) {
    panel_.ReleaseDC();
    throw;
  }
  activated_ = true;
}

TDrawerScope::~TDrawerScope() {
  if (!activated_) return;
  panel_.Primitives().Deactivate();
  panel_.ReleaseDC();
}

void ClearCache(TLayer& layer, int kind) {
  if (layer.Map) layer.Map->ClearCache(&layer, kind);
}

void ClearCache(TLayer& layer) {
  if (layer.Map) layer.Map->ClearCache(&layer);
}

void ClearAndRedraw(TPanelWst& panel, TLayer& layer, std::initializer_list<int> kinds) {
  for (int kind : kinds) ClearCache(layer, kind);
  panel.Redraw();
}

void ClearAndRedraw(TPanelWst& panel, TLayer& layer) {
  ClearCache(layer);
  panel.Redraw();
}

std::uint64_t Changes(const TLayer& layer) {
  // Outside a map nothing tells the changes apart: every operation counts as one.
  static std::uint64_t unmapped = 0;
  return layer.Map ? layer.Map->Changes() : ++unmapped;
}

void TChangedArea::Add(const TUWindow& window) { windows_.push_back(window); }

void TChangedArea::AddRows(TPrimitive& table, const unsigned* infos, int count) {
  for (int i = 0; i < count; ++i)
    if (table.FindRecord(static_cast<int>(infos[i]))) windows_.push_back(table.Get_Window());
}

void TChangedArea::Refresh(TPanelWst& panel, TLayer& layer, std::initializer_list<int> kinds) const {
  for (int kind : kinds) ClearCache(layer, kind);
  if (windows_.empty()) return;
  for (const TUWindow& w : windows_) panel.InvalidateUWindow(w);
  panel.UpdateInvalidUWindows();
}

int OneUndoStep(TLayer& layer, const std::function<int()>& body) {
  const std::size_t depth = layer.Undo_Depth();
  struct Join {
    TLayer& layer;
    std::size_t depth;
    ~Join() { layer.Undo_JoinGroupsAbove(depth); }
  } join{layer, depth};
  return body();
}

void WindowCommand(TPanelWst& panel, TLayer& layer, QMenu* menu, int prompt, const std::function<int(TUWindow&)>& run) {
  Guarded(
      [&] {
        TUWindow window{};
        if (!AskWindow(panel, menu, edkit_string::Text(prompt), layer, window)) return 0;
        const std::uint64_t changes = Changes(layer);
        const auto drawn = [&] {
          if (Changes(layer) == changes) return;
          // The changed rows' windows, where the panel is told them, else the whole.
          if (panel.HasInvalid())
            panel.UpdateInvalid();
          else
            panel.Redraw();
        };
        int code = 0;
        try {
          code = run(window);
        } catch (...) {
          drawn();
          throw;
        }
        drawn();
        ShowCode(code);
        return code;
      },
      kFailedResult);
}

TBits* KindFilter(TLayer& layer, TPrimitive& table) {
  return layer.Map ? layer.Map->GetPrimitiveFilter(&table) : nullptr;
}

TBits PolygonFilter(TLayer& layer, TPrimitive& polygons) { return AdmittedClasses(KindFilter(layer, polygons)); }

}  // namespace edit_frame
