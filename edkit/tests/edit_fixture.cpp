// The edit commands' map, canvas and script.
#include "edit_fixture.h"

#include <algorithm>

#include "layerstore/find.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/chain_generate.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/map_draw.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/tests/scripted_answer.h"
#include "viewkit/tests/canvas_fixture.h"

namespace edit_test {
namespace edit_fixture {

constexpr int kLid = 1;
constexpr int kChainType = 1;
constexpr double kEps = 0.001;
// Polls of the script with nothing left to do while a locator waits before it is cancelled.
constexpr int kStallTicks = 400;

// Returns the Info of the first chain made, or 0 when there is none; further chains from the same
// call are not reported. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value.
int Chain(TPrimitiveCH* ch, std::vector<PlanePnt_st> points, int type = kChainType, bool cross = true) {
  std::uint32_t* out = nullptr;
  std::int32_t n = 0;
  const int code = CH_Generate(ch, 1, static_cast<std::uint8_t>(type), points.data(), nullptr,
                               static_cast<int>(points.size()), cross, false, kEps, &out, &n);
  EXPECT_EQ(code, 0);
  const int info = n > 0 ? static_cast<int>(out[0]) : 0;
  delete[] out;
  return info;
}

}  // namespace edit_fixture
using namespace edit_fixture;

void EditFixture::SetUpTestSuite() {
  // Static because QApplication keeps references to argc and argv, which must live as long as it
  // does. The application is made once, stays for all suites of the program and is not deleted.
  static int argc = 1;
  static char name[] = "edkit_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

void EditFixture::SetUp() {
  // Comes first: the folder, the map and the bundles used below belong to the base fixture.
  DrawFixture::SetUp();
  const std::string path = MakeLayer(folder_ + "layer/");
  map_->AddLayer(kLid, "Слой за редакция", path);
  map_->Save(folder_);
  map_->Open(folder_, 0);
  map_->Bundles = &bundles_;
  // Fetched only after the map is opened again, so that it points into the map as it is now
  // loaded.
  layer = map_->GetLayer(kLid);
  ASSERT_NE(layer, nullptr);

  // Opened over the whole layer because the chain outside lies beyond x = 160, where the commands'
  // redaction ends.
  layer->BeginRedaction(map_test::kWholeQuad, "");
  TPrimitiveCH* ch = layer->Get_CH();
  made.a = Chain(ch, {{20, 20}, {80, 20}});
  made.b = Chain(ch, {{80, 20}, {80, 60}});
  made.c = Chain(ch, {{80, 20}, {130, 20}});
  made.d = Chain(ch, {{80, 60}, {120, 60}});
  made.ring = Chain(ch, {{20, 80}, {60, 80}, {60, 120}, {20, 120}, {20, 80}});
  made.outside = Chain(ch, {{170, 40}, {190, 40}});
  auto* pg = layer->Get_PG();
  // The polygon is formed from the chains around its marker, so the ring must exist by now;
  // FindRecord makes it the current record that PG_Form works on.
  ASSERT_EQ(PG_Generate(pg, &made.polygon, 1, &kMarker, 1), 0);
  ASSERT_TRUE(pg->FindRecord(made.polygon));
  ASSERT_EQ(PG_Form(pg), 0);
  ASSERT_EQ(SB_Generate(static_cast<TPrimitiveSB*>(layer->Get_Prim(4)), &made.symbol, 1, &kSymbolAt, 0, 0), 0);
  ASSERT_EQ(TX_Generate(static_cast<TPrimitiveTX*>(layer->Get_Prim(5)), &made.text, 1, &kTextAt, "Т", 0, 0, 0), 0);
  const TGeoPoint point{kPointAt.x, kPointAt.y, 0};
  ASSERT_EQ(GS_Generate(static_cast<TPrimitiveGS*>(layer->Get_Prim(6)), &made.point, 1, &point, 1, 1, nullptr), 0);
  // Commits the objects and starts afresh, so that the tests begin with nothing to undo and a
  // smaller redaction.
  layer->ApplyRedaction();
  layer->BeginRedaction(kEditQuad, "");

  canvas.BevelOuter = TPaintPanel::TBevel::None;
  canvas.Color = Qt::white;
  canvas.resize(kWidth, kHeight);
  canvas.OnDraw = [this](TPrimitives& drawer, const TUWindow* update) {
    DrawMap(*map_, drawer, nullptr, bundles_, update, nullptr, nullptr, nullptr);
  };
  canvas.show();
  const TUWindow view{0, 0, kWidth, kHeight};
  // World and device windows have the same size, which is what makes one metre one pixel.
  canvas.Primitives().SetTransformation(&view, TDRect{0, 0, kWidth, kHeight});
  canvas.Redraw();

  previousPresenter_ =
      MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
        // Recorded before the answer is looked up, so that a question the script has no answer for
        // is still in the list.
        boxes.push_back({text, caption, flags});
        return ScriptedAnswer(boxAnswers, text, caption, flags);
      });
  // The timer also fires inside the commands' modal loops, which is how steps reach a command that
  // has not returned yet.
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void EditFixture::TearDown() {
  // Stopped before anything is taken down, so that no step runs on a half-dismantled fixture.
  timer_.stop();
  MessageBoxes::SetPresenter(previousPresenter_);
  // The canvas is a member and outlives this call, while its handler draws the map of the base
  // fixture, so it is detached before the base is torn down.
  canvas.OnDraw = nullptr;
  layer = nullptr;
  DrawFixture::TearDown();
}

void EditFixture::Poll() {
  // A step may run an event loop of its own in which the timer fires again; without the flag the
  // same step would start a second time.
  static bool running = false;
  // A drawing under way is no pause of the script: its steps wait for it, and no stall is counted.
  if (running || canvas.Drawing()) return;
  running = true;
  // At most one step is done per tick, and it leaves the queue only once it reports that it acted.
  // Each tick without progress counts; the 401st in a row gives the script up.
  if (!steps_.empty() && steps_.front()()) {
    steps_.pop_front();
    idleTicks_ = 0;
  } else if (++idleTicks_ > kStallTicks) {
    // The command waits for what the script no longer gives, or a step waits for what the
    // command does not show: the script is given up and the command cancelled.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal || canvas.Locator) {
      stalled = true;
      // Cleared before the cancelling, or the remaining steps would go on to act on whatever the
      // command shows next.
      steps_.clear();
      if (modal)
        modal->close();
      else
        QTest::keyClick(&canvas, Qt::Key_Escape);
    }
    // Starts a new count also when there was nothing to cancel, and gives a command that still
    // waits another round.
    idleTicks_ = 0;
  }
  running = false;
}

void EditFixture::ClickAt(double x, double y) {
  Then([this, x, y] {
    if (!canvas.Locator || QApplication::activeModalWidget()) return false;
    // Converted when the step runs, not when it is queued, so the view in force at that moment
    // counts.
    TUPoint world{x, y};
    TDPoint device{};
    canvas.Primitives().WorldToDevicePnts(&world, 1, &device);
    // The locator takes the point the cursor moved to: a move first, also to where it stands.
    const QPoint at(device.X, device.Y);
    QTest::mouseMove(&canvas, at + QPoint(1, 1));
    QTest::mouseMove(&canvas, at);
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, at);
    return true;
  });
}

void EditFixture::EscapeKey() {
  Then([this] {
    if (!canvas.Locator || QApplication::activeModalWidget()) return false;
    QTest::keyClick(&canvas, Qt::Key_Escape);
    return true;
  });
}

void EditFixture::Committed(const std::function<void()>& make) {
  // Closes the commands' redaction first, which also commits what was changed in it so far.
  layer->ApplyRedaction();
  layer->BeginRedaction(map_test::kWholeQuad, "");
  make();
  layer->ApplyRedaction();
  layer->BeginRedaction(kEditQuad, "");
  // Draws the new objects now, so that a later StaleCount sees only what a command failed to draw.
  FreshPicture();
}

int EditFixture::Line(std::vector<PlanePnt_st> points, int type) {
  // Written into the redaction that is open; call it inside Committed for a chain that reaches out
  // of the commands' redaction.
  const int info = Chain(layer->Get_CH(), std::move(points), type, false);
  FreshPicture();
  return info;
}

void EditFixture::HideKind(int kind, bool hidden) {
  // Changes only the flag of the kind in the map's layer item; nothing is redrawn here.
  map_->GetLayerItem(kLid)->GetPrimitiveByType(kind)->Selectable = hidden ? 0 : 1;
}

engine_test::TStored EditFixture::Stored() {
  return engine_test::StoredRows(*layer, {"CH", "ND", "PG", "SB", "TX", "GS"});
}

QImage EditFixture::Picture() { return canvas.BmpCache().Image().copy(0, 0, kWidth, kHeight); }

QImage EditFixture::FreshPicture() {
  // Without this the redraw could take its data from the map's cache and not from the layer.
  map_->ClearCache();
  canvas.Redraw();
  return Picture();
}

int EditFixture::StaleCount() {
  // Has to be taken first, because FreshPicture repaints the same canvas. Afterwards the canvas is
  // up to date, so the next count starts from zero.
  const QImage shown = Picture();
  const QImage fresh = FreshPicture();
  return canvas_test::DiffCount(shown, fresh);
}

std::vector<TChainRow> EditFixture::Chains() {
  std::vector<TChainRow> rows;
  TPrimitiveCH* ch = layer->Get_CH();
  TFind find;
  // The window reaches far beyond the 200 by 150 view, so the chain outside is found too.
  for (bool hit = find.FindFirst(ch, {-1000, -1000, 1000, 1000}, 0, nullptr); hit; hit = find.FindNext())
    rows.push_back(ReadChainRow(*ch));
  std::sort(rows.begin(), rows.end(), [](const TChainRow& a, const TChainRow& b) { return a.Info < b.Info; });
  return rows;
}

}  // namespace edit_test
