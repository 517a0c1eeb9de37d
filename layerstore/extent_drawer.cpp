// The drawing-context steps shared by the extents of symbols, texts, labels, geodetic points and
// images.
#include "layerstore/extent_drawer.h"

#include <algorithm>
#include <utility>

#include "layerstore/table_owner.h"

void TExtentDrawing::BindDrawer(TExtentDrawer* drawer) {
  if (asides_ > 0) {
    asideDrawer_ = drawer;
  } else {
    Drawer = drawer;
  }
}

void TExtentDrawing::UnbindDrawer(const TExtentDrawer* drawer) {
  if (Drawer == drawer) Drawer = nullptr;
  if (asideDrawer_ == drawer) asideDrawer_ = nullptr;
}

TDrawerAside::TDrawerAside(TExtentDrawing& drawing) : drawing_(drawing) {
  if (drawing_.asides_++ == 0) drawing_.asideDrawer_ = std::exchange(drawing_.Drawer, nullptr);
}

// A drawer set outright meanwhile stays.
TDrawerAside::~TDrawerAside() {
  if (--drawing_.asides_ > 0) return;
  TExtentDrawer* back = std::exchange(drawing_.asideDrawer_, nullptr);
  if (!drawing_.Drawer) drawing_.Drawer = back;
}

namespace drawer_extent {

void Square(const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points) {
  points.SetCount(0);
  for (const PlanePnt_st q :
       {PlanePnt_st{p.x - 1, p.y - 1}, PlanePnt_st{p.x + 1, p.y - 1}, PlanePnt_st{p.x + 1, p.y + 1},
        PlanePnt_st{p.x - 1, p.y + 1}, PlanePnt_st{p.x - 1, p.y - 1}})
    points.Add(q);
}

namespace {

bool Draws(const TExtentDrawing* drawing) { return drawing && drawing->Drawer && drawing->Bundles; }

// The map's drawer bound for a measurement, and released after it, unless it is bound already.
class TBoundDrawer {
public:
  explicit TBoundDrawer(TExtentDrawing* drawing)
      : drawing_(drawing), bound_(!drawing->OnDrawerActive || !drawing->OnDrawerActive()) {
    if (bound_ && drawing_->OnActivateDrawer) drawing_->OnActivateDrawer();
  }
  ~TBoundDrawer() {
    if (bound_ && drawing_->OnDeactivateDrawer) drawing_->OnDeactivateDrawer();
  }
  TBoundDrawer(const TBoundDrawer&) = delete;
  TBoundDrawer& operator=(const TBoundDrawer&) = delete;

private:
  TExtentDrawing* drawing_;
  bool bound_;
};

}  // namespace

double ScaleFactor(TExtentDrawing* drawing) {
  if (!Draws(drawing)) return 1.0;
  TBoundDrawer bound(drawing);
  return drawing->Drawer->Get_ScaleFactor();
}

void Get(TExtentDrawing* drawing, const TUPoint& p, bool scaled, bool dropErrors, Compute compute,
         void* context, TLocalArray<PlanePnt_st, 0>& points) {
  if (!Draws(drawing)) {
    Square(p, points);
    return;
  }
  TBoundDrawer bound(drawing);
  try {
    const double factor = scaled ? drawing->Drawer->Get_ScaleFactor() : 1.0;
    compute(context, *drawing->Drawer, drawing->Bundles, factor, points);
  } catch (const std::exception&) {
    if (!dropErrors) throw;
    Square(p, points);
  }
}

TQuadWindow QuadOf(const TLocalArray<PlanePnt_st, 0>& points) {
  if (points.Count() == 0) return {};
  return TTableOwner::WindToQuad(Transformhelpers::UWindow_OfPoints(&points[0], points.Count()));
}

}  // namespace drawer_extent
