// Geodetic points: generation looks for a coinciding point of the class before it inserts, and
// every change computes the new extent first, so that a refused change writes nothing.
#include "shapecore/geodetic_points.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "layerstore/primitive_ch.h"
#include "shapecore/chain_attract.h"
#include "shapecore/extent_pick.h"
#include "shapecore/labels.h"
#include "shapecore/placed_object_edit.h"

namespace {

// The values that generation, copying and parameter changes carry as one unit. The row's Info, its
// window and its list of visible points stay outside, so code that writes these values has to deal
// with the window and the list separately.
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

// Touches neither the window nor the visible points. The row must already be inserted or under
// EditRow, and a caller that moves the point or changes its index must also set a new window, or
// searches would go on using the old one.
void Write(TPrimitiveGS& gs, const TGeoValues& v) {
  gs.Set_UserIndex(v.userIndex);
  gs.Set_Pos({v.point.x, v.point.y});
  gs.Set_Height(v.point.h);
  gs.Set_SBClass(v.symbolClass);
  gs.Set_HeightClass(v.heightClass);
}

// A null list counts as an empty one, so updating a coinciding point without a list clears the
// list it had. The second value of each entry is written as 0.0, since the input holds only Infos.
void WriteVisible(TPrimitiveGS& gs, const TLocalArray<unsigned int, 0>* visible) {
  const int n = visible ? static_cast<int>(visible->Count()) : 0;
  gs.Set_VisiblePointsCount(n);
  for (int i = 0; i < n; ++i)
    gs.Set_VisiblePoints(i, {static_cast<std::int32_t>((*visible)[i]), 0.0});
}

// The extent is worked out from the values passed in, not from the row. Generation passes false
// for `scaled`, while GS_SetPrms and GS_ChangeInd ask for their extents with true.
void SetWindowFromExtent(TPrimitiveGS& gs, const TGeoValues& v, bool scaled) {
  TExtent extent;
  gs.GetExtent(static_cast<unsigned>(v.userIndex), {v.point.x, v.point.y}, extent, scaled);
  gs.Set_Window(ExtentWindow(extent));
}

// The first point of the class that coincides with p in space; 0 when none.
int CoincidingPoint(TPrimitiveGS& gs, int userIndex, const TGeoPoint& p) {
  const double eps = gs.Layer->Get_DistanceEps();
  // The window search goes by the stored windows of the rows, so it also yields points whose
  // extent reaches the square while their position lies elsewhere. The distance test below
  // decides.
  for (bool hit = gs.FindFirst(PickWindow({p.x, p.y}, eps), 0, nullptr); hit; hit = gs.FindNext()) {
    if (gs.Get_UserIndex() != userIndex) continue;
    const TUPoint q = gs.Get_Pos();
    // Height counts as much as the plane. With a tolerance of 0.05, a point 0.03 away in x and
    // 0.03 in height is at about 0.042 and coincides; with 0.05 in height it is at about 0.058 and
    // stays a separate point.
    if (std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) +
                  (gs.Get_Height() - p.h) * (gs.Get_Height() - p.h)) <= eps)
      return gs.Get_Info();
  }
  return 0;
}

// Inserts the point, or updates the one `coinciding` names.
template <class Coinciding>
int GeneratePoint(TPrimitiveGS& gs, int* newInfo, const TGeoValues& v,
                  const TLocalArray<unsigned int, 0>* visible, Coinciding&& coinciding) {
  *newInfo = 0;
  // The search runs inside the operation, together with the write that depends on it. *newInfo is
  // zeroed beforehand and set only at the end of a branch, so a caller never gets the Info of a
  // point whose writing threw.
  return RunOperation(*gs.Layer, GroupRule::Always, 0, &gs, [&] {
    // FindRecord is needed even after a successful search: the index of a run can answer from
    // memory without moving the cursor, and EditRow must work on the row that was found.
    if (const int same = coinciding(); same != 0 && gs.FindRecord(same)) {
      EditRow(gs, [&] {
        Write(gs, v);
        WriteVisible(gs, visible);
        SetWindowFromExtent(gs, v, false);
      });
      *newInfo = same;
      return 0;
    }
    gs.InsertRecord();
    // The Info is taken right after the insertion because the labels generated below need it to
    // refer to their point.
    const int info = gs.Get_Info();
    Write(gs, v);
    WriteVisible(gs, visible);
    SetWindowFromExtent(gs, v, false);
    // Labels are generated only for a new point whose index has a mask; the update branch above
    // leaves the existing labels alone.
    if (const int mask = GetLBsMask(gs, v.userIndex))
      GenerateMaskLBs(gs, {v.point.x, v.point.y}, info, mask);
    gs.PostRecord(true, true);
    *newInfo = info;
    return 0;
  });
}

// Takes every entry naming `gone` out of the positioned point's list.
void RemoveVisible(TPrimitiveGS& gs, int gone) {
  // The remaining entries are gathered first, in their old order, so that a row which does not
  // name the point is never opened for editing. Every matching entry goes, duplicates included.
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
  // Info and position are copied before the operation starts, so the chain work no longer depends
  // on where the point cursor stands.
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

// Each call searches the layer anew. TPointCoincidence::Generate shares the same insertion code
// but looks the point up in its index, which suits long runs.
int GS_Generate(TPrimitiveGS* gs, int* newInfo, int userIndex, const TGeoPoint* point,
                std::uint8_t symbolClass, std::uint8_t heightClass,
                const TLocalArray<unsigned int, 0>* visible) {
  return GeneratePoint(*gs, newInfo, {userIndex, *point, symbolClass, heightClass}, visible,
                       [&] { return CoincidingPoint(*gs, userIndex, *point); });
}

int GS_FindCoinciding(TPrimitiveGS* gs, int userIndex, const TGeoPoint* point) {
  return CoincidingPoint(*gs, userIndex, *point);
}

int GS_Delete(TPrimitiveGS* gs) {
  return RunOperation(*gs->Layer, GroupRule::Own, 0, gs, [&] {
    const int gone = gs->Get_Info();
    // The list has to be read before DeleteRecord, while the cursor is still on the row. It then
    // leads to the points that may refer back to this one.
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

// Reads the row under the cursor, so the caller positions it first. Only the Infos of the visible
// points come out; GS_GetVisPnts gives the full entries.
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
  // The extent is computed from the new arguments while the row still holds its old values, and
  // Write runs in a separate callback. The list of visible points is not changed.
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

// Works on the row under the cursor and ignores its second argument, so positioning is up to the
// caller. The result is the number of entries written, not an error code.
int GS_SetVisPnts(TPrimitiveGS* gs, int, const TVisiblePointInfoArr* list) {
  const int n = static_cast<int>(list->Count());
  gs->Set_VisiblePointsCount(n);
  for (int i = 0; i < n; ++i) gs->Set_VisiblePoints(i, (*list)[i]);
  return n;
}

int GS_ChangeInd(TPrimitiveGS* gs, int info, int userIndex) {
  if (!Position(gs, info)) return engine_error::kMissingRecord;
  const TUPoint at = gs->Get_Pos();
  // Checked before the operation opens, so a refusal leaves no undo step. The window tested is the
  // small square around the position, not the drawn extent.
  if (!gs->InRedactionQuad(PickWindow(at, gs->Layer->Get_DistanceEps())))
    return layer_error::kOutsideRedactionQuad;
  // Only the low 16 bits are kept: 65537 becomes 1 and -1 becomes 65535. The masked value serves
  // both the field and the extent, so the two agree.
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
  // Copying goes through GS_Generate, so a source point that coincides with one of its class in
  // the target updates that one instead of adding a second. The copying callback returns nothing,
  // hence a failure code is turned into an exception.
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
  // The Infos are collected before any work because FindRecord in the sweep moves the same cursor
  // and would disturb a running search. An empty result returns before a group is opened.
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
      // The list was taken earlier, so a point that can no longer be found is passed over.
      if (!gs->FindRecord(point)) continue;
      layer.PulseFunc(gs->Get_Window());
      AttractChains(*gs, chains, tolerance);  // a failed point keeps its chains; the sweep goes on
    }
    layer.PulseFunc(100);
    return 0;
  });
}

// --- the coincidence index of a run
// ---------------------------------------------------------------

namespace {

// A search reaching more metre squares than this (a layer of a very wide tolerance) asks the
// layer: reading them all first would cost more than the search.
constexpr std::int64_t kMostCoincidenceSquares = 16;

// Edges count as meeting: a quad ending at 101 meets one starting at 101.
bool StoredQuadMeets(const TPrimaryKey& r, const TQuadWindow& q) {
  return r.XMin <= q.XMax && r.XMax >= q.XMin && r.YMin <= q.YMax && r.YMax >= q.YMin;
}

// The order of the layer's spatial key, in which its search gives the rows.
bool SpatialKeyBefore(const TPrimaryKey& a, const TPrimaryKey& b) {
  return std::tie(a.XMin, a.YMin, a.XMax, a.YMax, a.Info, a.RID) <
         std::tie(b.XMin, b.YMin, b.XMax, b.YMax, b.Info, b.RID);
}

// Floor keeps the cells equally wide across zero: with a cell of 0.05, 12.34 falls in cell 246 and
// -0.01 in cell -1, where truncation would give 0. The clamp keeps the quotient inside the 64-bit
// range, with room for the one-cell margin Find adds.
std::int64_t CoincidenceCellOf(double v, double cell) {
  constexpr double kFar = 4.0e18;
  return static_cast<std::int64_t>(std::floor(std::clamp(v / cell, -kFar, kFar)));
}

}  // namespace

// The tolerance is read once here, so an index serves one setting of the layer. The lower bound on
// the cell size prevents a division by zero when the tolerance is 0.
TPointCoincidence::TPointCoincidence(TPrimitiveGS& gs)
    : gs_(gs), eps_(gs.Layer->Get_DistanceEps()), cell_(std::max(eps_, 1e-6)) {}

TPointCoincidence::Cell TPointCoincidence::FineCell(double x, double y) const {
  return {CoincidenceCellOf(x, cell_), CoincidenceCellOf(y, cell_)};
}

// Gives the answer CoincidingPoint would, but from memory once the squares around the point are
// loaded. With a tolerance of 0.05, a point at x = 100.98 reaches from 100.93 to 101.03 and so
// needs the squares starting at 100 and 101.
int TPointCoincidence::Find(int userIndex, const TGeoPoint& p) {
  // The search's quad is a union of whole metre squares: the rows meeting it are those meeting
  // one of them.
  const TQuadWindow q = TTableOwner::WindToQuad(PickWindow({p.x, p.y}, eps_));
  const std::int64_t wide = std::int64_t{q.XMax} - q.XMin, high = std::int64_t{q.YMax} - q.YMin;
  // The sides are widened to 64 bits before subtracting, so extreme quads do not overflow. A
  // tolerance of 3 gives a window 6 wide, at least 36 squares, and goes to the layer.
  if (wide * high > kMostCoincidenceSquares) return CoincidingPoint(gs_, userIndex, p);
  try {
    for (std::int64_t x = q.XMin; x < q.XMax; ++x)
      for (std::int64_t y = q.YMin; y < q.YMax; ++y)
        if (!loaded_.count({x, y})) LoadSquare(x, y);
  } catch (...) {
    // A load that throws may have added some rows of a square without marking it loaded. Dropping
    // everything makes the next search start from the layer again.
    Forget();
    throw;
  }
  // A cell more on each side takes in a point that the rounding of p - eps leaves out.
  const Cell lo = FineCell(p.x - eps_, p.y - eps_), hi = FineCell(p.x + eps_, p.y + eps_);
  const Entry* best = nullptr;
  // A cell is never narrower than the tolerance, so the reach covers about three cells each way
  // and five with the margin, however many points are loaded.
  for (std::int64_t cx = lo.first - 1; cx <= hi.first + 1; ++cx)
    for (std::int64_t cy = lo.second - 1; cy <= hi.second + 1; ++cy) {
      const auto cell = cells_.find({cx, cy});
      if (cell == cells_.end()) continue;
      for (const int info : cell->second) {
        const Entry& e = points_.at(info);
        // The quad test repeats the condition of the layer's own search, so the index does not
        // accept a row the search would not have returned.
        if (e.userIndex != userIndex || !StoredQuadMeets(e.key, q)) continue;
        if (!(std::sqrt((e.x - p.x) * (e.x - p.x) + (e.y - p.y) * (e.y - p.y) +
                        (e.h - p.h) * (e.h - p.h)) <= eps_))
          continue;
        // Cells are visited in no order related to the table. Keeping the smallest spatial key
        // among the matches picks the row the layer's search would have met first.
        if (!best || SpatialKeyBefore(e.key, best->key)) best = &e;
      }
    }
  return best ? best->key.Info : 0;
}

int TPointCoincidence::Generate(int* newInfo, int userIndex, const TGeoPoint& point,
                                std::uint8_t symbolClass, std::uint8_t heightClass,
                                const TLocalArray<unsigned int, 0>* visible) {
  int result = 0;
  try {
    result = GeneratePoint(gs_, newInfo, {userIndex, point, symbolClass, heightClass}, visible,
                           [&] { return Find(userIndex, point); });
    // The written row is read back from the layer, so the index holds the stored key and
    // coordinates rather than the arguments.
    if (result == 0 && *newInfo != 0) {
      Learn(*newInfo);
      return result;
    }
  } catch (...) {
    Forget();
    throw;
  }
  // Reached when generation reports a failure or gives no Info. The index can then no longer be
  // assumed to match the layer, so it is emptied and fills again on demand.
  Forget();
  return result;
}

// A moved point may change its cell and its key, so success re-reads the row; a refusal or an
// exception empties the index.
int TPointCoincidence::SetPrms(int info, int userIndex, const TGeoPoint& point,
                               std::uint8_t symbolClass, std::uint8_t heightClass) {
  try {
    const int result = GS_SetPrms(&gs_, info, userIndex, &point, symbolClass, heightClass);
    if (result == 0)
      Learn(info);
    else
      Forget();
    return result;
  } catch (...) {
    Forget();
    throw;
  }
}

// For a point changed by other means than this index. If its row is gone, it simply drops out.
void TPointCoincidence::Reread(int info) {
  try {
    Learn(info);
  } catch (...) {
    Forget();
    throw;
  }
}

void TPointCoincidence::LoadSquare(std::int64_t x, std::int64_t y) {
  // A window inside the square: its quad is the square.
  const TUWindow inside{x + 0.25, y + 0.25, x + 0.75, y + 0.75};
  // The search moves the cursor of the shared table, so callers cannot rely on its position after
  // a lookup. A row whose window spans several squares turns up in each of them, which the check
  // below absorbs.
  for (bool hit = gs_.FindFirst(inside, 0, nullptr); hit; hit = gs_.FindNext()) {
    // A point of a square read before, or written by the run, is known as it stands.
    if (points_.count(gs_.Get_Info())) continue;
    const TQuadWindow r = gs_.Get_PrimKey();
    const TUPoint at = gs_.Get_Pos();
    Add({{r.XMin, r.YMin, r.XMax, r.YMax, gs_.Get_Info(), gs_.Get_RID()},
         gs_.Get_UserIndex(),
         at.x,
         at.y,
         gs_.Get_Height()});
  }
  // Marked only after all rows are read, and also when there were none, so an empty square is not
  // searched again.
  loaded_.insert({x, y});
}

// The old entry goes first because its cell follows from the old coordinates. The cursor is left
// on the point when it exists.
void TPointCoincidence::Learn(int info) {
  Remove(info);
  if (!gs_.FindRecord(info)) return;
  const TQuadWindow r = gs_.Get_PrimKey();
  const TUPoint at = gs_.Get_Pos();
  Add({{r.XMin, r.YMin, r.XMax, r.YMax, info, gs_.Get_RID()},
       gs_.Get_UserIndex(),
       at.x,
       at.y,
       gs_.Get_Height()});
}

// The Info must not be known yet: emplace would keep the old entry while the cell received a
// second mention. LoadSquare checks for this and Learn removes the entry beforehand.
void TPointCoincidence::Add(const Entry& e) {
  points_.emplace(e.key.Info, e);
  cells_[FineCell(e.x, e.y)].push_back(e.key.Info);
}

void TPointCoincidence::Remove(int info) {
  const auto known = points_.find(info);
  if (known == points_.end()) return;
  // The cell is found from the remembered coordinates, not from the row, which may have moved
  // since. The erase relies on every entry of points_ being listed in its cell, so the two maps
  // must change together.
  std::vector<int>& cell = cells_[FineCell(known->second.x, known->second.y)];
  cell.erase(std::find(cell.begin(), cell.end(), info));
  points_.erase(known);
}

// The three containers are emptied together: a square still marked as loaded without its points
// would make Find report no coincidence there.
void TPointCoincidence::Forget() {
  loaded_.clear();
  points_.clear();
  cells_.clear();
}
