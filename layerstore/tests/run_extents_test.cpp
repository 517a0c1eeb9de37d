// The extents an import run keeps of its chains and nodes: a window meets what was added on or
// within its edges, across the cells of the grid, on either side of zero, at the national grid's
// coordinates, and for extents and windows wider than many cells; it never meets what lies apart.
#include <gtest/gtest.h>

#include <vector>

#include "layerstore/run_extents.h"

TEST(RunExtentsTest, AWindowMeetsWhatWasAddedOnOrWithinItsEdgesOnly) {
  struct Case {
    const char* name;
    std::vector<TUWindow> added;
    TUWindow window;
    bool meets;
  };
  const TUWindow square{0, 0, 10, 10};
  const std::vector<Case> cases = {
      {"nothing added", {}, {0, 0, 10, 10}, false},
      {"inside", {square}, {2, 2, 3, 3}, true},
      {"on its edge", {square}, {10, 0, 20, 5}, true},
      {"on its corner", {square}, {10, 10, 11, 11}, true},
      {"apart", {square}, {10.01, 0, 20, 5}, false},
      {"across a cell's edge", {{60, 60, 70, 70}}, {66, 66, 67, 67}, true},
      {"in the next cell, apart", {{60, 60, 63, 63}}, {66, 66, 67, 67}, false},
      {"below zero", {{-100, -100, -90, -90}}, {-95, -95, -94, -94}, true},
      {"the mirror of below zero", {{-100, -100, -90, -90}}, {90, 90, 95, 95}, false},
      {"the other sign of y", {{10, -100, 20, -90}}, {10, 90, 20, 100}, false},
      {"national grid",
       {{4600000, 8500000, 4600020, 8500020}},
       {4600020, 8500010, 4600021, 8500011},
       true},
      {"national grid, apart",
       {{4600000, 8500000, 4600020, 8500020}},
       {4600020.5, 8500010, 4600021, 8500011},
       false},
      {"a point", {{5, 5, 5, 5}}, {4.99, 4.99, 5.01, 5.01}, true},
      {"a point beside", {{5, 5, 5, 5}}, {5.01, 4.99, 5.02, 5.01}, false},
      {"a long extent", {{0, 0, 10000, 10}}, {5000, 5, 5001, 6}, true},
      {"a long extent, apart", {{0, 0, 10000, 10}}, {5000, 20, 5001, 21}, false},
      {"a wide window", {{5000, 5000, 5001, 5001}}, {0, 0, 10000, 10000}, true},
      {"one of many", {square, {100, 100, 110, 110}, {-50, 30, -40, 40}}, {-45, 35, -44, 36}, true},
  };
  for (const Case& c : cases) {
    TRunExtents extents;
    for (const TUWindow& e : c.added) extents.Add(e);
    EXPECT_EQ(c.meets, extents.MayMeet(c.window)) << c.name;
  }
}
