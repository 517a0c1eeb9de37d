// Forming and freeing polygons, single and over a window, and the nesting bookkeeping they need.
#include "shapecore/polygon_forming.h"

#include <algorithm>
#include <span>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/blobs_with_rows.h"
#include "shapecore/chain_graph.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/ring_tracer.h"
#include "shapecore/row_edit.h"

namespace {

using engine_error::kSystem;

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
      pg->Set_ChainsList(nullptr, 0);  // without reading the old list
      pg->Set_Area(0);
      pg->Set_FullArea(0);
    });
    return 0;
  });
}

// A polygon of a window run as the search met it.
struct TRunPolygon {
  int Info, Type;
  TUPoint Pos;
  TUWindow Window;
  bool Formed;
  int Refusal;      // what a change of its row would raise, 0 for none
  db::KeptRow Row;  // as the search read it, for forming; empty for a formed polygon
};

std::vector<TRunPolygon> PolygonsIn(TPrimitivePG* pg, const TUWindow& window, int mode,
                                    const TBits* filter) {
  std::vector<TRunPolygon> found;
  // The nested list is kept with each row, so that a polygon's new version binds it.
  const TBlobsWithRows nested(*pg, {pg_field::PGNested});
  TFind find;
  for (bool hit = find.FindFirst(pg, window, mode, nullptr); hit; hit = find.FindNext()) {
    if (!FilterAdmits(filter, pg->Get_UserIndex())) continue;
    const bool formed = pg->Get_IsFormed();
    found.push_back({pg->Get_Info(), pg->Get_PGType(), pg->Get_Pos(), pg->Get_Window(), formed,
                     TPrimitive::ModifyRefusal(*pg->Layer, pg->Get_RID(), pg->Get_DeathHSinfo(),
                                               pg->Get_PrimKey()),
                     formed ? db::KeptRow() : pg->Keep()});
  }
  return found;
}

// The code a polygon step gives for an exception; one without a code ends a window run.
int CodeOf(const Exception& e) { return e.HelpContext() != 0 ? e.HelpContext() : kSystem; }

// Edits a row a search met and kept: without reading it while it is as kept, else read again by
// its row id or, when it has left the view, by its Info.
template <class F>
void EditKeptRow(TPrimitive& row, const db::KeptRow& kept, int info, F&& f) {
  if (!row.ModifyKept(kept)) {
    db::Bookmark at{kept.rowid()};
    if (!row.GotoBookmark(at, true) && !row.FindRecord(info))
      engine_error::Throw(engine_error::kMissingRecord);
    row.ModifyRecord();
  }
  PostEdit(row, f);
}

// What stores a traced ring on a polygon in edit, its chain list as one whole list.
auto RingStore(TPrimitivePG* pg, std::span<const std::int32_t> chains, double area,
               const TUWindow& window) {
  return [=] {
    pg->Set_ChainsList(chains.data(), static_cast<int>(chains.size()));
    pg->Set_Area(area);
    pg->Set_FullArea(area);
    pg->Set_Window(window);
  };
}

// Forming every marker of a window over one preloaded graph. The walks run first, each taking its
// sides in memory so that later walks see them; the rows are written afterwards, every polygon
// once and every chain once with all the sides it got. A row the layer would refuse to change is
// known from its state, so a marker fails at the same step and with the same code as when its
// rows are written at once.
class TWindowForming {
public:
  TWindowForming(TPrimitivePG* pg, std::vector<TRunPolygon> polygons)
      : pg_(pg), layer_(*pg->Layer), graph_(layer_), polygons_(std::move(polygons)) {}

  int Run(const TUWindow& window, const std::function<void(TPrimitivePG*)>& notify) {
    Preload(window);
    std::vector<int> codes;
    codes.reserve(polygons_.size());
    for (const TRunPolygon& p : polygons_) {
      layer_.PulseFunc(p.Window);
      codes.push_back(Form(codes.size(), p));
      if (codes.back() == kSystem) engine_error::Throw(kSystem);
    }
    Write();
    // Label texts may read the polygon's rows, so they follow the writes.
    for (const TFormed& f : formed_)
      if (codes[f.Index] == 0 && f.Labelled) codes[f.Index] = Refresh(f.Polygon);
    if (std::ranges::count(codes, kSystem) > 0) engine_error::Throw(kSystem);
    if (notify)
      for (std::size_t i = 0; i < polygons_.size(); ++i)
        if (codes[i] == 0 && pg_->FindRecord(polygons_[i].Info)) notify(pg_);
    layer_.PulseFunc(100);
    return std::ranges::count(codes, 0) < static_cast<std::ptrdiff_t>(codes.size())
               ? engine_error::kPartlyDone
               : 0;
  }

private:
  struct TFormed {
    std::size_t Index;  // in the run
    int Polygon;
    std::vector<int> Ring;
    double Area;
    TUWindow Window;
    bool Labelled = false;  // lists labels whose texts may change
  };

  // The start strips of every marker to form and the run's window within the layer's extent, where
  // the rings around the markers lie; a walk that leaves it reads on from the tables.
  void Preload(const TUWindow& window) {
    bool any = false;
    TUWindow w{};
    auto add = [&](const TUWindow& r) {
      if (any)
        Transformhelpers::UWindow_Union(w, r, &w);
      else
        w = r;
      any = true;
    };
    for (const TRunPolygon& p : polygons_)
      if (!p.Formed) add(TRingTracer::StartStrip(graph_, p.Pos));
    if (!any) return;
    const TUWindow e = layer_.Get_Window();
    const TUWindow clipped{std::max(window.XMin, e.XMin), std::max(window.YMin, e.YMin),
                           std::min(window.XMax, e.XMax), std::min(window.YMax, e.YMax)};
    if (clipped.XMin <= clipped.XMax && clipped.YMin <= clipped.YMax) add(clipped);
    graph_.Preload(w);
  }

  int Form(std::size_t index, const TRunPolygon& p) {
    if (p.Formed) return 0;
    try {
      TRingTracer tracer(graph_, p.Type);
      if (!tracer.Trace(p.Pos)) return engine_error::kFailed;
      const int refused = p.Refusal ? p.Refusal : TPrimitive::WindowRefusal(layer_, tracer.Window);
      if (refused) return refused;
      formed_.push_back({index, p.Info, tracer.Ring, tracer.Area, tracer.Window});
      for (std::size_t i = 0; i < tracer.Ring.size(); ++i) {
        const TGraphChain& c = graph_.Chain(tracer.Ring[i]);
        // The sides before a refused chain stay taken, as the polygon row does.
        if (const int r = TPrimitive::ModifyRefusal(layer_, c.Rid, c.DeathHS, c.Quad)) return r;
        graph_.TakeSide(c.Info, p.Type, tracer.Flags[i] == 1, p.Info);
      }
      return 0;
    } catch (const Exception& e) {
      return CodeOf(e);
    }
  }

  int Refresh(int polygon) {
    try {
      UpdateLBs(pg_, polygon);
      return 0;
    } catch (const Exception& e) {
      return CodeOf(e);
    }
  }

  void Write() {
    for (TFormed& f : formed_) {
      EditKeptRow(*pg_, polygons_[f.Index].Row, f.Polygon,
                  RingStore(pg_, f.Ring, f.Area, f.Window));
      f.Labelled = HasLabels(*pg_);
    }
    TPrimitiveCH& ch = *layer_.Get_CH();
    for (const TGraphChain* changed : graph_.Changed()) {
      const TGraphChain& c = *changed;
      EditKeptRow(ch, c.Row, c.Info, [&] {
        for (int t = 0; t < 6; ++t)
          ch.Set_ChainPGneighbours(t, c.Sides[static_cast<std::size_t>(t)]);
      });
    }
  }

  TPrimitivePG* pg_;
  TLayer& layer_;
  TChainGraph graph_;
  std::vector<TRunPolygon> polygons_;
  std::vector<TFormed> formed_;
};

}  // namespace

int PG_Form(TPrimitivePG* pg) {
  if (pg->Get_IsFormed()) return 0;
  TLayer& layer = *pg->Layer;
  const int type = pg->Get_PGType(), info = pg->Get_Info();
  const TUPoint marker = pg->Get_Pos();
  return RunOperation(layer, GroupRule::Own, kSystem, pg, [&] {
    TChainGraph graph(layer);
    TRingTracer tracer(graph, type);
    if (!tracer.Trace(marker)) return engine_error::kFailed;
    PG_SetCHs(pg, tracer.Ring, tracer.Area, tracer.Window);
    TPrimitiveCH* ch = layer.Get_CH();
    for (std::size_t i = 0; i < tracer.Ring.size(); ++i) {
      const int r = tracer.Flags[i] == 1 ? CH_SetRightPG(ch, tracer.Ring[i], type, info)
                                         : CH_SetLeftPG(ch, tracer.Ring[i], type, info);
      if (r != 0) engine_error::Throw(engine_error::kMissingRecord);
    }
    UpdateLBs(pg, info);
    return 0;
  });
}

int PG_Forming(TPrimitivePG* pg, int info) {
  if (info != 0 && !pg->FindRecord(info)) return 1;
  return PG_Form(pg);
}

int PG_QuadForming(TPrimitivePG* pg, const TUWindow& window, const TBits* filter,
                   const std::function<void(TPrimitivePG*)>& notify) {
  std::vector<TRunPolygon> polygons = PolygonsIn(pg, window, kSearchInside, filter);
  if (polygons.empty()) return 0;
  TLayer& layer = *pg->Layer;
  TPulseScope pulses(layer, prim_kind::Polygon, window);
  return RunOperation(layer, GroupRule::Always, kSystem, pg,
                      [&] { return TWindowForming(pg, std::move(polygons)).Run(window, notify); });
}

int PG_Free(TPrimitivePG* pg, int info, int keep) {
  if (info != 0 && !pg->FindRecord(info)) return engine_error::kFailed;
  return UnformPolygon(pg, keep);
}

int PG_QuadFree(TPrimitivePG* pg, const TUWindow& window, int mode, const TBits* filter) {
  const std::vector<TRunPolygon> polygons = PolygonsIn(pg, window, mode, filter);
  if (polygons.empty()) return 0;
  TLayer& layer = *pg->Layer;
  TPulseScope pulses(layer, prim_kind::Polygon, window);
  return RunOperation(layer, GroupRule::Always, kSystem, pg, [&] {
    int failed = 0;
    for (const TRunPolygon& p : polygons) {
      if (!pg->FindRecord(p.Info)) continue;
      layer.PulseFunc(pg->Get_Window());
      const int code = UnformPolygon(pg, 0);
      if (code == kSystem) engine_error::Throw(kSystem);
      if (code != 0) ++failed;
    }
    layer.PulseFunc(100);
    return failed > 0 ? engine_error::kPartlyDone : 0;
  });
}

void PG_SetCHs(TPrimitivePG* pg, const TLocalArray<unsigned int, 0>* chains, double area,
               const TUWindow& window) {
  // The list is stored as its bytes, and an unsigned chain number has the bytes of the signed one.
  PG_SetCHs(pg,
            {reinterpret_cast<const std::int32_t*>(chains->Items()),
             static_cast<std::size_t>(chains->Count())},
            area, window);
}

void PG_SetCHs(TPrimitivePG* pg, std::span<const std::int32_t> chains, double area,
               const TUWindow& window) {
  EditRow(*pg, RingStore(pg, chains, area, window));
}

void PG_SetSurrPG(TPrimitivePG* pg, int nested, double fullArea, int oldSurr, int newSurr) {
  TPolygonCursor other(pg->Layer);
  if (oldSurr != 0) ToggleNested(*other.pg, oldSurr, nested, fullArea);
  if (newSurr != 0) ToggleNested(*other.pg, newSurr, nested, fullArea);
  if (other.pg->FindRecord(nested)) EditRow(*other.pg, [&] { other.pg->Set_SurroundPG(newSurr); });
}
