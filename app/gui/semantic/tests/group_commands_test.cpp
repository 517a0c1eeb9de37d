// The register-wide commands of the semantic-data window's "Команди" over a real map, each run
// from its menu item: the renumbering dialog, merging duplicate streets, the ownership kind from
// the rights, streets for owners and the removals; a stop and a failure injected midway (a trigger
// of the database) leave every row as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/prenomerirane_dlg.h"
#include "app/gui/semantic/cadastre/sd_group_commands.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/views/map_view_windows.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "shapecore/selected_prims.h"

namespace group_commands_test {

using semwin_test::PravaSheetsTest;
using Rows = std::vector<std::string>;

// Drives commands through their menu actions and compares the database before and after, each row
// flattened to one string. A test seeds rows through the Add helpers or plain SQL, then puts the
// coming answer in `answers_` or arms a `whenModal` handler, and then calls `Trigger`, which
// empties `messages_` and runs the action. That order matters because the boxes and dialogs come
// up while the action is still running. Failures come from a database trigger with one fixed name,
// so it has to be dropped before another is injected or before the command is expected to succeed.
// Two plain tests check the ownership-kind rule and the deletion text without a window or a
// database.
class GroupCommandsTest : public PravaSheetsTest {
protected:
  db::Database& Db() { return *Cadaster().Database; }
  // A null `prefix` or `grao` is stored as NULL, not as an empty string.
  std::int32_t AddStreet(const char* prefix, const char* name, int eknm, int code, const char* grao) {
    semantic::execSql(Db(), "INSERT INTO Ulici (Prefix, Name, Eknm, CodUlic, Grao) VALUES (:p, :n, :e, :c, :g)",
                      {{"p", prefix ? db::Value(prefix) : db::Value()},
                       {"n", name},
                       {"e", eknm},
                       {"c", code},
                       {"g", grao ? db::Value(grao) : db::Value()}});
    // The new ID is read back as the highest one, which holds as long as the row just inserted
    // gets the largest ID in the table.
    return static_cast<std::int32_t>(semantic::selectInts(Db(), "SELECT MAX(ID) FROM Ulici")[0]);
  }
  // Every row of a selection, its columns joined by "|".
  Rows Select(const std::string& sql) {
    db::Query q(Cadaster().Database, sql);
    q.open();
    Rows rows;
    for (q.first(); !q.eof(); q.next()) {
      std::string row;
      // The bar goes before each column but the first, so an empty last column still leaves its
      // bar: a street without Grao reads "5|a|bc|68134|".
      for (int i = 0; i < q.fieldCount(); ++i) row += (i ? "|" : "") + q.fieldValue(i).asString();
      rows.push_back(row);
    }
    return rows;
  }
  Rows Streets() {
    // IFNULL makes NULL and an empty string read the same. CodUlic is left out, so a check of the
    // street codes needs a query of its own.
    return Select("SELECT ID, IFNULL(Prefix, ''), Name, Eknm, IFNULL(Grao, '') FROM Ulici ORDER BY ID");
  }
  Rows OwnerStreets() { return Select("SELECT ID, IFNULL(Eknm, 0), IFNULL(Ulic, 0) FROM Persons ORDER BY ID"); }
  Rows ImotStreets() { return Select("SELECT ID, IFNULL(ULIC, 0), IFNULL(VIDS, 0) FROM IMOTI ORDER BY ID"); }
  // The trigger fires per affected row, so a statement that touches no row does not fail.
  // RAISE(ABORT) undoes the failing statement but leaves an open transaction open; undoing the
  // earlier statements is up to the command under test. A second call before the drop would fail
  // on the name `injected`.
  void FailOn(const std::string& table, const std::string& event) {
    semantic::execSql(Db(), "CREATE TRIGGER injected BEFORE " + event + " ON " + table +
                                " BEGIN SELECT RAISE(ABORT, 'отказ на диска'); END");
  }
  // A stop and then a failure injected midway, each after the question was answered Yes: the
  // command says which, and `rows` read the same afterwards. The trigger and the stop are gone after.
  void ExpectStopAndFailureUndone(const char* command, const std::string& failure, const std::function<void()>& inject,
                                  const std::function<Rows()>& rows) {
    const Rows before = rows();
    // The stop is requested before the command starts, and this helper clears it only after both
    // runs. `inject` has to name its trigger `injected`, since that is the name dropped at the
    // end.
    const std::pair<std::string, std::function<void()>> runs[] = {
        {"Операцията е прекъсната. Няма записани промени.", [&] { window_->StopRequested = true; }}, {failure, inject}};
    for (const auto& [said, arrange] : runs) {
      SCOPED_TRACE(said);
      arrange();
      answers_ = {MessageBoxes::IDYES};
      Trigger(command);
      // The question comes first and the outcome second; the assertion also guards the index used
      // below.
      ASSERT_EQ(messages_.size(), 2u);
      // `rfind(said, 0) == 0` is a test for a prefix: the failure text goes on with details that
      // are not compared.
      EXPECT_EQ(messages_[1].rfind(said, 0), 0u) << messages_[1];
      EXPECT_EQ(rows(), before);
    }
    semantic::execSql(Db(), "DROP TRIGGER injected");
    window_->StopRequested = false;
  }
  // Emptying `messages_` first means that afterwards it holds what this one command said, so tests
  // can compare the whole list.
  void Trigger(const char* name) {
    messages_.clear();
    QAction* action = window->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
};

// --- renumbering ---------------------------------------------------------------------------------

TEST_F(GroupCommandsTest, RenumberingNeedsBothIntegersAndKeepsTheDialogOpenOnACollision) {
  // Shares property number 345 with the land of district 12, so moving district 12 to 13 would
  // give two properties the number 13-345-0.
  const std::int32_t other = AddImot(13, 345, 0);
  const std::string districts = "SELECT ID, IDENTM FROM IMOTI ORDER BY ID";
  const Rows before = Select(districts);
  // Built directly instead of from the menu, with a callback that does nothing, so one dialog can
  // be tried with all the cases in turn.
  TPrenomeriraneDlg dialog(window, *manager_->Document, [] {});
  EXPECT_FALSE(dialog.chkImoti->isEnabled());
  EXPECT_FALSE(dialog.chkImoti->isChecked());

  // OK is enabled as soon as both edits hold some text; whether they hold usable numbers is
  // checked on the click. So "1x" and "-3" leave the button enabled, and the click then empties
  // the offending edit without a message.
  struct Case {
    const char* old;
    const char* fresh;
    bool okEnabled;
    const char* emptied;  // the edit a bad number empties, or none
    const char* message;
  } cases[] = {
      {"", "13", false, nullptr, nullptr},
      {"12", "", false, nullptr, nullptr},
      {"1x", "13", true, "edOldRaion", nullptr},
      {"12", "-3", true, "edNewRaion", nullptr},
      {"12", "13", true, nullptr, "Грешка при преномериране на район 12: Има застъпващи се номера на имоти."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old) + " -> " + c.fresh);
    messages_.clear();
    dialog.edOldRaion->setText(c.old);
    dialog.edNewRaion->setText(c.fresh);
    EXPECT_EQ(dialog.bnOK->isEnabled(), c.okEnabled);
    // Qt ignores `click()` on a disabled button, so the first two cases go through here without
    // reaching the dialog's check.
    dialog.bnOK->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open";
    if (c.emptied) {
      EXPECT_TRUE(dialog.findChild<QLineEdit*>(c.emptied)->text().isEmpty());
    }
    // The whole list is compared, so a case without a message also proves that nothing was said.
    EXPECT_EQ(messages_, c.message ? Rows{c.message} : Rows{});
    EXPECT_EQ(Select(districts), before);
  }
  (void)other;
}

TEST_F(GroupCommandsTest, RenumberingFromTheMenuMovesTheDistrictAndResetsThePages) {
  // Starts on the page of one property, "Имот", so that ending on "Имоти", which differs by one
  // letter, shows that the pages were reset.
  window->ShowImot(land);
  bool asked = false;
  // Armed before the trigger, because the action does not return until the modal dialog closes.
  // `asked` proves that the dialog really came up.
  whenModal<TPrenomeriraneDlg>([&](TPrenomeriraneDlg* dialog) {
    asked = true;
    QTest::keyClicks(dialog->edOldRaion, "12");
    QTest::keyClicks(dialog->edNewRaion, "21");
    QTest::keyClick(dialog->edNewRaion, Qt::Key_Return);
  });
  Trigger("acPrenomerirane");
  ASSERT_TRUE(asked);
  // The building moves along with its land, and only the district part changes: 12-345-1 becomes
  // 21-345-1.
  EXPECT_EQ(Select("SELECT ID, IDENTM, IDENTI, IDENTN FROM IMOTI ORDER BY ID"),
            (Rows{std::to_string(land) + "|21|345|0", std::to_string(building) + "|21|345|1"}));
  EXPECT_EQ(ActiveTab(*window), "Имоти") << "the pages were reset";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(GroupCommandsTest, RenumberingIsRefusedWhileAFloorSchemeIsTheCurrentDatabase) {
  CMapDocument& map = *manager_->Document;
  window->Close();
  Settle();
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  ASSERT_TRUE(map.SetCurrentLayer(kRegulationLid, true));
  std::unique_ptr<CSDBase> scheme =
      std::make_unique<CSDFloorsObject>(kRegulationLid, 1, 1, map.Map, Cadaster(), nullptr, nullptr);
  // `SetRegister` hands back the register the layer had before. `scheme` keeps it here, and the
  // same swap at the end of the test puts it back.
  scheme = map.SetRegister(kRegulationLid, std::move(scheme));
  {
    // A second window made while the floor scheme is in place. The inner scope destroys it before
    // the layer's earlier register returns, and its action is looked up directly because `Trigger`
    // works on the fixture's window.
    TSemanticDataViewWnd floors(nullptr, map, *manager_);
    bool opened = false;
    // No dialog is expected, but should one open, the handler closes it, so the test fails on
    // `opened` instead of waiting forever.
    whenModal<TPrenomeriraneDlg>([&](TPrenomeriraneDlg* dialog) {
      opened = true;
      dialog->reject();
    });
    messages_.clear();
    floors.findChild<QAction*>("acPrenomerirane")->trigger();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Said("Невалиден обект за семантични данни.")) << testing::PrintToString(messages_);
  }
  scheme = map.SetRegister(kRegulationLid, std::move(scheme));
  EXPECT_EQ(Select("SELECT IDENTM FROM IMOTI ORDER BY ID"), (Rows{"12", "12"})) << "nothing renumbered";
}

// --- duplicate streets ---------------------------------------------------------------------------

TEST_F(GroupCommandsTest, DuplicateStreetsMergeOnlyWhenAllFourColumnsAgree) {
  // The three "Роза" rows with Grao "11" are duplicates although their codes 1, 2 and 6 differ, so
  // the code does not take part in the comparison. Grao "12" keeps its row apart. "ab" + "c" and
  // "a" + "bc" both join to "abc", which would catch a comparison of the columns run together
  // without a separator.
  const std::int32_t roza = AddStreet("ул.", "Роза", 68134, 1, "11");
  const std::int32_t rozaAgain = AddStreet("ул.", "Роза", 68134, 2, "11");
  const std::int32_t rozaOtherGrao = AddStreet("ул.", "Роза", 68134, 3, "12");
  const std::int32_t joinedAB = AddStreet("ab", "c", 68134, 4, nullptr);
  const std::int32_t joinedA = AddStreet("a", "bc", 68134, 5, nullptr);
  const std::int32_t rozaThird = AddStreet("ул.", "Роза", 68134, 6, "11");
  // Ivan and the land point at duplicates that will go and must be moved to the first "Роза";
  // Maria and the building point at streets that stay and must not be touched.
  semantic::execSql(Db(), "UPDATE Persons SET Ulic = :s WHERE ID = :p", {{"s", rozaAgain}, {"p", ivan}});
  semantic::execSql(Db(), "UPDATE Persons SET Ulic = :s WHERE ID = :p", {{"s", joinedA}, {"p", maria}});
  semantic::execSql(Db(), "UPDATE IMOTI SET ULIC = :s WHERE ID = :i", {{"s", rozaThird}, {"i", land}});
  semantic::execSql(Db(), "UPDATE IMOTI SET ULIC = :s WHERE ID = :i", {{"s", rozaOtherGrao}, {"i", building}});

  // A failure midway: no street goes and nothing points elsewhere.
  const Rows streets = Streets(), owners = OwnerStreets(), imoti = ImotStreets();
  // Failing the DELETE, not an UPDATE, means that any references moved before it must be rolled
  // back too.
  FailOn("Ulici", "DELETE");
  Trigger("acRemoveDuplicates");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("Грешка при премахване на повтарящи се улици: ", 0), 0u) << messages_[0];
  EXPECT_EQ(Streets(), streets);
  EXPECT_EQ(OwnerStreets(), owners);
  EXPECT_EQ(ImotStreets(), imoti);

  // With the trigger still in place the second run would fail on its first deleted street.
  semantic::execSql(Db(), "DROP TRIGGER injected");
  Trigger("acRemoveDuplicates");
  // A single message: this command asks no question, so no answer was prepared for it.
  EXPECT_EQ(messages_, Rows{"Операцията е завършена успешно."});
  auto id = [](std::int32_t v) { return std::to_string(v); };
  // Of equal streets the one with the lowest ID is expected to survive.
  EXPECT_EQ(Streets(), (Rows{id(roza) + "|ул.|Роза|68134|11", id(rozaOtherGrao) + "|ул.|Роза|68134|12",
                             id(joinedAB) + "|ab|c|68134|", id(joinedA) + "|a|bc|68134|"}));
  EXPECT_EQ(OwnerStreets(), (Rows{id(ivan) + "|0|" + id(roza), id(maria) + "|0|" + id(joinedA)}));
  EXPECT_EQ(ImotStreets(), (Rows{id(land) + "|" + id(roza) + "|0", id(building) + "|" + id(rozaOtherGrao) + "|0"}));
}

// --- the ownership kind --------------------------------------------------------------------------

TEST(OwnershipKind, TheFirstRightGivesTheKindUnlessSubjectKindsMix) {
  using sdcmd::RightKind;
  // In each pair the first number is the kind of ownership and the second the kind of subject. {4,
  // 1}, {6, 1} gives 4 because the subjects agree and the first right decides. Subjects 2 and 3
  // count as the same side, so {6, 2}, {4, 3} gives 6, while 1 next to 2 is mixed in either order.
  const struct {
    const char* name;
    std::vector<RightKind> rights;
    std::optional<std::int32_t> kind;
  } cases[] = {
      {"no rights", {}, std::nullopt},
      {"persons only", {{4, 1}, {6, 1}}, 4},
      {"companies only", {{6, 2}, {4, 3}}, 6},
      {"a person with a company", {{4, 1}, {6, 2}}, sdcmd::kMixedOwnership},
      {"a company with a person", {{6, 2}, {4, 1}}, sdcmd::kMixedOwnership},
  };
  for (const auto& c : cases) EXPECT_EQ(sdcmd::OwnershipKindOf(c.rights), c.kind) << c.name;
}

TEST_F(GroupCommandsTest, OwnershipKindsAreCopiedInOneTransactionThatAStopOrAFailureUndoes) {
  // A property without rights: it has no kind to copy, so it must keep the 7 set below rather than
  // be cleared.
  const std::int32_t bare = AddImot(12, 346, 0);
  semantic::execSql(Db(), "UPDATE IMOTI SET VIDS = 7");
  // Gives Maria another kind of subject than Ivan, which makes the land, where both hold a right,
  // a mixed one.
  semantic::execSql(Db(), "UPDATE Persons SET SubType = 2 WHERE ID = :p", {{"p", maria}});
  const std::int32_t first = AddRight(land, ivan, 1, 2);
  AddRight(land, maria, 1, 2);
  const std::int32_t only = AddRight(building, ivan, 1, 1);
  // The 3 on the land's first right must not reach the property, since the mix of subjects
  // overrides it; the 5 on the building's single right is copied as it is.
  semantic::execSql(Db(), "UPDATE PRAVA SET VIDS = 3 WHERE ID = :r", {{"r", first}});
  semantic::execSql(Db(), "UPDATE PRAVA SET VIDS = 5 WHERE ID = :r", {{"r", only}});
  const std::string kinds = "SELECT ID, VIDS FROM IMOTI ORDER BY ID";
  const Rows before = Select(kinds);
  auto row = [](std::int32_t id, int vids) { return std::to_string(id) + "|" + std::to_string(vids); };
  ASSERT_EQ(before, (Rows{row(land, 7), row(building, 7), row(bare, 7)}));

  // No: nothing asked beyond the question.
  answers_ = {MessageBoxes::IDNO};
  Trigger("acCopyVidsToImot");
  EXPECT_EQ(messages_, Rows{"Копиране на Вид Собственост от Права в Имоти ?"});

  ExpectStopAndFailureUndone(
      "acCopyVidsToImot", "Грешка при копиране на Вид Собственост: ",
      [&] {
        // The condition lets updates of other properties through, so if the land is written first,
        // its new value has to be undone when the building fails.
        semantic::execSql(Db(), "CREATE TRIGGER injected BEFORE UPDATE ON IMOTI WHEN NEW.ID = " +
                                    std::to_string(building) + " BEGIN SELECT RAISE(ABORT, 'отказ'); END");
      },
      [&] { return Select(kinds); });

  answers_ = {MessageBoxes::IDYES};
  Trigger("acCopyVidsToImot");
  EXPECT_EQ(messages_, (Rows{"Копиране на Вид Собственост от Права в Имоти ?", "Успешно копиране на Вид Собственост"}));
  EXPECT_EQ(Select(kinds), (Rows{row(land, sdcmd::kMixedOwnership), row(building, 5), row(bare, 7)}));
}

// --- streets for owners --------------------------------------------------------------------------

TEST_F(GroupCommandsTest, OwnersOfAnotherSettlementShareOneStreetOfTheirOwn) {
  // Settlement 68134 has both streets; 10135 already has a "Липа" of its own but no "Роза".
  const std::int32_t roza = AddStreet("ул.", "Роза", 68134, 1, "11");
  const std::int32_t lipa = AddStreet("ул.", "Липа", 68134, 2, nullptr);
  const std::int32_t lipaThere = AddStreet("ул.", "Липа", 10135, 1, nullptr);
  const std::int32_t petar = AddOwner("7003", "Петър");
  const std::int32_t home = AddOwner("7004", "Стоян");
  const std::int32_t nowhere = AddOwner("7005", "Васил");
  const std::int32_t lipaOwner = AddOwner("7006", "Гергана");
  // Written straight to the table, so that an owner's settlement can disagree with that of the
  // street; street 0 stands for none.
  auto place = [&](std::int32_t person, int eknm, std::int32_t street) {
    semantic::execSql(Db(), "UPDATE Persons SET Eknm = :e, Ulic = :s WHERE ID = :p",
                      {{"e", eknm}, {"s", street}, {"p", person}});
  };
  // Ivan and Maria need one new "Роза" in 10135 between them, and Petar one in 20000. The owner
  // called `home` already agrees with the street, `nowhere` has no street to copy, and `lipaOwner`
  // must get the existing "Липа" of 10135 instead of a new one.
  place(ivan, 10135, roza);
  place(maria, 10135, roza);
  place(petar, 20000, roza);
  place(home, 68134, roza);
  place(nowhere, 10135, 0);
  place(lipaOwner, 10135, lipa);
  const Rows streets = Streets();
  // Streets and owners are compared together: the trigger fails the update of an owner, by which
  // time a new street may already be in the table, and it must be gone as well.
  ExpectStopAndFailureUndone(
      "acPersonUlic", "Грешка при генериране: ", [&] { FailOn("Persons", "UPDATE"); },
      [&] {
        Rows rows = Streets();
        for (std::string& owner : OwnerStreets()) rows.push_back(std::move(owner));
        return rows;
      });

  // Two streets made: the views hear once that the streets changed.
  std::vector<std::string> heard;
  // Added after the undone runs, so it hears the successful run alone.
  shell_test::RecordingView listener(*manager_, CDocViewBase::kMapView, "listener", heard);
  manager_->AddView(&listener);
  answers_ = {MessageBoxes::IDYES};
  Trigger("acPersonUlic");
  // The listener is a local object, so it is taken off the manager before it goes out of scope.
  manager_->RemoveView(&listener);
  EXPECT_EQ(messages_, (Rows{"Генериране на улици за собствениците ?", "Успешно генериране на улици"}));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "listener data 100"), 1) << testing::PrintToString(heard);
  const Rows after = Streets();
  // Three streets become five; asserting the size guards `after[3]` and `after[4]` below.
  ASSERT_EQ(after.size(), streets.size() + 2)
      << "one street for 10135, one for 20000: " << testing::PrintToString(after);
  // `std::stoi` stops at the first bar, so it yields the ID at the head of the row.
  const std::int32_t rozaThere = std::stoi(after[3]), rozaFar = std::stoi(after[4]);
  // Prefix, name and Grao are copied from the old street; the settlement is the owner's.
  EXPECT_EQ(after[3], std::to_string(rozaThere) + "|ул.|Роза|10135|11");
  EXPECT_EQ(after[4], std::to_string(rozaFar) + "|ул.|Роза|20000|11");
  auto owner = [](std::int32_t id, int eknm, std::int32_t street) {
    return std::to_string(id) + "|" + std::to_string(eknm) + "|" + std::to_string(street);
  };
  EXPECT_EQ(OwnerStreets(),
            (Rows{owner(ivan, 10135, rozaThere), owner(maria, 10135, rozaThere), owner(petar, 20000, rozaFar),
                  owner(home, 68134, roza), owner(nowhere, 10135, 0), owner(lipaOwner, 10135, lipaThere)}));
  // Looks for a settlement and code pair used twice. The "Липа" of 10135 already has code 1, so
  // the new "Роза" there must get another.
  EXPECT_EQ(Select("SELECT COUNT(*) FROM Ulici GROUP BY Eknm, CodUlic HAVING COUNT(*) > 1"), Rows{})
      << "each new street has a code of its own";
}

// --- the group edits ----------------------------------------------------------------------------

TEST_F(GroupCommandsTest, TheGroupEditsNeedAPolygonOfTheCadastreSelectedOnTheActiveMapView) {
  // Registering the window kinds opens none, so the first command below runs with no active map
  // view.
  RegisterMapViewWindows(windows_, *manager_, config_.get());
  ASSERT_EQ(manager_->GetActiveMapView(), nullptr);
  Trigger("acGroupImotEdit");
  EXPECT_EQ(messages_, Rows{"Трябва да има избрани имоти"}) << "no map view";
  Act("acNewMapView")->trigger();
  Settle();
  CDocViewBase* active = manager_->GetActiveMapView();
  ASSERT_NE(active, nullptr);
  // A cast to a reference throws if the active view does not offer the map commands, so the test
  // cannot go on with a null selection.
  CSelectedPrims& selection = dynamic_cast<MapViewCommands&>(*active).Selection();
  const char* groupEdits[] = {"acGroupImotEdit", "acGroupEditSgrada", "acGroupEditPrava", "acGroupEditOgr",
                              "acGroupCreateOgr"};
  const struct {
    const char* name;
    std::vector<THilightPrimInfo> selected;
    bool reaches;
  } cases[] = {
      {"nothing selected", {}, false},
      {"only chains", {{kCadastreLid, prim_kind::Chain, 5}}, false},
      {"a polygon of another layer", {{kRegulationLid, prim_kind::Polygon, 5}}, false},
      {"a chain and a polygon of the cadastre",
       {{kCadastreLid, prim_kind::Chain, 5}, {kCadastreLid, prim_kind::Polygon, 7}},
       true},
  };
  for (const auto& c : cases) {
    // Without this the records of the earlier cases would stay selected, and a later case could
    // pass or fail because of them.
    selection.Clear();
    for (const THilightPrimInfo& record : c.selected) selection.Add(record, selection_color::kHighlight, true);
    for (const char* command : groupEdits) {
      SCOPED_TRACE(std::string(c.name) + ", " + command);
      // Repeated for each command, since one that goes through may leave the window on another
      // page.
      window->ShowImot(land);
      Trigger(command);
      if (!c.reaches) {
        EXPECT_EQ(messages_, Rows{"Трябва да има избрани имоти"});
        EXPECT_EQ(ActiveTab(*window), "Имот") << "the pages stay";
      } else {
        // Each group sheet opens in its mode.
        EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Трябва да има избрани имоти"), 0);
        const std::string name = command;
        if (name == "acGroupImotEdit" || name == "acGroupEditSgrada") {
          // The tab is the one the test started on and proves little by itself; the sheet's ID, a
          // mode constant in place of a property's ID, tells that the group edit opened and which
          // of the two it is.
          EXPECT_EQ(ActiveTab(*window), "Имот");
          auto& sheet = *static_cast<TImotSDSheetDlg*>(window->SheetForm(TSemanticDataViewWnd::kImotSheet));
          EXPECT_EQ(sheet.ImotId(),
                    name == "acGroupImotEdit" ? TImotSDSheetDlg::kGroupLand : TImotSDSheetDlg::kGroupBuildings);
        } else {
          EXPECT_NE(ActiveTab(*window), "Имот") << "the pages were reset first";
        }
      }
    }
  }
}

// --- removals ------------------------------------------------------------------------------------

TEST(DeletedCount, SaysHowManyRowsWent) {
  const std::pair<int, const char*> cases[] = {
      {0, "Не са изтрити записи"}, {1, "Изтрит 1 запис"}, {2, "Изтрити 2 записа"}, {15, "Изтрити 15 записа"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(sdcmd::DeletedText(count), text) << count;
}

TEST_F(GroupCommandsTest, RemovalsAskFirstAndSayTheCount) {
  // Ivan holds a right and must stay. Maria and the two new owners hold none, which gives the
  // three deletions expected below. The extra document belongs to no right.
  AddRight(land, ivan, 1, 1);
  AddOwner("7003", "Петър");
  AddOwner("7004", "Стоян");
  AddDoc("празен");
  const std::string persons = "SELECT Name FROM Persons ORDER BY ID";

  answers_ = {MessageBoxes::IDNO};
  Trigger("acRemovePersons");
  // Four are left after the No: Ivan, Maria and the two added here.
  EXPECT_EQ(Select(persons).size(), 4u);

  answers_ = {MessageBoxes::IDYES};
  Trigger("acRemovePersons");
  EXPECT_EQ(messages_,
            (Rows{"Сигурни ли сте, че желаете да премахнете всички хора без собственост", "Изтрити 3 записа"}));
  EXPECT_EQ(Select(persons), Rows{"Иван"});
  answers_ = {MessageBoxes::IDYES};
  // With nobody left to remove, the command still asks first, so the zero text is looked for as
  // the last message.
  Trigger("acRemovePersons");
  EXPECT_EQ(messages_.back(), "Не са изтрити записи");

  answers_ = {MessageBoxes::IDYES};
  Trigger("acRemoveDocs");
  EXPECT_EQ(messages_,
            (Rows{"Сигурни ли сте, че желаете да премахнете всички неизползвани документи", "Изтрит 1 запис"}));
  EXPECT_EQ(Select("SELECT COUNT(*) FROM DOCS"), Rows{"1"}) << "the right's document stays";
}

TEST_F(GroupCommandsTest, ARemovalWhoseDeleteFailsShowsTheFailureAndDeletesNothing) {
  // Both tables need a row that would be deleted, or the trigger would never fire and the command
  // would succeed.
  AddOwner("7003", "Петър");
  AddDoc("празен");
  struct Case {
    const char* action;
    const char* table;
    const char* count;
  } cases[] = {{"acRemovePersons", "Persons", "SELECT COUNT(*) FROM Persons"},
               {"acRemoveDocs", "DOCS", "SELECT COUNT(*) FROM DOCS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const Rows before = Select(c.count);
    FailOn(c.table, "DELETE");
    answers_ = {MessageBoxes::IDYES};
    Trigger(c.action);
    ASSERT_EQ(messages_.size(), 2u) << testing::PrintToString(messages_);
    EXPECT_EQ(messages_[1].rfind("Грешка при изтриване: ", 0), 0u) << messages_[1];
    // A failed delete must not also be reported as one that found nothing.
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Не са изтрити записи"), 0);
    EXPECT_EQ(Select(c.count), before);
    // Frees the trigger's name for the next case.
    semantic::execSql(Db(), "DROP TRIGGER injected");
  }
}

}  // namespace group_commands_test
