// Geodetic points: generation looks for a coinciding point of the class before it inserts, and
// every change computes the new extent first, so that a refused change writes nothing.
#include "shapecore/geodetic_points.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <vector>

#include "layerstore/primitive_ch.h"
#include "shapecore/chain_attract.h"
#include "shapecore/extent_pick.h"
#include "shapecore/labels.h"
#include "shapecore/placed_object_edit.h"

namespace {

struct TGeoValues {
  int userIndex;
  TGeoPoint point;
  std::uint8_t symbolClass, heightClass;
};

TGeoValues Read(TPrimitiveGS& gs) {
  const TUPoint p = gs.Get_Pos();
  return {gs.Get_UserIndex(),
          {p.x, p.y, gs.Get_Height()},
          static_cast<std::uint8_t>(gs.Get_SBClass()),
          static_cast<std::uint8_t>(gs.Get_HeightClass())};
}

void Write(TPrimitiveGS& gs, const TGeoValues& v) {
  gs.Set_UserIndex(v.userIndex);
  gs.Set_Pos({v.point.x, v.point.y});
  gs.Set_Height(v.point.h);
  gs.Set_SBClass(v.symbolClass);
  gs.Set_HeightClass(v.heightClass);
}

void WriteVisible(TPrimitiveGS& gs, const TLocalArray<unsigned int, 0>* visible) {
  const int n = visible ? static_cast<int>(visible->Count()) : 0;
  gs.Set_VisiblePointsCount(n);
  for (int i = 0; i < n; ++i)
    gs.Set_VisiblePoints(i, {static_cast<std::int32_t>((*visible)[i]), 0.0});
}

void SetWindowFromExtent(TPrimitiveGS& gs, const TGeoValues& v, bool scaled) {
  TExtent extent;
  gs.GetExtent(static_cast<unsigned>(v.userIndex), {v.point.x, v.point.y}, extent, scaled);
  gs.Set_Window(ExtentWindow(extent));
}

// The first point of the class that coincides with p in space; 0 when none.
int CoincidingPoint(TPrimitiveGS& gs, int userIndex, const TGeoPoint& p) {
  const double eps = gs.Layer->Get_DistanceEps();
  for (bool hit = gs.FindFirst(PickWindow({p.x, p.y}, eps), 0, nullptr); hit; hit = gs.FindNext()) {
    if (gs.Get_UserIndex() != userIndex) continue;
    const TUPoint q = gs.Get_Pos();
    if (std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) +
                  (gs.Get_Height() - p.h) * (gs.Get_Height() - p.h)) <= eps)
      return gs.Get_Info();
  }
  return 0;
}

// Takes every entry naming `gone` out of the positioned point's list.
void RemoveVisible(TPrimitiveGS& gs, int gone) {
  std::vector<TVisiblePointInfo> kept;
  bool named = false;
  for (int i = 0; i < gs.Get_VisiblePointsCount(); ++i) {
    const TVisiblePointInfo v = gs.Get_VisiblePoints(i);
    if (v.Info == gone)
      named = true;
    else
      kept.push_back(v);
  }
  if (!named) return;
  EditRow(gs, [&] {
    gs.Set_VisiblePointsCount(static_cast<int>(kept.size()));
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) gs.Set_VisiblePoints(i, kept[i]);
  });
}

// Moves the chain vertices tied to the positioned point onto it, as an operation of its own. The
// chain cursor opens on first use and serves the next points of a sweep.
int AttractChains(TPrimitiveGS& gs, std::unique_ptr<TPrimitiveCH>& chains, double tolerance) {
  const int point = gs.Get_Info();
  const TUPoint at = gs.Get_Pos();
  return RunOperation(*gs.Layer, GroupRule::Own, 0, nullptr, [&] {
    if (!chains) chains.reset(TPrimitiveCH::New(gs.Layer, true));
    // The wider of the layer's tolerance and the command's is how far a tied vertex is looked for,
    // the narrower how near one already counts as on the point: a command's 0.01 over a layer of
    // 0.001 would else look for vertices within 0.001 and take every one it found as already there.
    const double eps = gs.Layer->Get_DistanceEps();
    AttractChainsToGS(*chains, point, at, std::max(eps, tolerance), std::min(eps, tolerance));
    return 0;
  });
}

}  // namespace

int GS_Generate(TPrimitiveGS* gs, int* newInfo, int userIndex, const TGeoPoint* point,
                std::uint8_t symbolClass, std::uint8_t heightClass,
                const TLocalArray<unsigned int, 0>* visible) {
  *newInfo = 0;
  const TGeoValues v{userIndex, *point, symbolClass, heightClass};
  return RunOperation(*gs->Layer, GroupRule::Always, 0, gs, [&] {
    if (const int same = CoincidingPoint(*gs, userIndex, *point);
        same != 0 && gs->FindRecord(same)) {
      EditRow(*gs, [&] {
        Write(*gs, v);
        WriteVisible(*gs, visible);
        SetWindowFromExtent(*gs, v, false);
      });
      *newInfo = same;
      return 0;
    }
    gs->InsertRecord();
    const int info = gs->Get_Info();
    Write(*gs, v);
    WriteVisible(*gs, visible);
    SetWindowFromExtent(*gs, v, false);
    if (const int mask = GetLBsMask(*gs, userIndex))
      GenerateMaskLBs(*gs, {point->x, point->y}, info, mask);
    gs->PostRecord(true, true);
    *newInfo = info;
    return 0;
  });
}

int GS_FindCoinciding(TPrimitiveGS* gs, int userIndex, const TGeoPoint* point) {
  return CoincidingPoint(*gs, userIndex, *point);
}

int GS_Delete(TPrimitiveGS* gs) {
  return RunOperation(*gs->Layer, GroupRule::Own, 0, gs, [&] {
    const int gone = gs->Get_Info();
    std::vector<int> listed;
    for (int i = 0; i < gs->Get_VisiblePointsCount(); ++i)
      listed.push_back(gs->Get_VisiblePoints(i).Info);
    DeleteLBs(*gs, false);
    gs->DeleteRecord();
    for (int other : listed)
      if (other != gone && gs->FindRecord(other)) RemoveVisible(*gs, gone);
    return 0;
  });
}

int GS_Find(TPrimitiveGS* gs, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits) {
  return PickByExtent(gs, point, tolerance, hidden, info, hits);
}

void GS_GetPrms(TPrimitiveGS* gs, int* info, int* userIndex, TGeoPoint* point,
                std::uint8_t* symbolClass, std::uint8_t* heightClass,
                TLocalArray<unsigned int, 0>* visible) {
  const TGeoValues v = Read(*gs);
  *info = gs->Get_Info();
  *userIndex = v.userIndex;
  *point = v.point;
  *symbolClass = v.symbolClass;
  *heightClass = v.heightClass;
  const int n = gs->Get_VisiblePointsCount();
  visible->SetCount(n);
  for (int i = 0; i < n; ++i) (*visible)[i] = static_cast<unsigned>(gs->Get_VisiblePoints(i).Info);
}

int GS_SetPrms(TPrimitiveGS* gs, int info, int userIndex, const TGeoPoint* point,
               std::uint8_t symbolClass, std::uint8_t heightClass) {
  const TGeoValues v{userIndex, *point, symbolClass, heightClass};
  return ChangePlaced(
      gs, info, GroupRule::Own,
      [&](TExtent& extent) {
        gs->GetExtent(static_cast<unsigned>(userIndex), {point->x, point->y}, extent, true);
      },
      [&] { Write(*gs, v); });
}

int GS_GetVisPnts(TPrimitiveGS* gs, int info, TVisiblePointInfoArr* list) {
  if (!Position(gs, info)) return 1;
  const int n = gs->Get_VisiblePointsCount();
  list->SetCount(n);
  for (int i = 0; i < n; ++i) (*list)[i] = gs->Get_VisiblePoints(i);
  return 0;
}

int GS_SetVisPnts(TPrimitiveGS* gs, int, const TVisiblePointInfoArr* list) {
  const int n = static_cast<int>(list->Count());
  gs->Set_VisiblePointsCount(n);
  for (int i = 0; i < n; ++i) gs->Set_VisiblePoints(i, (*list)[i]);
  return n;
}

int GS_ChangeInd(TPrimitiveGS* gs, int info, int userIndex) {
  if (!Position(gs, info)) return engine_error::kMissingRecord;
  const TUPoint at = gs->Get_Pos();
  if (!gs->InRedactionQuad(PickWindow(at, gs->Layer->Get_DistanceEps())))
    return layer_error::kOutsideRedactionQuad;
  const int changed = userIndex & 0xFFFF;
  return RunOperation(*gs->Layer, GroupRule::Own, 0, gs, [&] {
    EditRow(*gs, [&] {
      gs->Set_UserIndex(changed);
      TExtent extent;
      gs->GetExtent(static_cast<unsigned>(changed), at, extent, true);
      gs->Set_Window(ExtentWindow(extent));
    });
    return 0;
  });
}

int GS_GetExtent(TPrimitiveGS* gs, int info, TLocalArray<PlanePnt_st, 0>* outline) {
  if (!Position(gs, info)) return 1;
  gs->GetExtent(*outline);
  return 0;
}

void GS_SetExtent(TPrimitiveGS* gs, const TLocalArray<PlanePnt_st, 0>* outline) {
  gs->Set_Window(ExtentWindow(*outline));
}

int GS_CopyQuad(TPrimitiveGS* source, const TUWindow* window, int pulseMode, const TBits* hidden,
                TPrimitiveGS* target, bool move) {
  return CopyPlacedQuad(
      source, *window, kSearchInside, pulseMode, hidden, prim_kind::GeoPoint, move,
      [&](TPrimitiveGS& gs) {
        const TGeoValues v = Read(gs);
        TLocalArray<unsigned int, 0> visible;
        for (int i = 0; i < gs.Get_VisiblePointsCount(); ++i)
          visible.Add(static_cast<unsigned>(gs.Get_VisiblePoints(i).Info));
        int made = 0;
        const int code = GS_Generate(target, &made, v.userIndex, &v.point, v.symbolClass,
                                     v.heightClass, &visible);
        if (code != 0) engine_error::Throw(code);
      },
      [](TPrimitiveGS& gs) { return GS_Delete(&gs); });
}

int GS_AttractCHs(TPrimitiveGS* gs, int info, double tolerance) {
  if (!Position(gs, info)) return engine_error::kMissingRecord;
  std::unique_ptr<TPrimitiveCH> chains;
  return AttractChains(*gs, chains, tolerance);
}

int GS_QuadAttractCHs(TPrimitiveGS* gs, const TUWindow* window, const TBits* hidden, int flags,
                      double tolerance) {
  std::vector<int> points;
  for (bool hit = gs->FindFirst(*window, flags, hidden); hit; hit = gs->FindNext())
    points.push_back(gs->Get_Info());
  gs->FindClose();
  if (points.empty()) return 0;
  TLayer& layer = *gs->Layer;
  TPulseScope pulses(layer, prim_kind::GeoPoint, *window);
  return RunOperation(layer, GroupRule::Always, 0, nullptr, [&] {
    std::unique_ptr<TPrimitiveCH> chains;
    for (int point : points) {
      if (!gs->FindRecord(point)) continue;
      layer.PulseFunc(gs->Get_Window());
      AttractChains(*gs, chains, tolerance);  // a failed point keeps its chains; the sweep goes on
    }
    layer.PulseFunc(100);
    return 0;
  });
}
