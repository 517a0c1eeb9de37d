// Picking on a layer of 100 000 objects (a grid of 50 000 symbols and 50 000 free texts, 2 m
// apart): LR_FindBackward at one point with and without a hit list, against its anchor, a whole
// scan of the same layer that applies the same hit test to every symbol and text. Paired runs, best
// of several pairs; counters: the pick in microseconds (the goal is under 1000), the ratio of the
// pick to the scan, and the ratio of the pick to raw SQLite running the pick's own statements in one
// read transaction on the same connection (the goal is at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "paired_runs.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "recorded_statements.h"
#include "shapecore/extent_pick.h"
#include "shapecore/picking.h"

namespace {

constexpr int kSide = 224;  // 224 x 224 places, a symbol and a text at each: 100 352 objects
constexpr double kStep = 2.0;
constexpr TUWindow kWorld{0, 0, kSide* kStep + 2, kSide* kStep + 2};
constexpr int kScanPairs = 5;
constexpr int kRawPairs = 51;  // a pick costs a millisecond at most: many pairs are cheap

// Each object's window is the 2 by 2 square its extent has without a drawer.
void Place(TPrimitive& row, const TUPoint& p) {
  row.Set_Window({p.x - 1, p.y - 1, p.x + 1, p.y + 1});
  row.PostRecord(true, true);
}

void FillLayer(const std::string& path) {
  TLayer::CreateLayerDatabase(path.c_str(), kWorld, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr, 0xFF);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  TLayer layer(path.c_str(), 0);
  layer.BeginRedaction({-2, -2, kSide * 2 + 4, kSide * 2 + 4}, "");
  layer.DirectWrite = 1;
  layer.Get_Database()->begin();
  auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Kind(prim_kind::Symbol));
  auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Kind(prim_kind::Text));
  for (int i = 0; i < kSide * kSide; ++i) {
    const TUPoint p{1 + (i % kSide) * kStep, 1 + (i / kSide) * kStep};
    sb->InsertRecord();
    sb->Set_Pos(p);
    Place(*sb, p);
    tx->InsertRecord();
    tx->Set_Pos({p.x + 0.5, p.y});
    tx->Set_Text("т");
    Place(*tx, {p.x + 0.5, p.y});
  }
  layer.Get_Database()->commit();
  layer.ApplyRedaction();
}

struct Scene {
  Scene() {
    const auto root = std::filesystem::temp_directory_path() / "picking-bench";
    std::filesystem::remove_all(root);
    const std::string folder = root.string() + "/map/";
    std::filesystem::create_directories(folder);
    FillLayer(folder + "layer/");
    map.AddLayer(1, "Кадастър", folder + "layer/");
    map.Save(folder);
    map.Open(folder, 0);
    layer = map.GetLayer(1);
  }

  // The pick's hit test over every row of the two kinds, without the window index.
  int Scan(const TUPoint& at) {
    int hits = 0;
    TLocalArray<PlanePnt_st, 0> outline;
    for (int kind : {prim_kind::Symbol, prim_kind::Text}) {
      TPrimitive* row = layer->Get_Kind(kind);
      for (bool hit = row->FindFirst(kWorld, 0, nullptr); hit; hit = row->FindNext()) {
        outline.SetCount(0);
        if (kind == prim_kind::Symbol)
          static_cast<TPrimitiveSB*>(row)->GetExtent(outline);
        else
          static_cast<TPrimitiveTX*>(row)->GetExtent(outline);
        if (OutlineHolds(outline, at)) ++hits;
      }
    }
    return hits;
  }

  TMap map;
  TLayer* layer = nullptr;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Pick(benchmark::State& state, bool withList) {
  Scene& scene = TheScene();
  const TUPoint at{1 + 100 * kStep + 0.2, 1 + 100 * kStep};
  TPrimitive* prim = nullptr;
  TPrimInfoArr hits;
  const auto pick = [&] {
    hits.SetCount(0);
    return LR_FindBackward(scene.layer, &at, 0.5, &prim, withList ? &hits : nullptr);
  };
  if (pick() != 0) state.SkipWithError("nothing picked");
  for (auto _ : state) benchmark::DoNotOptimize(pick());
  const auto [scan, picked] = BestOfPairs(
      kScanPairs, [&] { return scene.Scan(at); }, pick);
  const RecordedStatements raw(scene.layer->Get_Database()->connection().handle(), pick);
  const auto [rawTime, pickedAgain] = BestOfPairs(
      kRawPairs, [&] { return raw.run(); }, pick);
  state.counters["pick_us"] = std::min(picked, pickedAgain) * 1e6;
  state.counters["raw_us"] = rawTime * 1e6;
  state.counters["statements"] = raw.count();
  state.counters["pick_over_raw"] = pickedAgain / rawTime;
  state.counters["scan_ms"] = scan * 1e3;
  state.counters["pick_to_scan"] = picked / scan;
  state.counters["hits"] = static_cast<double>(hits.Count());
}

void BM_PickNearest(benchmark::State& state) { Pick(state, false); }
void BM_PickWithHitList(benchmark::State& state) { Pick(state, true); }
BENCHMARK(BM_PickNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickWithHitList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
