// The move of the selection by a placed vector and the labels of the redaction window: the union
// window the user places, what moves, what stays when the user gives up or places nothing new, and
// that the layer's and map's state is given back whether the engine succeeds or fails.
#include "app/core/mapops/selection_edits.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "layerstore/extent_drawer.h"
#include "layerstore/primitive_ch.h"
#include "utils/pulse.h"

namespace selection_edits_test {

using namespace edit_test;

// The view's drawing context as the map holds it; never asked for anything here.
class IdleDrawer : public TExtentDrawer {
public:
  double Get_ScaleFactor() override { return 1; }
  void CalculateSymbolExtentPoints(TBundles*, int, int, int, double, const TUPoint&, double,
                                   TLocalArray<PlanePnt_st, 0>&) override {}
  void CalculateTextExtentPoints(TBundles*, int, int, double, const TUPoint&, double, const std::string&,
                                 TLocalArray<PlanePnt_st, 0>&) override {}
  void CalculateImageXExtentPoints(int, int, const TUPoint&, double, int, double,
                                   TLocalArray<PlanePnt_st, 0>&) override {}
};

// A progress host whose user stops at the first report.
class StopAtOnce : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int) override {
    if (info) info->Stop = 1;
    return 0;
  }
};

class SelectionEditsTest : public EditTest {
protected:
  void SetUp() override {
    EditTest::SetUp();
    project_->BeginRedaction(TLayer::WindToQuad(kArea), "");
    first_ = Chain({0.5, 0.5}, {10.7, 0.5});
    second_ = Chain({20.3, 5.9}, {30.2, 5.9});
    project_->ApplyRedaction();
    doc_->Map.Drawer = &drawer_;
  }
  void TearDown() override {
    doc_->Map.Drawer = nullptr;
    EditTest::TearDown();
  }
  int Chain(PlanePnt_st a, PlanePnt_st b) {
    const PlanePnt_st points[] = {a, b};
    std::uint32_t* made = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(0, CH_Generate(project_->Get_CH(), 1, 1, points, nullptr, 2, true, false, 0.001, &made, &count));
    const int info = count > 0 ? static_cast<int>(made[0]) : 0;
    delete[] made;
    return info;
  }
  TUWindow WindowOf(int info) {
    EXPECT_TRUE(project_->Get_CH()->FindRecord(info));
    return project_->Get_CH()->Get_Window();
  }
  // The ends of every chain of the layer, "x y x y" with one decimal, sorted.
  std::vector<std::string> Points() {
    std::vector<std::string> chains;
    TPrimitiveCH& ch = *project_->Get_CH();
    for (bool row = ch.FindFirst(kArea, 1, nullptr); row; row = ch.FindNext()) {
      const TUPoint a = ch.Get_Points(0), b = ch.Get_Points(ch.Get_PointsCount() - 1);
      char text[96];
      std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", a.x, a.y, b.x, b.y);
      chains.push_back(text);
    }
    std::sort(chains.begin(), chains.end());
    return chains;
  }
  // Places the window at the offset from where it starts, and remembers what it was asked.
  TPlaceWindow PlaceBy(double dx, double dy) {
    return [this, dx, dy](const char* prompt, const TUWindow& w) -> std::optional<TUPoint> {
      asked_ = w;
      prompt_ = prompt;
      return TUPoint{w.XMin + dx, w.YMin + dy};
    };
  }

  IdleDrawer drawer_;
  int first_ = 0, second_ = 0;
  std::optional<TUWindow> asked_;
  std::string prompt_;
};

// Stored windows have integer edges already; the union of two spans both.
TEST_F(SelectionEditsTest, TheWindowToPlaceIsTheUnionOfTheSelectedWindows) {
  Select(*project_, prim_kind::Chain, first_);
  const auto one = SelectionWindow(*manager_, selection_);
  ASSERT_TRUE(one);
  const TUWindow own = WindowOf(first_);
  EXPECT_EQ((std::vector<double>{one->XMin, one->YMin, one->XMax, one->YMax}),
            (std::vector<double>{own.XMin, own.YMin, own.XMax, own.YMax}));
  Select(*project_, prim_kind::Chain, second_);
  const auto two = SelectionWindow(*manager_, selection_);
  ASSERT_TRUE(two);
  EXPECT_EQ((std::vector<double>{two->XMin, two->YMin, two->XMax, two->YMax}), (std::vector<double>{0, 0, 31, 6}));
}

TEST_F(SelectionEditsTest, TheSelectionMovesByThePlacedVector) {
  Select(*project_, prim_kind::Chain, first_);
  Select(*project_, prim_kind::Chain, second_);
  const int redraws = owner_.redraws;

  MoveSelected(*manager_, prompts_, selection_, PlaceBy(100, -50), nullptr);

  EXPECT_EQ(prompt_, "[Преместване]Посочете крайна точка");
  // The chains are generated anew at their moved place.
  EXPECT_EQ(Points(), (std::vector<std::string>{"100.5 -49.5 110.7 -49.5", "120.3 -44.1 130.2 -44.1"}));
  EXPECT_TRUE(selection_.Empty());
  EXPECT_GT(owner_.redraws, redraws);
  EXPECT_EQ(doc_->Map.Drawer, &drawer_);
  EXPECT_FALSE(project_->Get_InRedaction());
}

TEST_F(SelectionEditsTest, NoPlacementOrAZeroVectorChangesNothing) {
  Select(*project_, prim_kind::Chain, first_);
  const std::vector<std::string> before = Points();
  for (const TPlaceWindow& place :
       {TPlaceWindow([](const char*, const TUWindow&) { return std::optional<TUPoint>(); }), PlaceBy(0, 0)}) {
    MoveSelected(*manager_, prompts_, selection_, place, nullptr);
    EXPECT_EQ(selection_.Count(), 1);
    EXPECT_EQ(Points(), before);
  }
}

// The engine refuses the move of a layer that is in a redaction already: the failure is shown, the
// drawer given back, the selection emptied.
TEST_F(SelectionEditsTest, AFailedMoveGivesTheStateBack) {
  Select(*project_, prim_kind::Chain, first_);
  project_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  MoveSelected(*manager_, prompts_, selection_, PlaceBy(10, 10), nullptr);
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kError, ""));
  EXPECT_EQ(doc_->Map.Drawer, &drawer_);
  EXPECT_TRUE(selection_.Empty());
  project_->CancelRedaction();
  EXPECT_EQ(Points(), (std::vector<std::string>{"0.5 0.5 10.7 0.5", "20.3 5.9 30.2 5.9"}));
}

// Labels are written directly: a cancelled redaction keeps them. The direct writing ends also when
// the engine fails.
TEST_F(SelectionEditsTest, LabelsOfTheRedactionWindowAreWrittenDirectly) {
  doc_->Map.Drawer = nullptr;  // texts are measured without a view
  Build(*project_, Frame(200, 200, 240, 250), {{{220, 225}, Land(2, 8)}});
  const int polygon = PolygonAt(*project_, {220, 225});
  project_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  QuadGenLabels(*manager_, prompts_);
  EXPECT_EQ(project_->DirectWrite, 0);
  project_->CancelRedaction();
  EXPECT_EQ(shell_test::Labels(*project_, prim_kind::Polygon, polygon), std::vector<std::string>{"2.8"});

  // The user stops the sweep at its first step.
  StopAtOnce stop;
  project_->SetPulseHandle(&stop);
  project_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  for (bool (*command)(CDocManager&, UserPrompts&) : {&GenLabels, &QuadGenLabels}) {
    prompts_.told.clear();
    command(*manager_, prompts_);
    EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kError, ""));
    EXPECT_EQ(project_->DirectWrite, 0);
  }
  project_->CancelRedaction();
  project_->SetPulseHandle(nullptr);
}

}  // namespace selection_edits_test
