// The two moving commands and their locators.
#include "edkit/point_moving.h"

#include <QCoreApplication>
#include <QCursor>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_queries.h"
#include "shapecore/chain_vertices.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_queries.h"
#include "utils/local_array.h"
#include "viewkit/panel_wst.h"

using namespace edit_frame;

namespace {

// The two points of a move: where it starts and where it goes.
constexpr unsigned kMovePoints = 2;
// CH_Find's end flags.
constexpr std::uint8_t kAtFirstVertex = 1, kAtSecondVertex = 2;

// Runs moves until the user ends the command or cancels before a first point; afterMove follows
// every move the engine did not refuse. True when something may have moved.
bool RunMoves(TMovingLocator& locator, int hint, const std::function<void()>& afterMove) {
  // A pass ends in one of three ways: the user's end returns, a cancel before any point returns,
  // and a finished move or a cancel after the first point starts the next pass.
  bool moved = false;
  for (;;) {
    locator.Reset(edkit_string::Text(hint));
    const TLcResult outcome = locator.RunMove();
    // Reset has zeroed Result and only the engine call in the action handler sets it, so a pass
    // that never reached the engine also lands in the branch below and counts as a possible move.
    // That costs a redraw at most.
    if (locator.Result != 0) {
      ShowCode(locator.Result);
    } else {
      moved = true;
      if (afterMove) afterMove();
    }
    if (outcome == lcUserEnd) return moved;
    // NCount still tells how far the pass got: with one point taken, a cancel drops just that
    // point and the user is asked for a new one.
    if (outcome != lcEnd && locator.NCount() == 0) return moved;
  }
}

}  // namespace

// The panel and the layer are borrowed and must outlive the locator.
TMovingLocator::TMovingLocator(TPanelWst& panel, TLayer& layer, QMenu* menu)
    : TLocator(&panel), Layer(&layer), panel_(panel) {
  SetFMedia(&panel);
  SetFPopupMenu(menu);
  // The panel's handler is looked up at each hint, so one assigned later still gets them; the test
  // is needed because calling an empty std::function throws.
  OnHint = [&panel](TLocator& sender) {
    if (panel.OnHint) panel.OnHint(sender);
  };
}

// Must run before each RunMove. It wipes what the last pass left, so that a stale Info or Result
// is not taken for this move's.
void TMovingLocator::Reset(const QString& hint) {
  InitFirst = false;
  // The global cursor position is turned into the panel's own coordinates, which is what a device
  // point on it needs.
  const QPoint mouse = panel_.mapFromGlobal(QCursor::pos());
  FirstDPoint = TDPoint{mouse.x(), mouse.y()};
  Count = kMovePoints;
  SetFEcho(enCrossLines);
  SetFHint(hint);
  Result = 0;
  Info = -1;
}

// Blocks the caller in a nested event loop until Started falls, while the rest of the application
// keeps getting its events. WaitForMoreEvents lets the thread sleep between them instead of
// spinning. Points is where the handlers later find the target as Points[1].
TLcResult TMovingLocator::RunMove() {
  Start(nullptr, Points);
  while (Started) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return LcResult;
}

void TMovingLocator::Follow(const QString& hint, const TUPoint& from) {
  SetFHint(hint);
  SetFEcho(enRubberBand);
  SetUPos(from.x, from.y, false);
}

TPointMoving::TPointMoving(TPanelWst& panel, TPrimitiveCH& chains, QMenu* menu)
    : TMovingLocator(panel, *chains.Layer, menu), chains_(chains) {
  // Both handlers capture this, so the locator has to stay at the address where it was built while
  // they can be called.
  OnUPoint = [this](TLocator&, TUPoint& point, bool& reject) { PointHandler(point, reject); };
  OnAction = [this](TLocator&) { ActionHandler(); };
}

void TPointMoving::PointHandler(TUPoint& point, bool& reject) {
  // Only the first point is a pick. The second is the free target position and passes unchanged.
  if (NCount() != 0) return;
  // Cleared before the search, so a refused pick does not leave the previous chain selected.
  Info = -1;
  const PlanePnt_st at{point.x, point.y};
  std::int32_t info = 0;
  PlanePnt_st foot{};
  std::uint32_t segment = 0;
  // The search yields the chain, the segment, the foot point on it and, in End, whether a vertex
  // of that segment was hit. ActionHandler later hands Info, Segment and End to the engine, so the
  // three must come from the same search.
  if (CH_Find(&chains_, &at, PickTolerance(panel_), KindFilter(*Layer, chains_), &info, &foot, &segment, &End,
              nullptr) != 0) {
    reject = true;
    return;
  }
  Info = info;
  Segment = static_cast<int>(segment);
  Found = TUPoint{foot.x, foot.y};
  // The point is a reference to the locator's own, so this assignment is the snap: the move starts
  // on the chain and not at the mouse.
  point = Found;
  Follow(edkit_string::Text(edkit_string::kMovePointTo), Found);
}

void TPointMoving::ActionHandler() {
  // Without a completed pair of points Points[1] holds no target, so nothing may reach the engine.
  if (LcResult != lcEnd) {
    Stop();
    return;
  }
  try {
    TChangedArea area;
    if (!chains_.FindRecord(Info)) return;
    // The old extent has to be taken before the move; afterwards the row describes the new place
    // and the old drawing would stay on the screen.
    area.Add(chains_.Get_Window());
    // A chain end moves its node with every chain that meets there: all of them are drawn anew.
    const bool first = End == kAtFirstVertex && Segment == 0;
    // Segment i joins vertices i and i + 1. A chain of 5 points has segments 0 to 3, so its last
    // vertex is End 2 on segment 3 = 5 - 2; End 2 on segment 1 is an inner vertex and involves no
    // node.
    const bool last = End == kAtSecondVertex && Segment == chains_.Get_PointsCount() - 2;
    if (first || last) {
      TPrimitiveND& nodes = *Layer->Get_ND();
      if (nodes.FindRecord(first ? chains_.Get_FirstPointNode() : chains_.Get_LastPointNode())) {
        std::vector<unsigned> met;
        for (int i = 0; i < nodes.Get_ChainsCount(); ++i)
          met.push_back(static_cast<unsigned>(nodes.Get_Chains(i).Chain));
        // These are the neighbours' extents before the move; the call after CH_MovePnt adds the
        // extents of the rows it reports as changed.
        area.AddRows(chains_, met.data(), static_cast<int>(met.size()));
      }
    }
    const PlanePnt_st to{Points[1].x, Points[1].y};
    TLocalArray<unsigned int, 0> changed;
    Result = CH_MovePnt(&chains_, Info, Segment, &to, 0, End, &changed);
    // After a refusal nothing is redrawn here; RunMoves shows the code.
    if (Result != 0) return;
    area.AddRows(chains_, changed.Items(), changed.Count());
    area.Refresh(panel_, *Layer, {prim_kind::Chain, prim_kind::Node, prim_kind::Polygon});
  } catch (...) {
    // The move is over either way; what the engine answered before the failure is the result.
  }
}

TPGMoving::TPGMoving(TPanelWst& panel, TPrimitivePG& polygons, QMenu* menu)
    : TMovingLocator(panel, *polygons.Layer, menu), polygons_(polygons) {
  OnUPoint = [this](TLocator&, TUPoint& point, bool& reject) { PointHandler(point, reject); };
  OnAction = [this](TLocator&) { ActionHandler(); };
}

void TPGMoving::PointHandler(TUPoint& point, bool& reject) {
  if (NCount() != 0) return;
  Info = -1;
  int info = 0;
  const TBits admitted = PolygonFilter(*Layer, polygons_);
  // The search gets the address of the point itself, so the rubber band set by Follow starts from
  // whatever the point holds after it.
  if (PG_Find(&polygons_, &point, PickTolerance(panel_), &admitted, &info, nullptr) != 0) {
    reject = true;
    return;
  }
  Info = info;
  Follow(edkit_string::Text(edkit_string::kMoveMarkerTo), point);
}

void TPGMoving::ActionHandler() {
  if (LcResult != lcEnd) {
    Stop();
    return;
  }
  try {
    Result = PG_SetCoords(&polygons_, Info, &Points[1]);
    // Just the cache is dropped here. The redraw is left to the callback that ECH_MovePG gives to
    // RunMoves.
    ClearCache(*Layer, prim_kind::Polygon);
  } catch (...) {
    // The move is over either way; what the engine answered before the failure is the result.
  }
}

int ECH_MovePoint(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  if (!KindSelectable(*layer, prim_kind::Chain)) return kFailedResult;
  Guarded(
      [&] {
        TPointMoving locator(*panel, *layer->Get_CH(), menu);
        // No callback after each move, because ActionHandler already refreshes the changed area;
        // the whole panel is redrawn once, when the command ends.
        if (RunMoves(locator, edkit_string::kMovePoint, nullptr))
          ClearAndRedraw(*panel, *layer, {prim_kind::Chain, prim_kind::Node, prim_kind::Polygon});
        return 0;
      },
      0);
  return 0;
}

int ECH_MovePG(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  if (!KindSelectable(*layer, prim_kind::Polygon)) return kFailedResult;
  Guarded(
      [&] {
        TPGMoving locator(*panel, *layer->Get_PG(), menu);
        // The marker's handler does not draw, so each accepted move is redrawn by the callback,
        // and once more at the end.
        if (RunMoves(locator, edkit_string::kMoveMarker, [&] { ClearAndRedraw(*panel, *layer, {prim_kind::Polygon}); }))
          ClearAndRedraw(*panel, *layer, {prim_kind::Polygon});
        return 0;
      },
      0);
  // Engine refusals are shown during the run and do not alter the return value, which tells only
  // whether the command could start.
  return 0;
}
