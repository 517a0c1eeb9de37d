// The window commands of the map view over a map of 10 000 parcels (100 x 100 parcels of 10 m, one
// line an edge and one unformed marker a parcel), each run from its action as the user runs it,
// with the window given by two clicks on the view, until the view has drawn the map after it,
// against the same operation on the same window of a map open in the main window with no view.
// Both report their progress to the main window, which lets the events through at every object;
// the view must keep its picture meanwhile and draw once at the end, from its caches where the
// command left the rows as they were, or not at all after a command that changed nothing. Every
// run takes a fresh copy of the map; the best of several pairs gives each ratio (at most 1.1).
// The run with no view is given its window: the view's run is timed alike, from the second click
// on, and the clicks are reported on their own (what the user's input of the window costs the view,
// the action's start included), as is the whole run.
// `--pairs=N` takes another number of pairs, `--only=TEXT` the commands whose name holds the text
// (one command to profile).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/map_view_wnd.h"
#include "bench/headless_app.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/parcel_grid_layer.h"
#include "bench/program_folder.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/database.h"
#include "shapecore/chain_generate.h"
#include "shapecore/kind_operations.h"
#include "shapecore/labels.h"
#include "shapecore/node_joins.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_forming.h"
#include "utils/message_box.h"
#include "utils/user_prompts.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

using parcel_grid::kCell;
using parcel_grid::X0;
using parcel_grid::Y0;

constexpr int kSide = 100;
int pairs = 3;
std::string only;
constexpr double kRatioLimit = 1.1;
// The commands' window: 10 x 10 parcels in the middle, its edges inside the parcels so that a click
// a pixel off takes the same objects.
constexpr TUWindow kBlock{X0 + 45.5 * kCell, Y0 + 45.5 * kCell, X0 + 55.5 * kCell, Y0 + 55.5 * kCell};
// The program's pulse flags of the sweeps that report their progress.
constexpr int kWithPulses = 1;
constexpr int kEdgeSweep = 1;
using Clock = std::chrono::steady_clock;

// Boxes answered at once, as a user who reads them.
class SilentPrompts : public UserPrompts {
public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  void ShowMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void ShowError(const std::string&) override {}
};

struct Program : BenchProgram {
  Program() : BenchProgram("window_commands_bench") {
    std::filesystem::create_directories(root / "tmp");
    registrations = std::make_unique<ProgramWindows>(windows, manager, &config);
    window = std::make_unique<TMainWnd>(manager, config, windows, root / "tmp" / "Trv2003");
    window->resize(1366, 768);
    window->show();
    previous = MessageBoxes::SetPresenter([](const std::string&, const std::string&, int flags) {
      return (flags & 0xF) == MessageBoxes::MB_OK ? MessageBoxes::IDOK : MessageBoxes::IDYES;
    });
    MakeTemplate();
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [this] { ClickWhenAsked(); });
  }
  ~Program() {
    manager.CloseDocument(true);
    window.reset();
    registrations.reset();
    MessageBoxes::SetPresenter(previous);
  }

  // The map of the grid, made once; every run opens a copy of it.
  void MakeTemplate() {
    CMapDocument& map = NewMap();
    TLayer& layer = *map.GetLayer(kCadastreLid, true);
    layer.BeginRedaction(parcel_grid::GridQuad(kSide), "");
    layer.DirectWrite = 1;
    layer.Get_Database()->begin();
    for (const auto& line : parcel_grid::GridLines(kSide)) {
      std::uint32_t* made = nullptr;
      std::int32_t count = 0;
      CH_Generate(layer.Get_CH(), 1, 1, line.data(), nullptr, static_cast<int>(line.size()), true, false, 0.001, &made,
                  &count);
      delete[] made;
    }
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        TPrimitivePG* pg = layer.Get_PG();
        pg->InsertRecord();
        const TUPoint at{X0 + (c + 0.5) * kCell, Y0 + (r + 0.5) * kCell};
        pg->Set_Pos(at);
        pg->Set_Window({at.x, at.y, at.x, at.y});
        pg->PostRecord(true, true);
      }
    layer.Get_Database()->commit();
    layer.ApplyRedaction();
    layer.DirectWrite = 0;
    map.Map.UpdateExtent(true);
    base = map.Path;
    manager.CloseDocument(true);
  }

  // A fresh copy of the map open in the main window with its view, or with none, the block in
  // redaction; `formed` forms the block's polygons first.
  void OpenCopy(bool view, bool formed) {
    const std::filesystem::path copy = root / "maps" / ("copy" + std::to_string(++copies));
    std::filesystem::copy(base, copy, std::filesystem::copy_options::recursive);
    window->OpenMap(copy.string());
    manager.Document->SetCurrentLayer(kCadastreLid, true);
    if (!view)
      for (CDocViewBase* v : std::vector<CDocViewBase*>(manager.Views)) v->Close();
    QApplication::processEvents();
    manager.Document->BeginRedaction(kBlock);
    if (formed) PG_QuadForming(Layer().Get_PG(), kBlock, nullptr, {});
    if (TMapViewWnd* shown = View()) shown->AcListUpdate();
    // What the opening posted (the view's first paint among it) runs before the command.
    QTest::qWait(300);
  }

  TLayer& Layer() { return *manager.Document->CurrentLayer; }
  TMapViewWnd* View() {
    for (CDocViewBase* v : manager.Views)
      if (auto* map = dynamic_cast<TMapViewWnd*>(v)) return map;
    return nullptr;
  }

  // The action of the view, its window given by two clicks when `window`; the events run until
  // the view has drawn what the command left.
  int RunAction(const char* action, bool window) {
    TMapViewWnd& view = *View();
    return RunClicked(window, [&] { view.Action(action)->trigger(); });
  }
  // The two clicks of the window alone, taken by the window input of the commands (its crossing
  // lines' echo) with no command after.
  int RunClicksOnly() {
    TMapViewWnd& view = *View();
    return RunClicked(true, [&] {
      TUWindow taken{};
      Locatorinput::InputWindow(view.Panel, view.EndMenu(), QStringLiteral("window"), enCrossLines, nullptr, false,
                                taken);
    });
  }
  int RunClicked(bool window, const std::function<void()>& input) {
    TMapViewWnd& view = *View();
    given = Clock::now();
    if (window)
      for (const TUPoint corner : {TUPoint{kBlock.XMin, kBlock.YMin}, TUPoint{kBlock.XMax, kBlock.YMax}}) {
        TDPoint device{};
        view.Panel->WorldToDevicePnts(&corner, 1, &device);
        clicks.emplace_back(device.X, device.Y);
      }
    if (!clicks.empty()) clicker.start();
    input();
    clicker.stop();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return static_cast<int>(clicks.size());
  }
  // The same operation on the map with no view, its progress to the main window.
  int RunAlone(const std::function<int()>& operation) {
    const int code = operation();
    manager.Document->Map.ClearCache();
    manager.UpdateMapViews();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return code;
  }

  void ClickWhenAsked() {
    TMapViewWnd* view = View();
    if (clicks.empty() || !view || !view->Panel->Locator || QApplication::activeModalWidget()) return;
    TPanelWst& panel = *view->Panel;
    const QPoint at = clicks.front();
    clicks.pop_front();
    QTest::mouseMove(&panel, at + QPoint(1, 1));
    QTest::mouseMove(&panel, at);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, at);
    if (!clicks.empty()) return;
    // The clicker stops with the last click: it must not run beside the command that follows.
    clicker.stop();
    given = Clock::now();
  }

  ShellWindows windows;
  std::unique_ptr<ProgramWindows> registrations;
  std::unique_ptr<TMainWnd> window;
  MessageBoxes::Presenter previous;
  SilentPrompts prompts;
  std::string base;
  int copies = 0;
  std::deque<QPoint> clicks;
  QTimer clicker;
  // When the view's command had its window: the last click, or the start of a run without clicks.
  Clock::time_point given;
};

// The seconds of the view's run from the window given, and of all of it.
struct ViewedRun {
  double fromWindow;
  double whole;
};
ViewedRun TimeViewed(Program& program, const std::function<int()>& run) {
  const Clock::time_point start = Clock::now();
  benchmark::DoNotOptimize(run());
  const Clock::time_point end = Clock::now();
  return {std::chrono::duration<double>(end - program.given).count(),
          std::chrono::duration<double>(end - start).count()};
}

// The operation with the layer writing directly, as the view runs it.
int Direct(TLayer& layer, const std::function<int()>& operation) {
  layer.DirectWrite = 1;
  const int code = operation();
  layer.DirectWrite = 0;
  return code;
}

struct Command {
  const char* name;
  const char* action;
  bool window;  // the window given by clicks, else the redaction's
  bool formed;  // the block's polygons formed before
  std::function<int(Program&)> alone;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"delete in a window", "acDeleteQuad", true, false,
       [](Program& p) {
         TLayer& layer = p.Layer();
         return QuadDeletePrimitive(&layer, &kBlock,
                                    [&p](TPrimitive* prim) { OnBeforeDelete(*p.manager.Document, p.prompts, prim); });
       }},
      {"join nodes in a window", "acNDJoinQuad", true, false,
       [](Program& p) { return ND_QuadJoinCHs(p.Layer().Get_ND(), &kBlock, nullptr); }},
      {"form polygons in a window", "acPGFormQuad", true, false,
       [](Program& p) {
         TLayer& layer = p.Layer();
         return Direct(layer, [&] {
           CPolygonFormer former(p.window->GetProgress(), nullptr);
           return former.FormPolygons(layer.Get_PG(), kBlock);
         });
       }},
      {"nested polygons in a window", "acPGNested", true, true,
       [](Program& p) {
         TLayer& layer = p.Layer();
         return Direct(layer, [&] {
           CPolygonFormer former(p.window->GetProgress(), nullptr);
           return former.SetSurroundingPolygons(layer.Get_PG(), kBlock);
         });
       }},
      {"free polygons in a window", "acPGFreeQuad", true, true,
       [](Program& p) {
         TLayer& layer = p.Layer();
         return Direct(layer, [&] { return PG_QuadFree(layer.Get_PG(), kBlock, kWithPulses, nullptr); });
       }},
      {"labels in the redaction", "acQuadGenLabels", false, true,
       [](Program& p) {
         TLayer& layer = p.Layer();
         return Direct(layer, [&] { return QuadGenLBs(&layer, &kBlock, kEdgeSweep); });
       }},
  };
  return commands;
}

void Report() {
  Program program;
  // The floor of what a view adds to any command that changes the map: one drawing of it.
  double drawing = 1e9;
  program.OpenCopy(true, false);
  for (int i = 0; i < pairs; ++i)
    drawing = std::min(drawing, Seconds([&] {
                         program.View()->Panel->Redraw();
                         return 0;
                       }));
  // What a command that clears the layer's drawing cache leaves the view: one drawing read from the
  // tables again.
  double fromTables = 1e9;
  for (int i = 0; i < pairs; ++i)
    fromTables = std::min(fromTables, Seconds([&] {
                            program.manager.Document->Map.ClearCache();
                            program.View()->Panel->Redraw();
                            return 0;
                          }));
  // What the user's two clicks cost the view before any command runs: the input of the window.
  double clicking = 1e9;
  for (int i = 0; i < pairs; ++i) clicking = std::min(clicking, Seconds([&] { return program.RunClicksOnly(); }));
  std::printf(
      "Window commands over %d parcels, view open / no view, best of %d pairs; one drawing of the map %.3f s, "
      "%.3f s read from the tables, the window's two clicks %.4f s:\n",
      kSide * kSide, pairs, drawing, fromTables, clicking);
  for (const Command& c : Commands()) {
    if (std::string(c.name).find(only) == std::string::npos) continue;
    double alone = 1e9, viewed = 1e9, whole = 1e9;
    for (int i = 0; i < pairs; ++i) {
      program.OpenCopy(false, c.formed);
      alone = std::min(alone, Seconds([&] { return program.RunAlone([&] { return c.alone(program); }); }));
      program.OpenCopy(true, c.formed);
      const ViewedRun run = TimeViewed(program, [&] { return program.RunAction(c.action, c.window); });
      viewed = std::min(viewed, run.fromWindow);
      whole = std::min(whole, run.whole);
    }
    const double ratio = viewed / alone;
    std::printf(
        "  %-28s no view %8.4f s, view %8.4f s, ratio %.2f (at most %.1f): %s; with the clicks %.2f, "
        "without the one drawing %.2f, without one from the tables %.2f\n",
        c.name, alone, viewed, ratio, kRatioLimit, ratio <= kRatioLimit ? "ok" : "ABOVE THE LIMIT", whole / alone,
        std::max(viewed - drawing, 0.0) / alone, std::max(viewed - fromTables, 0.0) / alone);
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  ReadCountFlag(argc, argv, "--pairs=", pairs);
  for (int i = 1; i < argc; ++i)
    if (const std::string arg = argv[i]; arg.rfind("--only=", 0) == 0) only = arg.substr(7);
  benchmark::RunSpecifiedBenchmarks();
  Report();
  benchmark::Shutdown();
  return 0;
}
