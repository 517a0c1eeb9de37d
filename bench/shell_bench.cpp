// Opening a map through the map document: a map of all 20 layer kinds whose actual cadastre layer
// holds 100 000 objects, opened with its attribute file, layers, semantic databases and current
// layer, against the layer database's own open of the same folder (the anchor) in paired runs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "app/application/app_doc_manager.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/map_document.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/transaction.h"
#include "paired_runs.h"
#include "platform/db/database.h"
#include "program_folder.h"
#include "utils/message_box.h"

namespace fs = std::filesystem;

namespace {

constexpr int kObjects = 100000;

// A map of the 20 layer kinds in a scratch folder, made once.
struct Scene : BenchProgram {
  Scene() : BenchProgram("shell_bench") {
    CMapDocument& map = NewMap();
    folder = map.Path;
    for (const TLayerKind& kind : LayerKindTable) {
      if (map.RegisterOf(kind.lid)) {
        map.GetLayer(kind.lid, true);
        continue;
      }
      // Kinds this program has no database for, made as an older version made them.
      const std::string path = folder + kind.folder;
      map.CopyUOTemplates(kind.lid, folder, "", "");
      TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 20000, 20000}, 1000, 0.001, 0.001, {200, 200}, 256, nullptr, 0,
                                  nullptr, 0xFFFF);
      map.Map.AddLayer(kind.lid, kind.name, path);
    }
    map.Map.Save(folder);
    Fill(*map.Map.GetLayer(0));
    manager.CloseDocument(true);
  }
  // Half chains, half symbols over a town of 2 km by 2 km, in one redaction.
  static void Fill(TLayer& layer) {
    layer.DirectWrite = 1;
    layer.BeginRedaction(TLayer::WindToQuad({0, 0, 20000, 20000}), "");
    {
      TTransaction transaction(*layer.Get_Database());
      TPrimitiveCH* ch = layer.Get_CH();
      auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Prim(4));
      for (int i = 0; i < kObjects; ++i) {
        const double x = 10 + (i % 316) * 6.0, y = 10 + (i / 316) * 6.0;
        if (i % 2 == 0) {
          ch->InsertRecord();
          ch->Set_PointsCount(2);
          ch->Set_Points(0, {x, y});
          ch->Set_Points(1, {x + 4, y + 3});
          ch->Set_UserIndex(1);
          ch->Set_Window({x, y, x + 4, y + 3});
          ch->PostRecord(true, false);
        } else {
          sb->InsertRecord();
          sb->Set_Pos({x, y});
          sb->Set_UserIndex(1);
          sb->Set_Window({x - 1, y - 1, x + 1, y + 1});
          sb->PostRecord(true, false);
        }
      }
      transaction.Commit();
    }
    layer.ApplyRedaction();
    layer.DirectWrite = 0;
  }

  int OpenDocument() {
    CMapDocument& map = *manager.NewDocument();
    map.Open(folder);
    const int layers = map.Map.Layers->Count();
    manager.CloseDocument(true);
    return layers;
  }
  int OpenLayerDatabase() const {
    TMap map;
    map.Open(folder, 0);
    return map.Layers->Count();
  }

  std::string folder;
};

Scene* theScene = nullptr;

void BM_OpenMapDocument(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(theScene->OpenDocument());
}
BENCHMARK(BM_OpenMapDocument)->Unit(benchmark::kMillisecond);

void BM_OpenLayerDatabaseMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(theScene->OpenLayerDatabase());
}
BENCHMARK(BM_OpenLayerDatabaseMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  static int qtArgc = 1;
  static char name[] = "shell_bench";
  static char* qtArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(qtArgc, qtArgv);
  MessageBoxes::SetPresenter([](const std::string&, const std::string&, int) { return MessageBoxes::IDYES; });
  benchmark::Initialize(&argc, argv);
  Scene scene;
  theScene = &scene;
  benchmark::RunSpecifiedBenchmarks();
  const auto [anchor, measured] = BestOfPairs(
      10, [&] { return scene.OpenLayerDatabase(); }, [&] { return scene.OpenDocument(); });
  std::printf(
      "Opening a map of 20 layers with %d objects in its cadastre layer: %.1f ms (must be under 500), %.2f times the "
      "layer database's own open of the map (%.1f ms)\n",
      kObjects, measured * 1e3, measured / anchor, anchor * 1e3);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
