// The new-primitive tool of the map view: clicks and the point popup on the view's panel create
// primitives through the properties window, over a real map folder.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QAction>
#include <QLineEdit>

#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/new_primitive_tool.h"
#include "layerstore/prim_kind.h"
#include "viewkit/input_locator.h"

namespace view_test {
namespace new_primitive_tool_test {

// Tests drive the tool through a script that is queued first and played later. ClickAt, End and
// Then line up the clicks, popup actions and checks; the tool is then started inside Run, and
// events are processed until its locator is no longer started. Results are read from the layer's
// row counts, the popup items and the picture of the panel. The script must therefore be queued
// before the tool starts, and something in it has to stop the locator or the loop does not end.
class NewPrimitiveToolTest : public BaseViewTest {
protected:
  void SetUp() override {
    // The redaction area reaches 100 units past the view window on every side, so all points
    // clicked here fall inside it.
    BaseViewTest::SetUp();
    view_->SetViewWindow({0, 0, 400, 300});
    ASSERT_TRUE(doc_->BeginRedaction({-100, -100, 500, 400}));
  }
  CNewPrimitiveTool& Tool() { return view_->NewPrimitiveTool(); }
  // Rows of the kind in the layer.
  int Rows(int kind) {
    // Counts what the search finds in a window from -1000 to 1000 on both axes; a row outside it
    // would be missed.
    TPrimitive* table = layer_->Get_Prim(kind);
    int n = 0;
    for (bool row = table->FindFirst({-1000, -1000, 1000, 1000}, 0, nullptr); row; row = table->FindNext()) ++n;
    return n;
  }
  void End() {
    Then([this] {
      // Without a locator on the panel the step reports false and leaves the action untriggered.
      if (!Panel().Locator) return false;
      view_->Comps().Item("miIPTEnd")->trigger();
      return true;
    });
  }
  // Starts the tool, plays the script and stops the tool once the script is through, unless the
  // script ended it.
  void Play(short kind, TNewPrimSubType subType) {
    // Queued after the caller's script, so the stop comes behind the clicks and checks already
    // lined up.
    Then([this] {
      Tool().Locator().Stop();
      return true;
    });
    Run([&] {
      Tool().Start(
          kind, [this](TPrimitivePropsDlg*, short made, TPrimitive*, bool&) { told_.push_back(made); }, subType);
      while (Tool().Locator().Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
  }
  bool Shown(const char* item) { return view_->Comps().Item(item)->isVisible(); }
  std::vector<short> told_;
};

TEST_F(NewPrimitiveToolTest, EachCompletedInputCreatesOneObjectOfTheKindAndSubType) {
  struct Case {
    const char* name;
    short kind;
    TNewPrimSubType subType;
    std::vector<TUPoint> clicks;
    bool end;  // "Край" after the clicks
    // Expected increases, not totals: rows made by earlier cases stay in the layer.
    int chains, symbols, texts;
  } cases[] = {
      {"a chain of three points", prim_kind::Chain, nstPlain, {{10, 110}, {40, 120}, {50, 180}}, true, 1, 0, 0},
      {"a chain of one point makes nothing", prim_kind::Chain, nstPlain, {{10, 110}}, true, 0, 0, 0},
      {"an arc ended after two points makes nothing", prim_kind::Chain, nstArc, {{10, 110}, {30, 150}}, true, 0, 0, 0},
      {"an arc of three clicks", prim_kind::Chain, nstArc, {{10, 110}, {30, 150}, {15, 190}}, false, 1, 0, 0},
      {"a circle on its second click", prim_kind::Chain, nstCircle, {{20, 140}, {30, 140}}, false, 1, 0, 0},
      {"two symbols", prim_kind::Symbol, nstPlain, {{20, 120}, {40, 170}}, false, 0, 2, 0},
      {"a text", prim_kind::Text, nstPlain, {{20, 150}}, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the case plays, so that two symbols count as 2 whatever the layer already held.
    const int chains = Rows(prim_kind::Chain), symbols = Rows(prim_kind::Symbol), texts = Rows(prim_kind::Text);
    Tool().PropsWindow().edTX->setText("нов надпис");
    for (const TUPoint& p : c.clicks) ClickAt(p);
    if (c.end) End();
    Play(c.kind, c.subType);
    EXPECT_EQ(c.chains, Rows(prim_kind::Chain) - chains);
    EXPECT_EQ(c.symbols, Rows(prim_kind::Symbol) - symbols);
    EXPECT_EQ(c.texts, Rows(prim_kind::Text) - texts);
    EXPECT_FALSE(Tool().PropsWindow().isVisible()) << "the stop hides the window";
  }
}

TEST_F(NewPrimitiveToolTest, ThePopupItemsFollowThePointsOfALineAndEndWithoutAPointEndsTheTool) {
  struct Step {
    bool back, lengthen, first;
  } after[] = {{true, false, false}, {true, true, false}, {true, true, true}};
  const TUPoint clicks[] = {{10, 110}, {40, 120}, {50, 180}};
  for (int i = 0; i < 3; ++i) {
    ClickAt(clicks[i]);
    // The step is copied into the lambda because it runs after the loop has ended; after the
    // second click, for example, it holds {true, true, false}.
    Then([this, i, expected = after[i]] {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(expected.back, Shown("miIPTLocateBack"));
      EXPECT_EQ(expected.lengthen, Shown("miIPTMapLocateLenghtenToChain"));
      EXPECT_EQ(expected.first, Shown("miIPTLocateFirst"));
      EXPECT_EQ(enRubberBand, Tool().Locator().Echo());
      return true;
    });
  }
  End();
  Then([this] {
    // The line was made and the input starts over with no point.
    EXPECT_TRUE(Tool().Locator().Started);
    EXPECT_EQ(0u, Tool().Locator().NCount());
    EXPECT_FALSE(Shown("miIPTLocateBack"));
    EXPECT_TRUE(Shown("miIPTEnd"));
    EXPECT_FALSE(Shown("miIPTCancel"));
    return true;
  });
  End();
  // Run is used directly because Play would queue a stop of its own and hide whether the second
  // End finished the tool.
  Run([&] {
    Tool().Start(prim_kind::Chain, nullptr, nstPlain);
    while (Tool().Locator().Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  });
  EXPECT_FALSE(Tool().Locator().Started) << "Край with no point ends the tool";
  // The layer starts with two chains and the first End adds one; the second adds none.
  EXPECT_EQ(3, Rows(prim_kind::Chain));
}

TEST_F(NewPrimitiveToolTest, TheLineOfThePointsIsDrawnInXorAndTheStopErasesIt) {
  const QImage clean = Picture();
  // Upwards to the left, so that the hint beside the cursor stays off the line's middle.
  ClickAt({50, 110});
  ClickAt({20, 180});
  Then([&] {
    // Halfway between the clicks: (50 + 20) / 2 = 35 and (110 + 180) / 2 = 145.
    const QPoint middle = Device({35, 145});
    EXPECT_NE(clean.pixel(middle), Picture().pixel(middle));
    return true;
  });
  // No End is queued, so the stop meets a line with two points still open.
  Play(prim_kind::Chain, nstPlain);
  EXPECT_EQ(clean, Picture()) << "a stopped tool leaves nothing of its line";
  EXPECT_EQ(2, Rows(prim_kind::Chain)) << "stopped before the end: nothing made";
}

}  // namespace new_primitive_tool_test
}  // namespace view_test
