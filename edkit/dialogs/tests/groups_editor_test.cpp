// The groups editor on a real user-object table: new group numbers, names taken in other letter
// case, drags of groups up and down (and a failure in the middle of one), deleting a group, classes
// put into a group, taken out and reordered, the codes, the tabs and the ending.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "dialogs_fixture.h"
#include "edkit/dialogs/dlg_groups.h"
#include "edkit/dialogs/uo_group_editing.h"
#include "formkit/hint_list_box.h"
#include "layerstore/layer.h"

namespace groups_editor_test {

using dialogs_test::TClassRow;
using dialogs_test::TGroupRow;
using uo_group_edit::TRenumber;

// Rows under code 201 are the groups of the kind 1 classes. A class points at its group by number,
// so a renumbering has to change both sorts of row together.
constexpr int kChains = 1, kChainGroups = 201;

// The columns are kind, user index, view index, group, place in the group and name. Group 0 means
// no group, as for class 15. The row of kind 3 belongs to another tab and must stay out of the
// chain lists.
const std::vector<TClassRow> kClasses = {
    {kChains, 10, 0, 1, 0, "Ограда"}, {kChains, 11, 0, 1, 1, "Стена"}, {kChains, 12, 3, 2, 0, "Път"},
    {kChains, 13, 0, 3, 0, "Река"},   {kChains, 14, 0, 4, 0, "Канал"}, {kChains, 15, 0, 0, 0, "Пътека"},
    {3, 1, 0, 0, 0, "Имот"},
};
// The columns are the group code, the group number and the name. The numbers 1 to 4 have no gap,
// so list row r starts out showing group r + 1.
const std::vector<TGroupRow> kGroups = {
    {kChainGroups, 1, "Огради"}, {kChainGroups, 2, "Пътища"}, {kChainGroups, 3, "Води"}, {kChainGroups, 4, "Канали"}};

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

class GroupsEditorTest : public dialogs_test::DialogsFixture {
public:
  // The table is filled before the window opens. A test that needs other rows closes the window,
  // calls SetClasses again and then Open.
  void SetUp() override {
    DialogsFixture::SetUp();
    SetClasses(kClasses, kGroups);
    Open();
  }
  // The window was given the layer, so it goes before the base fixture is torn down.
  void TearDown() override {
    dlg.reset();
    DialogsFixture::TearDown();
  }
  // When a window already exists, the new one is fully built before the assignment destroys the
  // old one.
  void Open() {
    dlg = std::make_unique<TDlgGroups>(nullptr, layer);
    dlg->show();
  }
  // Carries row `row` of `from` to row `targetRow` of `to` (below its rows for -1) with the mouse.
  void Drag(QListWidget* from, int row, QListWidget* to, int targetRow) {
    const QPoint start = from->visualItemRect(from->item(row)).center();
    // For row -1 the drop point lies 3 pixels above the bottom edge of the viewport, which is
    // blank as long as the rows don't fill the list.
    const QPoint end =
        targetRow >= 0 ? to->visualItemRect(to->item(targetRow)).center() : QPoint(5, to->viewport()->height() - 3);
    // Qt keeps sending mouse events to the widget that was pressed, even when the pointer is over
    // another one. So the end point is translated into the coordinates of `from`, where it may lie
    // outside its rectangle.
    const QPoint endInFrom = from->viewport()->mapFromGlobal(to->viewport()->mapToGlobal(end));
    QTest::mousePress(from->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(from->viewport(), endInFrom);
    QTest::mouseRelease(from->viewport(), Qt::LeftButton, {}, endInFrom);
  }
  // Rows are chosen with a real click, so the selection takes the same path as a user's.
  void ChooseGroup(int row) {
    QTest::mouseClick(dlg->lbGroups->viewport(), Qt::LeftButton, {},
                      dlg->lbGroups->visualItemRect(dlg->lbGroups->item(row)).center());
  }
  void ChooseClass(int row) {
    QTest::mouseClick(dlg->lbUO->viewport(), Qt::LeftButton, {},
                      dlg->lbUO->visualItemRect(dlg->lbUO->item(row)).center());
  }
  // The group of each chain class, by user index.
  std::vector<std::pair<int, int>> ClassGroups() {
    std::vector<std::pair<int, int>> groups;
    for (const TClassRow& row : ClassRows(kChains)) groups.push_back({row.userIndex, row.group});
    return groups;
  }

  std::unique_ptr<TDlgGroups> dlg;
};

// Dragging 4 onto 2 parks 4 on 6, shifts 3 to 4 and 2 to 3, then brings 6 back to 2. Dragging 1
// onto 3 also shifts 4 to 5, because the number freed at 1 lies on the wrong side of the target. A
// drag onto itself gives an empty plan.
TEST(GroupDragPlan, ParksTheDraggedGroupAndMakesRoomFromTheFarEnd) {
  struct Case {
    int dragged, target, largest, parking;
    std::vector<TRenumber> plan;
  };
  for (const Case& c :
       {Case{4, 2, 4, 6, {{4, 6}, {3, 4}, {2, 3}, {6, 2}}}, Case{1, 3, 4, 6, {{1, 6}, {4, 5}, {3, 4}, {6, 3}}},
        Case{2, 3, 7, 9, {{2, 9}, {7, 8}, {6, 7}, {5, 6}, {4, 5}, {3, 4}, {9, 3}}}, Case{3, 3, 4, 6, {}}})
    EXPECT_EQ(uo_group_edit::DragPlan(c.dragged, c.target, c.largest, c.parking), c.plan)
        << c.dragged << "->" << c.target;
}

// Whole names are compared, so "Road" is free beside "Roads". Ё and Е count as different letters,
// so "Елха" is free although "Ёлха" is taken.
TEST(GroupNames, TakenWithoutLetterCaseInBothAlphabets) {
  const std::vector<std::string> names = {"Граници", "Roads", "Ёлха"};
  for (const char* taken : {"граници", "ГРАНИЦИ", "roads", "ёлха"})
    EXPECT_TRUE(uo_group_edit::NameTaken(names, taken)) << taken;
  for (const char* free : {"Граница", "Road", "Елха"}) EXPECT_FALSE(uo_group_edit::NameTaken(names, free)) << free;
}

TEST_F(GroupsEditorTest, ShowsTheChainClassesGroupsAndTheFirstGroupsClasses) {
  EXPECT_EQ(dlg->windowTitle(), "Създаване на групи от потребителски обекти");
  // The class list is sorted by name and not by user index, which is why class 14 comes first. The
  // other tests pick classes by their row in this order.
  EXPECT_EQ(Texts(dlg->lbUO),
            (QStringList{"Канал (14)", "Ограда (10)", "Път (12)", "Пътека (15)", "Река (13)", "Стена (11)"}));
  EXPECT_EQ(Texts(dlg->lbGroups), (QStringList{"Огради", "Пътища", "Води", "Канали"}));
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Ограда", "Стена"}));
  // The first row is the current one from the start, so UserIndex is that of Канал.
  EXPECT_EQ(dlg->UserIndex, 14);
  // The check box narrows the list to classes whose group is 0.
  dlg->cbNoGroup->click();
  EXPECT_EQ(Texts(dlg->lbUO), (QStringList{"Пътека (15)"}));

  struct Tab {
    int index;
    short kind, code;
  };
  // Tab 0 comes last, so that going back to it is a real change of tab and is tested as well.
  for (const Tab& t : {Tab{1, 3, 202}, Tab{2, 4, 203}, Tab{3, 5, 204}, Tab{4, 6, 205}, Tab{0, 1, 201}}) {
    dlg->tcPrimitives->setCurrentIndex(t.index);
    EXPECT_EQ(dlg->Kind, t.kind);
    EXPECT_EQ(dlg->GroupCode, t.code);
  }
  dlg->tcPrimitives->setCurrentIndex(1);
  // Имот has group 0, so it is listed whether or not the check box still narrows the list.
  EXPECT_EQ(Texts(dlg->lbUO), (QStringList{"Имот (1)"}));
  EXPECT_TRUE(Texts(dlg->lbGroups).isEmpty());
}

TEST_F(GroupsEditorTest, NewGroupTakesTheNumberAfterTheLargest) {
  // The window is closed while the table under it is replaced.
  dlg.reset();
  SetClasses(kClasses, {{kChainGroups, 1, "А"}, {kChainGroups, 2, "Б"}, {kChainGroups, 5, "В"}});
  Open();
  dlg->edGroup->setText("  Нова  ");
  dlg->bnAddGroup->click();
  // The largest number is 5, so the new group gets 6 and the gap at 3 and 4 stays open. The spaces
  // around the typed name are not stored.
  EXPECT_EQ(GroupRows(kChainGroups).back(), (TGroupRow{kChainGroups, 6, "Нова"}));
  EXPECT_EQ(dlg->lbGroups->currentItem()->text(), "Нова");
  // The new group is the current one, so its list of classes is already shown, and empty.
  EXPECT_EQ(dlg->lbGroupUO->count(), 0);

  // The first group of a kind is number 1.
  dlg->tcPrimitives->setCurrentIndex(1);
  dlg->edGroup->setText("Имоти");
  dlg->bnAddGroup->click();
  EXPECT_EQ(GroupRows(202), (std::vector<TGroupRow>{{202, 1, "Имоти"}}));
}

TEST_F(GroupsEditorTest, NameTakenInOtherCaseOrBlankIsRefused) {
  // The first two differ from stored names by letter case alone; the other two have nothing left
  // once spaces are dropped.
  for (const char* refused : {"огради", "ПЪТИЩА", "   ", ""}) {
    dlg->edGroup->setText(refused);
    dlg->bnAddGroup->click();
    EXPECT_EQ(GroupRows(kChainGroups), kGroups) << refused;
    EXPECT_EQ(dlg->lbGroups->count(), 4) << refused;
  }
  // The refusal is silent: the table and the list stay as they were and no message appears.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GroupsEditorTest, DraggingAGroupUpRenumbersTheOnesBetween) {
  // Rows count from 0, so this drags group 4 onto group 2. The steps are 4 to 6, 3 to 4, 2 to 3
  // and 6 to 2.
  Drag(dlg->lbGroups, 3, dlg->lbGroups, 1);
  EXPECT_EQ(GroupRows(kChainGroups), (std::vector<TGroupRow>{{kChainGroups, 1, "Огради"},
                                                             {kChainGroups, 2, "Канали"},
                                                             {kChainGroups, 3, "Пътища"},
                                                             {kChainGroups, 4, "Води"}}));
  // The classes follow their groups: 14 goes from 4 to 2, 12 from 2 to 3 and 13 from 3 to 4. Class
  // 15 stays in no group.
  EXPECT_EQ(ClassGroups(), (std::vector<std::pair<int, int>>{{10, 1}, {11, 1}, {12, 3}, {13, 4}, {14, 2}, {15, 0}}));
  EXPECT_EQ(Texts(dlg->lbGroups), (QStringList{"Огради", "Канали", "Пътища", "Води"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GroupsEditorTest, DraggingAGroupDownLeavesItsNumberUnused) {
  // Group 1 is dragged onto group 3. The steps are 1 to 6, 4 to 5, 3 to 4 and 6 to 3, so group 2
  // isn't touched and number 1 is left without a group.
  Drag(dlg->lbGroups, 0, dlg->lbGroups, 2);
  EXPECT_EQ(GroupRows(kChainGroups), (std::vector<TGroupRow>{{kChainGroups, 2, "Пътища"},
                                                             {kChainGroups, 3, "Огради"},
                                                             {kChainGroups, 4, "Води"},
                                                             {kChainGroups, 5, "Канали"}}));
  // Classes 10 and 11 move to 3, 13 to 4 and 14 to 5, while 12 keeps 2.
  EXPECT_EQ(ClassGroups(), (std::vector<std::pair<int, int>>{{10, 3}, {11, 3}, {12, 2}, {13, 4}, {14, 5}, {15, 0}}));
  EXPECT_EQ(Texts(dlg->lbGroups), (QStringList{"Пътища", "Огради", "Води", "Канали"}));
  // A press and release on one row, or a drag from another list, moves no group.
  Drag(dlg->lbGroups, 1, dlg->lbGroups, 1);
  Drag(dlg->lbUO, 0, dlg->lbGroups, 0);
  EXPECT_EQ(Texts(dlg->lbGroups), (QStringList{"Пътища", "Огради", "Води", "Канали"}));
}

TEST_F(GroupsEditorTest, FailureInTheMiddleOfADragLeavesEveryNumber) {
  const auto groups = GroupRows(kChainGroups);
  const auto classes = ClassRows(kChains);
  int steps = 0;
  // The plan for 4 onto 1 has five steps: 4 to 6, 3 to 4, 2 to 3, 1 to 2 and 6 to 1. The exception
  // comes after the third, when group 4 is still parked on 6 and the commit has not been reached.
  EXPECT_THROW(uo_group_edit::MoveGroup(*layer, kChains, kChainGroups, 4, 1,
                                        [&] {
                                          if (++steps == 3) throw std::runtime_error("прекъсване");
                                        }),
               std::runtime_error);
  // Both sorts of row are compared, since a half-done renumbering would show in the groups as well
  // as in the classes.
  EXPECT_EQ(GroupRows(kChainGroups), groups);
  EXPECT_EQ(ClassRows(kChains), classes);
  // The table takes the same drag afterwards.
  uo_group_edit::MoveGroup(*layer, kChains, kChainGroups, 4, 1);
  EXPECT_EQ(GroupRows(kChainGroups).front(), (TGroupRow{kChainGroups, 1, "Канали"}));
}

TEST_F(GroupsEditorTest, DeletingAGroupAsksAndLeavesItsClassesUngrouped) {
  // The answers are set before the click, because the question is asked and answered inside it.
  boxAnswers = {MessageBoxes::IDNO};
  dlg->bnDelGroup->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Сигурен ли си, че искаш да изтриеш групата?");
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION);
  EXPECT_EQ(GroupRows(kChainGroups), kGroups);

  boxAnswers = {MessageBoxes::IDYES};
  dlg->bnDelGroup->click();
  // Deleting doesn't close the gap: the remaining groups keep 2, 3 and 4.
  EXPECT_EQ(GroupRows(kChainGroups).front(), (TGroupRow{kChainGroups, 2, "Пътища"}));
  EXPECT_EQ(ClassGroups(), (std::vector<std::pair<int, int>>{{10, 0}, {11, 0}, {12, 2}, {13, 3}, {14, 4}, {15, 0}}));
  EXPECT_EQ(Texts(dlg->lbGroups), (QStringList{"Пътища", "Води", "Канали"}));
  // After the deletion the first remaining group is the current one, and its classes are shown.
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Път"}));
  dlg->cbNoGroup->click();
  EXPECT_EQ(Texts(dlg->lbUO), (QStringList{"Ограда (10)", "Пътека (15)", "Стена (11)"}));
}

TEST_F(GroupsEditorTest, ClassesPutIntoAGroupKeepTheirPlaceUntilAReorder) {
  ChooseClass(3);  // Пътека (15), in no group
  dlg->bnAddToGroup->click();
  // A class just added stands at the end in the form with its index, while rows read from the
  // table show the bare name.
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Ограда", "Стена", "Пътека (15)"}));
  // Only the group changed, from 0 to 1; the place stays 0 because SetClassGroup doesn't write it.
  EXPECT_EQ(ClassRows(kChains)[5], (TClassRow{kChains, 15, 0, 1, 0, "Пътека"}));
  // Already shown, in either form: nothing changes.
  dlg->bnAddToGroup->click();
  ChooseClass(1);  // Ограда (10)
  dlg->bnAddToGroup->click();
  EXPECT_EQ(dlg->lbGroupUO->count(), 3);

  // Read again, the group sorts by place: Пътека kept its place 0.
  ChooseGroup(1);
  ChooseGroup(0);
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Ограда", "Пътека", "Стена"}));

  // Carried to the top, Стена takes place 0 and the others follow.
  Drag(dlg->lbGroupUO, 2, dlg->lbGroupUO, 0);
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Стена", "Ограда", "Пътека"}));
  const auto rows = ClassRows(kChains);
  // The rows come by user index, so rows[1] is class 11 whatever its place in the group.
  EXPECT_EQ(rows[1].groupNum, 0);  // Стена
  EXPECT_EQ(rows[0].groupNum, 1);  // Ограда
  EXPECT_EQ(rows[5].groupNum, 2);  // Пътека
  // Carried below the rows, a class goes to the top as well.
  Drag(dlg->lbGroupUO, 2, dlg->lbGroupUO, -1);
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Пътека", "Стена", "Ограда"}));
}

TEST_F(GroupsEditorTest, DropFromTheClassesAddsAndTheMenuTakesOut) {
  ChooseGroup(2);      // Води
  const int road = 2;  // Път (12)
  // Class 12 was in group 2. A class row holds a single group number, so adding it to group 3 also
  // takes it out of group 2. It goes to the end although it was dropped on row 0.
  Drag(dlg->lbUO, road, dlg->lbGroupUO, 0);
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Река", "Път (12)"}));
  EXPECT_EQ(ClassRows(kChains)[2].group, 3);

  dlg->lbGroupUO->setCurrentRow(0);
  // The popup handler is what sets the enabled state of the menu item, so it is called before each
  // check of that state.
  dlg->miDelPopup();
  EXPECT_TRUE(dlg->miDelUO->isEnabled());
  dlg->miDelUO->trigger();
  EXPECT_EQ(Texts(dlg->lbGroupUO), (QStringList{"Път (12)"}));
  EXPECT_EQ(ClassRows(kChains)[3].group, 0);  // Река
  // Once Река is out, the remaining row is the one acted on, with no new selection made here.
  dlg->miDelUO->trigger();
  dlg->miDelPopup();
  EXPECT_FALSE(dlg->miDelUO->isEnabled());
  // Taking a class out sets its group to 0; it doesn't return to group 2, where it stood before
  // the drop.
  EXPECT_EQ(ClassRows(kChains)[2].group, 0);

  dlg->miAddPopup();
  EXPECT_TRUE(dlg->miAddToGroup->isEnabled());
  // Row -1 leaves the list without a current row, so there is no class to add.
  dlg->lbUO->setCurrentRow(-1);
  dlg->miAddPopup();
  EXPECT_FALSE(dlg->miAddToGroup->isEnabled());
}

TEST_F(GroupsEditorTest, CodesShowTheUserAndViewIndex) {
  ChooseClass(2);  // Път (12), view index 3
  dlg->miShowCodes->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "UserIndex = 12\r\nViewIndex = 3");
}

TEST_F(GroupsEditorTest, MakingTheGroupingDefaultAsksAndEndsWith1234) {
  boxAnswers = {MessageBoxes::IDNO};
  dlg->bnSetDefault->click();
  // Answering no leaves the window open, so the next click on the same button can ask again.
  EXPECT_TRUE(dlg->isVisible());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Сигурен ли сте, че искате да направите текущото групиране подразбиращо се за нови обекти?");
  boxAnswers = {MessageBoxes::IDYES};
  dlg->bnSetDefault->click();
  EXPECT_FALSE(dlg->isVisible());
  // The ending has its own result, so a caller can tell it from a plain OK, which gives Accepted.
  EXPECT_EQ(dlg->result(), TDlgGroups::kMadeDefault);

  Open();
  dlg->bnOK->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

}  // namespace groups_editor_test
