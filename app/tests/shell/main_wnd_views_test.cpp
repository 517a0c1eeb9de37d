// The menus and toolbars of the active view in the main window: the merging of menus by group
// index as tables (before, merged, after) and the views' toolbars through switches and closes (the
// current layer's semantic-database toolbar is program_windows_test's, with the program's forms).
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/menu_merge.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/layer.h"
#include "main_wnd_fixture.h"

namespace main_wnd_views_test {

using shell_test::FakeMapView;
using shell_test::MainWindowTest;

// A menu written as text: items separated by blanks, each "caption:group", a sub-menu's items in
// braces after it, "-" a separator ("-:33" with its group).
struct Item {
  std::string caption;
  // Stays 0 when the text gives no ":n" after the caption.
  int group = 0;
  std::vector<Item> items;
  // Kept apart from items so that "Word:2{}" still counts as a sub-menu: with an empty list alone
  // it could not be told from a plain item.
  bool subMenu = false;
};

// Recursive descent with one position shared by all levels. A call stops on the closing brace
// without taking it; the caller steps over it. In "A:10{x:0} B:20" the inner call starts at 5 and
// returns with at on the brace at 8, and the outer one goes on from 9. Braces have to be balanced.
std::vector<Item> Parse(const std::string& text, std::size_t& at) {
  std::vector<Item> items;
  while (at < text.size() && text[at] != '}') {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    Item item;
    const std::size_t end = text.find_first_of(" {}", at);
    // At the last word end is npos, so the count is huge and substr cuts it at the end of the
    // text. The delimiters are single ASCII bytes, which never occur inside a UTF-8 Cyrillic
    // letter, so searching by bytes is enough.
    const std::string word = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end;
    const std::size_t colon = word.find(':');
    item.caption = word.substr(0, colon);
    // "-:33" gives the caption "-" and group 33. With no colon the substr above takes the whole
    // word as the caption and the group is 0.
    item.group = colon == std::string::npos ? 0 : std::stoi(word.substr(colon + 1));
    if (at < text.size() && text[at] == '{') {
      ++at;
      item.subMenu = true;
      item.items = Parse(text, at);
      ++at;
    }
    items.push_back(item);
  }
  return items;
}

// Every action and sub-menu gets the menu as its parent, so a menu on the test's stack takes its
// whole tree with it when it goes.
void Build(QWidget* menu, const std::vector<Item>& items) {
  for (const Item& item : items) {
    QAction* action = nullptr;
    if (item.caption == "-") {
      action = new QAction(menu);
      action->setSeparator(true);
      menu->addAction(action);
    } else if (item.subMenu) {
      auto* sub = new QMenu(QString::fromStdString(item.caption), menu);
      Build(sub, item.items);
      // A parent menu lists a sub-menu through its menuAction, so that is the action which must
      // carry the group index, as a plain item's own action does.
      action = sub->menuAction();
      menu->addAction(action);
    } else {
      action = new QAction(QString::fromStdString(item.caption), menu);
      menu->addAction(action);
    }
    SetGroupIndex(action, item.group);
  }
}

// The reverse of Build, with one difference: the group is written even when it is 0. Text meant to
// come back unchanged has to spell it out, since "A" would return as "A:0".
std::string Describe(const QWidget* menu) {
  std::string text;
  for (const QAction* item : menu->actions()) {
    if (!text.empty()) text += ' ';
    text += item->isSeparator() ? "-" : item->text().toStdString();
    text += ':' + std::to_string(GroupIndex(item));
    // An empty sub-menu comes out as "{}", so losing the sub-menu and losing only its items give
    // different texts.
    if (!item->isSeparator() && item->menu()) text += '{' + Describe(item->menu()) + '}';
  }
  return text;
}

void BuildFrom(QWidget* menu, const std::string& text) {
  std::size_t at = 0;
  Build(menu, Parse(text, at));
}

class MenuMergeTest : public QtAppTest {};

TEST_F(MenuMergeTest, ItemsGoByGroupIndexAndComeOutExactly) {
  struct Case {
    const char* what;
    const char* target;
    const char* source;
    const char* merged;
  };
  // The positions follow from one forward walk. In the "only moves forward" case D:40 finds no
  // greater group and goes to the end; B:20 then lands after D, although 20 is less than C's 30,
  // because the search does not go back.
  const Case cases[] = {
      {"between two groups: before the greater", "A:10 C:30", "B:20", "A:10 B:20 C:30"},
      {"after every group: appended", "A:10 C:30", "Z:90", "A:10 C:30 Z:90"},
      {"equal group, both sub-menus: merged inside by their own groups",
       "Карта:10{Нова:0 Отвори:50 Изход:70} Помощ:70{За:0}", "Карта:10{Печат:60}",
       "Карта:10{Нова:0 Отвори:50 Печат:60 Изход:70} Помощ:70{За:0}"},
      {"equal group, a plain target item: placed before it", "A:10 B:20", "X:20", "A:10 X:20 B:20"},
      {"two items of one group keep their order", "A:10 C:30", "P:20 Q:20", "A:10 P:20 Q:20 C:30"},
      {"a new sub-menu is placed whole", "A:10 C:30", "S:20{x:0 y:5}", "A:10 S:20{x:0 y:5} C:30"},
      {"the position only moves forward", "A:10 C:30", "D:40 B:20", "A:10 C:30 D:40 B:20"},
      {"an empty sub-menu of the target takes items and keeps itself", "Документи:40{Word:2{} Карта:3}",
       "Документи:40{Word:2{Скица:0}}", "Документи:40{Word:2{Скица:0} Карта:3}"},
      {"a separator of the view beside one of the target's of the same group",
       "Изглед:20{Филтри:30 -:33 Инструменти:40}", "Изглед:20{-:33 Мащаб:34}",
       "Изглед:20{Филтри:30 -:33 -:33 Мащаб:34 Инструменти:40}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMenuBar target;
    QMenu source;
    BuildFrom(&target, c.target);
    BuildFrom(&source, c.source);
    const std::string before = Describe(&target);
    // Guards the table itself: a misspelt target would otherwise show up as a merge error. A
    // failure here ends the test, so later cases do not run.
    ASSERT_EQ(before, c.target) << "the table reads as written";
    // Pointers, not captions: the text comparison after unmerging would also pass if the target's
    // items had been replaced by equal ones.
    const QList<QAction*> ownItems = target.actions();
    MergeMenuItems(&target, &source);
    EXPECT_EQ(Describe(&target), c.merged);
    // Takes the same pair as the merge, and has to undo both whole items placed in the target and
    // items placed inside its sub-menus.
    UnmergeMenuItems(&target, &source);
    EXPECT_EQ(Describe(&target), before);
    EXPECT_EQ(target.actions(), ownItems) << "the target's own items, not copies of them";
    EXPECT_EQ(Describe(&source), c.source) << "the view keeps its menu";
  }
}

TEST_F(MenuMergeTest, AMergedItemIsTheViewsOwnAction) {
  QMenuBar target;
  QMenu source;
  BuildFrom(&target, "Карта:10{Нова:0}");
  BuildFrom(&source, "Карта:10{Печат:60} Изглед:25{Мащаб:0}");
  // Fetched from the view's menu before merging, so the spy listens to the original action;
  // triggering the entry in the frame's menu must reach it.
  QAction* print = source.actions()[0]->menu()->actions()[0];
  QSignalSpy triggered(print, &QAction::triggered);
  MergeMenuItems(&target, &source);
  QMenu* map = target.actions()[0]->menu();
  ASSERT_EQ(map->actions().size(), 2);
  // Group 60 goes after Нова's 0, hence index 1; the size check above keeps the index valid.
  map->actions()[1]->trigger();
  EXPECT_EQ(triggered.count(), 1);
  // Merging twice and unmerging once would leave an item: the frame merges a menu only once.
  UnmergeMenuItems(&target, &source);
  EXPECT_EQ(Describe(&target), "Карта:10{Нова:0}");
}

// Where each toolbar of the views stands: the window it belongs to now and its area there.
std::string Place(QToolBar* toolbar, const QMainWindow* frame) {
  // QMainWindow reparents a toolbar added to it, so the parent tells who holds it now. No parent,
  // or one that is not a main window, gives "nowhere".
  auto* window = qobject_cast<QMainWindow*>(toolbar->parentWidget());
  if (!window) return "nowhere";
  const std::string who = window == frame ? "frame" : window->objectName().toStdString();
  // Any area other than the top reads as bottom; the tests' views use just these two.
  return who + (window->toolBarArea(toolbar) == Qt::TopToolBarArea ? " top" : " bottom");
}

class MainWindowViewsTest : public MainWindowTest {
protected:
  // The views are registered before any test opens one. The window must really be active before
  // the tests switch sub-windows; if the wait fails, the assertion in SetUp keeps the test body
  // from running.
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  // The caption of every item of the main menu's "Карта".
  std::vector<std::string> MapMenu() const {
    std::vector<std::string> captions;
    for (QAction* item : Child<QMenu>("mnuMap")->actions()) captions.push_back(item->text().toStdString());
    return captions;
  }
  // In the order of the view's own list, so the expected pairs are the top toolbar first, then the
  // bottom one.
  std::vector<std::string> Places(const FakeMapView* view) const {
    std::vector<std::string> places;
    for (QToolBar* toolbar : view->toolbars) places.push_back(Place(toolbar, window_.get()));
    return places;
  }
  QMdiArea* Area() const { return Child<QMdiArea>("MdiArea"); }
};

TEST_F(MainWindowViewsTest, TheActiveViewsMenuAndToolbarsStandInTheFrameAndGoHomeWhenItIsLeft) {
  const std::string folder = NewMap().Path;
  const std::vector<std::string> ownMenu = MapMenu();
  const std::string mainMenu = Describe(window_->menuBar());
  // A borrowed toolbar becomes a direct child of the frame, so comparing this list at the end
  // shows whether one was left behind.
  const QList<QToolBar*> ownToolbars = window_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
  window_->OpenNewMapView();
  window_->OpenNewMapView();
  ASSERT_EQ(views_.size(), 2u);
  FakeMapView* first = views_[0];
  FakeMapView* second = views_[1];
  // Captions are copied as strings because the test still looks for the first one after its view
  // has closed.
  const std::string firstItem = first->ownItem->text().toStdString();
  const std::string secondItem = second->ownItem->text().toStdString();

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> firstPlaces, secondPlaces;
    std::vector<std::string> viewItems;  // the views' items in the main menu's "Карта"
  };
  // Returns a count, not a yes or no, so an item merged twice shows as 2 and fails.
  auto contains = [&](const std::string& caption) {
    const std::vector<std::string> menu = MapMenu();
    return std::count(menu.begin(), menu.end(), caption);
  };
  const std::vector<std::string> home1 = {"Изглед 1 top", "Изглед 1 bottom"};
  const std::vector<std::string> home2 = {"Изглед 2 top", "Изглед 2 bottom"};
  const std::vector<std::string> inFrame = {"frame top", "frame bottom"};
  // The steps build on each other: each starts from the state the previous one left, so their
  // order matters. Both views are checked every time, the one coming in and the one going home.
  const Step steps[] = {
      {"the second opened last is active", [] {}, home1, inFrame, {secondItem}},
      {"the first activated", [&] { first->Activate(); }, inFrame, home2, {firstItem}},
      {"the second again",
       [&] { Area()->setActiveSubWindow(Area()->subWindowList()[1]); },
       home1,
       inFrame,
       {secondItem}},
      {"the first once more", [&] { first->Activate(); }, inFrame, home2, {firstItem}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(Places(first), s.firstPlaces);
    EXPECT_EQ(Places(second), s.secondPlaces);
    for (const std::string& item : {firstItem, secondItem}) {
      const bool merged = std::find(s.viewItems.begin(), s.viewItems.end(), item) != s.viewItems.end();
      EXPECT_EQ(contains(item), merged ? 1 : 0) << item;
    }
    EXPECT_EQ(window_->BorrowedToolbars.size(), 2u) << "each borrowed toolbar once";
  }

  // The active view closes: its toolbars go with it, the other view's come in.
  first->Close();
  // Pending events are run before the checks, so they see the state after the close has finished;
  // first is not used from here on.
  widget_test::RunUntilQuiet();
  ASSERT_EQ(manager_->Views.size(), 1u);
  EXPECT_EQ(Places(second), inFrame);
  EXPECT_EQ(contains(firstItem), 0);
  EXPECT_EQ(contains(secondItem), 1);
  EXPECT_EQ(window_->BorrowedToolbars.size(), 2u);

  // Closing the map closes the last view: the frame is as it was before any view.
  window_->Action("acCloseMap")->trigger();
  widget_test::RunUntilQuiet();
  EXPECT_FALSE(manager_->IsDocumentOpen());
  EXPECT_TRUE(window_->BorrowedToolbars.empty());
  EXPECT_EQ(MapMenu(), ownMenu);
  EXPECT_EQ(Describe(window_->menuBar()), mainMenu);
  EXPECT_EQ(window_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly), ownToolbars);

  // The next map's view merges anew.
  ASSERT_TRUE(window_->OpenMap(folder));
  // Nothing here calls OpenNewMapView: opening the map is expected to bring a view by itself, the
  // last in views_.
  EXPECT_EQ(Places(views_.back()), inFrame);
}

TEST_F(MainWindowViewsTest, TheViewsToolbarNumbersTheViewsAndFollowsTheirCaptions) {
  NewMap();
  window_->OpenNewMapView();
  window_->OpenNewMapView();
  // The same action pointers are used after the switch, so the toolbar has to update its items in
  // place and not make new ones.
  const QList<QAction*> items = Child<QToolBar>("TBViews")->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "1. Изглед 1");
  EXPECT_EQ(items[1]->text(), "2. Изглед 2");
  EXPECT_TRUE(items[1]->isChecked());
  views_[0]->setWindowTitle("Кадастрална карта");
  // The caption is compared only after the switch, so the test fixes that it is current by then,
  // not the moment it changes.
  items[0]->trigger();
  EXPECT_EQ(items[0]->text(), "1. Кадастрална карта") << "the number stays, the caption follows";
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());
  EXPECT_TRUE(views_[0]->IsActive());
  EXPECT_EQ(Place(views_[0]->toolbars[0], window_.get()), "frame top") << "the chosen view's toolbars came in";
}

}  // namespace main_wnd_views_test
