// TMapCanvas: a map canvas as the view of a map. The canvas's drawer is the map's extent drawer:
// the outline of a symbol, a text or an image is the one the canvas draws at its scale, so that a
// search finds an object whose anchor lies outside a window while its drawing reaches in. While
// the canvas is not drawing, its drawer is bound to a scratch picture of the same resolution, so
// that measuring never touches the canvas's own picture. After a change of a layer of the map (an
// edit, an undo, a cancel, a commit) the canvas draws the map again, once for all the changes made
// before the event loop runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "layerstore/extent_drawer.h"

class QImage;
class QObject;
class QPainter;
class TMap;
class TPanelWst;
struct TUWindow;

class TMapCanvas : public TExtentDrawer {
public:
  explicit TMapCanvas(TPanelWst& canvas);
  ~TMapCanvas() override;
  TMapCanvas(const TMapCanvas&) = delete;
  TMapCanvas& operator=(const TMapCanvas&) = delete;

  // Makes the canvas the map's drawer and the view its changes redraw: a change of a layer calls
  // `changed` with the world window it covers (null: the whole kind), or without it draws the
  // canvas again once the events run. Detach takes back what Attach gave and is still the map's,
  // whatever bound or swapped the map's drawer meanwhile.
  void Attach(TMap& map, std::function<void(const TUWindow*)> changed = {});
  void Detach(TMap& map);

  double Get_ScaleFactor() override;
  void CalculateSymbolExtentPoints(TBundles* bundles, int bundleKind, int viewIndex, int align, double factor,
                                   const TUPoint& p, double rot, TLocalArray<PlanePnt_st, 0>& points) override;
  void CalculateTextExtentPoints(TBundles* bundles, int viewIndex, int align, double factor, const TUPoint& p,
                                 double rot, const std::string& text, TLocalArray<PlanePnt_st, 0>& points) override;
  void CalculateImageXExtentPoints(int width, int height, const TUPoint& p, double rot, int align, double factor,
                                   TLocalArray<PlanePnt_st, 0>& points) override;

private:
  void Activate();
  void Deactivate();
  void RedrawSoon();

  TPanelWst& canvas_;
  std::unique_ptr<QImage> scratch_;
  std::unique_ptr<QPainter> painter_;
  // The context of the pending redraw: it goes with this object.
  std::unique_ptr<QObject> redrawContext_;
  bool redrawPending_ = false;
};
