// The new-building wizard over a real map: its grid of proposed schemes, the find by number with
// its refusals, the pick on the map, and "Създай" writing the floor counts and the chosen schemes
// together or nothing; run from the cadastre toolbar as the user does.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/floors/new_sgrada_dlg.h"
#include "app/gui/semantic/tests/floors_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "formkit/tests/message_box_answer.h"
#include "platform/db/query.h"

namespace new_sgrada_test {

using semwin_test::FloorsWindowTest;

// Keeps the order of the rows, so one comparison checks both which floors are there and how they
// are sorted.
std::vector<std::int32_t> Numbers(const std::vector<NewSgradaRow>& rows) {
  std::vector<std::int32_t> numbers;
  for (const NewSgradaRow& row : rows) numbers.push_back(row.etaj);
  return numbers;
}
// The flag is passed as a pointer to member, so one helper serves create, contour and open.
std::vector<bool> Column(const std::vector<NewSgradaRow>& rows, bool NewSgradaRow::*flag) {
  std::vector<bool> flags;
  for (const NewSgradaRow& row : rows) flags.push_back(row.*flag);
  return flags;
}

// The first argument counts floors above ground, the second those below. Numbering runs upwards
// from the deepest floor and skips 0: (3, 1) gives -1, 1, 2, 3, and (0, 2) gives -2, -1.
TEST(NewSgradaRows, UndergroundFloorsFirstNoFloorZeroAndFloorOneOpened) {
  const std::vector<NewSgradaRow> rows = NewSgradaRows(3, 1);
  EXPECT_EQ(Numbers(rows), (std::vector<std::int32_t>{-1, 1, 2, 3}));
  EXPECT_EQ(rows[0].name, "Етаж -1");
  EXPECT_EQ(rows[3].name, "Етаж 3");
  EXPECT_EQ(Column(rows, &NewSgradaRow::create), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(Column(rows, &NewSgradaRow::contour), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(Column(rows, &NewSgradaRow::open), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Numbers(NewSgradaRows(0, 2)), (std::vector<std::int32_t>{-2, -1}));
  EXPECT_TRUE(NewSgradaRows(0, 0).empty());
}

// The clicks act on the same rows one after another, so each expected state includes the effect of
// the clicks before it.
TEST(NewSgradaRows, AClickTurnsAFlagAndOpensAtMostOneRow) {
  struct Click {
    int row, column;
    std::vector<bool> create, open;
  };
  std::vector<NewSgradaRow> rows = NewSgradaRows(2, 1);  // -1, 1, 2
  const Click clicks[] = {
      {0, kSgCreate, {false, true, true}, {false, true, false}},
      {2, kSgOpen, {false, true, true}, {false, false, true}},   // opening one closes the other
      {2, kSgOpen, {false, true, true}, {false, false, false}},  // the set one clicked clears it
      {0, kSgName, {false, true, true}, {false, false, false}},  // not a flag
      {5, kSgCreate, {false, true, true}, {false, false, false}},
  };
  for (const Click& c : clicks) {
    // Row 5 lies beyond the three rows and must change nothing, like a click on the name column.
    ToggleNewSgradaFlag(rows, c.row, c.column);
    EXPECT_EQ(Column(rows, &NewSgradaRow::create), c.create) << c.row << "," << c.column;
    EXPECT_EQ(Column(rows, &NewSgradaRow::open), c.open) << c.row << "," << c.column;
  }
  // The last argument picks the action of a column button: 0 clears the column and 1 sets all of
  // it, while -1 turns {false, true, true} into {true, false, false}.
  SetNewSgradaColumn(rows, kSgContour, 0);
  EXPECT_EQ(Column(rows, &NewSgradaRow::contour), (std::vector<bool>{false, false, false}));
  SetNewSgradaColumn(rows, kSgCreate, -1);
  EXPECT_EQ(Column(rows, &NewSgradaRow::create), (std::vector<bool>{true, false, false}));
  SetNewSgradaColumn(rows, kSgCreate, 1);
  EXPECT_EQ(Column(rows, &NewSgradaRow::create), (std::vector<bool>{true, true, true}));
}

// Holds two buildings: the base's one without schemes, found as 1.2.3, and withSchemes, found as
// 1.7.1, which the wizard must refuse.
class NewSgradaTest : public FloorsWindowTest {
protected:
  void SetUp() override {
    FloorsWindowTest::SetUp();
    // The building of SetUp has 5 floors above ground and 1 below; this one 3 and 1, with a scheme.
    withSchemes = AddBuilding(floors_test::Number(1, 7, 1), {100, 0}, 3, 1);
    // This one scheme is what makes the building unfit for the wizard.
    AddFloor(withSchemes, 1, "Партер");
    // Done after the scheme is added, so that the wizard starts over the cadastre layer.
    ASSERT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
    wizard = std::make_unique<TNewSgradaDlg>(nullptr, Cadaster(), *manager_);
  }
  // Reads the table anew on each call, so it shows what was really written and not what the
  // wizard's boxes hold.
  TSDImotSgradaData Sgrada(std::int32_t id) {
    TSDImotSgradaData data;
    Cadaster().Imoti().GetImotSgrada(id, data);
    return data;
  }
  // COUNT gives one row even when nothing matches, so taking the first value is valid for a
  // building without schemes.
  long long SchemesOf(std::int32_t id) {
    return semantic::selectInts(*Cadaster().Database, "SELECT COUNT(*) FROM Floors WHERE FL_ImotID = :i", {{"i", id}})
        .at(0);
  }
  void Find(const char* number) {
    wizard->edImotNomer->setText(number);
    wizard->FindButton->click();
  }
  std::int32_t withSchemes = 0;
  std::unique_ptr<TNewSgradaDlg> wizard;
};

// The refusals run first, on a page still empty, so the empty floor count after each shows that
// nothing was filled in.
TEST_F(NewSgradaTest, TheFindByNumberRefusesWhatIsNoNewBuildingAndFillsThePage) {
  EXPECT_FALSE(wizard->acForward->isEnabled()) << "no building chosen";
  EXPECT_FALSE(wizard->acBack->isEnabled());
  EXPECT_EQ(wizard->acForward->text(), "Напред");
  struct Case {
    const char* number;
    const char* said;
  };
  const Case cases[] = {
      {"1.2", "Некоректен номер на имот"},  {"1.2.3.4", "Некоректен номер на имот"},
      {"1..3", "Некоректен номер на имот"}, {"абв", "Некоректен номер на имот"},
      {"1.9.9", "Имотът не е намерен"},     {"1.7.1", "В сградата вече има етажни схеми"},
  };
  // The numbers fail at different stages: the first four have no valid form, 1.9.9 is well formed
  // but matches no property, and 1.7.1 is found but already has a scheme.
  for (const Case& c : cases) {
    messages_.clear();
    Find(c.number);
    // Comparing the whole list also rules out a second message.
    EXPECT_EQ(messages_, std::vector<std::string>{c.said}) << c.number;
    EXPECT_TRUE(semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->text().isEmpty()) << c.number;
  }
  messages_.clear();
  Find("1.2.3");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(wizard->ImotId(), building);
  EXPECT_EQ(wizard->edImotNomer->text(), "1.2.3");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->text(), "5");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*wizard, "Et1Edit")->text(), "1");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*wizard, "BrPomEdit")->text(), "0");
  EXPECT_TRUE(wizard->acForward->isEnabled());
}

// Counts typed on the first page live in the wizard until "Създай"; the table is therefore read
// after going forward and again after the exit.
TEST_F(NewSgradaTest, NewCountsGiveTheRowsButOnlyCreateWritesThemAndExitWritesNothing) {
  Find("1.2.3");
  semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->setText("x");
  wizard->acForward->trigger();
  // An unreadable count keeps the first page and empties the box, without going on to the floors.
  EXPECT_EQ(wizard->pcNewSgrada->currentWidget(), wizard->tsSgrada) << "a count that is no integer";
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->text().isEmpty());
  semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->setText("2");
  wizard->acForward->trigger();
  ASSERT_EQ(wizard->pcNewSgrada->currentWidget(), wizard->tsFloors);
  EXPECT_EQ(wizard->acForward->text(), "Създай");
  EXPECT_TRUE(wizard->acBack->isEnabled());
  // Two floors above ground come from the typed count and one below from the building itself,
  // whose box was left at 1.
  EXPECT_EQ(Numbers(wizard->Rows()), (std::vector<std::int32_t>{-1, 1, 2}));
  ASSERT_EQ(wizard->sgFloors->rowCount(), 3);
  EXPECT_EQ(wizard->sgFloors->item(1, kSgName)->text(), "Етаж 1");
  EXPECT_EQ(wizard->sgFloors->item(1, kSgOpen)->checkState(), Qt::Checked);
  EXPECT_EQ(Sgrada(building).et, 5) << "nothing is written on leaving the first page";

  // A click on a flag cell of the grid, and a column button.
  wizard->sgFloorsClick(2, kSgOpen);
  // Row 1 is floor 1, opened by default; opening row 2 must clear it in the grid too, not only in
  // the rows behind it.
  EXPECT_EQ(wizard->sgFloors->item(1, kSgOpen)->checkState(), Qt::Unchecked);
  EXPECT_EQ(wizard->sgFloors->item(2, kSgOpen)->checkState(), Qt::Checked);
  wizard->findChild<QPushButton*>("btnColumn3_1")->click();  // "Нито един" of the outline
  EXPECT_EQ(Column(wizard->Rows(), &NewSgradaRow::contour), (std::vector<bool>{false, false, false}));

  wizard->acBack->trigger();
  EXPECT_EQ(wizard->pcNewSgrada->currentWidget(), wizard->tsSgrada);
  wizard->btnExit->click();
  EXPECT_EQ(Sgrada(building).et, 5);
  EXPECT_EQ(SchemesOf(building), 0);
}

// The same wizard tries twice: first against a floor that got in its way, then with that floor
// removed, so the second run also shows that the failure kept the user's choices.
TEST_F(NewSgradaTest, CreateWritesTheCountsAndTheSchemesTogetherOrNothing) {
  Find("1.2.3");
  semwin_test::Named<QLineEdit>(*wizard, "EtEdit")->setText("2");
  wizard->acForward->trigger();
  wizard->sgFloorsClick(0, kSgContour);  // the cellar without the outline
  // The name of floor 2 is emptied; the scheme is then expected to be named by its number, "2".
  wizard->sgFloors->item(2, kSgName)->setText("");

  // Someone made floor 2 meanwhile: the creation stops there and nothing of it stays.
  const std::int32_t injected = AddFloor(building, 2, "Чужд");
  messages_.clear();
  wizard->acForward->trigger();
  EXPECT_TRUE(Said("Вече съществува схема за този етаж."));
  // The one scheme is the injected one. Floors -1 and 1 do not clash with it, so any of them left
  // in the table would raise the count.
  EXPECT_EQ(SchemesOf(building), 1);
  EXPECT_EQ(Sgrada(building).et, 5) << "the building as it was";
  EXPECT_NE(wizard->result(), QDialog::Accepted) << "the wizard stays";

  // With the obstacle gone, the same command has to succeed without anything being typed again.
  Cadaster().Floors().DeleteFloor(injected);
  messages_.clear();
  wizard->acForward->trigger();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(Sgrada(building).et, 2);
  EXPECT_EQ(Sgrada(building).et1, 1);
  const std::unique_ptr<db::Query> floors = Cadaster().Floors().QueryFloorsOfSgrada(building);
  std::vector<std::pair<std::int64_t, std::string>> made;
  std::vector<bool> outlined;
  // Both first and next answer whether there is a row to read, so the loop also covers an empty
  // result.
  for (bool more = floors->first(); more; more = floors->next()) {
    made.push_back({floors->fieldByName("Etaj").asInt(), floors->fieldByName("Name").asString()});
    // An empty graph stands for a scheme made without the outline.
    outlined.push_back(!Graph(static_cast<std::int32_t>(floors->fieldByName("ID").asInt())).empty());
  }
  // Sorting by floor number makes the comparison independent of the order in which the query
  // returns the rows.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::pair<std::int64_t, std::string>>{{-1, "Етаж -1"}, {1, "Етаж 1"}, {2, "2"}}));
  EXPECT_EQ(std::count(outlined.begin(), outlined.end(), true), 2) << "the cellar without its outline";
  // Floor 1 is opened: its scheme is the current layer.
  const auto* scheme = map->RegisterOf<CSDFloorsObject>(map->CurrentLID());
  // Null when the current layer is not a floor scheme, so this also shows that creating switched
  // the layer.
  ASSERT_NE(scheme, nullptr);
  TSDFloorData opened;
  Cadaster().Floors().GetFloor(scheme->FloorId(), opened);
  EXPECT_EQ(opened.Etaj, 1);
}

// Clearing the whole "Създаване" column is a valid choice: the wizard is accepted and closes
// instead of refusing.
TEST_F(NewSgradaTest, NothingChosenCreatesNothingAndCloses) {
  Find("1.2.3");
  wizard->acForward->trigger();
  wizard->findChild<QPushButton*>("btnColumn2_1")->click();  // "Нито един" of "Създаване"
  wizard->acForward->trigger();
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(SchemesOf(building), 0);
  EXPECT_EQ(Sgrada(building).et, 5);
}

TEST_F(NewSgradaTest, TheToolbarRunsTheWizardWithThePickOnTheMap) {
  RegisterMapViews();
  window_->OpenNewMapView();
  ASSERT_EQ(views_.size(), 1u);
  std::int32_t polygon = 0, polygonWithSchemes = 0;
  TSDImotBaseData base;
  // A pick on the map yields polygons, so the polygon number of each building is fetched as well;
  // the base data itself is not used.
  Cadaster().Imoti().GetImotBase(building, base, &polygon);
  Cadaster().Imoti().GetImotBase(withSchemes, base, &polygonWithSchemes);
  // The order is the order of the picks: first the building to be refused, then the one to be
  // accepted.
  views_[0]->primitives = {polygonWithSchemes, polygon};

  QAction* start = window_->findChild<QAction*>("acNewSgrada");
  ASSERT_NE(start, nullptr);
  std::vector<QString> shown;
  // Pick the building with schemes (refused, the page stays empty), then the new one, then create.
  const std::function<void(TNewSgradaDlg*)> steps[] = {
      [&](TNewSgradaDlg* d) { d->ChooseBtn->click(); },
      [&](TNewSgradaDlg* d) {
        shown.push_back(d->edImotNomer->text());
        d->ChooseBtn->click();
      },
      [&](TNewSgradaDlg* d) {
        shown.push_back(d->edImotNomer->text());
        d->acForward->trigger();
        // The first trigger leads to the floors page, the second creates the schemes.
        d->acForward->trigger();
      },
  };
  std::function<void(int)> answer = [&](int step) {
    whenModal<TNewSgradaDlg>([&, step](TNewSgradaDlg* d) {
      // The handler for the next showing is set before this step acts, because the step itself may
      // bring the dialog up again; set afterwards, it would come too late.
      if (step + 1 < static_cast<int>(std::size(steps))) answer(step + 1);
      steps[step](d);
    });
  };
  // Set before the action is triggered, as the modal dialog holds up the trigger until the wizard
  // is finished.
  answer(0);
  start->trigger();
  // The first text is empty because the refused building was not taken over; the second is the
  // number of the accepted one.
  EXPECT_EQ(shown, (std::vector<QString>{"", "1.2.3"}));
  EXPECT_TRUE(Said("В сградата вече има етажни схеми"));
  ASSERT_FALSE(views_.empty());
  EXPECT_EQ(views_[0]->prompts.front(), TNewSgradaDlg::kPickPrompt);
  // The counts were left as found: 5 floors above ground and 1 below.
  EXPECT_EQ(SchemesOf(building), 6) << "one scheme per floor";
}

}  // namespace new_sgrada_test
