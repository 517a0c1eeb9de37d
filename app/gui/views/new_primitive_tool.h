// CNewPrimitiveTool: the map view's input of new primitives. The user clicks the points of a label,
// chain, arc, circle, polygon marker, symbol, text or geodetic point; each completed input has the
// properties window create one object of the kind and class chosen there, and the tool waits for
// the next one until it is stopped.
#pragma once

#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "edkit/tool_windows/primitive_props_dlg.h"

class TInputLocator;

class CNewPrimitiveTool : public CViewBaseTool {
public:
  static constexpr int kPoints = 200;
  static constexpr int kArcPoints = 3, kCirclePoints = 2;
  // The chord of the arcs and circles drawn, in map units.
  static constexpr double kChord = 0.2;

  explicit CNewPrimitiveTool(MapViewSite* view);
  ~CNewPrimitiveTool();

  // kind: 0 label, 1 chain, 3 polygon (by its marker), 4 symbol, 5 text, 6 geodetic point; created
  // is told of a new polygon or geodetic point.
  void Start(short kind, TPrimitivePropsDlg::TNewPrimitiveEvent created, TNewPrimSubType subType);

  TInputLocator& Locator() const { return *locator_; }
  TPrimitivePropsDlg& PropsWindow() const { return *props_; }

private:
  void PointsChanged();
  void Complete();

  std::unique_ptr<TInputLocator> locator_;
  // Owned by the view, as its child.
  TPrimitivePropsDlg* props_;
  TUPoint points_[kPoints]{};
  TDPoint devices_[kPoints]{};
  TNewPrimSubType subType_ = nstPlain;
};
