// The view history driven by tables of steps: each step records a window or steps back or on,
// and the window answered, the position and both availabilities are checked after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edkit/services/view_stack.h"

namespace view_stack_test {

constexpr TUWindow kNone{0, 0, 0, 0};
TUWindow W(double n) { return {n, n, n + 10, n + 10}; }

bool Same(const TUWindow& a, const TUWindow& b) {
  return a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax;
}

enum class Op { Set, Prev, Next, Clear };

struct Step {
  Op op;
  double window;  // recorded, or the one answered (-1: the all-zero window)
  int position;
  bool havePrev, haveNext;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
  std::vector<double> history;  // the entries at the end
};

TEST(ViewStack, StepsAsTable) {
  const std::vector<Case> cases = {
      {"back twice from the newest",
       {{Op::Set, 1, 0, false, false},
        {Op::Set, 2, 1, true, false},
        {Op::Set, 3, 2, true, false},
        {Op::Prev, 2, 1, true, true},
        {Op::Prev, 1, 0, false, true},
        {Op::Prev, -1, 0, false, true}},
       {1, 2, 3}},
      {"recording after a step back replaces it and drops the newer",
       {{Op::Set, 1, 0, false, false},
        {Op::Set, 2, 1, true, false},
        {Op::Set, 3, 2, true, false},
        {Op::Prev, 2, 1, true, true},
        {Op::Set, 4, 1, true, false},
        {Op::Next, -1, 1, true, false},
        {Op::Prev, 1, 0, false, true}},
       {1, 4}},
      {"on past the newest stays on it",
       {{Op::Set, 1, 0, false, false},
        {Op::Set, 2, 1, true, false},
        {Op::Next, -1, 1, true, false},
        {Op::Prev, 1, 0, false, true},
        {Op::Next, 2, 1, true, false}},
       {1, 2}},
      {"recording on the first of several replaces it",
       {{Op::Set, 1, 0, false, false},
        {Op::Set, 2, 1, true, false},
        {Op::Prev, 1, 0, false, true},
        {Op::Set, 5, 0, false, false},
        {Op::Set, 6, 1, true, false}},
       {5, 6}},
      {"an empty history answers nothing", {{Op::Prev, -1, 0, false, false}, {Op::Next, -1, 0, false, false}}, {}},
      {"cleared and recorded again",
       {{Op::Set, 1, 0, false, false},
        {Op::Set, 2, 1, true, false},
        {Op::Clear, 0, 0, false, false},
        {Op::Next, -1, 0, false, false},
        {Op::Set, 7, 0, false, false}},
       {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TViewStack stack;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = c.steps[i];
      const TUWindow expected = s.window < 0 ? kNone : W(s.window);
      switch (s.op) {
        case Op::Set: stack.SetWind(W(s.window)); break;
        case Op::Prev: EXPECT_TRUE(Same(stack.GetPrevWind(), expected)); break;
        case Op::Next: EXPECT_TRUE(Same(stack.GetNextWind(), expected)); break;
        case Op::Clear: stack.Clear(); break;
      }
      EXPECT_EQ(stack.Position(), s.position);
      EXPECT_EQ(stack.HavePrev(), s.havePrev);
      EXPECT_EQ(stack.HaveNext(), s.haveNext);
    }
    ASSERT_EQ(stack.Entries().Count(), static_cast<int>(c.history.size()));
    for (std::size_t i = 0; i < c.history.size(); ++i)
      EXPECT_TRUE(Same(stack.Entries()[static_cast<int>(i)], W(c.history[i])));
  }
}

TEST(ViewStack, StorageGrowsByTenAndSurvivesClear) {
  TViewStack stack;
  EXPECT_EQ(stack.Entries().Capacity(), TViewStack::kInitialCapacity);
  for (int i = 0; i < 10; ++i) stack.SetWind(W(i));
  EXPECT_EQ(stack.Entries().Capacity(), 10);
  stack.SetWind(W(10));
  EXPECT_EQ(stack.Entries().Capacity(), 20);
  EXPECT_EQ(stack.Position(), 10);
  stack.Clear();
  EXPECT_EQ(stack.Entries().Capacity(), 20);
}

TEST(ViewStack, DeleteFreesAndNullsOnlyALiveStack) {
  TViewStack* stack = TViewStack::New();
  stack->SetWind(W(1));
  TViewStack::Delete(stack);
  EXPECT_EQ(stack, nullptr);
  TViewStack::Delete(stack);
  EXPECT_EQ(stack, nullptr);
}

}  // namespace view_stack_test
