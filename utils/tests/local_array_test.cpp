// The local array: growth, copies, deletes and ownership of plain-record and class-object arrays.
#include "utils/local_array.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace local_array_test {

struct Pnt {
  double x, y;
};

using PntArr = TLocalArray<Pnt, 0>;
// Class objects with owned memory: a byte copy of them would share it and free it twice.
using TextArr = TLocalArray<std::string, 1>;

std::vector<int> Values(const IntArr& a) { return std::vector<int>(a.begin(), a.end()); }

IntArr Make(std::initializer_list<int> values, int32_t delta = 1) {
  IntArr a(0, delta);
  for (int v : values) a.Add(v);
  return a;
}

TEST(LocalArray, NewArrayHasNoBufferAndTheFirstAddAllocatesDeltaSlots) {
  struct Case {
    int32_t delta, expectedDelta;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{8, 8}, Case{-3, 1}}) {
    IntArr a(0, c.delta);
    EXPECT_EQ(a.Items(), nullptr);
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.Delta(), c.expectedDelta);
    EXPECT_EQ(a.Add(42), 0);
    EXPECT_EQ(a.Capacity(), c.expectedDelta);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a[0], 42);
  }
}

TEST(LocalArray, AppendsGrowByDeltaAndKeepTheItems) {
  IntArr a(2, 3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Add(i * i), i);
  EXPECT_EQ(a.Capacity(), 11);  // 2, then 5, 8, 11
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49, 64, 81}));
  EXPECT_EQ(*a.Last(), 81);
  EXPECT_EQ(a.SizeInBytes(), 10 * int32_t(sizeof(int)));
}

TEST(LocalArray, AddOfAnOwnItemSurvivesTheGrow) {
  IntArr a = Make({5});
  ASSERT_EQ(a.Capacity(), 1);
  a.Add(a[0]);
  a.Add(*a.Last());
  EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5}));
}

TEST(LocalArray, SetCountAndSetCapacity) {
  IntArr a = Make({1, 2, 3});
  a.SetCount(10);
  EXPECT_EQ(a.Capacity(), 10) << "exactly n slots";
  EXPECT_EQ(a.Count(), 10);
  EXPECT_EQ(a[2], 3);
  a.SetCount(0);
  EXPECT_NE(a.Items(), nullptr) << "SetCount(0) keeps the buffer";
  EXPECT_EQ(a.Capacity(), 10);
  a.SetCount(2);
  a.SetCapacity(1);
  EXPECT_EQ(a.Count(), 1) << "the count follows a smaller capacity";
  EXPECT_EQ(a[0], 1);
  a.SetCapacity(0);
  EXPECT_EQ(a.Items(), nullptr) << "SetCapacity(0) frees the buffer";
  EXPECT_EQ(a.Count(), 0);
}

TEST(LocalArray, DeleteCutsOrClosesTheGap) {
  struct Case {
    int32_t ind, n;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {1, 2, {0, 3, 4}},        // the gap closes
      {3, 5, {0, 1, 2}},        // beyond the end: cut at ind
      {5, 1, {0, 1, 2, 3, 4}},  // at count: nothing
      {9, 1, {0, 1, 2, 3, 4}},  // beyond count: nothing
      {0, 5, {}},               // everything, exactly
      {4, 1, {0, 1, 2, 3}},     // the last one
  };
  for (const Case& c : cases) {
    IntArr a = Make({0, 1, 2, 3, 4});
    a.Delete(c.ind, c.n);
    EXPECT_EQ(Values(a), c.expected) << c.ind << "," << c.n;
  }
}

TEST(LocalArray, InsertMovesTheTailUp) {
  struct Case {
    int32_t ind;
    std::vector<int> expected;
  };
  for (const Case& c : {Case{0, {9, 1, 2, 3}}, Case{1, {1, 9, 2, 3}}, Case{3, {1, 2, 3, 9}}}) {
    IntArr a = Make({1, 2, 3});
    a.Insert(9, c.ind);
    EXPECT_EQ(Values(a), c.expected) << c.ind;
  }
}

TEST(LocalArray, SetDataOnAnEmptyArrayLeavesRoomForDelta) {
  const int source[] = {7, 8, 9, 10};
  IntArr a(0, 5);
  a.SetData(0, source, 4);
  EXPECT_EQ(Values(a), (std::vector<int>{7, 8, 9, 10}));
  EXPECT_GE(a.Capacity(), 4 + 5);
  a.SetData(2, source, 1);
  EXPECT_EQ(Values(a), (std::vector<int>{7, 8, 7})) << "count = index + n";
  a.SetData(0, nullptr, 3);
  EXPECT_EQ(a.Count(), 3) << "a null source changes nothing";
}

TEST(LocalArray, AddItemsAndAppend) {
  const Pnt source[] = {{1, 2}, {3, 4}};
  PntArr a;
  a.AddItems(2, source);
  a.Append(a);
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a[3].x, 3);
  EXPECT_EQ(a[2].y, 2);
}

TEST(LocalArray, CopiesNeverShareTheBuffer) {
  IntArr a(0, 4);
  for (int i = 0; i < 6; ++i) a.Add(i);
  const IntArr copy(a);
  EXPECT_NE(copy.Items(), a.Items());
  EXPECT_EQ(copy.Capacity(), 6) << "the copy's capacity is the source's count";
  EXPECT_EQ(copy.Delta(), 4);
  a[0] = 100;
  EXPECT_EQ(copy[0], 0);
}

TEST(LocalArray, AssignFromALargerArrayTakesItsCapacityAndCount) {
  IntArr big(20, 7);
  for (int i = 0; i < 12; ++i) big.Add(i);
  IntArr small = Make({5, 6});
  small = big;
  EXPECT_EQ(small.Capacity(), 20);
  EXPECT_EQ(small.Count(), 12);
  EXPECT_EQ(small.Delta(), 7);
  EXPECT_EQ(Values(small), Values(big));
  EXPECT_NE(small.Items(), big.Items());

  IntArr roomy(50, 1);
  const IntArr three = Make({1, 2, 3});
  roomy = three;
  EXPECT_EQ(roomy.Capacity(), 50) << "a large enough buffer is reused";
  EXPECT_EQ(Values(roomy), (std::vector<int>{1, 2, 3}));
}

TEST(LocalArray, FillAndReverse) {
  for (const auto& [values, reversed] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
           {{}, {}}, {{1}, {1}}, {{1, 2}, {2, 1}}, {{1, 2, 3}, {3, 2, 1}}, {{1, 2, 3, 4}, {4, 3, 2, 1}}}) {
    IntArr a;
    for (int v : values) a.Add(v);
    a.Reverse();
    EXPECT_EQ(Values(a), reversed);
    a.Fill(6);
    EXPECT_EQ(Values(a), std::vector<int>(values.size(), 6));
  }
}

TEST(LocalArray, MoveToLeavesTheSourceEmptyWithDeltaOne) {
  IntArr source(0, 9);
  source.Add(3);
  source.Add(4);
  const int* buffer = source.Items();
  IntArr target = Make({1, 2, 3, 4, 5});
  source.MoveTo(target);
  EXPECT_EQ(target.Items(), buffer);
  EXPECT_EQ(Values(target), (std::vector<int>{3, 4}));
  EXPECT_EQ(target.Delta(), 9);
  EXPECT_EQ(source.Items(), nullptr);
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(source.Capacity(), 0);
  EXPECT_EQ(source.Delta(), 1);
}

TEST(LocalArray, AttachedBufferIsNeverFreedAndOwnershipTravelsWithIt) {
  // The foreign buffer outlives every array; ASan reports a free of it or a leak of an own one.
  auto foreign = std::make_unique<int[]>(3);
  foreign[0] = 1, foreign[1] = 2, foreign[2] = 3;
  {
    IntArr a;
    a.Attach(foreign.get(), 3);
    EXPECT_TRUE(a.IsAttached());
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    IntArr b = Make({9});
    a.MoveTo(b);
    EXPECT_TRUE(b.IsAttached()) << "the receiver must not free foreign memory";
    EXPECT_FALSE(a.IsAttached());
    b.Add(4);  // growing leaves the foreign memory and continues in memory of its own
    EXPECT_FALSE(b.IsAttached());
    EXPECT_NE(b.Items(), foreign.get());
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3, 4}));
  }
  {
    IntArr a;
    a.Attach(foreign.get(), 3);
    a.SetCapacity(0);
    EXPECT_EQ(a.Items(), nullptr);
  }
  EXPECT_EQ(foreign[2], 3);
}

TEST(LocalArray, ClassObjectsAreCopiedOneByOne) {
  TextArr a(0, 2);
  const std::string source[] = {"първи", "a long text that does not fit in the small buffer"};
  a.AddItems(2, source);
  a.SetData(2, source, 2);
  a.Insert("вмъкнат", 1);
  a.Delete(0, 1);
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a[0], "вмъкнат");
  EXPECT_EQ(a[1], source[1]);
  EXPECT_EQ(a[3], source[1]);
  TextArr b(a);
  b = a;
  a.SetCapacity(1);
  b.Grow(10);
  EXPECT_EQ(a[0], "вмъкнат");
  EXPECT_EQ(b[3], source[1]);
  TextArr moved(std::move(b));
  EXPECT_EQ(moved.Count(), 4);
  EXPECT_EQ(b.Count(), 0);
}

}  // namespace local_array_test
