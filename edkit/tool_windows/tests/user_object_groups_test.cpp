// Groups and classes on a real user-object table, and the class scale; then the same lists as the
// properties window shows them, with the search past empty groups that never wraps.
#include <QComboBox>
#include <QSlider>

#include "edkit/tool_windows/user_object_groups.h"
#include "formkit/hint_list_box.h"
#include "tool_window_fixture.h"

namespace user_object_groups_test {

using namespace tool_window_test;

std::vector<int> Numbers(const std::vector<uo_groups::TGroup>& groups) {
  std::vector<int> numbers;
  for (const auto& g : groups) numbers.push_back(g.Number);
  return numbers;
}

std::vector<std::string> Names(const std::vector<uo_groups::TGroupClass>& classes) {
  std::vector<std::string> names;
  for (const auto& c : classes) names.push_back(c.Name);
  return names;
}

using GroupsTest = ToolWindowFixture;

TEST_F(GroupsTest, GroupsFollowTheirNumbersAndClassesTheirPlacesInTheGroup) {
  EXPECT_EQ((std::vector<int>{kChainGroupA, kChainGroupEmpty, kChainGroupB, kChainGroupLast}),
            Numbers(uo_groups::ReadGroups(*layer, uo_groups::kChainGroups)));
  EXPECT_EQ(uo_groups::ReadGroups(*layer, uo_groups::kChainGroups)[0].Name, "Граници");
  EXPECT_EQ((std::vector<int>{kPolygonGroup, kPolygonGroupEmpty, kPolygonGroupLast}),
            Numbers(uo_groups::ReadGroups(*layer, uo_groups::kPolygonGroups)));
  EXPECT_TRUE(uo_groups::ReadGroups(*layer, uo_groups::kImageGroups).empty());

  // User index 2 sits at place 0, user index 1 at place 1.
  const auto classes = uo_groups::ReadGroupClasses(*layer, 1, kChainGroupA);
  EXPECT_EQ((std::vector<std::string>{"Ограда", "Имотна граница"}), Names(classes));
  EXPECT_EQ(2, classes[0].UserIndex);
  EXPECT_EQ(1, classes[1].GroupNum);
  EXPECT_EQ((std::vector<std::string>{"Без група"}), Names(uo_groups::ReadGroupClasses(*layer, 1, 0)));
  EXPECT_TRUE(uo_groups::ReadGroupClasses(*layer, 1, kChainGroupEmpty).empty());
  // Groups of another kind share numbers but not classes.
  EXPECT_EQ(kSymbolClasses, static_cast<int>(uo_groups::ReadGroupClasses(*layer, 4, kOneGroup).size()));
}

TEST_F(GroupsTest, TheSearchForClassesGoesOnToLaterGroupsOnly) {
  const auto chains = uo_groups::ReadGroups(*layer, uo_groups::kChainGroups);
  std::vector<uo_groups::TGroupClass> classes;
  EXPECT_EQ(2, uo_groups::FirstFilledGroup(*layer, 1, chains, 1, classes));
  EXPECT_EQ((std::vector<std::string>{"Път"}), Names(classes));
  EXPECT_EQ(0, uo_groups::FirstFilledGroup(*layer, 1, chains, 0, classes));
  // From the last, empty group nothing is found, though earlier groups hold classes.
  EXPECT_EQ(-1, uo_groups::FirstFilledGroup(*layer, 1, chains, 3, classes));
  EXPECT_TRUE(classes.empty());
  const auto polygons = uo_groups::ReadGroups(*layer, uo_groups::kPolygonGroups);
  EXPECT_EQ(-1, uo_groups::FirstFilledGroup(*layer, 3, polygons, 1, classes));
}

TEST(ClassScale, PositionsMapToChainTypesAndHintsAndBack) {
  struct Case {
    int position, type;
    const char* hint;
  };
  for (const Case c : {Case{1, 1, "Ниско ниво (1)"}, Case{2, 2, "Имот (2)"}, Case{3, 3, "Квартал (3)"},
                       Case{4, 4, "Населено място (4)"}, Case{5, 254, "Линия с възли в краищата (0)"},
                       Case{6, 255, "Свободна линия без възли (0)"}}) {
    EXPECT_EQ(c.type, class_scale::ChainTypeOfPosition(c.position));
    EXPECT_EQ(c.position, class_scale::ChainPositionOfType(c.type));
    EXPECT_STREQ(c.hint, class_scale::Hint(c.position));
  }
  EXPECT_EQ(7, class_scale::ChainPositionOfType(7));
  EXPECT_STREQ("", class_scale::Hint(7));
}

TEST(GroupCodes, EveryKindWithGroupsHasItsCode) {
  const std::pair<int, int> codes[] = {{1, 201}, {3, 202}, {4, 203}, {5, 204}, {6, 205}, {8, 206}, {2, 0}, {7, 0}};
  for (const auto& [kind, code] : codes) EXPECT_EQ(code, uo_groups::GroupCodeOfKind(kind)) << kind;
}

TEST_F(GroupsTest, TheWindowListsGroupsAndPassesAnEmptyGroupOnToTheNextOne) {
  NewMode(1);
  EXPECT_EQ((QStringList{"Граници", "Празна", "Пътища", "Последна"}), GroupList());
  EXPECT_EQ((QStringList{"Ограда", "Имотна граница"}), ClassList());
  EXPECT_EQ(2, dlg->UserIndex);
  EXPECT_EQ("Ограда", dlg->UserName);
  // Class code 7 is off the scale: the track goes to its last position.
  EXPECT_EQ(6, dlg->tbLNClass->value());

  dlg->cbGroup->setCurrentIndex(1);
  dlg->cbGroupChange();
  EXPECT_EQ(2, dlg->cbGroup->currentIndex());
  EXPECT_EQ((QStringList{"Път"}), ClassList());
  EXPECT_EQ(3, dlg->UserIndex);
  EXPECT_EQ(3, dlg->tbLNClass->value());

  dlg->cbGroup->setCurrentIndex(3);
  dlg->cbGroupChange();
  EXPECT_EQ(3, dlg->cbGroup->currentIndex());
  EXPECT_TRUE(ClassList().isEmpty());
  // The choice before stays: an empty list chooses nothing.
  EXPECT_EQ(3, dlg->UserIndex);
}

TEST_F(GroupsTest, AnEmptyCurrentGroupWithEmptyLaterOnesLeavesTheListEmpty) {
  NewMode(3);
  EXPECT_EQ((QStringList{"Имоти", "Празна 1", "Празна 2"}), GroupList());
  EXPECT_EQ((QStringList{"Квартал", "Имот"}), ClassList());
  dlg->cbGroup->setCurrentIndex(1);
  dlg->cbGroupChange();
  EXPECT_EQ(2, dlg->cbGroup->currentIndex());
  EXPECT_TRUE(ClassList().isEmpty());
}

TEST_F(GroupsTest, WithoutGroupsThereAreNoClassesAndPicturesHaveNoGroupList) {
  TUserObjects uo(layer);
  while (uo.FindFirst(uo_groups::kTextGroups)) uo.Delete();
  NewMode(5);
  EXPECT_TRUE(GroupList().isEmpty());
  EXPECT_TRUE(ClassList().isEmpty());
  EXPECT_TRUE(dlg->cbGroup->isEnabled());
  NewMode(8);
  EXPECT_FALSE(dlg->cbGroup->isEnabled());
  EXPECT_TRUE(GroupList().isEmpty());
}

}  // namespace user_object_groups_test
