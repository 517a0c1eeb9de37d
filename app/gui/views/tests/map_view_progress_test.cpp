// The commands of the map view's menus that show a progress, each run from its action over the
// map with the view open: a progress lets the events through at every object it reaches, and the
// view must not draw the half-changed map each time. While any progress lasts the view draws
// nothing; after a command that changed the map it draws it once, as it is at the end, the same picture as a
// drawing of the whole map read from its tables.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "map_view_fixture.h"
#include "platform/dbfaults/map_digest.h"
#include "shapecore/chain_generate.h"
#include "shapecore/selected_prims.h"
#include "utils/progress_scope.h"
#include "utils/pulse.h"

namespace map_view_progress_test {

using map_view_test::kMapSize;
using map_view_test::MapViewTest;

// Hears the progress of the process before the document manager does, and passes it on.
class ProgressSpy : public ProgressScopeListener {
public:
  ProgressSpy() : next_(TProgressScope::SetListener(this)) {}
  ~ProgressSpy() { TProgressScope::SetListener(next_); }
  ProgressSpy(const ProgressSpy&) = delete;
  ProgressSpy& operator=(const ProgressSpy&) = delete;
  void ProgressBegins() override {
    ++begun;
    showing = true;
    if (next_) next_->ProgressBegins();
  }
  void ProgressEnds() override {
    showing = false;
    if (next_) next_->ProgressEnds();
  }
  int begun = 0;
  bool showing = false;

private:
  ProgressScopeListener* next_;
};

class MapViewProgressTest : public MapViewTest {
protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // After the document manager, which listens from its making.
    spy_ = std::make_unique<ProgressSpy>();
    AddFillLines();
    // A marker in every cell of the grid, for the forming.
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    for (int row = 0; row < 10; ++row)
      for (int column = 0; column < 10; ++column) {
        TPrimitivePG* pg = layer.Get_PG();
        const TUPoint at{(column + 0.5) * kMapSize / 10, (row + 0.7) * kMapSize / 10};
        pg->InsertRecord();
        pg->Set_Pos(at);
        pg->Set_Window({at.x, at.y, at.x, at.y});
        pg->PostRecord(true, true);
      }
    // Geodetic points a little off the grid's crossings, which no line is tied to.
    for (int i = 1; i < 10; ++i) shell_test::PlacePoint(layer, {i * kMapSize / 10 + 0.004, i * kMapSize / 10}, 1, 0);
    // A line whose middle vertex is tied to a point it lies 0.004 from, within the attraction's
    // tolerance of 0.01 and beyond the layer's own: the attraction moves it onto the point.
    tiedPoint_ = shell_test::PlacePoint(layer, kTiedAt, 1, 0);
    const PlanePnt_st tiedLine[] = {{220, 860}, {kTiedAt.x + 0.004, kTiedAt.y}, {280, 860}};
    const std::int32_t ties[] = {0, tiedPoint_, 0};
    ASSERT_EQ(0, CH_Generate(layer.Get_CH(), 1, 1, tiedLine, ties, 3, true, false, 0.001, nullptr, nullptr));
    // A closed outline with its marker inside a cell of the grid: the polygon that the forming
    // makes and the freeing frees; of another type than the cells, it is nested in none.
    shell_test::PlacePolygon(layer, {320, 720}, 30, 30, 1, 1);
    // Two of one type, the one inside the other, in a cell: the nesting gives the inner one the
    // outer one as its surrounding polygon. The outer one's marker lies off the inner one.
    outerPolygon_ = shell_test::PlaceRingPolygon(layer, {{605, 605}, {655, 605}, {655, 655}, {605, 655}, {605, 605}},
                                                 {612, 648}, 1, 0);
    innerPolygon_ = shell_test::PlacePolygon(layer, {620, 620}, 20, 20, 1, 0);
    layer.ApplyRedaction();
    // Every command here edits: the redaction takes the whole map.
    ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
    view_->AcListUpdate();
    Settle();
    const auto draw = Panel().OnDraw;
    Panel().OnDraw = [this, draw](TPrimitives& drawer, const TUWindow* window) {
      ++draws_;
      if (spy_->showing) ++drawsDuringProgress_;
      draw(drawer, window);
    };
  }
  // The two corners of a window over the whole map, just inside what the view shows; each a
  // little further in than the last, so that no click comes as the second of a double click.
  void WholeWindow() {
    const TUWindow shown = view_->ViewWindow();
    const double inside = 100.0 - windows_++;
    const double dx = (shown.XMax - shown.XMin) / inside, dy = (shown.YMax - shown.YMin) / inside;
    ClickAt({shown.XMin + dx, shown.YMin + dy});
    ClickAt({shown.XMax - dx, shown.YMax - dy});
  }

  // The moved selection: the first fill line, placed at `to` once the command asks.
  void MoveFirstFillLine(TUPoint to) {
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    // The grid's lines at x = 0 and y = 0 touch the window too.
    TFind find;
    bool hit = find.FindFirst(ch, {0, 0, 5, kMapSize / 2 + 1}, 0, nullptr);
    while (hit && !(ch->Get_Points(0).x == 1 && ch->Get_Points(1).x == 1)) hit = find.FindNext();
    ASSERT_TRUE(hit);
    view_->Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, ch->Get_Info()),
                           selection_color::kHighlight, true);
    ClickAt(to);
  }
  // The chains above the fill lines that run along x = at, within the click's rounding.
  int ChainsAlong(double at) {
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    int count = 0;
    TFind find;
    for (bool hit = find.FindFirst(ch, {at - 5, kMapSize * 0.6, at + 5, 10 * kMapSize}, 0, nullptr); hit;
         hit = find.FindNext()) {
      bool along = true;
      for (int i = 0; i < ch->Get_PointsCount(); ++i) along = along && std::abs(ch->Get_Points(i).x - at) < 5;
      count += along;
    }
    return count;
  }
  // The map in the redaction of the whole map, or out of any, as a command needs it.
  bool InRedaction(bool in) {
    if (in == Map().CurrentLayer->Get_InRedaction()) return true;
    return in ? Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}) : Map().ApplyRedaction();
  }

  void TearDown() override {
    spy_.reset();
    MapViewTest::TearDown();
  }

  // The tied line's middle vertex.
  TUPoint TiedVertex() {
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {215, 845, 285, 865}, 0, nullptr); hit; hit = find.FindNext())
      if (ch->Get_PointsCount() == 3 && ch->Get_Points(0).x == 220) return ch->Get_Points(1);
    ADD_FAILURE() << "the tied line is gone";
    return {};
  }
  // The polygon whose marker is at the point, 0 for none.
  int PolygonAt(TUPoint at) {
    TPrimitivePG* pg = Map().CurrentLayer->Get_PG();
    TFind find;
    for (bool hit = find.FindFirst(pg, {at.x, at.y, at.x, at.y}, 0, nullptr); hit; hit = find.FindNext())
      if (pg->Get_Pos().x == at.x && pg->Get_Pos().y == at.y) return pg->Get_Info();
    return 0;
  }
  int SurroundingOf(int polygon) {
    TPrimitivePG* pg = Map().CurrentLayer->Get_PG();
    return pg->FindRecord(polygon) ? pg->Get_SurroundPG() : -1;
  }
  // The first label of the map given a stale text: its Info and the text it had.
  std::pair<int, std::string> StaleLabel() {
    TLayer& layer = *Map().CurrentLayer;
    auto& tx = static_cast<TPrimitiveTX&>(*layer.Get_Prim(prim_kind::Label));
    std::pair<int, std::string> label;
    {
      TFind find;
      if (!find.FindFirst(&tx, {-10, -10, kMapSize + 10, kMapSize + 10}, 0, nullptr)) {
        ADD_FAILURE() << "no label to make stale";
        return {};
      }
      label = {tx.Get_Info(), tx.Get_Text()};
    }
    EXPECT_TRUE(tx.FindRecord(label.first));
    tx.ModifyRecord();
    tx.Set_Text("стар");
    tx.PostRecord(true, true);
    return label;
  }
  // The label placed inside a window given a stale text: its Info. The texts of labels placed
  // beside it may reach in at a small scale.
  int StaleLabelIn(const TUWindow& window) {
    auto& tx = static_cast<TPrimitiveTX&>(*Map().CurrentLayer->Get_Prim(prim_kind::Label));
    int info = 0;
    {
      TFind find;
      for (bool hit = find.FindFirst(&tx, window, 0, nullptr); hit && info == 0; hit = find.FindNext()) {
        const TUPoint at = tx.Get_Pos();
        if (at.x > window.XMin && at.x < window.XMax && at.y > window.YMin && at.y < window.YMax) info = tx.Get_Info();
      }
    }
    if (info == 0) {
      ADD_FAILURE() << "no label in the window";
      return 0;
    }
    EXPECT_TRUE(tx.FindRecord(info));
    tx.ModifyRecord();
    tx.Set_Text("стар");
    tx.PostRecord(true, true);
    return info;
  }
  std::string LabelText(int info) {
    auto& tx = static_cast<TPrimitiveTX&>(*Map().CurrentLayer->Get_Prim(prim_kind::Label));
    return tx.FindRecord(info) ? tx.Get_Text() : std::string();
  }

  // Runs an action of the view to its end.
  void Trigger(const char* name) {
    view_->AcListUpdate();
    QAction* action = view_->Action(name);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    Run([action] { action->trigger(); });
    Settle();
  }
  // The cells of the whole map formed and labelled; from then on each drawing of the panel is
  // recorded in parts_: true for a part, false for the whole.
  void FormLabelAndRecordParts() {
    WholeWindow();
    Trigger("acPGFormQuad");
    Trigger("acQuadGenLabels");
    const auto draw = Panel().OnDraw;
    Panel().OnDraw = [this, draw](TPrimitives& drawer, const TUWindow* window) {
      parts_.push_back(window != nullptr);
      draw(drawer, window);
    };
  }
  std::vector<bool> parts_;

  static constexpr TUPoint kTiedAt{250, 850};
  int tiedPoint_ = 0, outerPolygon_ = 0, innerPolygon_ = 0;

  std::unique_ptr<ProgressSpy> spy_;
  int draws_ = 0, drawsDuringProgress_ = 0;
  int windows_ = 0;
};

TEST_F(MapViewProgressTest, EveryCommandWithAProgressDrawsTheViewOnceAtItsEnd) {
  struct Case {
    const char* action;
    std::function<void()> script;
    bool inRedaction;  // else the command begins a redaction of its own
    bool changes;      // the map gives the command something to change
  };
  const auto window = [this] { WholeWindow(); };
  const auto none = [] {};
  // Into a column of cells above the fill lines, clear of the grid's lines.
  constexpr double kMovedTo = 230;
  const auto moveSelected = [this] { MoveFirstFillLine({kMovedTo, 720}); };
  std::pair<int, std::string> stale;
  const auto staleLabel = [this, &stale] { stale = StaleLabel(); };
  // In the order that leaves each command something to do: the grid's lines split at their
  // crossings before the cells are formed; polygons formed before they are nested, labelled and
  // freed; a label made stale before the labels are brought up to date; the lines moved before the
  // map is deleted.
  const Case cases[] = {
      {"acGSAttractLinesQuad", window, true, true}, {"acCrossLinesWnd", window, false, true},
      {"acPGFormQuad", window, true, true},         {"acPGNested", window, true, true},
      {"acQuadGenLabels", none, true, true},        {"acGenLabels", staleLabel, true, true},
      {"acPGFreeQuad", window, true, true},         {"acMoveSelected", moveSelected, false, true},
      {"acDeleteQuad", window, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_TRUE(InRedaction(c.inRedaction));
    Settle();
    c.script();
    view_->AcListUpdate();
    QAction* action = view_->Action(c.action);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    const int begun = spy_->begun;
    const db_faults::Digest rows = db_faults::digestOf(Map().Path);
    draws_ = drawsDuringProgress_ = 0;
    Run([action] { action->trigger(); });
    Settle();
    const bool changed = db_faults::digestOf(Map().Path) != rows;
    if (c.changes) {
      EXPECT_TRUE(changed) << "the command changed the map";
    }
    const std::string name = c.action;
    if (name == "acMoveSelected") {
      EXPECT_GT(ChainsAlong(kMovedTo), 0) << "the line is where it was moved";
    } else if (name == "acGSAttractLinesQuad") {
      const TUPoint v = TiedVertex();
      EXPECT_EQ(v.x, kTiedAt.x) << "the tied vertex is on its point";
      EXPECT_EQ(v.y, kTiedAt.y);
    } else if (name == "acPGNested") {
      EXPECT_EQ(SurroundingOf(innerPolygon_), outerPolygon_) << "the inner polygon lies in the outer one";
      // The grid's cell round it, of its type, has it for a hole.
      EXPECT_EQ(SurroundingOf(outerPolygon_), PolygonAt({6.5 * kMapSize / 10, 6.7 * kMapSize / 10}))
          << "the outer one lies in the cell round it";
    } else if (name == "acGenLabels") {
      EXPECT_FALSE(stale.second.empty());
      EXPECT_EQ(LabelText(stale.first), stale.second) << "the stale label has its text again";
    }
    EXPECT_GT(spy_->begun, begun) << "the command shows a progress";
    EXPECT_FALSE(TProgressScope::Active());
    EXPECT_EQ(drawsDuringProgress_, 0) << "nothing drawn while the progress lasts";
    EXPECT_EQ(draws_, changed ? 1 : 0) << "one drawing for a command that changed the map, none for one that did not";
    // The one drawing shows the map as the command left it: drawn again from the view caches, and
    // drawn from the tables with the caches emptied (the command's rows were read anew alone).
    const QImage after = Picture();
    Panel().Redraw();
    EXPECT_EQ(Picture(), after);
    Map().Map.ClearCache();
    Panel().Redraw();
    EXPECT_EQ(Picture(), after) << "the map as its tables hold it";
  }
  EXPECT_LT(Chains(), 22) << "the window's delete took the map's lines";
}

// Commands that change what the view shows: a line moved across the grid (its old place emptied,
// the grid's lines it crosses split and noded) and the lines of a part of the map deleted. The
// caches forget the rows each writes or deletes, and the view's drawing after it is the map as a
// drawing read from its tables shows it.
TEST_F(MapViewProgressTest, TheDrawingAfterACommandIsTheMapAsItsTablesHoldIt) {
  const auto moveSelected = [this] { MoveFirstFillLine({150, 300}); };
  // The fill lines of the left third, a part of the map's lines small enough to be forgotten alone.
  const auto deleteLeft = [this] {
    ClickAt({-5, -5});
    ClickAt({kMapSize * 0.3 + 5, kMapSize * 0.5 + 5});
  };
  const struct {
    const char* action;
    std::function<void()> script;
    bool inRedaction;
  } cases[] = {{"acMoveSelected", moveSelected, false}, {"acDeleteQuad", deleteLeft, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_TRUE(InRedaction(c.inRedaction));
    Settle();
    const int chains = Chains();
    c.script();
    view_->AcListUpdate();
    QAction* action = view_->Action(c.action);
    ASSERT_NE(action, nullptr);
    const QImage before = Picture();
    Run([action] { action->trigger(); });
    Settle();
    ASSERT_TRUE(Map().CurrentLayer->Get_InRedaction() ||
                Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
    EXPECT_NE(Chains(), chains) << "the command changed the lines";
    const QImage after = Picture();
    EXPECT_NE(after, before);
    Map().Map.ClearCache();
    Panel().Redraw();
    EXPECT_EQ(Picture(), after) << "the map as its tables hold it";
  }
}

// An edit of a small part of the map draws again that part alone, with what crosses its edge (the
// lines of the grid, the outer polygon round a deleted inner one, markers and labels beside it),
// and the picture is the one a drawing of the whole view gives, at the scales a user shows it at.
TEST_F(MapViewProgressTest, TheDrawingOfWhatAnEditChangedIsTheSameAsAWholeDrawing) {
  FormLabelAndRecordParts();
  const struct {
    const char* what;
    TUWindow deleted;
    double shown;  // the width of the world the view shows about the window, 0 for the whole map
  } cases[] = {
      {"the inner polygon, inside the outer one and beside its marker", {615, 615, 645, 645}, 80},
      {"the tied line and its point, below a cell's marker", {215, 845, 285, 865}, 200},
      {"the building among the grid's lines, the whole map shown", {315, 715, 355, 755}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shown > 0) {
      const double x = (c.deleted.XMin + c.deleted.XMax) / 2, y = (c.deleted.YMin + c.deleted.YMax) / 2;
      view_->SetViewWindow({x - c.shown / 2, y - c.shown / 2, x + c.shown / 2, y + c.shown / 2});
    } else {
      view_->ShowWholeMap();
    }
    Settle();
    const QImage before = Picture();
    parts_.clear();
    ClickAt({c.deleted.XMin, c.deleted.YMin});
    ClickAt({c.deleted.XMax, c.deleted.YMax});
    Trigger("acDeleteQuad");
    EXPECT_EQ(parts_, std::vector<bool>{true}) << "one drawing, of the changed part";
    const QImage after = Picture();
    EXPECT_NE(after, before) << "the deleted objects are gone from the picture";
    Panel().Redraw();
    EXPECT_EQ(Picture(), after) << "the part is drawn as the whole view draws it";
  }
}

// The labels of a part of the map, brought up to date or made anew, are drawn again in that part
// alone, the picture the same as a drawing of the whole view.
TEST_F(MapViewProgressTest, TheLabelsOfAPartDrawnAgainAreTheSameAsAWholeDrawing) {
  FormLabelAndRecordParts();
  // Cells of the grid clear of the other objects, shown at scales where their labels are read; the
  // redaction takes the cell alone.
  const struct {
    const char* action;
    TUWindow cell;
    double shown;  // the width of the world the view shows about the cell
  } cases[] = {
      {"acGenLabels", {400, 700, 500, 800}, 300},
      {"acQuadGenLabels", {700, 800, 800, 900}, 300},
      {"acGenLabels", {700, 800, 800, 900}, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " with " + std::to_string(c.shown) + " m shown");
    ASSERT_TRUE(InRedaction(false));
    const double x = (c.cell.XMin + c.cell.XMax) / 2, y = (c.cell.YMin + c.cell.YMax) / 2;
    view_->SetViewWindow({x - c.shown / 2, y - c.shown / 2, x + c.shown / 2, y + c.shown / 2});
    Settle();
    ASSERT_TRUE(Map().BeginRedaction(c.cell));
    const int stale = StaleLabelIn(c.cell);
    Settle();
    const QImage before = Picture();
    parts_.clear();
    Trigger(c.action);
    EXPECT_NE(LabelText(stale), "стар") << "the stale label was renewed";
    EXPECT_EQ(parts_, std::vector<bool>{true}) << "one drawing, of the changed part";
    const QImage after = Picture();
    EXPECT_NE(after, before) << "the renewed label shows";
    Panel().Redraw();
    EXPECT_EQ(Picture(), after) << "the part is drawn as the whole view draws it";
  }
}

// The main window lets the events through at a sweep's steps only now and then while its figure
// stays: a stop the user asks meanwhile is still heard within a few steps, and the sweep stops.
TEST_F(MapViewProgressTest, AStopAskedWhileASweepsFigureStaysIsHeardWithinAFewSteps) {
  auto* stop = Child<QToolButton>("btnStop");
  ASSERT_NE(stop, nullptr);
  TPulseReceiver& frame = *window_;
  constexpr int kSoon = 32;  // steps: a part of a second of the slowest sweep
  for (const int figure : {40, 0}) {
    SCOPED_TRACE("the figure at " + std::to_string(figure));
    frame.Pulse(nullptr, psStart);
    TPulseInfo info;
    info.Percent = figure;
    for (int step = 0; step < 3; ++step) frame.Pulse(&info, psProgress);
    ASSERT_EQ(info.Stop, 0);
    // The click comes through the events, as the user's does.
    QMetaObject::invokeMethod(
        stop, [stop] { stop->click(); }, Qt::QueuedConnection);
    int heard = 0;
    for (int step = 1; step <= 10 * kSoon && heard == 0; ++step) {
      info.Percent = figure;
      frame.Pulse(&info, psProgress);
      if (info.Stop) heard = step;
    }
    frame.Pulse(nullptr, psEnd);
    EXPECT_GT(heard, 0) << "the stop was heard";
    EXPECT_LE(heard, kSoon) << "within a few steps";
    EXPECT_FALSE(window_->StopRequested) << "a stop is answered once";
  }
  Settle();
  EXPECT_FALSE(TProgressScope::Active());
}

}  // namespace map_view_progress_test
