// The floor-scheme windows in the program: the page "Етажни схеми" of the semantic-data window
// reached from a building's record, its save, new scheme and delete; the search dialog reached from
// the cadastre toolbar with its tree, search, renaming and commands; and the copy into other
// floors. Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/floors/floors_sheets.h"
#include "app/gui/semantic/floors/multi_copy_dlg.h"
#include "app/gui/semantic/floors/new_sgrada_dlg.h"
#include "app/gui/semantic/tests/floors_window_fixture.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"

namespace floors_sheets_test {

using semwin_test::FloorsWindowTest;
using Wnd = TSemanticDataViewWnd;
// Drives the floor-scheme windows through their widgets and checks both what they show and what
// the register holds afterwards. One fixture reaches a building's list of schemes through its
// record, another starts from a search dialog already filled with two buildings, and the copy
// tests build their dialog directly. Replies to questions are put into answers_ before the command
// that asks, and what was said is read from messages_ and boxes_. Input boxes and dialogs run
// modally inside a click or trigger, so their callbacks are armed beforehand.
constexpr const char* kDeleteQuestion = "Сигурни ли сте че искате да изтриете етажната схема";

// Works on the list page of one building. Rows are compared as displayed texts and schemes as
// stored data, so a wrong refill and a wrong save are told apart.
class FloorsListTest : public FloorsWindowTest {
protected:
  // The building's record, then its floors through the record's button.
  TFloorsListSheetDlg* OpenList() {
    Wnd* window = Open();
    // The record has to be shown first, because the floors button belongs to its sheet and leads
    // to the schemes of the building loaded there.
    window->ShowImot(building);
    static_cast<TImotSDSheetDlg*>(window->SheetForm(Wnd::kImotSheet))->btnShowFloors->click();
    auto* sheet = static_cast<TFloorsListSheetDlg*>(window->SheetForm(Wnd::kFloorsListSheet));
    EXPECT_EQ(window->Pages->currentWidget(), sheet->GetPageControl());
    return sheet;
  }
  static QStringList Row(const TFloorsListSheetDlg& sheet, int row) {
    QStringList cells;
    for (int c = 0; c < 3; ++c) cells << sheet.gridFloors->item(row, c)->text();
    return cells;
  }
  // Gives the grid's form dd.mm.yyyy with leading zeros. The time of day is not shown: a scheme
  // begun at 40010.5 is expected as Day(40010).
  static QString Day(double day) {
    const QDate date = boxes::DateOfDay(day);
    return QString::asprintf("%02d.%02d.%04d", date.day(), date.month(), date.year());
  }
  // Answers the floor-number boxes in turn, each once it is up.
  static void AnswerNumbers(std::vector<std::optional<QString>> answers) {
    // Ends the recursion: an armed callback with no answer left would read the front of an empty
    // vector.
    if (answers.empty()) return;
    whenModal<QInputDialog>([answers](QInputDialog* box) mutable {
      const std::optional<QString> answer = answers.front();
      answers.erase(answers.begin());
      // The rest is armed before this box closes, because the command may put up its next box
      // straight away. For {"втори", "-1"} the first box takes "втори", the second is armed with
      // {"-1"}, and the last call arms nothing.
      AnswerNumbers(answers);
      if (!answer) return box->reject();
      box->setTextValue(*answer);
      box->accept();
    });
  }
};

TEST_F(FloorsListTest, TheBuildingsRecordShowsItsSchemesAndTheSaveKeepsBothDates) {
  const std::int32_t first = AddFloor(building, 1, "Партер", 40000.25);
  const std::int32_t second = AddFloor(building, 2, "Втори", 40010.5);
  TSDFloorData ended = Stored(second);
  // The end date is set through the register, as the three cells compared here do not show it. A
  // save that built the record from those cells alone would lose it.
  ended.EndDate.Set(41000);
  Cadaster().Floors().EditFloor(second, ended);
  // Read back from the register, so the later comparisons use the date just as it is stored, with
  // its part of a day.
  const OptionalDate begDate = Stored(second).BegDate;
  ASSERT_FALSE(begDate.IsEmpty());
  TFloorsListSheetDlg* sheet = OpenList();
  ASSERT_EQ(sheet->gridFloors->rowCount(), 2);
  EXPECT_EQ(Row(*sheet, 0), (QStringList{"1", "Партер", Day(40000)}));
  EXPECT_EQ(Row(*sheet, 1), (QStringList{"2", "Втори", Day(40010)}));
  EXPECT_EQ(sheet->RowFloorId(0), first);
  EXPECT_FALSE(sheet->gridFloors->item(0, TFloorsListSheetDlg::kDateColumn)->flags() & Qt::ItemIsSelectable);

  struct Case {
    const char* what;
    const char *etaj, *name;
    const char* said;  // null: saved
    int storedEtaj;
    const char* storedName;
  };
  // The cases share one row and build on each other: the first stores 3 and "Трети", and the two
  // refused saves must leave exactly that. In the second case the new name is valid, yet it is not
  // stored either, since the bad number stops the whole row.
  const Case cases[] = {
      {"a new number and name", "3", "Трети", nullptr, 3, "Трети"},
      {"a floor number that is no integer", "3а", "Друг", nullptr, 3, "Трети"},
      {"the floor of the other scheme", "1", "Трети", "Вече съществува схема за този етаж.", 3, "Трети"},
  };
  for (const Case& c : cases) {
    messages_.clear();
    sheet->gridFloors->item(1, 0)->setText(c.etaj);
    sheet->gridFloors->item(1, 1)->setText(c.name);
    sheet->gridFloors->setCurrentCell(1, 1);
    sheet->btnSaveEdit->click();
    const TSDFloorData stored = Stored(second);
    EXPECT_EQ(stored.Etaj, c.storedEtaj) << c.what;
    EXPECT_EQ(stored.Name, c.storedName) << c.what;
    EXPECT_EQ(stored.BegDate, begDate) << c.what << ": the date of appearing stays";
    EXPECT_EQ(stored.EndDate, OptionalDate(41000)) << c.what << ": the end date stays";
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.what;
      EXPECT_EQ(Row(*sheet, 1), (QStringList{"3", "Трети", Day(40010)})) << c.what << ": refilled as stored";
    } else {
      EXPECT_TRUE(messages_.empty()) << c.what;
    }
  }
  EXPECT_EQ(sheet->gridFloors->currentColumn(), 0) << "the number that is no integer is taken up again";
  // The scheme that already held floor 1 must be untouched by the attempt to take its number.
  EXPECT_EQ(Stored(first).Etaj, 1);
}

TEST_F(FloorsListTest, ANewSchemeAsksItsNumberUntilItIsOneAndDeletesAskWithTheWarningIcon) {
  AddFloor(building, 1, "Партер");
  TFloorsListSheetDlg* sheet = OpenList();

  // Cancelled: nothing is added.
  AnswerNumbers({std::nullopt});
  // Cancelling the number box ends the command, so no outline question follows and no answer is
  // queued for one.
  sheet->btnNewFloor->click();
  EXPECT_EQ(sheet->gridFloors->rowCount(), 1);

  // A text that is no number is told and asked again; the outline question follows (No here).
  answers_ = {MessageBoxes::IDNO};
  AnswerNumbers({QString("втори"), QString("-1")});
  sheet->btnNewFloor->click();
  EXPECT_TRUE(Said("'втори' не е валидно число"));
  ASSERT_EQ(sheet->gridFloors->rowCount(), 2);
  // Negative floor numbers are valid. The new scheme is expected in row 1, below floor 1, although
  // -1 is the smaller number.
  EXPECT_EQ(sheet->gridFloors->item(1, 0)->text(), "-1");
  EXPECT_EQ(sheet->gridFloors->item(1, 1)->text(), "-1") << "named as typed";
  EXPECT_TRUE(Graph(sheet->RowFloorId(1)).empty()) << "no outline asked for";

  // A number that the building has is told as a warning and adds nothing.
  messages_.clear();
  AnswerNumbers({QString("1")});
  answers_ = {MessageBoxes::IDNO};
  sheet->btnNewFloor->click();
  EXPECT_TRUE(Said("Вече съществува схема за този етаж."));
  EXPECT_EQ(sheet->gridFloors->rowCount(), 2);

  // The delete asks with the warning icon; No keeps the scheme, Yes deletes it.
  sheet->gridFloors->setCurrentCell(1, 1);
  // No comes first, so that the scheme is still there for Yes to delete.
  for (const int answer : {MessageBoxes::IDNO, MessageBoxes::IDYES}) {
    // Emptied each round; otherwise Asked could find the question of the round before and hide a
    // missing one.
    boxes_.clear();
    answers_ = {answer};
    sheet->btnDelFloor->click();
    const auto* asked = Asked(kDeleteQuestion);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->caption, "Изтриване на етажна схема");
    // 0xF0 masks the icon bits of the message-box flags, so the choice of buttons does not affect
    // the comparison.
    EXPECT_EQ(asked->flags & 0xF0, MessageBoxes::MB_ICONWARNING);
    EXPECT_EQ(sheet->gridFloors->rowCount(), answer == MessageBoxes::IDYES ? 1 : 2);
  }
}

TEST_F(FloorsListTest, ASchemeOpensInANewMapViewFittedToItsLayer) {
  const std::int32_t floor = AddFloor(building, 1, "Партер", 40000, true);
  TFloorsListSheetDlg* sheet = OpenList();
  const std::size_t before = manager_->Views.size();
  sheet->btnOpenFloor->click();
  Settle();
  TBaseMapViewWnd* view = nullptr;
  // The last map view in the list is kept, because other views, among them ordinary map views, may
  // stand before the one just opened.
  for (CDocViewBase* v : manager_->Views)
    if (auto* mapView = dynamic_cast<TBaseMapViewWnd*>(v)) view = mapView;
  ASSERT_NE(view, nullptr);
  EXPECT_GE(manager_->Views.size(), before);
  ASSERT_NE(view->OwnLayer, nullptr);
  EXPECT_EQ(view->OwnLayer, map->CurrentLayer) << "the scheme's layer is current";
  const auto& scheme = map->CurrentRegister<CSDFloorsObject>();
  EXPECT_EQ(scheme.FloorId(), floor);
  // The scheme's outline of the building (0..20 by 0..10) is in view, and not lost in a wide one.
  const std::optional<TUWindow> shown = dynamic_cast<MapViewCommands&>(*view).ShownWindow();
  ASSERT_TRUE(shown);
  EXPECT_LE(shown->XMin, 0.01);
  EXPECT_GE(shown->XMax, 19.99);
  EXPECT_LE(shown->YMin, 0.01);
  EXPECT_GE(shown->YMax, 9.99);
  // The outline is 20 wide, so this allows ten times its width as margin.
  EXPECT_LT(shown->XMax - shown->XMin, 200) << "fitted to the scheme, not to the whole map";
}

// --- the search dialog ----------------------------------------------------------------------------------

class FloorsSearchTest : public FloorsWindowTest {
protected:
  void SetUp() override {
    FloorsWindowTest::SetUp();
    // The base fixture brings building 1.2.3; this second one gives the tree another top node,
    // 1.5.1, which sorts after it.
    other = AddBuilding(floors_test::Number(1, 5, 1), {100, 0}, 2, 0);
    ASSERT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
    // A braced list is evaluated from left to right, so schemes[0] is "Мазе", schemes[1] "Партер"
    // and schemes[2] the one of the other building. The tests rely on these indices.
    schemes = {AddFloor(building, -1, "Мазе"), AddFloor(building, 1, "Партер"), AddFloor(other, 1, "Приземен")};
    sheet = forms_.FloorsSearch(Cadaster());
    ASSERT_NE(sheet, nullptr);
    // The tree is filled by the search, so every test starts with both buildings listed.
    sheet->btnSearch->click();
  }
  // Takes positions in the tree, not ids; the parameter hides the fixture's member building.
  // Without a scheme it gives the building's node. Positions shift when a node is removed, so
  // nodes are looked up afresh after a command.
  QTreeWidgetItem* Node(int building, int scheme = -1) const {
    QTreeWidgetItem* node = sheet->tvShemi->topLevelItem(building);
    return scheme < 0 ? node : node->child(scheme);
  }
  std::int32_t other = 0;
  std::vector<std::int32_t> schemes;
  TFloorsSearchSheetDlg* sheet = nullptr;
};

TEST_F(FloorsSearchTest, TheTreeShowsTheBuildingsWithTheirSchemesAndWhatIsSelected) {
  ASSERT_EQ(sheet->tvShemi->topLevelItemCount(), 2);
  EXPECT_EQ(Node(0)->text(0), "1.2.3");
  EXPECT_EQ(Node(1)->text(0), "1.5.1");
  ASSERT_EQ(Node(0)->childCount(), 2);
  EXPECT_EQ(Node(0, 0)->text(0), "Мазе") << "by floor number";
  EXPECT_EQ(Node(0, 1)->text(0), "Партер");
  EXPECT_EQ(Node(1, 0)->text(0), "Приземен");
  EXPECT_FALSE(sheet->gbFloors->isEnabled());
  EXPECT_FALSE(sheet->gbBuildings->isEnabled());

  sheet->tvShemi->setCurrentItem(Node(0));
  // The 6 belongs to the building and is not the count of its schemes, of which the tree shows
  // two.
  EXPECT_EQ(sheet->lbSelection->text(), "1.2.3 Етажи: 6");
  // The two command groups exclude each other: a building node enables the one, a scheme node the
  // other.
  EXPECT_TRUE(sheet->gbBuildings->isEnabled());
  EXPECT_FALSE(sheet->gbFloors->isEnabled());
  sheet->tvShemi->setCurrentItem(Node(0, 1));
  EXPECT_EQ(sheet->lbSelection->text(), "1.2.3 Партер");
  EXPECT_TRUE(sheet->gbFloors->isEnabled());
  EXPECT_FALSE(sheet->gbBuildings->isEnabled());

  sheet->btnFullExpand->click();
  EXPECT_TRUE(Node(0)->isExpanded() && Node(1)->isExpanded());
  sheet->btnFullCollapse->click();
  EXPECT_FALSE(Node(0)->isExpanded() || Node(1)->isExpanded());

  // Renamed in place, the scheme keeps its new name; a building's text stores nothing.
  Node(0, 1)->setText(0, "Първи");
  // Changing an item's text raises the tree's itemChanged signal just as editing in place does, so
  // the test needs no open editor.
  EXPECT_EQ(Stored(schemes[1]).Name, "Първи");
  Node(0)->setText(0, "друго");
  EXPECT_EQ(Cadaster().numberText(building), "1.2.3");
}

TEST_F(FloorsSearchTest, TheSearchGoesOnFromTheSelectionAndWrapsRoundTheEnd) {
  struct Step {
    const char* typed;
    QTreeWidgetItem* selectedBefore;
    QTreeWidgetItem* found;
  };
  // The nodes are searched as one flat round: 1.2.3, Мазе, Партер, 1.5.1, Приземен. From "Партер"
  // the text "а" is in neither 1.5.1 nor "Приземен", so the search passes the end and 1.2.3 and
  // stops at "Мазе". The selected node itself is tried last, which is how "1.5" comes back to
  // 1.5.1.
  const Step steps[] = {
      {"Пр", nullptr, Node(1, 0)},
      {"а", Node(0, 1), Node(0, 0)},    // "Партер" selected: found again only round the end, in "Мазе"
      {"Пар", Node(1, 0), Node(0, 1)},  // only above the selection
      {"1.5", Node(1), Node(1)},        // the selected node itself, last of the round
      {"няма", Node(0), Node(0)},       // nothing found keeps the selection
  };
  for (const Step& s : steps) {
    // The search runs as the text changes, so the box is cleared silently; a clear that signalled
    // would count as a search of its own. The selection is set afterwards, as it is the starting
    // point.
    sheet->edSearch->blockSignals(true);
    sheet->edSearch->clear();
    sheet->edSearch->blockSignals(false);
    sheet->tvShemi->setCurrentItem(s.selectedBefore);
    sheet->edSearch->setText(s.typed);
    EXPECT_EQ(sheet->tvShemi->currentItem(), s.found) << s.typed;
  }
  // The pure form of the search.
  EXPECT_EQ(FindWrapped({"аб", "вг", "аб"}, 1, "аб"), 2);
  // A start of 3 lies one past the last index and wraps to 0.
  EXPECT_EQ(FindWrapped({"аб", "вг", "аб"}, 3, "аб"), 0);
  EXPECT_EQ(FindWrapped({"аб", "вг"}, 0, "Аб"), std::nullopt) << "case-sensitive";
  // An empty text finds nothing, although as a substring it would match every entry.
  EXPECT_EQ(FindWrapped({"аб"}, 0, ""), std::nullopt);
}

TEST_F(FloorsSearchTest, TheCommandsAskFirstAndTakeTheirNodesAway) {
  // Delete all of a building: No keeps them, Yes deletes every scheme and the node.
  sheet->tvShemi->setCurrentItem(Node(0));
  answers_ = {MessageBoxes::IDNO};
  sheet->acDelAll->trigger();
  EXPECT_EQ(sheet->tvShemi->topLevelItemCount(), 2);
  answers_ = {MessageBoxes::IDYES};
  sheet->acDelAll->trigger();
  const auto* asked = Asked("Сигурни ли сте че искате да изтриете всички етажни схеми за тази сграда");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->caption, "Изтриване на етажни схема");
  EXPECT_EQ(asked->flags & 0xF0, MessageBoxes::MB_ICONWARNING);
  ASSERT_EQ(sheet->tvShemi->topLevelItemCount(), 1);
  // With 1.2.3 gone the other building moves up to position 0, so Node(0) means 1.5.1 from here
  // on.
  EXPECT_EQ(Node(0)->text(0), "1.5.1");
  // Counted in the table itself, since a node missing from the tree does not prove that the rows
  // are deleted.
  EXPECT_EQ(
      semantic::selectInts(*Cadaster().Database, "SELECT COUNT(*) FROM Floors WHERE FL_ImotID = :i", {{"i", building}})
          .at(0),
      0);

  // One scheme: asked with the warning icon, its node goes.
  sheet->tvShemi->setCurrentItem(Node(0, 0));
  answers_ = {MessageBoxes::IDYES};
  sheet->acDelete->trigger();
  EXPECT_EQ(Node(0)->childCount(), 0);
  // Reading a scheme that no longer exists throws, which proves the delete reached the register.
  EXPECT_THROW(Stored(schemes[2]), ESemanticData);

  // A new scheme of a building is not in the tree before the next search.
  sheet->tvShemi->setCurrentItem(Node(0));
  // Answers the question about the outline, which follows once the number is accepted.
  answers_ = {MessageBoxes::IDNO};
  whenModal<QInputDialog>([](QInputDialog* box) {
    box->setTextValue("2");
    box->accept();
  });
  sheet->acNewFloor->trigger();
  EXPECT_EQ(Node(0)->childCount(), 0);
  // Searching again rebuilds the tree from the register, and only then does the new scheme get a
  // node.
  sheet->btnSearch->click();
  ASSERT_EQ(Node(0)->childCount(), 1);
  EXPECT_EQ(Node(0, 0)->text(0), "2");
}

TEST_F(FloorsSearchTest, OpeningASchemeShowsItAtOneTo250AndEndsTheDialog) {
  sheet->tvShemi->setCurrentItem(Node(1, 0));
  sheet->acOpen->trigger();
  Settle();
  EXPECT_EQ(sheet->result(), TFloorsSearchSheetDlg::kResultClose);
  const auto* scheme = map->RegisterOf<CSDFloorsObject>(map->CurrentLID());
  ASSERT_NE(scheme, nullptr);
  EXPECT_EQ(scheme->FloorId(), schemes[2]);
  auto* view = dynamic_cast<TBaseMapViewWnd*>(manager_->GetActiveMapView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ViewScale, 250);
  // A building node opens nothing.
  sheet->setResult(0);
  // The result still holds kResultClose from the opening above; without the reset, a building node
  // that wrongly ended the dialog could go unnoticed.
  sheet->tvShemi->setCurrentItem(Node(0));
  sheet->tvShemiDblClick();
  EXPECT_EQ(sheet->result(), 0);
}

TEST_F(FloorsSearchTest, TheCadastreToolbarOpensTheDialogAndNewBuildingEndsItForTheWizard) {
  QAction* open = window_->findChild<QAction*>("acOpenSgrada");
  ASSERT_NE(open, nullptr) << "the cadastre toolbar stands in the main window";
  int wizards = 0;
  // Both callbacks are armed before the trigger, because the action runs the search dialog and
  // then the wizard before it returns. Each waits for its own dialog type.
  whenModal<TFloorsSearchSheetDlg>([](TFloorsSearchSheetDlg* d) { d->acNewBld->trigger(); });
  whenModal<TNewSgradaDlg>([&](TNewSgradaDlg* d) {
    ++wizards;
    d->btnExit->click();
  });
  open->trigger();
  EXPECT_EQ(wizards, 1) << "the wizard is run for the new-building result";
  // The toolbar shows the same form object that SetUp got from forms_, so its result can be read
  // through sheet.
  EXPECT_EQ(sheet->result(), CadastreWindows::kFloorsNewBuilding);
  whenModal<TFloorsSearchSheetDlg>([](TFloorsSearchSheetDlg* d) { d->btnClose->click(); });
  open->trigger();
  EXPECT_EQ(sheet->result(), TFloorsSearchSheetDlg::kResultClose);
  // Lets events still queued run out, so a wizard started late would be counted too.
  widget_test::RunUntilQuiet();
  EXPECT_EQ(wizards, 1);
}

// --- the copy into other floors -----------------------------------------------------------------------

TEST_F(FloorsWindowTest, TheCopyAsksFirstAndTellsSuccessOnlyAfterEveryTargetTookTheGraphics) {
  // Only the source is added with an outline; the other schemes start without graphics, which lets
  // an equal Graph prove a copy.
  const std::int32_t source = AddFloor(building, 1, "Партер", 40000, true);
  const std::int32_t gone = AddFloor(building, 4, "Четвърти", 40004);
  const std::int32_t empty = AddFloor(building, 5, "Празен", 40005);
  std::vector<std::int32_t> targets = {AddFloor(building, 2, "Втори", 40001), AddFloor(building, 3, "Трети", 40002)};
  const std::string graphics = Graph(source);
  ASSERT_FALSE(graphics.empty());

  struct Case {
    const char* what;
    std::int32_t from;
    std::vector<int> checked;  // rows of the list
    int answer;
    std::function<void()> before;
    const char* said;
    bool copied;
  };
  // The order matters. The successful copy comes last because it gives the targets the graphics
  // for good, and the earlier cases expect them to differ. The deleted scheme stays deleted, so
  // later dialogs list one row less.
  const Case cases[] = {
      {"No to the question", source, {0, 1}, MessageBoxes::IDNO, [] {}, nullptr, false},
      {"no target checked", source, {}, MessageBoxes::IDYES, [] {}, nullptr, false},
      {"a target gone meanwhile",
       source,
       {0, 1, 2},
       MessageBoxes::IDYES,
       [&] { Cadaster().Floors().DeleteFloor(gone); },
       "Грешка при копирането",
       false},
      {"a source of nothing to copy", empty, {0, 1}, MessageBoxes::IDYES, [] {}, "Грешка при копирането", false},
      {"two targets", source, {0, 1}, MessageBoxes::IDYES, [] {}, "Успешно копирани 2 етажни схеми", true},
  };
  for (const Case& c : cases) {
    messages_.clear();
    TMultiCopyDlg dialog(nullptr, c.from, building, Cadaster());
    dialog.FormShow();
    if (c.from == source) {
      EXPECT_EQ(dialog.lbCopyFrom->text(), "Копиране от 1.2.3 Партер") << c.what;
      ASSERT_GE(dialog.clbDest->count(), 2) << c.what;
    }
    for (int row : c.checked)
      if (row < dialog.clbDest->count()) dialog.clbDest->item(row)->setCheckState(Qt::Checked);
    // Runs after the list is filled and checked, so the dialog still offers the scheme that has
    // just been deleted.
    c.before();
    answers_ = {c.answer};
    dialog.btnDoCopyClick();
    if (c.said) {
      // The question and the outcome make two messages; a further one for a single target would
      // fail here.
      ASSERT_EQ(messages_.size(), 2u) << c.what;
      EXPECT_EQ(messages_.back(), c.said) << c.what;
    }
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.copied) << c.what;
    // Holds for failures as well: when the third target is gone, the two good ones must not have
    // the graphics either, so the copy is all or nothing.
    for (std::int32_t target : targets) EXPECT_EQ(Graph(target) == graphics, c.copied) << c.what;
  }
}

TEST_F(FloorsWindowTest, TheCheckButtonsCheckAllNoneOrTheOthers) {
  AddFloor(building, 1, "Партер");
  AddFloor(building, 2, "Втори");
  const std::int32_t third = AddFloor(building, 3, "Трети");
  TMultiCopyDlg dialog(nullptr, third, building, Cadaster());
  dialog.FormShow();
  // Three schemes but two rows, as the source is not offered as its own target.
  ASSERT_EQ(dialog.clbDest->count(), 2);
  const auto checks = [&] {
    std::vector<bool> states;
    for (int i = 0; i < dialog.clbDest->count(); ++i)
      states.push_back(dialog.clbDest->item(i)->checkState() == Qt::Checked);
    return states;
  };
  EXPECT_EQ(checks(), (std::vector<bool>{false, false}));
  // Checking one row first makes the invert distinct: {true, false} turns into {false, true},
  // whereas from two unchecked rows it would look the same as checking all.
  dialog.clbDest->item(0)->setCheckState(Qt::Checked);
  dialog.btnAllInvert->click();
  EXPECT_EQ(checks(), (std::vector<bool>{false, true}));
  dialog.btnAllCheck->click();
  EXPECT_EQ(checks(), (std::vector<bool>{true, true}));
  dialog.btnAllUncheck->click();
  EXPECT_EQ(checks(), (std::vector<bool>{false, false}));
}

}  // namespace floors_sheets_test
