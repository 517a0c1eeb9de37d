// The group modes of the property sheet and of the right sheet, entered by the window's commands
// over the polygons selected on the program's map view: what the modes show, what a save writes
// (only what the user changed, into the selected rows of the mode's kind), one order for the
// properties without one, refusals before any write, a failure midway that leaves every table as
// it was, and for rights the ideal-parts refusal and the shared-document question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_group_edit.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/pravo_group_edit.h"
#include "app/gui/semantic/cadastre/pravo_sd_sheet_dlg.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/tests/encumbrance_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/sheet_fields_fixture.h"
#include "utils/message_box.h"

namespace group_edit_test {

using semwin_test::EncumbranceWindowTest;
using Wnd = TSemanticDataViewWnd;

class GroupEditTest : public EncumbranceWindowTest {
protected:
  void SetUp() override {
    EncumbranceWindowTest::SetUp();
    // The fourth polygon carries a building of the first property.
    building_ = AddImot(polygons_[3], kDistrict, 10, 1);
    sdWindow_ = Open();
    ASSERT_NE(sdWindow_, nullptr);
  }
  TImotSDSheetDlg& ImotSheet() { return *static_cast<TImotSDSheetDlg*>(sdWindow_->SheetForm(Wnd::kImotSheet)); }
  TPravoSDSheetDlg& PravoSheet() { return *static_cast<TPravoSDSheetDlg*>(sdWindow_->SheetForm(Wnd::kPravoSheet)); }
  void Command(const char* name) {
    QAction* action = sdWindow_->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  void Save(QPushButton* button) {
    messages_.clear();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Refuse(const std::string& trigger) { semantic::execSql(*Cadaster().Database, trigger); }
  std::string Text(const std::string& sql) {
    db::Query q(Cadaster().Database, sql);
    q.open();
    return q.field(0).asString();
  }
  std::string Column(std::int32_t imot, const char* column) {
    return Text(std::string("SELECT ") + column + " FROM IMOTI WHERE ID = " + std::to_string(imot));
  }
  std::int32_t AddOrder(const std::string& number) {
    TSDCadZapovedData order;
    order.eknm = Map().EKNM;
    order.zapnum = number;
    order.zapdate = 40000;
    return Cadaster().Zapovedi().AddZapoved(order);
  }
  void SetLand(std::int32_t imot, std::int32_t regdoc, double regdate) {
    TSDImotPozemlenData land;
    Cadaster().Imoti().GetImotPozemlen(imot, land);
    land.regdoc = regdoc;
    land.regdate.Set(regdate);
    land.vavod.Set(true);
    land.kat = 3;
    land.comment = "пазен";
    Cadaster().Imoti().EditImotPozemlen(imot, land, false);
  }
  static void SetDate(QDateEdit* picker, const QDate& date) {
    picker->setFocus();
    picker->setDate(date);
  }

  std::int32_t building_ = 0;
  Wnd* sdWindow_ = nullptr;
};

// --- properties -------------------------------------------------------------------------------------

TEST_F(GroupEditTest, AGroupEditOfLandWritesOnlyTheChangedFieldsAndOneNewOrder) {
  const std::int32_t order = AddOrder("З-1");
  const std::int32_t outside = AddImot(0, kDistrict, 20);  // no polygon, shares the order
  SetLand(imoti_[0], order, 40000);
  SetLand(outside, order, 40000);
  Select({PolygonEntry(0), PolygonEntry(1), PolygonEntry(3)});
  Command("acGroupImotEdit");
  TImotSDSheetDlg& sheet = ImotSheet();
  ASSERT_TRUE(sheet.InGroupMode());
  EXPECT_EQ(ActiveTab(*sdWindow_), "Имот");
  // The mode starts neutral.
  for (QLineEdit* part : {semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edRaion"),
                          semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edImot"),
                          semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edSgrada"),
                          semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edAp")}) {
    EXPECT_TRUE(part->text().isEmpty());
    EXPECT_FALSE(part->isEnabled());
  }
  EXPECT_EQ(semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "VavodChB")->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "cbVavodEnd")->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(sheet.PozemGB->isVisibleTo(sheet.ImotSheet));
  EXPECT_FALSE(sheet.SgradaGB->isVisibleTo(sheet.ImotSheet));
  EXPECT_FALSE(sheet.LocateBtn->isVisibleTo(sheet.ImotSheet));
  EXPECT_FALSE(sheet.ToAppBtn->isEnabled());
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "KatEdit")->isEnabled());
  EXPECT_TRUE(sheet.SaveBtn->isEnabled());

  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "AddrNumEdit"), "5");
  Choose(semwin_test::Named<TClfSelector>(*sheet.GetPageControl(), "clfVidt"), 1);
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edZapNom"), "З-2");
  const long long orders = Rows("Zapovedi");
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 2 имота"}) << "the building is not of the mode";
  for (std::int32_t imot : {imoti_[0], imoti_[1]}) {
    EXPECT_EQ(Column(imot, "ADDRNUM"), "5");
    EXPECT_EQ(Column(imot, "VIDT"), "1");
  }
  EXPECT_EQ(Column(building_, "ADDRNUM"), "");
  EXPECT_EQ(Column(imoti_[2], "ADDRNUM"), "") << "not selected";
  // The untouched controls left every value, the dates too.
  EXPECT_EQ(Column(imoti_[0], "VAVOD"), "1");
  EXPECT_EQ(Column(imoti_[0], "REGDATE"), "40000");
  EXPECT_EQ(Column(imoti_[0], "KAT"), "3");
  EXPECT_EQ(Column(imoti_[0], "COMMENT"), "пазен");
  // The property's own order changed in place, seen by the property outside; one new order
  // for the property without one.
  EXPECT_EQ(Column(imoti_[0], "REGDOC"), std::to_string(order));
  TSDCadZapovedData stored;
  Cadaster().Zapovedi().GetZapoved(order, stored);
  EXPECT_EQ(stored.zapnum, "З-2");
  EXPECT_EQ(stored.zapdate, 40000) << "its date picker was not touched";
  EXPECT_EQ(Rows("Zapovedi"), orders + 1);
  const std::string made = Column(imoti_[1], "REGDOC");
  EXPECT_NE(made, "0");
  EXPECT_NE(made, std::to_string(order));

  // Set boxes and a picked date are written; the mode stays for the next selection.
  QTest::mouseClick(semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "VavodChB"), Qt::LeftButton);
  EXPECT_EQ(semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "VavodChB")->checkState(), Qt::Checked);
  SetDate(semwin_test::Named<QDateEdit>(*sheet.GetPageControl(), "dtpVavodStart"), QDate(2021, 3, 4));
  Select({PolygonEntry(2)});
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 1 имота"});
  EXPECT_EQ(Column(imoti_[2], "VAVOD"), "1");
  EXPECT_EQ(Column(imoti_[2], "REGDATE"), std::to_string(static_cast<int>(sheets::DayOf(QDate(2021, 3, 4)))));
  // Each run makes its own order for the properties without one.
  TSDCadZapovedData second;
  Cadaster().Zapovedi().GetZapoved(std::stoi(Column(imoti_[2], "REGDOC")), second);
  EXPECT_EQ(second.zapnum, "З-2");
  EXPECT_EQ(second.zapdate, sheets::DayOf(QDate::currentDate())) << "today, its picker untouched";
  EXPECT_NE(Column(imoti_[2], "REGDOC"), made);
}

TEST_F(GroupEditTest, ARefusedValueOrAFailedWriteLeavesEveryPropertyAsItWas) {
  Select({PolygonEntry(0), PolygonEntry(1), PolygonEntry(2)});
  Command("acGroupImotEdit");
  TImotSDSheetDlg& sheet = ImotSheet();
  ASSERT_TRUE(sheet.InGroupMode());
  struct Case {
    const char* name;
    QLineEdit* edit;
    const char* text;
  } cases[] = {
      {"docarea", semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edDocarea"), "12,5x"},
      {"category", semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "KatEdit"), "трета"},
      {"parcel", semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edParcel"), "4a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "CommentEdit"), "ново");
    Type(c.edit, c.text);
    // Enter in an edit saves, as the button does.
    messages_.clear();
    QTest::keyClick(c.edit, Qt::Key_Return);
    EXPECT_TRUE(messages_.empty()) << "no count after a refusal";
    EXPECT_TRUE(c.edit->text().isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IMOTI WHERE COMMENT = 'ново'"), 0);
  }
  // A quarter that is no number is written as unknown, not refused.
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edKvartal"), "II");
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 3 имота"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IMOTI WHERE COMMENT = 'ново' AND KVARTAL IS NULL"), 3);

  // The second property's write fails: the first is rolled back too and no order is left.
  Refuse("CREATE TRIGGER refuse BEFORE UPDATE ON IMOTI WHEN NEW.ID = " + std::to_string(imoti_[1]) +
         " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "CommentEdit"), "после");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edZapNom"), "З-9");
  const long long orders = Rows("Zapovedi");
  Save(sheet.SaveBtn);
  EXPECT_FALSE(Said("Успешно"));
  EXPECT_FALSE(messages_.empty()) << "the failure is shown";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IMOTI WHERE COMMENT = 'после'"), 0);
  EXPECT_EQ(Rows("Zapovedi"), orders);
}

TEST_F(GroupEditTest, AGroupEditOfBuildingsTouchesOnlyBuildings) {
  Select({PolygonEntry(0), PolygonEntry(3)});
  Command("acGroupEditSgrada");
  TImotSDSheetDlg& sheet = ImotSheet();
  ASSERT_TRUE(sheet.InGroupMode());
  EXPECT_TRUE(sheet.SgradaGB->isVisibleTo(sheet.ImotSheet));
  EXPECT_FALSE(sheet.PozemGB->isVisibleTo(sheet.ImotSheet));
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "GodEdit"), "1999");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "EtEdit"), "4");
  Choose(semwin_test::Named<TClfSelector>(*sheet.GetPageControl(), "clfConstr"), 1);
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 1 сгради"});
  EXPECT_EQ(Column(building_, "ET"), "4");
  EXPECT_EQ(Column(building_, "CONSTR"), "1");
  EXPECT_EQ(Column(building_, "ET1"), "0") << "an empty edit leaves the value";
  EXPECT_EQ(Text("SELECT COUNT(*) FROM IMOTI WHERE ET = 4"), "1");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "GodEdit"), "0");
  Save(sheet.SaveBtn);
  EXPECT_TRUE(messages_.empty()) << "no year of the calendar";

  // Loading one property leaves the mode with two-state boxes.
  sdWindow_->ShowImot(imoti_[0]);
  EXPECT_FALSE(sheet.InGroupMode());
  EXPECT_FALSE(semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "VavodChB")->isTristate());
}

TEST(ImotGroupValues, EveryNeutralControlLeavesTheStoredValue) {
  TSDImotPozemlenData stored;
  stored.mestnost = 4;
  stored.addrnum = "1";
  stored.docarea = 10;
  stored.vidt = 2;
  stored.vavod.Set(true);
  stored.regdate.Set(40000);
  stored.enddate.Set(41000);
  stored.kat = 3;
  stored.kvartal.Set(7);
  stored.parcel.Set(8);
  // The controls as the land mode starts: empty, nothing chosen, the boxes undetermined, the
  // pickers untouched.
  const sheet_fields_test::ImotFieldsPage page;
  const ImotSheetFields& f = page.fields;
  f.common.Clear();
  f.land.Clear();
  f.order.Clear();
  auto* vavod = static_cast<QCheckBox*>(page.Control(ImotField::kVavod));
  auto* end = static_cast<QCheckBox*>(f.land.Caption(ImotField::kVavodEnd));
  for (QCheckBox* box : {vavod, end}) box->setCheckState(Qt::PartiallyChecked);
  const auto untouched = [](ImotField) { return false; };
  ImotGroupValues values;
  ASSERT_EQ(ReadImotGroupValues(f, ImotGroupMode::kLand, untouched, values), ImotField::kNone);
  TSDImotPozemlenData land = stored;
  ApplyImotGroupValues(values, land);
  EXPECT_EQ(land.mestnost, 4);
  EXPECT_EQ(land.addrnum, "1");
  EXPECT_EQ(land.docarea, 10);
  EXPECT_EQ(land.vidt, 2);
  EXPECT_TRUE(land.vavod.Value());
  EXPECT_EQ(land.regdate.Value(), 40000);
  EXPECT_EQ(land.enddate.Value(), 41000);
  EXPECT_EQ(land.kat, 3);
  EXPECT_EQ(land.kvartal.Value(), 7);
  EXPECT_EQ(land.parcel.Value(), 8);

  // The three-state end box: clear removes the end, checked sets it.
  end->setCheckState(Qt::Unchecked);
  ASSERT_EQ(ReadImotGroupValues(f, ImotGroupMode::kLand, untouched, values), ImotField::kNone);
  ApplyImotGroupValues(values, land);
  EXPECT_TRUE(land.enddate.IsEmpty());
  end->setCheckState(Qt::Checked);
  page.Control(ImotField::kVavodEnd)->setEnabled(true);
  page.Pick(ImotField::kVavodEnd, 42000);
  vavod->setCheckState(Qt::Unchecked);
  ASSERT_EQ(ReadImotGroupValues(f, ImotGroupMode::kLand, untouched, values), ImotField::kNone);
  ApplyImotGroupValues(values, land);
  EXPECT_EQ(land.enddate.Value(), 42000);
  EXPECT_FALSE(land.vavod.Value());
  EXPECT_EQ(land.regdate.Value(), 40000);

  // A picker the user touched is written.
  page.Pick(ImotField::kVavodStart, 43000);
  const auto startTouched = [](ImotField field) { return field == ImotField::kVavodStart; };
  ASSERT_EQ(ReadImotGroupValues(f, ImotGroupMode::kLand, startTouched, values), ImotField::kNone);
  ApplyImotGroupValues(values, land);
  EXPECT_EQ(land.regdate.Value(), 43000);
}

// --- rights -------------------------------------------------------------------------------------------

class PravoGroupEditTest : public GroupEditTest {
protected:
  std::int32_t AddPerson(const char* egn, const char* name) {
    TSDPersonData person;
    person.person = egn;
    person.name = name;
    return Cadaster().Persons().AddPerson(person);
  }
  std::int32_t AddRight(std::int32_t imot, std::int32_t person, int chpart, double znpart, std::int32_t doc) {
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.person_id = person;
    right.pravotype = 1;
    right.vids = 1;
    right.chpart.Set(chpart);
    right.znpart.Set(znpart);
    right.regdate = 40000;
    right.regdoc = doc;
    right.enddoc.Set(0);
    return Cadaster().Prava().AddPravo(right, CSDPrava::kAcceptAll);
  }
  std::string Right(std::int32_t id, const char* column) {
    return Text(std::string("SELECT ") + column + " FROM PRAVA WHERE ID = " + std::to_string(id));
  }
};

TEST_F(PravoGroupEditTest, OnlyTheChangedControlsAreWrittenAndADocumentUsedOutsideIsAskedAbout) {
  const std::int32_t ivan = AddPerson("7001", "Иван"), maria = AddPerson("7002", "Мария"),
                     petar = AddPerson("7003", "Петър");
  const std::int32_t shared = AddDoc("общ");
  const std::int32_t a = AddRight(imoti_[0], ivan, 1, 2, shared);
  const std::int32_t b = AddRight(imoti_[0], maria, 1, 2, shared);
  const std::int32_t c = AddRight(imoti_[1], ivan, 1, 1, AddDoc("свой"));
  const std::int32_t outside = AddRight(imoti_[2], petar, 1, 1, shared);  // not selected
  Select({PolygonEntry(0), PolygonEntry(1)});
  Command("acGroupEditPrava");
  TPravoSDSheetDlg& sheet = PravoSheet();
  ASSERT_EQ(sheet.PravoId(), TPravoSDSheetDlg::kGroupEdit);
  EXPECT_EQ(ActiveTab(*sdWindow_), "Право върху имот");
  for (QCheckBox* box : {semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "cbHasSrok"),
                         semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "cbDop"),
                         semwin_test::Named<QCheckBox>(*sheet.GetPageControl(), "cbProjOwner")})
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet.GetPageControl(), "dtpSrok")->isEnabled());

  // The kind of ownership alone: every right, no document, no question.
  Choose(semwin_test::Named<TClfSelector>(*sheet.GetPageControl(), "clfVids"), 2);
  const long long docs = Rows("DOCS");
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 3 права"});
  for (std::int32_t id : {a, b, c}) {
    EXPECT_EQ(Right(id, "VIDS"), "2");
    EXPECT_EQ(Right(id, "REGDATE"), "40000") << "the untouched date stays";
    EXPECT_EQ(Right(id, "CHPART"), "1");
  }
  EXPECT_EQ(Right(outside, "VIDS"), "1");
  EXPECT_EQ(Rows("DOCS"), docs);

  // A document number: the document the outside right shares is asked about once; No gives the
  // run's rights a copy and the outside right keeps its document.
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edDocnum"), "нов");
  answers_ = {MessageBoxes::IDNO};
  Save(sheet.SaveBtn);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[0].find("Този документ"), std::string::npos);
  EXPECT_EQ(messages_[1], "Успешно редактирани 3 права");
  EXPECT_EQ(Rows("DOCS"), docs + 1);
  EXPECT_EQ(Text("SELECT DOCNUM FROM DOCS WHERE ID = " + std::to_string(shared)), "общ");
  EXPECT_EQ(Right(a, "REGDOC"), Right(b, "REGDOC")) << "one copy for the run";
  EXPECT_NE(Right(a, "REGDOC"), std::to_string(shared));
  EXPECT_EQ(Text("SELECT DOCNUM FROM DOCS d JOIN PRAVA p ON p.REGDOC = d.ID WHERE p.ID = " + std::to_string(c)), "нов");

  // Yes changes a shared document everywhere.
  sheet.LoadPravo(TPravoSDSheetDlg::kGroupEdit);
  Select({PolygonEntry(2)});
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "DocTomEdit"), "7");
  answers_ = {MessageBoxes::IDYES};
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_.back(), "Успешно редактирани 1 права");
  EXPECT_EQ(Text("SELECT DOCTOM FROM DOCS WHERE ID = " + std::to_string(shared)), "7");
}

TEST_F(PravoGroupEditTest, ARightWhosePartsWouldExceedOneIsLeftWholeAndAFailureUndoesTheRun) {
  const std::int32_t ivan = AddPerson("7001", "Иван"), maria = AddPerson("7002", "Мария"),
                     petar = AddPerson("7003", "Петър");
  std::int32_t rights[3];
  std::int32_t docs[3];
  const std::int32_t people[] = {ivan, maria, petar};
  for (int i = 0; i < 3; ++i)
    rights[i] = AddRight(imoti_[0], people[i], 1, 4, docs[i] = AddDoc("д" + std::to_string(i)));
  Select({PolygonEntry(0)});
  Command("acGroupEditPrava");
  TPravoSDSheetDlg& sheet = PravoSheet();
  // 1/2 for each of three owners: the first fits (1/2 + 1/4 + 1/4), the next two would not.
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edZnPart"), "2");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edDocnum"), "решение");
  Save(sheet.SaveBtn);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 1 права"});
  EXPECT_EQ(Right(rights[0], "ZNPART"), "2");
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(Right(rights[i], "ZNPART"), "4");
    EXPECT_EQ(Text("SELECT DOCNUM FROM DOCS WHERE ID = " + std::to_string(docs[i])), "д" + std::to_string(i))
        << "a refused right's document is untouched";
  }
  EXPECT_EQ(Text("SELECT DOCNUM FROM DOCS WHERE ID = " + std::to_string(docs[0])), "решение");

  // A numerator that is no number: nothing written, no count.
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edChPart"), "1/2");
  Save(sheet.SaveBtn);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edChPart")->text().isEmpty());

  // The write of the second right fails: the first right and every document are as before.
  Refuse("CREATE TRIGGER refuse BEFORE UPDATE ON PRAVA WHEN NEW.ID = " + std::to_string(rights[1]) +
         " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  sheet.LoadPravo(TPravoSDSheetDlg::kGroupEdit);
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "edDocarea"), "100");
  Type(semwin_test::Named<QLineEdit>(*sheet.GetPageControl(), "DocBookEdit"), "книга");
  Save(sheet.SaveBtn);
  EXPECT_FALSE(Said("Успешно"));
  EXPECT_FALSE(messages_.empty()) << "the failure is shown";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PRAVA WHERE DOCAREA = 100"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS WHERE DOCBOOK = 'книга'"), 0);
}

TEST(PravoGroupValues, TheAcquisitionIsClearedOnlyWhenTheUserEmptiedIt) {
  TSDPravoData stored;
  stored.pridobivane.Set(3);
  stored.enddate.Set(41000);
  stored.comment = "пазен";
  const struct {
    const char* name;
    std::optional<std::int32_t> chosen;
    bool cleared;
    bool empty;
    std::int32_t value;
  } cases[] = {
      {"never touched", std::nullopt, false, false, 3},
      {"emptied by the user", std::nullopt, true, true, 0},
      {"chosen", 5, false, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PravoGroupTexts texts;
    texts.pridobivane = c.chosen;
    texts.pridobivaneCleared = c.cleared;
    PravoGroupValues values;
    ASSERT_EQ(ReadPravoGroupValues(texts, values), pravo::NumberFault::kNone);
    TSDPravoData right = stored;
    ApplyPravoGroupValues(values, right);
    EXPECT_EQ(right.pridobivane.IsEmpty(), c.empty);
    if (!c.empty) {
      EXPECT_EQ(right.pridobivane.Value(), c.value);
    }
    EXPECT_EQ(right.enddate.Value(), 41000);
    EXPECT_EQ(right.comment, "пазен");
    TSDDocData doc;
    EXPECT_FALSE(ApplyPravoGroupDoc(values, doc)) << "no document control changed";
  }
}

}  // namespace group_edit_test
