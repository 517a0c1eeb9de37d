// TExtentDrawer: what the layer database needs of the active map view's drawer: the outlines of
// symbols, texts and images at the view's scale. The view's drawer implements it; the layer
// database only borrows it through the map's drawing context while it computes an extent.
#pragma once

#include <functional>
#include <string>

#include "planemath/plane_types.h"
#include "utils/transform_helpers.h"

class TBundles;

class TExtentDrawer {
public:
  virtual ~TExtentDrawer() = default;
  // The view-scale denominator divided by the current scale.
  virtual double Get_ScaleFactor() = 0;
  // bundleKind 3 (symbol) or 2 (text) and the class's view index select the bundle in bundles.
  virtual void CalculateSymbolExtentPoints(TBundles* bundles, int bundleKind, int viewIndex,
                                           int align, double factor, const TUPoint& p, double rot,
                                           TLocalArray<PlanePnt_st, 0>& points) = 0;
  virtual void CalculateTextExtentPoints(TBundles* bundles, int viewIndex, int align, double factor,
                                         const TUPoint& p, double rot, const std::string& text,
                                         TLocalArray<PlanePnt_st, 0>& points) = 0;
  virtual void CalculateImageXExtentPoints(int width, int height, const TUPoint& p, double rot,
                                           int align, double factor,
                                           TLocalArray<PlanePnt_st, 0>& points) = 0;
};

// The active view's drawing context, used only for extents of drawn kinds. The map is one, and its
// layers hand it to their tables.
struct TExtentDrawing {
  TExtentDrawer* Drawer = nullptr;
  TBundles* Bundles = nullptr;
  std::function<bool()> OnDrawerActive;
  std::function<void()> OnActivateDrawer;
  std::function<void()> OnDeactivateDrawer;

  // A view binds its drawer, or gives it up, also while a bulk edit has put the drawer aside: the
  // edit then gives back the view's drawer bound last, or none.
  void BindDrawer(TExtentDrawer* drawer);
  void UnbindDrawer(const TExtentDrawer* drawer);

private:
  friend class TDrawerAside;
  TExtentDrawer* asideDrawer_ = nullptr;
  int asides_ = 0;
};

// Puts the drawing's drawer aside for a scope (a bulk edit whose extents need no view): the drawer
// comes back when the outermost such scope ends, unless its view gave it up meanwhile.
class TDrawerAside {
public:
  explicit TDrawerAside(TExtentDrawing& drawing);
  ~TDrawerAside();
  TDrawerAside(const TDrawerAside&) = delete;
  TDrawerAside& operator=(const TDrawerAside&) = delete;

private:
  TExtentDrawing& drawing_;
};

// The extent of a drawn object in its layer's drawing context: a 2 by 2 square around p when the
// layer has no map or the map no drawer or bundles; otherwise compute() with the map's drawer, the
// bundles and the scale factor (1 unless scaled), between activating and deactivating the drawer.
// With dropErrors an error of compute() leaves the square.
namespace drawer_extent {

using Compute = void (*)(void* context, TExtentDrawer& drawer, TBundles* bundles, double factor,
                         TLocalArray<PlanePnt_st, 0>& points);

void Square(const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points);
// The scale factor scaled extents are drawn at: the drawer's, 1 where they are the square.
double ScaleFactor(TExtentDrawing* drawing);
void Get(TExtentDrawing* drawing, const TUPoint& p, bool scaled, bool dropErrors, Compute compute,
         void* context, TLocalArray<PlanePnt_st, 0>& points);
// The quad of an outline's bounding box.
TQuadWindow QuadOf(const TLocalArray<PlanePnt_st, 0>& points);

}  // namespace drawer_extent
