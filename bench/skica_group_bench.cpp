// The group run of property sketches over fixture maps of 50 and of 500 properties, as the ratio
// of the larger run to the smaller from paired runs: ten times the properties may cost at most
// twelve times the time (the documents are made one by one, so the run should grow linearly).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/reports_program.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "shapecore/chain_generate.h"
#include "shapecore/polygon_forming.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmall = 50;
constexpr int kLarge = 500;
constexpr int kPairs = 2;
constexpr double kMaxRatio = 12.0;

// A map of the program with a row of formed land properties, each with its cadastre row.
struct SketchScene : BenchReportsProgram {
  SketchScene() : BenchReportsProgram("skica_group_bench") {
    CopyFolder(ExecutableFolder() / "Templates", root / "program" / "Templates", "*");
    CMapDocument& map = NewCadastreMap();
    CMapReports::Of(map).LoadTemplates(config.WordTemplatesPath);
    TLayer& layer = *map.CurrentLayer;
    CSDImoti& imoti = map.RegisterOf<CSDCadaster>(kCadastreLid)->Imoti();
    layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    for (int k = 0; k < kLarge; ++k) {
      const int info = Place(layer, {1000.0 + 50 * (k % 25), 2000.0 + 50 * (k / 25)}, 40, 30);
      TSDImotCommonData number;
      number.eknm = map.EKNM;
      number.identm = 1;
      number.identi = k + 1;
      ids.push_back(imoti.AddImot(number, info));
    }
    layer.ApplyRedaction();
    map.Map.UpdateExtent(true);
    group = (root / "group").string() + "/";
  }

  static int PolygonClass(TLayer& layer) {
    TUserObjects* uo = layer.Get_UO();
    for (bool more = uo->First(); more; more = uo->Next())
      if (uo->Get_PrimitiveType() == prim_kind::Polygon) return uo->Get_UserIndex();
    return 0;
  }
  static int Place(TLayer& layer, TUPoint corner, double width, double height) {
    const double x = corner.x, y = corner.y;
    const std::vector<PlanePnt_st> ring{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
    CH_Generate(layer.Get_CH(), 1, 2, ring.data(), nullptr, 5, true, true, 0.001, nullptr, nullptr);
    TPrimitivePG* pg = layer.Get_PG();
    pg->InsertRecord();
    const TUPoint centre{x + width / 2, y + height / 2};
    pg->Set_Pos(centre);
    pg->Set_PGType(2);
    pg->Set_UserIndex(PolygonClass(layer));
    pg->Set_Window({centre.x, centre.y, centre.x, centre.y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    PG_Forming(pg, info);
    return info;
  }

  // The run over the first `count` properties into a fresh folder.
  int Run(int count) {
    fs::remove_all(group);
    TRepWordSkicaDlg dialog(nullptr, 0, *manager.Document->Reports->Services());
    const std::set<std::int32_t> set(ids.begin(), ids.begin() + count);
    dialog.MakeGroupSketches(set, group);
    int made = 0;
    for (const auto& entry : fs::directory_iterator(group)) made += entry.is_regular_file() ? 1 : 0;
    return made;
  }

  std::vector<std::int32_t> ids;
  std::string group;
};

void BM_GroupSketchesGrowLinearly(benchmark::State& state) {
  static SketchScene scene;
  for (auto _ : state) {
    int small = 0, large = 0;
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return small = scene.Run(kSmall); }, [&] { return large = scene.Run(kLarge); });
    const double ratio = measured / anchor;
    state.counters["small_s"] = anchor;
    state.counters["large_s"] = measured;
    state.counters["ratio"] = ratio;
    std::printf("group sketches: %d documents %.2f s, %d documents %.2f s, ratio %.2f (at most %.0f)\n", small, anchor,
                large, measured, ratio, kMaxRatio);
    if (small != kSmall || large != kLarge)
      state.SkipWithError("a document of the run is missing");
    else if (ratio > kMaxRatio)
      state.SkipWithError("the run grows faster than the properties");
  }
}
BENCHMARK(BM_GroupSketchesGrowLinearly)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
