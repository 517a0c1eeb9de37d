// The two tools of the application map view that reach the semantic databases from the map.
// CPrimSemanticDataTool: the user points at primitives of the current layer one after another; a
// geodetic point gets its editor form in a tool window (one form, reused), a polygon has its
// record shown by the layer's database. CInputCadImotTool: the user points at one property
// polygon of a cadastre layer, whose Info goes to the caller.
#pragma once

#include <functional>
#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class QWidget;
class MapViewSite;
class TInputLocator;

class CPrimSemanticDataTool : public CViewBaseTool {
public:
  static constexpr int kPointPixels = 8, kPolygonPixels = 4;
  static constexpr const char* kPrompt = "[Семантични данни] Посочете примитив";

  explicit CPrimSemanticDataTool(MapViewSite* view);
  ~CPrimSemanticDataTool();
  CPrimSemanticDataTool(const CPrimSemanticDataTool&) = delete;
  CPrimSemanticDataTool& operator=(const CPrimSemanticDataTool&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // The editor form shown; none at start.
  QWidget* EditorForm() const { return form_; }

private:
  void OnPoint();
  void FreeForm();

  std::unique_ptr<TInputLocator> locator_;
  // Hosted by the tool window, which owns it.
  QWidget* form_ = nullptr;
  TUPoint point_{};
  TDPoint device_{};
};

class CInputCadImotTool {
public:
  static constexpr int kPolygonPixels = 4;
  static constexpr const char* kPrompt = "Посочете имот";
  static constexpr const char* kNotCadastre = "Текущият слой трябва да е кадастрален";
  static constexpr const char* kCadastreNotLoaded = "Кадастралният слой не е зареден";

  explicit CInputCadImotTool(MapViewSite* view);
  ~CInputCadImotTool();
  CInputCadImotTool(const CInputCadImotTool&) = delete;
  CInputCadImotTool& operator=(const CInputCadImotTool&) = delete;

  void SetCallback(std::function<void(int info)> picked) { picked_ = std::move(picked); }
  // The polygons of the layer with that LID, whatever layer is current; the current layer, which
  // must be cadastral, for none (-1).
  void Start(int lid = -1);

  TInputLocator& Locator() const { return *locator_; }

private:
  void OnPoint();

  MapViewSite* const view_;
  std::unique_ptr<TInputLocator> locator_;
  std::function<void(int info)> picked_;
  int lid_ = -1;
  TUPoint point_{};
  TDPoint device_{};
};
