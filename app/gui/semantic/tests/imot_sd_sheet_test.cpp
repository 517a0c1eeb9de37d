// The property sheet in the cadastre window over a real map: loads per kind (what each control
// shows and allows), saves typed with the keyboard with their refusals, the self-contained objects
// (the list, the moves, a new one, deletion), the keyboard, and the program's ways to the sheet.
// Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/views/map_view_windows.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/layer.h"
#include "platform/db/query.h"

namespace imot_sd_sheet_test {

using Wnd = TSemanticDataViewWnd;
// The EKATTE of the rows the tests insert. The sheet shows it as the text 68134 in a read-only
// edit.
constexpr std::int32_t kEkatte = 68134;

// Each test starts with the same small cadastre: land 12.345, its building 12.345.2 with three
// objects, and district 13 without a property. Land, building and district carry polygon numbers
// 101 to 103; the objects have 0, meaning no polygon.
class ImotSheetTest : public semwin_test::CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    map = &NewMap();
    // Registers the map view windows, so that showing a property with a polygon can open one.
    RegisterMapViewWindows(windows_, *manager_, config_.get());
    window_->resize(1400, 1000);
    window_->show();
    window = Open();
    window_->activateWindow();
    // The tests read QApplication::focusWidget and send keys, and Qt gives the focus to a widget
    // only in an active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    sheet = static_cast<TImotSDSheetDlg*>(window->SheetForm(Wnd::kImotSheet));
    // The classifier calls return the id of the new entry, which is not its code: here the
    // street's code is 7. The property row stores the id, while a user types the code.
    street = dmNomen->AddUlicaCode(kEkatte, 7);
    locality = dmNomen->AddMestnostCode(kEkatte, 3);
    issuer = dmNomen->AddIzdatelCode(kEkatte, 2);
    TSDCadZapovedData order;
    order.eknm = kEkatte;
    order.zapnum = "З-5";
    order.zapdate = formkit::EncodeDate(2001, 5, 4);
    order.izdatel = issuer;
    // The order has to exist before the land row below can point at it through REGDOC.
    orderId = Cadaster().Zapovedi().AddZapoved(order);
    land = Row(12, 345, 0, 0, 101);
    // KVARTAL, VIDT_N14 and ENDDATE are left out on purpose for the load test, which expects an
    // empty quarter, no selection and an unticked end of possession for them.
    Set(land, "MESTNOST = " + std::to_string(locality) + ", ULIC = " + std::to_string(street) +
                  ", ADDRNUM = '5', DOCAREA = 120.5, VIDT = 1, NTP = 8, KAT = 3, PARCEL = 4, VAVOD = 1,"
                  " REGDOC = " +
                  std::to_string(orderId) + ", COMMENT = 'нива', OLDIDENT = 'стар 7'");
    building = Row(12, 345, 2, 0, 102);
    // The year of construction is stored as a whole date, 1 January of that year, and the sheet
    // shows only the year.
    Set(building, "CONSTR = 1, FUNC = 2, ET = 4, ET1 = 1, BRPOM = 12, ADDRBLOK = 'Б1', DOCAREA = 80, GOD = " +
                      std::to_string(formkit::EncodeDate(1985, 1, 1)));
    // Added as 3, 1, 10, so a list in the order of adding or sorted as text (1, 10, 3) would
    // differ from the expected order by number: 1, 3, 10. objects keeps the order of adding, so
    // objects[0] is object 3.
    for (const int a : {3, 1, 10}) objects.push_back(Row(12, 345, 2, a, 0));
    Set(objects[0], "PREDNAZ = 1, BRET = 2, ADDRBLOK = 'Б1', ADDRVHOD = 'А', ADDRET = 3, ADDRAP = '9', DOCAREA = 60");
    // Added last, which makes it the starting point for the number proposed to a newly drawn
    // parcel.
    district = Row(13, 0, 0, 0, 103);
  }
  db::Database& Database() { return *Cadaster().Database; }
  // Adds a bare property and returns its id. The highest id is taken to be the row just inserted,
  // so nothing else may add properties in between.
  std::int32_t Row(int m, int i, int n, int a, int grId) {
    semantic::execSql(
        Database(),
        "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, GR_ID, DOCAREA) VALUES (:e, :m, :i, :n, :a, :g, 0)",
        {{"e", kEkatte}, {"m", m}, {"i", i}, {"n", n}, {"a", a}, {"g", grId}});
    return static_cast<std::int32_t>(semantic::selectInts(Database(), "SELECT MAX(ID) FROM IMOTI").at(0));
  }
  // The assignments go into the SQL as they are, so text values must bring their own quotes.
  void Set(std::int32_t id, const std::string& assignments) {
    semantic::execSql(Database(), "UPDATE IMOTI SET " + assignments + " WHERE ID = " + std::to_string(id));
  }
  // Returns an empty vector when the row is gone, which is how the deletion test recognises it.
  // Columns that may be NULL are wrapped in COALESCE by the callers.
  std::vector<std::int64_t> Column(std::int32_t id, const std::string& column) {
    return semantic::selectInts(Database(), "SELECT " + column + " FROM IMOTI WHERE ID = " + std::to_string(id));
  }
  // Asks whether the control would be visible if the page were, so the answer does not depend on
  // which tab is in front.
  bool Shows(const QWidget* w) const { return w->isVisibleTo(sheet->ImotSheet); }
  // Replaces the edit's text as the user does and presses Enter there.
  static void TypeOver(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    // A separate Delete is needed because typing an empty text would leave the old one standing.
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    // Enter in an edit of the sheet is the save, so a call of this helper types and saves in one
    // go.
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The object numbers as listed, in list order, so the order can be checked too.
  QStringList Units() const {
    QStringList units;
    for (int i = 0; i < sheet->cbApps->count(); ++i) units << sheet->cbApps->itemText(i);
    return units;
  }

  CMapDocument* map = nullptr;
  Wnd* window = nullptr;
  TImotSDSheetDlg* sheet = nullptr;
  std::int32_t street = 0, locality = 0, issuer = 0, orderId = 0;
  std::int32_t land = 0, building = 0, district = 0;
  std::vector<std::int32_t> objects;  // 12.345.2.3, .1, .10
};

// Loads an object, the land and the building in turn and checks which controls appear, which can
// be edited and what they hold. Then come the values of single controls and how the layout follows
// the height of the window.
TEST_F(ImotSheetTest, EachKindShowsItsValuesInTheControlsItAllows) {
  // Before any property: nothing to save, the possession and order groups rolled up.
  EXPECT_FALSE(sheet->SaveBtn->isEnabled());
  EXPECT_TRUE(sheet->gbVyvod->Minimized());
  EXPECT_TRUE(sheet->gbZapoved->Minimized());
  // From the property search, as the user opens a found row with Enter.
  auto* search = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(Wnd::kImotiSearch));
  // All four parts together match one row, object 3 of the building.
  search->edRaion->setText("12");
  search->edImot->setText("345");
  search->edSgrada->setText("2");
  search->edAp->setText("3");
  QTest::keyClick(search->edAp, Qt::Key_Return);
  ASSERT_EQ(search->Query()->recordCount(), 1);
  search->gridResults->setFocus();
  QTest::keyClick(search->gridResults, Qt::Key_Return);
  EXPECT_EQ(ActiveTab(*window), "Имот");
  EXPECT_TRUE(VisibleTabs(*window).contains("Имот"));
  EXPECT_EQ(manager_->GetActiveMapView(), nullptr) << "an object has no polygon to show";

  // What one kind of property must show. The last four flags are the visibility of the object
  // list, the way back to the property, the map button and the delete button.
  struct Shown {
    std::int32_t id;
    QStringList number;                // edRaion, edImot, edSgrada, edAp
    std::vector<bool> numberEnabled;   // the same
    std::vector<bool> addressEnabled;  // block, entrance, floor, flat
    QStringList address;               // number, block, entrance, floor, flat
    QGroupBox* group;
    bool apps, toImot, locate, deleteAp;
  };
  // The object comes first because the search has just loaded it; the loop relies on that.
  const Shown kinds[] = {
      {objects[0],
       {"12", "345", "2", "3"},
       {false, false, false, true},
       {true, true, true, true},
       {"", "Б1", "А", "3", "9"},
       sheet->ApartamentGB,
       false,
       true,
       false,
       true},
      {land,
       {"12", "345", "", ""},
       {true, true, false, false},
       {false, false, false, false},
       {"5", "", "", "", ""},
       sheet->PozemGB,
       true,
       false,
       true,
       false},
      {building,
       {"12", "345", "2", ""},
       {true, true, true, false},
       {true, false, false, false},
       {"", "Б1", "", "", ""},
       sheet->SgradaGB,
       true,
       false,
       true,
       false},
  };
  for (const Shown& k : kinds) {
    // The first round checks the sheet as the search's Enter left it. Loading the object again
    // here would hide a fault in that path.
    if (k.id != objects[0]) window->ShowImot(k.id);
    EXPECT_EQ(sheet->ImotId(), k.id);
    EXPECT_TRUE(sheet->SaveBtn->isEnabled()) << k.id;
    EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "EknmEdit")->text(), "68134");
    EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "EknmEdit")->isReadOnly());
    const QLineEdit* parts[] = {semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRaion"),
                                semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edImot"),
                                semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edSgrada"),
                                semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edAp")};
    QStringList number;
    std::vector<bool> enabled;
    for (const QLineEdit* e : parts) number << e->text(), enabled.push_back(e->isEnabled());
    EXPECT_EQ(number, k.number) << k.id;
    EXPECT_EQ(enabled, k.numberEnabled) << k.id;
    const QLineEdit* address[] = {semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrBlokEdit"),
                                  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrVhodEdit"),
                                  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrEtEdit"),
                                  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrApEdit")};
    std::vector<bool> addressEnabled;
    // Only block, entrance, floor and flat are checked for being enabled. The street number joins
    // them in the comparison of texts below, which is why that list has five entries.
    for (const QLineEdit* e : address) addressEnabled.push_back(e->isEnabled());
    EXPECT_EQ(addressEnabled, k.addressEnabled) << k.id;
    EXPECT_EQ((QStringList{semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrNumEdit")->text(),
                           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrBlokEdit")->text(),
                           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrVhodEdit")->text(),
                           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrEtEdit")->text(),
                           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrApEdit")->text()}),
              k.address)
        << k.id;
    // Exactly one of the three groups may show, the one of the loaded kind.
    for (QGroupBox* group : {sheet->PozemGB, sheet->SgradaGB, sheet->ApartamentGB})
      EXPECT_EQ(Shows(group), group == k.group) << k.id << " " << group->objectName().toStdString();
    // The groups differ in height, so the bottom panel has to move with the one that is shown.
    EXPECT_GT(sheet->pnlBottom->y(), k.group->y() + k.group->height()) << "the bottom panel under the group";
    EXPECT_EQ(Shows(sheet->grpApps), k.apps) << k.id;
    EXPECT_EQ(Shows(sheet->ObektToImotBtn), k.toImot) << k.id;
    EXPECT_EQ(Shows(sheet->LocateBtn), k.locate) << k.id;
    EXPECT_EQ(Shows(sheet->btnDeleteAp), k.deleteAp) << k.id;
    EXPECT_TRUE(Shows(sheet->gbPadSearch->btnPad)) << "a new map has its PAD side database";
    for (const QPushButton* b : {sheet->ImotPravaBtn, sheet->ImotOgrBtn, sheet->btnServ, sheet->btnShowFloors})
      EXPECT_TRUE(Shows(b));
  }

  // The land property's own values and its order; its polygon came into a map view.
  window->ShowImot(land);
  EXPECT_NE(manager_->GetActiveMapView(), nullptr) << "the land's polygon is shown on the map";
  // Locality and street are compared by the id that adding them returned. The classifiers further
  // down are compared by Number, the value written directly into the row.
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfMestnosti")->GetSelectedClfData()->ID,
            locality);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfUlici")->GetSelectedClfData()->ID, street);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")->text(), "120.5");
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidt")->GetSelectedClfData()->Number, 1);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfNtp")->GetSelectedClfData()->Number, 8);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidt_n14")->GetSelectedClfData(), nullptr);
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KatEdit")->isEnabled());
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KatEdit")->text(), "3");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edKvartal")->text(), "") << "no quarter";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edParcel")->text(), "4");
  EXPECT_TRUE(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "VavodChB")->isChecked());
  // No end date is stored, so the box is unticked and its date picker is disabled.
  EXPECT_FALSE(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbVavodEnd")->isChecked());
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpVavodEnd")->isEnabled());
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom")->text(), "З-5");
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpZapDate")->date(), QDate(2001, 5, 4));
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfIzdatel")->GetSelectedClfData()->ID, issuer);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit")->text(), "нива");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOldIdent")->text(), "стар 7");
  // The three objects have building part 2, so they belong to the building's list and not to the
  // land's.
  EXPECT_EQ(Units(), QStringList()) << "no object on the land itself";
  EXPECT_FALSE(sheet->ToAppBtn->isEnabled()) << "an empty list";

  // The building's values and its objects as full numbers in the order of the numbers.
  window->ShowImot(building);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "GodEdit")->text(), "1985");
  EXPECT_EQ((QStringList{semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "EtEdit")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "Et1Edit")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "BrPomEdit")->text()}),
            (QStringList{"4", "1", "12"}));
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfConstr")->GetSelectedClfData()->Number, 1);
  // Sorted by number and not as text: 10 comes after 3, although it was also added after 3 and 1
  // in another order.
  EXPECT_EQ(Units(), (QStringList{"12.345.2.1", "12.345.2.3", "12.345.2.10"}));
  EXPECT_EQ(sheet->cbApps->currentText(), "12.345.2.1");
  EXPECT_TRUE(sheet->ToAppBtn->isEnabled());

  // A taller sheet: the bottom panel goes to its foot and the land group reaches down to it.
  window->ShowImot(land);
  // The sheet's window is wrapped in a subwindow of the MDI area, and that is the widget to
  // resize.
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(child, nullptr);
  child->resize(child->width(), child->height() + 120);
  // Lets the resize reach the sheet and its groups before their positions are read.
  QCoreApplication::processEvents();
  // The panel ends exactly at the foot of the page, and the land group fills the space above it
  // without a gap.
  EXPECT_EQ(sheet->pnlBottom->y() + sheet->pnlBottom->height(), sheet->ImotSheet->height());
  EXPECT_EQ(sheet->PozemGB->y() + sheet->PozemGB->height(), sheet->pnlBottom->y());
}

// A district has no property part and so nothing the sheet could show. The danger is that the
// controls still hold the previous property: a save now must not write those values onto the
// district.
TEST_F(ImotSheetTest, ADistrictAloneIsShownOnTheMapButNeverSavedOnto) {
  // Loads the building first, so the controls hold values that could end up in the wrong row.
  window->ShowImot(building);
  ASSERT_EQ(ActiveTab(*window), "Имот");
  // Takes the property page away and notes the remaining tabs, so that a page coming forward for
  // the district would be noticed.
  window->ResetPages();
  const QStringList tabs = VisibleTabs(*window);
  window->ShowImot(district);
  EXPECT_EQ(VisibleTabs(*window), tabs) << "the page does not come forward";
  EXPECT_EQ(ActiveTab(*window), "Имоти");
  EXPECT_FALSE(sheet->RecordShown());
  EXPECT_NE(manager_->GetActiveMapView(), nullptr) << "its polygon is shown";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "EtEdit")->text(), "4")
      << "the controls keep the building";
  EXPECT_FALSE(sheet->SaveBtn->isEnabled());
  TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "EtEdit"), "9");  // Enter in an edit is the save
  // Calls the handler directly because a disabled button ignores click(). Both ways to save are
  // tried: Enter above and the handler here.
  sheet->SaveBtnClick();
  // ET was not set for the district, so COALESCE turns its NULL into 0.
  EXPECT_EQ(Column(district, "COALESCE(ET, 0)"), std::vector<std::int64_t>{0}) << "nothing written onto the district";
  EXPECT_EQ(Column(building, "ET"), std::vector<std::int64_t>{4});
  // Loading a property that can be shown must lift the block again.
  window->ShowImot(building);
  EXPECT_TRUE(sheet->SaveBtn->isEnabled()) << "a showable record again";
}

// Types one value at a time into a freshly loaded sheet and saves with Enter. A refused text must
// leave the whole row untouched; an accepted one must be in its column and show the same after a
// reload.
TEST_F(ImotSheetTest, SavesTakeTheTypedTextsAndRefuseBadOnes) {
  struct Case {
    const char* what;
    std::int32_t* id;
    const char* edit;  // the object name of the edit
    const char* typed;
    bool refused;        // beep, emptied, focused, nothing written
    const char* column;  // the column then, when written
    std::int64_t stored;
    const char* shownAgain;  // the edit's text after a reload
  };
  // The table points at ids, so the object's id gets a variable of its own like those of land and
  // building.
  std::int32_t object = objects[0];
  // The order of the cases matters, as each builds on the row the earlier ones left. The year goes
  // from 1985 to 1990 and then to none, so after the refused 0 the reload shows an empty edit. The
  // refused empty floors still show 4 because 6 is stored later. A quarter that is no number is
  // saved as no quarter, while such a parcel is refused. DOCAREA is multiplied by 100 because
  // Column reads integers: 99.25 becomes 9925.
  const Case cases[] = {
      {"a building's empty floors above", &building, "EtEdit", "", true, nullptr, 0, "4"},
      {"a building's floors below that are no number", &building, "Et1Edit", "x", true, nullptr, 0, "1"},
      {"a building's empty rooms", &building, "BrPomEdit", "", true, nullptr, 0, "12"},
      {"a year of construction", &building, "GodEdit", "1990", false, "GOD",
       static_cast<std::int64_t>(formkit::EncodeDate(1990, 1, 1)), "1990"},
      {"no year of construction", &building, "GodEdit", "", false, "COALESCE(GOD, 0)", 0, ""},
      {"a year the calendar refuses", &building, "GodEdit", "0", true, nullptr, 0, ""},
      {"floors above", &building, "EtEdit", "6", false, "ET", 6, "6"},
      {"an object's empty number of floors", &object, "BrEtEdit", "", true, nullptr, 0, "2"},
      {"an object's empty floor", &object, "AddrEtEdit", "", true, nullptr, 0, "3"},
      {"an object's floor", &object, "AddrEtEdit", "-1", false, "ADDRET", -1, "-1"},
      {"an empty area", &land, "edDocarea", "", true, nullptr, 0, "120.5"},
      {"an area", &land, "edDocarea", "99.25", false, "DOCAREA * 100", 9925, "99.25"},
      {"a quarter that is no number", &land, "edKvartal", "17а", false, "COALESCE(KVARTAL, -1)", -1, ""},
      {"a quarter", &land, "edKvartal", "17", false, "KVARTAL", 17, "17"},
      {"a parcel that is no number", &land, "edParcel", "IV", true, nullptr, 0, "4"},
      {"an empty category", &land, "KatEdit", "", true, nullptr, 0, "3"},
      // An object has no polygon whose label would follow its number.
      {"an object's new number", &object, "edAp", "5", false, "IDENTA", 5, "5"},
  };
  for (const Case& c : cases) {
    window->ShowImot(*c.id);
    // A marker that goes into the row with any save. It shows whether a save took place even for
    // the refused cases, which name no column to check.
    semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit")->setText("пробен");
    QLineEdit* edit = semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), c.edit);
    messages_.clear();
    TypeOver(edit, c.typed);
    // These refusals come without a message box, unlike the refused property numbers in the next
    // test.
    EXPECT_TRUE(messages_.empty()) << c.what << ": " << (messages_.empty() ? "" : messages_[0]);
    // The comparison is made in SQL and yields 1 only if the marker was stored.
    const bool written = Column(*c.id, "COMMENT = 'пробен'") == std::vector<std::int64_t>{1};
    EXPECT_EQ(written, !c.refused) << c.what;
    if (c.refused) {
      EXPECT_EQ(edit->text(), "") << c.what << ": emptied";
      EXPECT_EQ(QApplication::focusWidget(), edit) << c.what << ": focused";
    } else {
      EXPECT_EQ(Column(*c.id, c.column), std::vector<std::int64_t>{c.stored}) << c.what;
    }
    // Loads the row again: a refused edit must get its stored value back, and a saved one must
    // read back as expected.
    window->ShowImot(*c.id);
    EXPECT_EQ(edit->text(), c.shownAgain) << c.what;
    // Clears the marker, so that the next case on the same row does not take an old save for its
    // own.
    Set(*c.id, "COMMENT = ''");
  }
}

// A number that cannot be taken is refused with a message, and the typed text stays, so the user
// can correct it. The stored numbers must not change.
TEST_F(ImotSheetTest, NumberChangesAreRefusedWithTheirTexts) {
  // Takes number 12.346, so that the first case meets a duplicate.
  Row(12, 346, 0, 0, 104);
  struct Case {
    std::int32_t* id;
    const char* edit;  // the object name of the edit
    const char* typed;
    const char* said;
  };
  // Three different reasons: 346 belongs to another property; 347 is free, but the polygon's label
  // cannot change outside a redaction; and a building cannot have the number 0.
  const Case cases[] = {
      {&land, "edImot", "346", "Вече съществува имот с този кадастрален номер."},
      // Outside a redaction no label can follow the new number.
      {&land, "edImot", "347", "етикет"},
      {&building, "edSgrada", "0", "Неправилен номер на имот"},
  };
  for (const Case& c : cases) {
    window->ShowImot(*c.id);
    messages_.clear();
    TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), c.edit), c.typed);
    // Stops the test if there is no message, because the next lines read the first one.
    ASSERT_EQ(messages_.size(), 1u) << c.typed;
    EXPECT_NE(messages_[0].find(c.said), std::string::npos) << messages_[0];
    EXPECT_EQ((semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), c.edit))->text(), c.typed)
        << "the sheet keeps what was typed";
  }
  // Both land cases must have left 345 in place.
  EXPECT_EQ(Column(land, "IDENTI"), std::vector<std::int64_t>{345});
  EXPECT_EQ(Column(building, "IDENTN"), std::vector<std::int64_t>{2});
}

// One order can belong to several properties. Changing it from one of them asks whether the change
// is meant for all, and the answer decides between a separate order and a change of the shared
// one.
TEST_F(ImotSheetTest, ALandPropertySavesItsOrderAndAsksAboutASharedOneFirst) {
  const std::int32_t neighbour = Row(12, 350, 0, 0, 105);
  // Makes the neighbour share the land's order З-5, which is what brings up the question.
  Set(neighbour, "REGDOC = " + std::to_string(orderId));
  struct Case {
    const char* typed;
    int answer;
    const char* own;
    const char* neighbours;
  };
  // After No the land has З-6 and the neighbour keeps З-5. After Yes the shared order itself
  // changes and both have З-7.
  for (const Case c : {Case{"З-6", MessageBoxes::IDNO, "З-6", "З-5"}, Case{"З-7", MessageBoxes::IDYES, "З-7", "З-7"}}) {
    // After No in the first round the land points at an order of its own. It is tied to the shared
    // one again here, or the second round would have nothing to ask about.
    Set(land, "REGDOC = " + std::to_string(orderId));
    window->ShowImot(land);
    messages_.clear();
    answers_ = {c.answer};
    // Starts as true, so the check below also fails if the question did not come up at all.
    bool held = true;
    // Looks at the database at the moment the question is shown. A transaction open at that point
    // would last as long as the user takes to answer.
    onMessage_ = [&](const std::string&) { held = Database().inTransaction(); };
    // The order group starts rolled up, and its edit has to be visible to take the focus and the
    // keys. The second call lets the sheet arrange itself for the opened group.
    sheet->gbZapoved->SetMinimized(false);
    sheet->gbZapovedMinimize();
    TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom"), c.typed);
    // The hook refers to held, which ends with this round, so it must not stay installed.
    onMessage_ = nullptr;
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], CSDZapovedi::kSharedQuestion);
    EXPECT_FALSE(held) << "asked before the transaction";
    TSDCadZapovedData order;
    // The order id is read from the row again, since the answer No gives the land a different one.
    Cadaster().Zapovedi().GetZapoved(static_cast<std::int32_t>(Column(land, "REGDOC").at(0)), order);
    EXPECT_EQ(order.zapnum, c.own);
    Cadaster().Zapovedi().GetZapoved(static_cast<std::int32_t>(Column(neighbour, "REGDOC").at(0)), order);
    EXPECT_EQ(order.zapnum, c.neighbours);
  }
  // A land property without an order gets one only when a number is typed.
  Set(land, "REGDOC = 0");
  window->ShowImot(land);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom")->text(), "");
  // A save with the order's number left empty must not create an order.
  sheet->SaveBtn->click();
  EXPECT_EQ(Column(land, "REGDOC"), std::vector<std::int64_t>{0});
  TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom"), "З-8");
  EXPECT_NE(Column(land, "REGDOC"), std::vector<std::int64_t>{0});
}

// Walks through the list of objects in both directions, adds an object, cancels adding another,
// and deletes the added one after a No and a failed attempt.
TEST_F(ImotSheetTest, TheObjectsOfABuildingAreReachedAddedAndDeleted) {
  window->ShowImot(building);
  // ">>" and Enter on the list load the chosen object; "Към имота >>" leads back.
  sheet->cbApps->setCurrentIndex(2);
  sheet->ToAppBtn->click();
  // The list is sorted by number and objects by the order of adding. Entry 2 is object 10 in both,
  // but entry 1, used below, is object 3 and therefore objects[0].
  EXPECT_EQ(sheet->ImotId(), objects[2]);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edAp")->text(), "10");
  EXPECT_FALSE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRaion")->isEnabled());
  sheet->ObektToImotBtn->click();
  EXPECT_EQ(sheet->ImotId(), building);
  sheet->cbApps->setFocus();
  sheet->cbApps->setCurrentIndex(1);
  QTest::keyClick(sheet->cbApps, Qt::Key_Return);
  EXPECT_EQ(sheet->ImotId(), objects[0]);
  // Back to the building, since a new object is added to the property the sheet shows.
  sheet->ObektToImotBtn->click();

  // "Добави нов..." asks only the object part; the new object is loaded.
  whenModal<TImotSDDlg>([](TImotSDDlg* dialog) {
    EXPECT_FALSE(dialog->edSgrada->isEnabled());
    EXPECT_EQ(dialog->edSgrada->text(), "2");
    typeText(dialog->edAp, "4");
    QTest::keyClick(dialog->edAp, Qt::Key_Return);
  });
  // Returns only after the dialog has been answered, so the sheet can be checked right away.
  sheet->AddObektBtn->click();
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edAp")->text(), "4");
  EXPECT_EQ(sheet->Kind(), ImotNumber::kSelfContained);
  const std::int32_t added = sheet->ImotId();
  // Checks both parts in one query: building 2 and object 4 give 2 * 1000 + 4 = 2004.
  EXPECT_EQ(Column(added, "IDENTN * 1000 + IDENTA"), std::vector<std::int64_t>{2004});
  // Cancelled: nothing is added and the sheet stays.
  sheet->ObektToImotBtn->click();
  whenModal<TImotSDDlg>([](TImotSDDlg* dialog) { QTest::keyClick(dialog->edAp, Qt::Key_Escape); });
  sheet->AddObektBtn->click();
  EXPECT_EQ(sheet->ImotId(), building);
  window->ShowImot(building);
  // The added object 4 takes its place between 3 and 10.
  EXPECT_EQ(Units(), (QStringList{"12.345.2.1", "12.345.2.3", "12.345.2.4", "12.345.2.10"}));

  // Deleting an object: No keeps it; Yes deletes it and returns to the search, as does a failure.
  struct Case {
    int answer;
    bool refuse;
    bool gone;
    bool reset;
  };
  // All three rounds work on the same object, so the one that really deletes it has to come last.
  for (const Case c : {Case{MessageBoxes::IDNO, false, false, false}, Case{MessageBoxes::IDYES, true, false, true},
                       Case{MessageBoxes::IDYES, false, true, true}}) {
    // Loaded again each round, because after a Yes the sheet has left the page, even if the
    // deletion failed.
    window->ShowImot(added);
    ASSERT_EQ(ActiveTab(*window), "Имот");
    if (c.refuse)
      semantic::execSql(
          Database(), "CREATE TRIGGER refuse_delete BEFORE DELETE ON IMOTI BEGIN SELECT RAISE(ABORT, 'отказано'); END");
    messages_.clear();
    answers_ = {c.answer};
    sheet->btnDeleteAp->click();
    EXPECT_EQ(messages_.at(0), "Сигурни ли сте че искате да изтриете този самостоятелен обект ?");
    // A second message must appear exactly when the deletion is refused. The size is tested first,
    // so messages_[1] is read only if it exists.
    EXPECT_EQ(c.refuse, messages_.size() == 2u && messages_[1].find("Грешка при изтриване") != std::string::npos)
        << messages_.size() << " " << messages_.back();
    // No row for the id means the object is gone.
    EXPECT_EQ(Column(added, "ID").empty(), c.gone);
    EXPECT_EQ(ActiveTab(*window), c.reset ? "Имоти" : "Имот");
    EXPECT_EQ(VisibleTabs(*window).contains("Имот"), !c.reset);
    // Without this the last round's deletion would be refused as well.
    if (c.refuse) semantic::execSql(Database(), "DROP TRIGGER refuse_delete");
  }
}

// Checks where the sheet's buttons lead: to a map view opened for the polygon, and to the lists of
// rights, restrictions and easements.
TEST_F(ImotSheetTest, TheButtonsLeadToTheMapAndTheOtherListsOfTheProperty) {
  window->ShowImot(land);
  // Walks over a copy of the list, because closing a view can change manager_->Views during the
  // loop.
  for (CDocViewBase* view : std::vector<CDocViewBase*>(manager_->Views))
    if (view != window) view->Close();
  // Lets the closing finish before the test relies on there being no map view.
  Settle();
  ASSERT_EQ(manager_->GetActiveMapView(), nullptr);
  sheet->LocateBtn->click();
  CDocViewBase* view = manager_->GetActiveMapView();
  ASSERT_NE(view, nullptr) << "a map view opened for the polygon";
  // The view is reached through the document view type, so it is cast to QWidget to get at the
  // subwindow around it.
  auto* child = qobject_cast<QMdiSubWindow*>(dynamic_cast<QWidget*>(view)->parentWidget());
  ASSERT_NE(child, nullptr);
  // The new map view has to be in front, not just open behind the cadastre window.
  EXPECT_EQ(child->mdiArea()->activeSubWindow(), child);

  // The rights, restrictions and easements are the window's own lists.
  struct Case {
    // A pointer to a member, so the table can name buttons and the loop can press them on the
    // sheet.
    QPushButton* TImotSDSheetDlg::*button;
    const char* said;
  };
  for (const Case c : {Case{&TImotSDSheetDlg::ImotPravaBtn, "Права на имот"},
                       Case{&TImotSDSheetDlg::ImotOgrBtn, "Ограничения на имот"},
                       Case{&TImotSDSheetDlg::btnServ, "Сервитути на имот"}}) {
    messages_.clear();
    onMessage_ = nullptr;
    (sheet->*c.button)->click();
    // Either the list comes forward or the window says it is not in the program yet.
    EXPECT_TRUE(Said(c.said) || ActiveTab(*window) != "Имот") << c.said;
    // A list that came forward has taken the place of the property page; this brings the page back
    // for the next button.
    window->ShowImot(land);
  }
}

// A new map view first fits the whole map, and that fit runs in a later event. The zoom to the
// property must survive it, whether the view was opened by loading the property or by the sheet's
// button.
TEST_F(ImotSheetTest, APropertyShownInANewMapViewStaysInViewAfterTheViewsOwnFit) {
  TLayer* layer = map->GetLayer(kCadastreLid, true);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  const int info = shell_test::PlacePolygon(*layer, {100, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  shell_test::PlacePolygon(*layer, {900, 900}, 20, 20, 0, CadastrePrimitive::kLand);  // far off: a wide map
  ASSERT_TRUE(map->ApplyRedaction());
  // Recomputes the extent with the two polygons in it before it is read.
  map->Map.UpdateExtent(true);
  const TUWindow whole = map->Map.Get_Extent();
  // Makes sure the map is wide enough for the last check to mean something. The polygons lie about
  // 800 apart, so a tenth of the width is still larger than the parcel.
  ASSERT_GT(whole.XMax - whole.XMin, 500);
  // Ties the land to the polygon just drawn in place of the number 101 it was given in SetUp.
  Set(land, "GR_ID = " + std::to_string(info));
  window = Open();  // the applied redaction closed it
  // The earlier sheet belonged to the closed window, so it has to be fetched again from the new
  // one.
  sheet = static_cast<TImotSDSheetDlg*>(window->SheetForm(Wnd::kImotSheet));

  // The second way finds the property the first one loaded.
  struct Case {
    const char* what;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"loaded in the window", [&] { window->ShowImot(land); }},
      {"the sheet's button", [&] { sheet->LocateBtn->click(); }},
  };
  // The middle of the first polygon: it starts at 100, 100 and is 20 by 30, so 100 + 10 and 100 +
  // 15.
  const TUPoint centre{110, 115};
  for (const Case& c : cases) {
    // Closes the map views before each way, because only a newly opened view does its own fit.
    for (CDocViewBase* view : std::vector<CDocViewBase*>(manager_->Views))
      if (view != window) view->Close();
    Settle();
    ASSERT_EQ(manager_->GetActiveMapView(), nullptr) << c.what;
    c.show();
    // The new view's own fit comes in a later event.
    widget_test::RunUntilQuiet();
    auto* view = dynamic_cast<MapViewCommands*>(manager_->GetActiveMapView());
    ASSERT_NE(view, nullptr) << c.what;
    const std::optional<TUWindow> shown = view->ShownWindow();
    // The window is optional, so the test stops here if there is none, before the values are read.
    ASSERT_TRUE(shown) << c.what;
    // Two conditions together: the middle of the parcel lies inside the shown window, and that
    // window is less than a tenth of the map's width. A view of the whole map would meet only the
    // first.
    EXPECT_LE(shown->XMin, centre.x) << c.what;
    EXPECT_GE(shown->XMax, centre.x) << c.what;
    EXPECT_LE(shown->YMin, centre.y) << c.what;
    EXPECT_GE(shown->YMax, centre.y) << c.what;
    EXPECT_LT(shown->XMax - shown->XMin, (whole.XMax - whole.XMin) / 10)
        << c.what << ": the property, not the whole map";
  }
}

// Goes through the sheet with Tab alone. Disabled edits and controls in rolled-up groups must be
// left out, and rolling a group down must add its controls to the chain.
TEST_F(ImotSheetTest, TheNumberRowAndEveryGroupAreReachedWithTheKeyboard) {
  window->ShowImot(land);
  // Loading the land also opens a map view, so the window is made active again before keys are
  // sent to the focused widget.
  window->activateWindow();
  QCoreApplication::processEvents();
  // Collects the widgets that take the focus in 80 steps of Tab from the first number part. Going
  // round more than once does no harm, as the set keeps each widget once. A control further than
  // 80 steps away would count as not reached, so the number must grow with the sheet.
  auto tabChain = [&] {
    std::set<QWidget*> reached;
    semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRaion")->setFocus();
    for (int i = 0; i < 80; ++i) {
      reached.insert(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return reached;
  };
  // First pass with both groups still rolled up.
  std::set<QWidget*> reached = tabChain();
  // A classifier selector is reached through its number box, so that is the widget to look for.
  // The rolled-up groups themselves must be in the chain, or they could not be opened from the
  // keyboard.
  for (QWidget* w : std::initializer_list<QWidget*>{
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edImot"),
           semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVids")->NumberBox(),
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea"),
           semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfMestnosti")->NumberBox(),
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrNumEdit"),
           semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidt")->NumberBox(),
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KatEdit"),
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edParcel"), sheet->gbVyvod, sheet->gbZapoved,
           semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit"), sheet->cbApps, sheet->AddObektBtn,
           sheet->LocateBtn, sheet->SaveBtn})
    EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString();
  EXPECT_FALSE(reached.count(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edSgrada"))) << "a disabled part";
  EXPECT_FALSE(reached.count(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "VavodChB")))
      << "inside a rolled-up group";
  EXPECT_FALSE(reached.count(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom")));

  // Space rolls a group down; its controls join the chain and the groups below move down.
  const int zapovedTop = sheet->gbZapoved->y();
  sheet->gbVyvod->setFocus();
  // Space works on the focused group itself, just as it does on a check box.
  QTest::keyClick(sheet->gbVyvod, Qt::Key_Space);
  EXPECT_FALSE(sheet->gbVyvod->Minimized());
  EXPECT_GT(sheet->gbZapoved->y(), zapovedTop);
  // The next group moves to exactly 5 pixels below the opened one.
  EXPECT_EQ(sheet->gbZapoved->y(), sheet->gbVyvod->y() + sheet->gbVyvod->height() + 5);
  sheet->gbZapoved->setFocus();
  QTest::keyClick(sheet->gbZapoved, Qt::Key_Space);
  // Collected again only after both groups are open, so that the controls of both can appear.
  reached = tabChain();
  EXPECT_TRUE(reached.count(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "VavodChB")));
  EXPECT_TRUE(reached.count(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapNom")));
  EXPECT_TRUE(reached.count(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbVavodEnd")));

  // The end of possession: its box switches its date picker.
  semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbVavodEnd")->setFocus();
  QTest::keyClick(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbVavodEnd"), Qt::Key_Space);
  EXPECT_TRUE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpVavodEnd")->isEnabled());
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpVavodEnd")->setDate(QDate(2020, 3, 1));
  // The parcel number is typed here for the sake of the Enter, which saves the whole sheet
  // including the new end date.
  TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edParcel"), "5");
  EXPECT_EQ(Column(land, "ENDDATE"),
            std::vector<std::int64_t>{static_cast<std::int64_t>(formkit::EncodeDate(2020, 3, 1))});
  // Unticking the box must also remove the stored date, not just disable the picker.
  QTest::keyClick(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbVavodEnd"), Qt::Key_Space);
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpVavodEnd")->isEnabled());
  // The same number as before is typed again; Enter saves even though this edit has not changed.
  TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edParcel"), "5");
  EXPECT_EQ(Column(land, "COALESCE(ENDDATE, 0)"), std::vector<std::int64_t>{0});

  QImage shot = window->grab().toImage();
  // Leaves a picture of the sheet with both groups open in the test's directory, for looking at.
  shot.save(QString::fromStdString((dir_ / "imot_sheet.png").string()));
  EXPECT_FALSE(shot.isNull());
}

// The property sheet must also be reachable when the cadastre window is closed: the callers open
// the window themselves, and a second call uses the one already open.
TEST_F(ImotSheetTest, TheMapAndTheProgramReachTheSheetAlsoWithoutTheWindow) {
  window->Close();
  // The global pointer is cleared in the course of closing, so the closing has to finish before it
  // is checked.
  Settle();
  ASSERT_EQ(SemanticDataViewWnd, nullptr);
  // The map's data command on the land's polygon opens the window on the sheet.
  CadastrePrimitive polygon;
  polygon.kind = prim_kind::Polygon;
  // The land's polygon number. The primitive is in no layer; its kind and info are enough to find
  // the property.
  polygon.info = 101;
  EXPECT_TRUE(Cadaster().Show(polygon));
  ASSERT_NE(SemanticDataViewWnd, nullptr);
  // Fetched from the newly opened window, because the sheet member belongs to the one closed
  // above.
  auto* shown = static_cast<TImotSDSheetDlg*>(SemanticDataViewWnd->SheetForm(Wnd::kImotSheet));
  EXPECT_EQ(shown->ImotId(), land);
  EXPECT_EQ(ActiveTab(*SemanticDataViewWnd), "Имот");
  forms_.ShowImot(Cadaster(), building);
  // The pointer taken before still shows the new property, so the same sheet was used and no
  // second window opened.
  EXPECT_EQ(shown->ImotId(), building);
}

// The whole path of a first-time user: draw a parcel, accept its number, apply, find it, fill in
// the sheet, add a unit and return to the map.
TEST_F(ImotSheetTest, ANewUserDrawsAParcelNumbersItFillsItAndAddsAUnit) {
  TLayer* layer = map->GetLayer(kCadastreLid, true);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  const int info = shell_test::PlacePolygon(*layer, {100, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  QString raion, imot;
  // Keeps the proposed number, so that the search further down uses what the dialog offered.
  whenModal<TImotSDDlg>([&](TImotSDDlg* dialog) {
    raion = dialog->edRaion->text();
    imot = dialog->edImot->text();
    QTest::keyClick(dialog->edRaion, Qt::Key_Return);
  });
  ASSERT_TRUE(OnNewPrimitiveData(*map, layer->Get_PG()));
  ASSERT_TRUE(map->ApplyRedaction());
  // The window closes after the redaction is applied, so the pending events have to run before
  // that is checked.
  Settle();
  EXPECT_EQ(SemanticDataViewWnd, nullptr) << "an applied redaction closes the window";
  window = Open();
  sheet = static_cast<TImotSDSheetDlg*>(window->SheetForm(Wnd::kImotSheet));

  // Found by its number and opened with Enter.
  auto* search = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(Wnd::kImotiSearch));
  // District 13 was added last and has property part 0, so its next property is 1.
  EXPECT_EQ((QStringList{raion, imot}), (QStringList{"13", "1"})) << "after the district added last";
  search->edRaion->setText(raion);
  search->edImot->setText(imot);
  QTest::keyClick(search->edImot, Qt::Key_Return);
  ASSERT_EQ(search->Query()->recordCount(), 1);
  search->gridResults->setFocus();
  QTest::keyClick(search->gridResults, Qt::Key_Return);
  ASSERT_EQ(ActiveTab(*window), "Имот");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edImot")->text(), "1");

  // The address and the classifiers typed, then Enter saves.
  typeText(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfUlici")->NumberBox(), "7");
  // Enter takes the typed code. The user types 7, but the row stores the id of that street, as the
  // check of ULIC shows.
  QTest::keyClick(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfUlici")->NumberBox(), Qt::Key_Return);
  typeText(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidt")->NumberBox(), "2");
  QTest::keyClick(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidt")->NumberBox(), Qt::Key_Return);
  // Area and category are only set here and not saved. The Enter in the street number below saves
  // everything together; it would be refused if either of these were empty.
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")->setText("250");
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KatEdit")->setText("4");
  messages_.clear();
  TypeOver(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "AddrNumEdit"), "12");
  EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_[0]);
  // Kept because the sheet moves to the new unit further down, and the way back must lead to this
  // id.
  const std::int32_t parcel = sheet->ImotId();
  EXPECT_EQ(Column(parcel, "ULIC"), std::vector<std::int64_t>{street});
  EXPECT_EQ(Column(parcel, "VIDT"), std::vector<std::int64_t>{2});
  // Saving the sheet must not lose the tie to the polygon.
  EXPECT_EQ(Column(parcel, "GR_ID"), std::vector<std::int64_t>{info});

  // A unit on the parcel, then back to it and onto the map.
  whenModal<TImotSDDlg>([](TImotSDDlg* dialog) {
    typeText(dialog->edAp, "1");
    QTest::keyClick(dialog->edAp, Qt::Key_Return);
  });
  sheet->AddObektBtn->click();
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edAp")->text(), "1");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edImot")->text(), "1");
  sheet->ObektToImotBtn->click();
  EXPECT_EQ(sheet->ImotId(), parcel);
  // The unit stands directly on the parcel, so the building part of its full number is 0.
  EXPECT_EQ(Units(), QStringList{"13.1.0.1"});
  sheet->LocateBtn->click();
  EXPECT_NE(manager_->GetActiveMapView(), nullptr);
}

}  // namespace imot_sd_sheet_test
