// The application map view's actions as data and their enabling as a table of states.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/core/mapops/map_view_actions.h"

namespace map_view_actions_test {

using R = MapViewRule;

// Checks the action table and the function that turns a rule and a view state into an enabled
// verdict, with no view created. An action's enabling takes two steps: FindMapViewAction gives the
// entry and its rule, and MapViewActionEnabled weighs that rule against a MapViewState. The first
// test covers the table's entries, the second the rules in each state, and the third the link
// between action names and rules. A change to a rule or to an action's rule therefore has to be
// matched in the second or the third.
TEST(MapViewActionsTest, TheTableHoldsEachActionOnceWithItsKeysAndHints) {
  std::set<std::string> names;
  for (const MapViewActionInfo& info : MapViewActions()) {
    // The insertion reports false for a name already seen, so one set both finds duplicates and
    // gives the count checked below.
    EXPECT_TRUE(names.insert(std::string(info.name)).second) << info.name;
    EXPECT_FALSE(info.caption.empty()) << info.name;
  }
  // Adding or removing an action means changing this number.
  EXPECT_EQ(names.size(), 74u);
  // The samples mix entries with a shortcut and no hints, with both, and with hints but no
  // shortcut. Empty strings are compared too, so a hint added to acZoomWindow would fail.
  const struct {
    const char* name;
    const char* shortcut;
    const char* tip;
    const char* status;
  } cases[] = {
      {"acZoomWindow", "F3", "", ""},
      {"acUpdateCache", "Ctrl+F5", "", ""},
      {"acDeleteQuad", "Ctrl+Shift+Del", "Изтриване в прозорец", "Изтриване на всички примитиви в прозорец"},
      {"acInfo", "Ctrl+I", "Информация", "Информация за избран примитив"},
      {"acSemanticData", "Ctrl+S", "Редактиране на семантичните данни за примитив",
       "Редактиране на семантичните данни за примитив"},
      {"acGotoViewCoord", "", "Позициониране на изгледа по координати", "Позициониране на изгледа по координати"},
  };
  for (const auto& c : cases) {
    const MapViewActionInfo* info = FindMapViewAction(c.name);
    // Ends the test before a null entry is read.
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->shortcut, c.shortcut) << c.name;
    EXPECT_EQ(info->tip, c.tip) << c.name;
    EXPECT_EQ(info->status, c.status) << c.name;
  }
  // An unknown name gives a null pointer, which callers have to test for.
  EXPECT_EQ(FindMapViewAction("acNoSuchAction"), nullptr);
  // The toolbar switches start checked, the drawing options unchecked, both check themselves.
  for (const MapViewActionInfo& info : MapViewActions()) {
    const std::string name(info.name);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "acTB" in the middle of a name does not count.
    if (name.rfind("acTB", 0) == 0) {
      EXPECT_TRUE(info.checkable && info.checked) << name;
    }
    if (info.category == "MapDrawOptions") {
      EXPECT_TRUE(info.checkable && !info.checked) << name;
    }
  }
}

// What each rule gives in the states the view passes through.
TEST(MapViewActionsTest, TheRulesFollowControlsLayerRedactionBusyAndSelection) {
  struct Case {
    const char* state;
    // The states below are filled by position: controls enabled, current layer, redaction,
    // painting, selection, a previous window, a next window. A field inserted in the middle would
    // shift the values of every case.
    MapViewState s;
    // Holds only the rules a state is meant to show; a rule left out is not checked there.
    std::map<R, bool> expected;
  };
  // Two pairs are easy to mix up. kDeleteSelected holds in a redaction even with nothing selected,
  // while kMoveSelected needs a selection and no redaction. kVectorTransform is refused in a
  // redaction with the controls enabled, yet holds once painting starts or the controls are
  // disabled.
  const Case cases[] = {
      {"no current layer",
       {true, false, false, false, false, false, false},
       {{R::kEditing, false},
        {R::kLayer, false},
        {R::kLayerNoRedaction, false},
        {R::kDeleteSelected, false},
        {R::kMoveSelected, false},
        {R::kVectorTransform, true},
        {R::kCrossLines, false},
        {R::kViewscale, false}}},
      {"a layer without a redaction",
       {true, true, false, false, false, false, false},
       {{R::kEditing, false},
        {R::kLayer, true},
        {R::kLayerNoRedaction, true},
        {R::kDeleteSelected, false},
        {R::kMoveSelected, false},
        {R::kVectorTransform, true},
        {R::kCrossLines, true},
        {R::kViewscale, true}}},
      {"a layer without a redaction and a selection",
       {true, true, false, false, true, false, false},
       {{R::kMoveSelected, true}, {R::kLayerNoRedaction, true}}},
      {"a layer in a redaction",
       {true, true, true, false, true, false, false},
       {{R::kEditing, true},
        {R::kLayer, true},
        {R::kLayerNoRedaction, false},
        {R::kDeleteSelected, true},
        {R::kMoveSelected, false},
        {R::kVectorTransform, false},
        {R::kCrossLines, false}}},
      {"painting in a redaction",
       {true, true, true, true, false, false, false},
       {{R::kEditing, false}, {R::kDeleteSelected, true}, {R::kVectorTransform, true}, {R::kLayer, true}}},
      {"painting without a redaction",
       {true, true, false, true, false, false, false},
       {{R::kCrossLines, false}, {R::kLayerNoRedaction, true}}},
      {"controls disabled",
       {false, true, true, false, true, true, true},
       {{R::kEditing, false},
        {R::kLayer, false},
        {R::kLayerNoRedaction, false},
        {R::kDeleteSelected, false},
        {R::kMoveSelected, false},
        {R::kVectorTransform, true},
        {R::kCrossLines, false},
        {R::kPrevious, true},
        {R::kNext, true}}},
      {"history backwards only",
       {true, false, false, false, false, true, false},
       {{R::kPrevious, true}, {R::kNext, false}}},
  };
  for (const Case& c : cases) {
    // kAlways gives no verdict at all instead of true, so a caller must tell an empty optional
    // from false.
    EXPECT_EQ(MapViewActionEnabled(R::kAlways, c.s), std::nullopt) << c.state;
    // The verdict is compared as an optional, so an empty one fails even where false is expected.
    for (const auto& [rule, enabled] : c.expected)
      EXPECT_EQ(MapViewActionEnabled(rule, c.s), std::optional<bool>(enabled))
          << c.state << ", rule " << static_cast<int>(rule);
  }
}

// The rules of the actions the view's edge cases name.
TEST(MapViewActionsTest, TheActionsCarryTheRulesTheirCommandsNeed) {
  // Each rule used in the states above has at least one action here, which ties those verdicts to
  // real table entries.
  const std::map<std::string, R> expected = {
      {"acZoomWindow", R::kAlways},
      {"acInfo", R::kAlways},
      {"acMeasuring", R::kAlways},
      {"acZoomRedaction", R::kEditing},
      {"acNewChain", R::kEditing},
      {"acPGForm", R::kEditing},
      {"acPointSelectPrims", R::kLayer},
      {"acInvertMode", R::kLayer},
      {"acCopyToLayer", R::kLayerNoRedaction},
      {"acDeleteSelected", R::kDeleteSelected},
      {"acMoveSelected", R::kMoveSelected},
      {"acVectorTransform", R::kVectorTransform},
      {"acCrossLinesWnd", R::kCrossLines},
      {"acPrevWindow", R::kPrevious},
      {"acNextWindow", R::kNext},
      {"acViewscale", R::kViewscale},
  };
  for (const auto& [name, rule] : expected) {
    const MapViewActionInfo* info = FindMapViewAction(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->rule, rule) << name;
  }
}

}  // namespace map_view_actions_test
