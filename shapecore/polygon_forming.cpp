// Forming and freeing polygons, single and over a window, and the nesting bookkeeping they need.
#include "shapecore/polygon_forming.h"

#include <memory>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_edit.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/ring_tracer.h"

namespace {

using engine_error::kSystem;

struct TPolygonCursor {
  explicit TPolygonCursor(TLayer* layer) : pg(TPrimitivePG::New(layer, true)) {}
  ~TPolygonCursor() { TPrimitivePG::Delete(pg); }
  TPrimitivePG* pg;
};

// Edits the positioned row with f and posts it; a failure drops the edit and propagates.
template <class F>
void EditRow(TPrimitivePG& pg, F&& f) {
  pg.ModifyRecord();
  try {
    f();
    pg.PostRecord(true, true);
  } catch (...) {
    pg.PostRecord(false, true);
    throw;
  }
}

// Toggles `nested` in the list of `surr`; the net area follows.
void ToggleNested(TPrimitivePG& pg, int surr, int nested, double area) {
  if (!pg.FindRecord(surr)) return;
  const int n = pg.Get_NestedPGsCount();
  std::vector<std::int32_t> list(pg.Get_NestedPGsPtr(), pg.Get_NestedPGsPtr() + n);
  const auto at = std::find(list.begin(), list.end(), nested);
  const bool grew = at == list.end();
  if (grew)
    list.push_back(nested);
  else
    list.erase(at);
  EditRow(pg, [&] {
    pg.Set_NestedPGsCount(static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) pg.Set_NestedPGs(static_cast<int>(i), list[i]);
    pg.Set_Area(pg.Get_Area() + (grew ? -area : area));
  });
}

int UnformPolygon(TPrimitivePG* pg, int keep) {
  if (!pg->Get_IsFormed()) return 0;
  TLayer& layer = *pg->Layer;
  return RunOperation(layer, GroupRule::Own, kSystem, pg, [&] {
    const int info = pg->Get_Info(), type = pg->Get_PGType(), surr = pg->Get_SurroundPG();
    if (surr != 0) PG_SetSurrPG(pg, info, pg->Get_FullArea(), surr, 0);
    if (!pg->FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
    const int nn = pg->Get_NestedPGsCount();
    if (nn > 0) {
      const std::vector<std::int32_t> nested(pg->Get_NestedPGsPtr(), pg->Get_NestedPGsPtr() + nn);
      TPolygonCursor other(&layer);
      for (std::int32_t q : nested) {
        if (!other.pg->FindRecord(q)) engine_error::Throw(engine_error::kMissingRecord);
        EditRow(*other.pg, [&] { other.pg->Set_SurroundPG(0); });
      }
    }
    if (!pg->FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
    const int nc = pg->Get_ChainsCount();
    const std::vector<std::int32_t> chains(pg->Get_ChainsPtr(), pg->Get_ChainsPtr() + nc);
    TPrimitiveCH& ch = *layer.Get_CH();
    for (std::int32_t c : chains)
      if (c != keep) ReplaceChainPG(ch, c, type, info, 0);
    if (!pg->FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
    const TUPoint at = pg->Get_Pos();
    EditRow(*pg, [&] {
      pg->Set_NestedPGsCount(0);
      pg->Set_Window({at.x, at.y, at.x, at.y});
      pg->Set_ChainsCount(0);
      pg->Set_Area(0);
      pg->Set_FullArea(0);
    });
    return 0;
  });
}

std::vector<int> PolygonsIn(TPrimitivePG* pg, const TUWindow& window, int mode,
                            const TBits* filter) {
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(pg, window, mode, nullptr); hit; hit = find.FindNext()) {
    const int ui = pg->Get_UserIndex();
    if (filter && (ui < 0 || ui >= static_cast<int>(filter->size()) || !(*filter)[ui])) continue;
    infos.push_back(pg->Get_Info());
  }
  return infos;
}

// One update group over every polygon of the window; `step` forms or frees the positioned one.
template <class F>
int QuadRun(TPrimitivePG* pg, const std::vector<int>& infos, const TUWindow& window, F&& step) {
  if (infos.empty()) return 0;
  TLayer& layer = *pg->Layer;
  TPulseScope pulses(layer, 3, window);
  return RunOperation(layer, GroupRule::Always, kSystem, pg, [&] {
    int failed = 0;
    for (int info : infos) {
      if (!pg->FindRecord(info)) continue;
      layer.PulseFunc(pg->Get_Window());
      const int code = step(info);
      if (code == kSystem) engine_error::Throw(kSystem);
      if (code != 0) ++failed;
    }
    layer.PulseFunc(100);
    return failed > 0 ? engine_error::kPartlyDone : 0;
  });
}

}  // namespace

int PG_Form(TPrimitivePG* pg) {
  if (pg->Get_IsFormed()) return 0;
  TLayer& layer = *pg->Layer;
  const int type = pg->Get_PGType(), info = pg->Get_Info();
  const TUPoint marker = pg->Get_Pos();
  return RunOperation(layer, GroupRule::Own, kSystem, pg, [&] {
    TRingTracer tracer(layer, type);
    if (!tracer.Trace(marker)) return engine_error::kFailed;
    TLocalArray<unsigned int, 0> ring(static_cast<int32_t>(tracer.Ring.size()));
    for (int c : tracer.Ring) ring.Add(static_cast<unsigned int>(c));
    PG_SetCHs(pg, &ring, tracer.Area, tracer.Window);
    TPrimitiveCH* ch = layer.Get_CH();
    for (std::size_t i = 0; i < tracer.Ring.size(); ++i) {
      const int r = tracer.Flags[i] == 1 ? CH_SetRightPG(ch, tracer.Ring[i], type, info)
                                         : CH_SetLeftPG(ch, tracer.Ring[i], type, info);
      if (r != 0) engine_error::Throw(engine_error::kMissingRecord);
    }
    return 0;
  });
}

int PG_Forming(TPrimitivePG* pg, int info) {
  if (info != 0 && !pg->FindRecord(info)) return 1;
  return PG_Form(pg);
}

int PG_QuadForming(TPrimitivePG* pg, const TUWindow& window, const TBits* filter,
                   const std::function<void(TPrimitivePG*)>& notify) {
  return QuadRun(pg, PolygonsIn(pg, window, kSearchInside, filter), window, [&](int info) {
    const int code = PG_Form(pg);
    if (code == 0 && notify && pg->FindRecord(info)) notify(pg);
    return code;
  });
}

int PG_Free(TPrimitivePG* pg, int info, int keep) {
  if (info != 0 && !pg->FindRecord(info)) return engine_error::kFailed;
  return UnformPolygon(pg, keep);
}

int PG_QuadFree(TPrimitivePG* pg, const TUWindow& window, int mode, const TBits* filter) {
  return QuadRun(pg, PolygonsIn(pg, window, mode, filter), window,
                 [&](int) { return UnformPolygon(pg, 0); });
}

void PG_SetCHs(TPrimitivePG* pg, const TLocalArray<unsigned int, 0>* chains, double area,
               const TUWindow& window) {
  EditRow(*pg, [&] {
    pg->Set_ChainsCount(chains->Count());
    for (int32_t i = 0; i < chains->Count(); ++i)
      pg->Set_Chains(i, static_cast<int>((*chains)[i]));
    pg->Set_Area(area);
    pg->Set_FullArea(area);
    pg->Set_Window(window);
  });
}

void PG_SetSurrPG(TPrimitivePG* pg, int nested, double fullArea, int oldSurr, int newSurr) {
  TPolygonCursor other(pg->Layer);
  if (oldSurr != 0) ToggleNested(*other.pg, oldSurr, nested, fullArea);
  if (newSurr != 0) ToggleNested(*other.pg, newSurr, nested, fullArea);
  if (other.pg->FindRecord(nested)) EditRow(*other.pg, [&] { other.pg->Set_SurroundPG(newSurr); });
}
