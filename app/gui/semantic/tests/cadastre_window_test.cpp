// The cadastre's semantic-data window in the program: opened from the main window over a real map,
// its sheets by the kind of the current database, the dictionary sets after each notice, the go-to
// operations, closing, the owners' search and sheet (a dictionary entry of none stored as null), the
// nomenclature's renumbering and the cadastre toolbar, typing into the nomenclature's grids, the
// persons search on resize and Ctrl+Tab. Messages are read through the message boxes' presenter.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/cadastre/cadastre_forms.h"
#include "app/gui/semantic/cadastre/cadastre_specific_dlg.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/nomen_sheet_dlg.h"
#include "app/gui/semantic/cadastre/person_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/persons_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/floors/new_sgrada_dlg.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "formkit/better_group_box.h"
#include "formkit/better_navigator.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace cadastre_window_test {

using semwin_test::CadastreWindowTest;
using Wnd = TSemanticDataViewWnd;

// One map goes through three kinds of current database: the cadastre itself, a regulation layer
// that must be refused, and a floor scheme that leads to its owning cadastre. The order matters,
// since the first window has to be gone before the globals can be checked for null.
TEST_F(CadastreWindowTest, TheSheetsFollowTheKindOfTheCurrentDatabase) {
  CMapDocument& map = NewMap();
  // A cadastre layer: the window serves its database, with every sheet there is.
  Wnd* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ServesCadastreDirectly());
  EXPECT_EQ(&window->Cadaster(), &Cadaster());
  EXPECT_EQ(window->windowTitle(), "Семантични данни");
  EXPECT_EQ(VisibleTabs(*window), (QStringList{"Имоти", "Номенклатури", "Собственици"}));
  // Ten pages are the three visible tabs plus the seven hidden sheets named in the message. A
  // hidden sheet still counts, because its tab exists and is merely made invisible.
  EXPECT_EQ(window->Pages->count(), 10)
      << "the property, person, rights, right, restriction, easement and floor-scheme sheets are hosted, hidden";
  EXPECT_EQ(ActiveTab(*window), "Имоти");
  // Each sheet form keeps a home tab widget of its own while its page lives in the window's tabs.
  // QTabWidget puts its pages into an inner stacked widget, so the tab widget is the page's
  // grandparent and parentWidget() has to be called twice.
  for (const Wnd::Sheet sheet : {Wnd::kImotSheet, Wnd::kImotiSearch, Wnd::kPersonsSearch, Wnd::kPersonSheet,
                                 Wnd::kNomenSheet, Wnd::kPravaImotSheet, Wnd::kPravoSheet}) {
    QWidget* page = window->SheetForm(sheet)->GetPageControl();
    EXPECT_EQ(window->HomeOf(page), window->SheetForm(sheet)->HomePages()) << sheet;
    EXPECT_EQ(page->parentWidget()->parentWidget(), window->Pages) << "moved into the window's tabs";
  }
  Act("acNewSDView")->trigger();
  EXPECT_EQ(SemanticDataViewWnd, window) << "one window at a time";
  EXPECT_EQ(manager_->Views.size(), 1u);

  // A regulation layer has no cadastre: no window and no data modules.
  window->Close();
  // Settle delivers the pending deferred deletions and then the remaining events, so the checks
  // that follow see the state after the close has run its full course.
  Settle();
  ASSERT_EQ(SemanticDataViewWnd, nullptr);
  ASSERT_NE(map.GetLayer(kRegulationLid, true), nullptr);
  ASSERT_TRUE(map.SetCurrentLayer(kRegulationLid, true));
  // The window is built as a temporary just to make its constructor throw. The two null checks
  // after it show that a refused construction leaves no data modules behind for the next window to
  // stumble over.
  EXPECT_EQ(shell_test::ThrownText([&] { Wnd(nullptr, map, *manager_); }), "Невалиден обект за семантични данни.");
  EXPECT_EQ(SDCadStatic, nullptr);
  EXPECT_EQ(dmNomen, nullptr);

  // A floor scheme: the window serves the cadastre that owns it, without the optional sheets.
  std::unique_ptr<CSDBase> scheme =
      std::make_unique<CSDFloorsObject>(kRegulationLid, 1, 1, map.Map, Cadaster(), nullptr, nullptr);
  // SetRegister hands back the register it replaces, so after this call the variable holds the
  // layer's former database and the map owns the floor scheme. The same call after the block swaps
  // them back. The inner block ends the window's life while the scheme is still registered.
  scheme = map.SetRegister(kRegulationLid, std::move(scheme));
  {
    Wnd floors(nullptr, map, *manager_);
    EXPECT_FALSE(floors.ServesCadastreDirectly());
    EXPECT_EQ(&floors.Cadaster(), &Cadaster());
    // The messages are cleared once and then counted over the whole run of calls: the nine calls
    // to optional sheets must add none, and the property sheet's failure must then bring the count
    // to exactly one.
    messages_.clear();
    floors.ShowImotOgr(1);
    floors.ShowOgr(1);
    floors.NewOgr(1, 2);
    floors.GroupEditOgr();
    floors.GroupCreateOgr();
    floors.ShowImotServ(1);
    floors.ShowServ(1);
    floors.NewServ(1, 2);
    floors.ShowImotFloors(1);
    EXPECT_TRUE(messages_.empty()) << "the optional sheets are absent and silent";
    floors.ShowImot(1);
    EXPECT_EQ(messages_.size(), 1u) << "the property sheet is there: a property that is not is an error";
  }
  scheme = map.SetRegister(kRegulationLid, std::move(scheme));
  EXPECT_EQ(SDCadStatic, nullptr) << "the modules go with the window";
}

// The first half checks which notices refill which set, and the second half checks which document
// events close the window. A set is a copy taken at filling time, so new rows in the database stay
// unseen until the matching notice arrives.
TEST_F(CadastreWindowTest, TheDictionarySetsFollowTheNoticesAndTheWindowClosesWithTheLayer) {
  CMapDocument& map = NewMap();
  AddOwner("1", "Първи");
  Wnd* window = Open();
  EXPECT_EQ(Names(window->cdsPersons), QStringList{"Първи"}) << "filled on InitView";
  // No notice is sent by hand here: adding the street through the dictionary module is enough to
  // refill the window's street set. The value returned is the entry's ID, which the set's first
  // entry must carry.
  const std::int32_t street = dmNomen->AddUlica(68134);
  EXPECT_TRUE(Names(window->cdsUlici).contains("---")) << "a posted street is code 100";
  EXPECT_EQ(window->cdsUlici.Entry(0)->ID, street);

  // Only the codes refill; each its own set.
  AddOwner("2", "Втори");
  // AddOwner writes to the database without telling the window. The count therefore stays at 1
  // through these four unrelated codes, and becomes 2 names only after kOwnersChanged.
  for (const int code : {99, 100, 102, 103}) manager_->NotifyDataChanged(code);
  EXPECT_EQ(window->cdsPersons.Count(), 1);
  manager_->NotifyDataChanged(CDocViewBase::kOwnersChanged);
  EXPECT_EQ(Names(window->cdsPersons), (QStringList{"Първи", "Втори"}));

  struct Event {
    const char* what;
    std::function<void()> happen;
    bool closes;
  };
  const Event events[] = {
      {"a redaction begun", [&] { manager_->NotifyRedaction(DocumentListener::kRedactionBegun); }, false},
      {"a redaction cancelled", [&] { manager_->NotifyRedaction(DocumentListener::kRedactionCancelled); }, false},
      {"a redaction applied", [&] { manager_->NotifyRedaction(DocumentListener::kRedactionApplied); }, true},
      {"the layer changed", [&] { manager_->NotifyCurrentLayerChanged(); }, true},
  };
  // The window opened earlier serves the first three events, since a begun or cancelled redaction
  // leaves it open. The applied one closes it, so the fourth event starts with a fresh window. The
  // QPointer turns null when the object is destroyed, which proves deletion and not merely a reset
  // global.
  for (const Event& event : events) {
    if (!SemanticDataViewWnd) Open();
    QPointer<Wnd> open = SemanticDataViewWnd;
    event.happen();
    Settle();
    EXPECT_EQ(open.isNull(), event.closes) << event.what;
    EXPECT_EQ(manager_->Views.empty(), event.closes) << event.what;
  }
  EXPECT_EQ(SDCadStatic, nullptr);
  (void)map;
}

// Each go-to operation either loads its record and brings its page forward, or shows one message
// and leaves both the active page and the loaded record as they were. Both outcomes are tried for
// an owner, and the failing one for a property too.
TEST_F(CadastreWindowTest, GoToOperationsBringTheSheetForwardOrShowTheError) {
  NewMap();
  const std::int32_t owner = AddOwner("7", "Стоян");
  Wnd* window = Open();
  window->show();
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));

  window->ShowPerson(owner);
  EXPECT_EQ(ActiveTab(*window), "Собственик");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->text(), "Стоян");
  EXPECT_TRUE(VisibleTabs(*window).contains("Собственик"));

  // An owner that cannot be read: "Грешка", and the pages stay as they were.
  window->ShowPersonsSearch();
  // The search page is made current first, so that a failed load which still switched pages would
  // be noticed. The ID lies 100 past the one owner added, so no such record exists.
  messages_.clear();
  window->ShowPerson(owner + 100);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(ActiveTab(*window), "Собственици");
  EXPECT_EQ(person->PersonId(), owner) << "the sheet keeps its owner";

  window->ResetPages();
  EXPECT_EQ(VisibleTabs(*window), (QStringList{"Имоти", "Номенклатури", "Собственици"}))
      << "the record sheets are hidden";
  EXPECT_EQ(ActiveTab(*window), "Имоти") << "back to the property search";

  // A new owner from the search's button; its cancel goes back to the search.
  auto* search = static_cast<TPersonsSrchSheetDlg*>(window->SheetForm(Wnd::kPersonsSearch));
  // The button goes through the same person sheet that has just shown an existing owner, so the
  // checks also prove that the old values are replaced by the defaults of a new owner. Cancel
  // hides the record's tab again as well as changing the page.
  search->NewPersonBtn->click();
  EXPECT_EQ(ActiveTab(*window), "Собственик");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edCountry")->text(), "BG");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edEknm")->text(), "68134");
  EXPECT_EQ(person->SaveBtn->text(), "Нов");
  EXPECT_TRUE(person->CancelBtn->isVisibleTo(person->PersonSheet));
  person->CancelBtn->click();
  EXPECT_EQ(ActiveTab(*window), "Собственици");
  EXPECT_FALSE(VisibleTabs(*window).contains("Собственик"));

  // A property that cannot be read: "Грешка", and the pages stay.
  messages_.clear();
  const QString active = ActiveTab(*window);
  window->ShowImot(1);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(ActiveTab(*window), active);
  // A group edit without a map view selection says so.
  messages_.clear();
  window->findChild<QAction*>("acGroupEditOgr")->trigger();
  EXPECT_TRUE(Said("Трябва да има избрани имоти"));
}

// Changing the page may resize the window in its normal state, but must leave a maximized or
// minimized one alone. Every case sets the state before the resize, lets the events run out and
// only then takes the size to compare with.
TEST_F(CadastreWindowTest, APageChangeSizesOnlyANormalWindow) {
  NewMap();
  Wnd* window = Open();
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(child, nullptr);
  window_->resize(1400, 1000);
  window_->show();
  widget_test::RunUntilQuiet();
  const QSize design = window->SheetForm(Wnd::kPersonsSearch)->HomePages()->size();
  struct Case {
    Qt::WindowState state;
    bool sized;
  };
  for (const Case c :
       {Case{Qt::WindowNoState, true}, Case{Qt::WindowMaximized, false}, Case{Qt::WindowMinimized, false}}) {
    child->setWindowState(c.state);
    child->resize(700, 600);
    widget_test::RunUntilQuiet();
    const QSize before = child->size();
    // Going to the nomenclature first guarantees a real page change. Asking for the persons search
    // while it is already current would change nothing, and the sizing would not be exercised.
    window->Pages->setCurrentIndex(window->Pages->indexOf(window->SheetForm(Wnd::kNomenSheet)->GetPageControl()));
    window->ShowPersonsSearch();
    widget_test::RunUntilQuiet();
    if (c.sized)
      EXPECT_EQ(window->Pages->size(), design.expandedTo(window->Pages->minimumSizeHint()))
          << "the tabs take the sheet's design size, or what the pages need where that is more";
    else
      EXPECT_EQ(child->size(), before) << c.state;
  }
  // The result is the third size plus whatever the first exceeds the second by, so the space
  // around the pages is kept. Width: 500 - 480 = 20, and 304 + 20 = 324. Height: 400 - 350 = 50,
  // and 323 + 50 = 373.
  EXPECT_EQ(SizedForPage({500, 400}, {480, 350}, {304, 323}), QSize(324, 373));
}

// Follows one owner from search to rename and back to the search, with three owners in the
// database so that a filter matching too much shows in the row count. The lower-case text must
// find capital Cyrillic letters, and its apostrophe must reach the query as plain text.
TEST_F(CadastreWindowTest, AUserFindsAnOwnerByALowerCasePartRenamesAndSeesTheNewName) {
  NewMap();
  AddOwner("8001010000", "Мария О'Нийл-Петрова");
  AddOwner("8001010001", "Иван 100%");
  const std::int32_t firm = AddOwner("BG121", "Фирма ООД");
  Wnd* window = Open();
  window->show();
  auto* search = static_cast<TPersonsSrchSheetDlg*>(window->SheetForm(Wnd::kPersonsSearch));
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));

  search->edName->setText("о'нийл");
  search->SearchBtn->click();
  ASSERT_NE(search->Query(), nullptr);
  ASSERT_EQ(search->Query()->recordCount(), 1);
  search->edName->setText("0%");
  search->SearchBtn->click();
  EXPECT_EQ(search->Query()->recordCount(), 1) << "the % is the user's text, not a wildcard";
  // Read as a wildcard, the underscore would stand for one character and "и_ан" would match
  // "Иван". Zero rows show that it is taken literally. The empty result then serves to check that
  // opening a row does nothing.
  search->edName->setText("и_ан");
  search->SearchBtn->click();
  EXPECT_EQ(search->Query()->recordCount(), 0);
  EXPECT_FALSE(search->acGotoPerson->isEnabled()) << "nothing to open";
  search->gridResultsDblClick();
  EXPECT_FALSE(VisibleTabs(*window).contains("Собственик"));

  // By number: the exact number only.
  search->grpByNumber->SetEnable(true);
  // SetEnable changes the group from code, and OnCheck is then called by hand to run the handler
  // that unchecks the other group. The same pair of calls later switches the search back to names.
  search->grpByNumber->OnCheck();
  EXPECT_FALSE(search->grpByName->Checked());
  // These nine digits are the beginning of both personal numbers added above, 8001010000 and
  // 8001010001. A prefix search would find two rows, an exact one finds none.
  search->edNumber->setText("800101000");
  search->SearchBtn->click();
  EXPECT_EQ(search->Query()->recordCount(), 0);
  search->grpByName->SetEnable(true);
  search->grpByName->OnCheck();

  search->edName->setText("о'нийл");
  search->SearchBtn->click();
  search->gridResults->setFocus();
  QTest::keyClick(search->gridResults, Qt::Key_Return);
  ASSERT_EQ(ActiveTab(*window), "Собственик") << "Enter on a row opens it";
  EXPECT_EQ(person->SaveBtn->text(), "Запис");
  semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->setText("Мария Иванова");
  person->SaveBtn->click();
  EXPECT_TRUE(Names(window->cdsPersons).contains("Мария Иванова")) << "the owners set followed the save";
  EXPECT_FALSE(Names(window->cdsPersons).contains("Мария О'Нийл-Петрова"));
  // The search box still holds "о'нийл", so the refresh repeats the earlier query. The row found
  // before no longer matches, because the save changed the name in the database.
  search->acRefresh->trigger();
  EXPECT_EQ(search->Query()->recordCount(), 0) << "the old name is gone after a refresh";

  // The firm's owner is picked from that set in another sheet's selector.
  window->ShowPerson(firm);
  // Selecting subtype 2 turns the sheet to its firm fields. UpdateSubtypeGroups is called directly
  // before the groups are checked, and isVisibleTo asks whether a group would show within its
  // page, whatever the state of the windows around it.
  TClfData key;
  key.Number = 2;
  semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfSubtype")->SelectClf(key);
  person->UpdateSubtypeGroups();
  EXPECT_TRUE(person->grpFirm->isVisibleTo(person->PersonSheet));
  EXPECT_FALSE(person->grpPerson->isVisibleTo(person->PersonSheet));
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfPersonOwner")->ClfDataSet(),
            &window->cdsPersons);
}

// The numeric fields are free text, so the save has to judge them. Text that is not a number stops
// the save and empties that one field, while an empty field is allowed and stored as 0.
TEST_F(CadastreWindowTest, PersonSavesByTheTextsOfTheFields) {
  NewMap();
  Wnd* window = Open();
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  struct Case {
    const char* name;
    const char* zip;
    const char* floor;
    bool saved;
    const char* emptied;  // the object name of the edit
  };
  // Three refusals come first: no name, a floor with a letter in it, a postal code with a letter
  // in it. The one case that saves must stay last, because the checks after the loop read the
  // owner the sheet then holds.
  const Case cases[] = {
      {"", "1000", "", false, nullptr},
      {"Петър", "1000", "3а", false, "AddrEtEdit"},
      {"Петър", "10x0", "3", false, "edZIP"},
      {"Петър", "", "", true, nullptr},
  };
  int number = 0;
  for (const Case& c : cases) {
    // Asking for a new person at the start of each case clears the sheet's owner ID, so an ID
    // other than 0 after the click means that this very case was saved.
    window->ShowPerson(Wnd::kNewPerson);
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->setText(c.name);
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edNumber")->setText(QString::number(++number));
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edZIP")->setText(c.zip);
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "AddrEtEdit")->setText(c.floor);
    person->SaveBtn->click();
    EXPECT_EQ(person->PersonId() != 0, c.saved) << c.name << c.zip << c.floor;
    if (c.emptied) {
      EXPECT_TRUE(semwin_test::Named<QLineEdit>(*person->GetPageControl(), c.emptied)->text().isEmpty())
          << c.zip << c.floor;
    }
  }
  TSDPersonData stored;
  Cadaster().Persons().GetPerson(person->PersonId(), stored);
  EXPECT_EQ(stored.addret, 0);
  EXPECT_EQ(stored.zip, 0);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "AddrEtEdit")->text(), "")
      << "an empty floor shows empty again";

  // A duplicate number is the database's error, and the sheet keeps the text.
  window->ShowPerson(Wnd::kNewPerson);
  semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->setText("Друг");
  // The number grows by one with every case, and just the fourth was saved, so "4" is the number
  // already taken. Adding or moving cases above changes which number collides here.
  semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edNumber")->setText("4");
  messages_.clear();
  person->SaveBtn->click();
  EXPECT_TRUE(Said("Вече съществува собственик с този номер."));
  EXPECT_EQ(person->PersonId(), 0);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->text(), "Друг");
}

// The owner's locality and street are picked from the window's sets and then cleared: none is
// stored as null, as deleting the entry leaves it.
TEST_F(CadastreWindowTest, AnOwnersLocalityOrStreetOfNoneIsStoredAsNull) {
  NewMap();
  Wnd* window = Open();
  window_->show();
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  struct Case {
    const char* selector;
    const char* column;
    std::int32_t entry;
  };
  // The entries are added after Open because dmNomen lives with the window. The column is compared
  // with the value these calls return, not with the codes 3 and 7 passed to them.
  const Case cases[] = {{"clfMestnosti", "Mestnost", dmNomen->AddMestnostCode(68134, 3)},
                        {"clfUlici", "Ulic", dmNomen->AddUlicaCode(68134, 7)}};
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Reads the column afresh at each call, for the owner the sheet holds at that moment. An empty
    // list of values counts as null, and a missing row would look the same, so the check that
    // PersonId is not 0 has to come before the first read.
    const auto stored = [&] {
      const std::vector<std::int64_t> values =
          semantic::selectInts(*Cadaster().Database, std::string("SELECT ") + c.column + " FROM Persons WHERE ID = :id",
                               {{"id", person->PersonId()}});
      return values.empty() ? std::optional<std::int64_t>() : values.front();
    };
    // Each field goes through three saves of one owner: created with nothing selected, updated
    // with the entry, updated after unselecting. The last one shows that clearing really
    // overwrites the stored value instead of leaving it out of the update.
    window->ShowPerson(Wnd::kNewPerson);
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->setText("Петър");
    semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edNumber")->setText(QString::number(++number));
    auto* selector = semwin_test::Named<TClfSelector>(*person->GetPageControl(), c.selector);
    person->SaveBtn->click();
    ASSERT_NE(person->PersonId(), 0);
    EXPECT_EQ(stored(), std::nullopt) << "a new owner without one";
    sheets::Select(selector, c.entry);
    ASSERT_NE(selector->GetSelectedClfData(), nullptr);
    person->SaveBtn->click();
    EXPECT_EQ(stored(), c.entry);
    selector->UnselectClf();
    person->SaveBtn->click();
    EXPECT_EQ(stored(), std::nullopt) << "cleared";
  }
}

// The street codes of the table, in its order.
std::vector<std::int64_t> Codes(db::Table& table) {
  // Walks the table with its own cursor and leaves it past the last row, so a caller must not
  // count on the current row afterwards.
  std::vector<std::int64_t> codes;
  for (table.first(); !table.eof(); table.next()) codes.push_back(table.fieldByName("CodUlic").asInt());
  return codes;
}

// The same button is pressed twice on the streets, first with a database trigger that makes it
// fail midway, then without it. The listener stands for the other views and must hear nothing from
// the failure and one notice from the success.
TEST_F(CadastreWindowTest, RenumberingIsAllOrNothingAndNotifiesOnce) {
  NewMap();
  std::vector<std::string> heard;
  shell_test::RecordingView listener(*manager_, CDocViewBase::kMapView, "listener", heard);
  // The listener is a local object that the manager knows by pointer, so it has to be removed
  // before the test ends, as the last line does.
  manager_->AddView(&listener);
  Wnd* window = Open();
  auto* nomen = static_cast<TNomenSheetDlg*>(window->SheetForm(Wnd::kNomenSheet));
  for (const int code : {7, 5, 9, 2}) dmNomen->AddUlicaCode(68134, code);
  db::Table& streets = dmNomen->tblUlici;
  const std::vector<std::int64_t> before = Codes(streets);

  // A failure at the third row of the second pass: nothing renumbered, a warning.
  db::Database& database = *Cadaster().Database;
  // The trigger fires when a street is about to receive code 3. The four streets start as 7, 5, 9
  // and 2, so none holds that code beforehand, and by then other rows have already been changed.
  // Equality with the earlier codes therefore proves a rollback.
  semantic::execSql(database,
                    "CREATE TRIGGER refuse_third BEFORE UPDATE OF CodUlic ON Ulici WHEN NEW.CodUlic = 3 "
                    "BEGIN SELECT RAISE(ABORT, 'отказан запис'); END");
  messages_.clear();
  // Adding the four streets may itself have sent notices, so the record is emptied before the
  // button is pressed. Otherwise those would be mistaken for notices of the failed renumbering.
  heard.clear();
  nomen->RenumberButton(TNomenSheetDlg::kStreets)->click();
  EXPECT_TRUE(Said("отказан запис"));
  EXPECT_EQ(Codes(streets), before) << "no half-renumbered dictionary";
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(nomen->Grid(TNomenSheetDlg::kStreets)->DataSet(), &streets) << "the grid is attached again";

  semantic::execSql(database, "DROP TRIGGER refuse_third");
  // Four streets receive 1 to 4 without gaps, whatever codes they had, and the next free code is
  // then 4 + 1 = 5.
  nomen->RenumberButton(TNomenSheetDlg::kStreets)->click();
  EXPECT_EQ(Codes(streets), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(heard, std::vector<std::string>{"listener data 100"}) << "one notice for the whole renumbering";
  QStringList numbers;
  for (int i = 0; i < window->cdsUlici.Count(); ++i) numbers << QString::number(window->cdsUlici.Entry(i)->Number);
  // The set's own order is not what is being checked, so the numbers are sorted first. They sort
  // as text, which agrees with numeric order while every code has a single digit.
  numbers.sort();
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4"})) << "the window's set lists the new codes";
  EXPECT_EQ(dmNomen->NextCodUlic(), 5);

  // An empty dictionary: nothing happens.
  heard.clear();
  nomen->RenumberButton(TNomenSheetDlg::kIssuers)->click();
  EXPECT_TRUE(heard.empty());
  manager_->RemoveView(&listener);
}

// The toolbar belongs to a form that is kept per cadastre database, and asking again must give the
// same one. Its building commands are switched off while a redaction is open and come back once it
// is cancelled.
TEST_F(CadastreWindowTest, TheCadastreToolbarIsOneFormPerDatabaseDisabledInARedaction) {
  CMapDocument& map = NewMap();
  QToolBar* toolbar = window_->SDToolbar;
  ASSERT_NE(toolbar, nullptr) << "the main window docked the cadastre's toolbar";
  EXPECT_EQ(toolbar->objectName(), "tbtCad");
  TCadastreSpecificDlg* form = forms_.SpecificForm(Cadaster());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(forms_.CadastreToolbar(Cadaster()), toolbar) << "one form per database";
  EXPECT_TRUE(form->acOpenSgrada->isEnabled());
  ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
  // The actions' state is recomputed by an explicit call after each change of the redaction, so
  // the checks do not depend on when the event loop would get round to it.
  form->UpdateActions();
  EXPECT_FALSE(form->acOpenSgrada->isEnabled());
  EXPECT_FALSE(form->acNewSgrada->isEnabled());
  ASSERT_TRUE(map.CancelRedaction());
  form->UpdateActions();
  EXPECT_TRUE(form->acNewSgrada->isEnabled());
  bool wizard = false;
  // The handler must be in place before the action is triggered, because a modal dialog holds up
  // the trigger call until it is closed. The flag tells a wizard that opened and was closed from
  // one that never appeared.
  whenModal<TNewSgradaDlg>([&](TNewSgradaDlg* d) {
    wizard = true;
    d->btnExit->click();
  });
  form->acNewSgrada->trigger();
  EXPECT_TRUE(wizard) << "the new-building wizard";

  CSDCadaster* old = &Cadaster();
  window_->Action("acCloseMap")->trigger();
  EXPECT_EQ(forms_.SpecificForm(*old), nullptr) << "the form went with its database";
}

// Works through the grid and navigator as a user would, from an empty dictionary to two streets,
// one of them posted only at the second try. It ends in another sheet to show that the new entry
// has reached the window's shared set.
TEST_F(CadastreWindowTest, AUserAddsAStreetTypesItsNameAndPicksIt) {
  NewMap();
  Wnd* window = Open();
  window_->show();
  auto* nomen = static_cast<TNomenSheetDlg*>(window->SheetForm(Wnd::kNomenSheet));
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  TDBHintGrid* grid = nomen->Grid(TNomenSheetDlg::kStreets);
  TBetterNavigator* navigator = nomen->Navigator(TNomenSheetDlg::kStreets);
  db::Table& streets = dmNomen->tblUlici;
  // A field's position in the table serves as its column in the grid's model, which is how the
  // cells to type into are found.
  const int name = streets.fieldByName("Name").position();
  const int code = streets.fieldByName("CodUlic").position();
  // The row is read at each call, so the text goes into whichever row is current by then. A failed
  // ASSERT inside a lambda leaves just the lambda, and the test itself runs on.
  const auto type = [&](int column, const QString& text) {
    ASSERT_TRUE(typeIntoCell(*grid, grid->Model()->index(grid->currentIndex().row(), column), text));
  };
  window->Pages->setCurrentWidget(nomen->GetPageControl());
  navigator->Button(nbInsert)->click();
  ASSERT_EQ(streets.state(), db::DataSetState::Insert);
  EXPECT_EQ(grid->currentIndex().row(), 0) << "the new row shows in the empty grid";
  type(name, "Шипка");
  navigator->Button(nbPost)->click();
  ASSERT_EQ(streets.state(), db::DataSetState::Browse);
  EXPECT_EQ(streets.fieldByName("Name").asString(), "Шипка");
  const std::int64_t shipka = streets.fieldByName("CodUlic").asInt();
  EXPECT_GT(shipka, 0) << "the dictionary gave the code";
  EXPECT_EQ(grid->Model()->data(grid->Model()->index(grid->currentIndex().row(), name)).toString(), "Шипка");

  // A second street typed with the first one's code: the unique index refuses the post when the
  // user leaves the row, which stays as typed; with the code emptied the dictionary gives one.
  navigator->Button(nbInsert)->click();
  EXPECT_EQ(grid->currentIndex().row(), 1);
  type(name, "Витоша");
  type(code, QString::number(shipka));
  // The answer is prepared before the key press, since the message box blocks until it is closed.
  // Moving up leaves the row and so triggers the post; its refusal must keep the table in Insert
  // and the cursor on row 1, with the typed name intact.
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(streets.state(), db::DataSetState::Insert);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->Model()->data(grid->Model()->index(1, name)).toString(), "Витоша");
  type(code, "");
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(streets.state(), db::DataSetState::Browse);
  EXPECT_EQ(streets.recordCount(), 2);

  // The new street is in the window's set: the person sheet's selector picks it by its number.
  window->ShowPerson(Wnd::kNewPerson);
  QLineEdit* number = semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfUlici")->NumberBox();
  number->setFocus();
  number->setText(QString::number(shipka));
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_NE(semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfUlici")->GetSelectedClfData(), nullptr);
  EXPECT_TRUE(
      semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfUlici")->TextBox()->text().contains("Шипка"))
      << semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfUlici")->TextBox()->text().toStdString();
}

// The key has to work from an edit, a grid and a nested tab page alike, stepping through the
// visible tabs in a circle. Focus is given to a real control each time, which needs an active main
// window, hence the wait.
TEST_F(CadastreWindowTest, CtrlTabStepsTheShownPagesFromAnywhereInTheWindow) {
  NewMap();
  Wnd* window = Open();
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* nomen = static_cast<TNomenSheetDlg*>(window->SheetForm(Wnd::kNomenSheet));
  auto* search = static_cast<TPersonsSrchSheetDlg*>(window->SheetForm(Wnd::kPersonsSearch));
  // Opening a new person makes the fourth tab visible, and returning to the search gives the first
  // step its starting page.
  window->ShowPerson(Wnd::kNewPerson);
  window->ShowPersonsSearch();
  ASSERT_EQ(VisibleTabs(*window), (QStringList{"Имоти", "Номенклатури", "Собственици", "Собственик"}));
  struct Step {
    QWidget* from;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* to;
  };
  auto* imoti = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(Wnd::kImotiSearch));
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  QWidget* streets = nomen->Grid(TNomenSheetDlg::kStreets);
  const Qt::KeyboardModifiers back = Qt::ControlModifier | Qt::ShiftModifier;
  // Each step starts on the page where the one before it ended, so the order cannot be changed.
  // The second wraps from the last tab to the first. Qt reports Shift+Tab as Key_Backtab, which is
  // why the backward steps use that key.
  const Step steps[] = {
      {search->edName, Qt::Key_Tab, Qt::ControlModifier, "Собственик"},
      {semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName"), Qt::Key_Tab, Qt::ControlModifier, "Имоти"},
      {imoti->edRaion, Qt::Key_Tab, Qt::ControlModifier, "Номенклатури"},
      {streets, Qt::Key_Tab, Qt::ControlModifier, "Собственици"},
      {search->gridResults, Qt::Key_Backtab, back, "Номенклатури"},
      {streets, Qt::Key_Backtab, back, "Имоти"},
  };
  for (const Step& step : steps) {
    step.from->setFocus();
    QTest::keyClick(step.from, static_cast<Qt::Key>(step.key), step.modifiers);
    EXPECT_EQ(ActiveTab(*window), step.to) << step.to;
  }
  // A hidden page is stepped over.
  window->ResetPages();
  window->ShowPersonsSearch();
  search->edName->setFocus();
  QTest::keyClick(search->edName, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(ActiveTab(*window), "Имоти");
  // A QTabWidget handles Ctrl+Tab itself when it gets the key, so the nested dictionary tabs could
  // have taken the steps made from the streets grid. Their unchanged index shows that the outer
  // window took them.
  EXPECT_EQ(nomen->PageControl2->currentIndex(), TNomenSheetDlg::kStreets) << "the dictionaries' tabs stay";
}

// The subwindow is resized rather than the sheet, so the new width has to travel through the tabs
// and the layout before the positions are read, and RunUntilQuiet gives it time to.
TEST_F(CadastreWindowTest, ThePersonsSearchGroupsStayCentredAsTheSheetIsResized) {
  NewMap();
  Wnd* window = Open();
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(child, nullptr);
  auto* search = static_cast<TPersonsSrchSheetDlg*>(window->SheetForm(Wnd::kPersonsSearch));
  QWidget* sheet = search->PersonsSheet;
  window_->resize(1400, 1000);
  window_->show();
  window->ShowPersonsSearch();
  for (const int width : {400, 551, 900}) {
    child->resize(width, 600);
    widget_test::RunUntilQuiet();
    for (const TBetterGroupBox* group : {search->grpByName, search->grpByNumber}) {
      EXPECT_EQ(group->width(), TPersonsSrchSheetDlg::kGroupWidth);
      // The division is in whole pixels: with 101 pixels to spare the group starts at 50, and the
      // odd one falls to its right.
      EXPECT_EQ(group->x(), (sheet->width() - group->width()) / 2) << width;
    }
    EXPECT_EQ(search->SearchBtn->geometry().right(), search->gridResults->geometry().right()) << "kept at the right";
  }
}

}  // namespace cadastre_window_test
