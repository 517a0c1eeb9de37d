// The easement sheets in the program over a real map and its application view: the list of a
// main property's easements with the subordinate number, the subordinate property typed and
// looked up, width and area, and the subordinate property picked on the real view.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTabWidget>

#include <initializer_list>

#include "app/gui/semantic/cadastre/serv_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/serv_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/encumbrance_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/views/semantic_data_tools.h"
#include "formkit/better_group_box.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/field.h"
#include "viewkit/input_locator.h"

namespace serv_sheets_test {

using semwin_test::EncumbranceWindowTest;
using Wnd = TSemanticDataViewWnd;

class ServSheetsTest : public EncumbranceWindowTest {
protected:
  TServImotSDSheetDlg& List(Wnd& window) {
    return *static_cast<TServImotSDSheetDlg*>(window.SheetForm(Wnd::kServImotSheet));
  }
  TServSDSheetDlg& Sheet(Wnd& window) { return *static_cast<TServSDSheetDlg*>(window.SheetForm(Wnd::kServSheet)); }
  std::int32_t AddServ(std::int32_t main, std::int32_t subordinate, double regdate) {
    TSDServData serv;
    serv.imot_id = main;
    serv.imot_id1 = subordinate;
    serv.servtype.Set(1);
    serv.regdate.Set(regdate);
    serv.regdoc = AddDoc("с");
    return Cadaster().Servituti().AddServitut(serv);
  }
  // An easement stored with the columns named empty, as a row written elsewhere may be.
  std::int32_t AddServWithout(std::initializer_list<const char*> columns) {
    const std::int32_t serv = AddServ(imoti_[0], imoti_[1], 40000);
    QStringList empty;
    for (const char* column : columns) empty << QString(column) + " = NULL";
    db::Query clear(Cadaster().Database, "UPDATE SERVITUTI SET " + empty.join(", ").toStdString() + " WHERE ID = :id");
    clear.param("id") = serv;
    clear.exec();
    return serv;
  }
  static QString Cell(TEncumbranceListSheet& list, int row, const char* name) {
    const db::Field* field = list.Rows()->findField(name);
    if (!field) return "<none>";
    return list.Grid->Model()->data(list.Grid->Model()->index(row, field->position())).toString();
  }
  static void TypeNumber(TServSDSheetDlg& sheet, std::array<const char*, 4> parts) {
    QLineEdit* edits[] = {sheet.edRaion, sheet.edImot, sheet.edSgrada, sheet.edAp};
    for (int i = 0; i < 4; ++i) Type(edits[i], parts[i]);
  }
};

TEST_F(ServSheetsTest, TheListShowsTheEasementsOfTheMainPropertyWithTheSubordinateNumber) {
  const std::int32_t building = AddImot(0, kDistrict, 12, 3);
  AddServ(imoti_[0], imoti_[1], 40000);
  AddServ(imoti_[0], building, 40001);
  AddServ(imoti_[0], 9999, 40002);  // the subordinate row is gone
  Wnd* window = Open();
  struct Case {
    const char* name;
    std::int32_t imot;
    std::vector<QString> subordinates;
  } cases[] = {
      {"main property", imoti_[0], {QString("%1.11").arg(kDistrict), QString("%1.12.3").arg(kDistrict), ""}},
      {"a subordinate property lists none", imoti_[1], {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->ShowImotServ(c.imot);
    EXPECT_EQ(ActiveTab(*window), "Сервитути за имот");
    TServImotSDSheetDlg& list = List(*window);
    ASSERT_EQ(list.Rows()->recordCount(), static_cast<int>(c.subordinates.size()));
    for (int row = 0; row < static_cast<int>(c.subordinates.size()); ++row)
      EXPECT_EQ(Cell(list, row, "imot_id1"), c.subordinates[row]) << row;
    if (!c.subordinates.empty()) {
      EXPECT_EQ(Cell(list, 0, "Servtype"), "(1) Право на преминаване");
      EXPECT_EQ(Cell(list, 0, "Regdate"), "от 06.07.2009");
    }
  }
}

TEST_F(ServSheetsTest, TheSubordinatePropertyIsTypedAndLookedUpWhenSaving) {
  const std::int32_t building = AddImot(0, kDistrict, 11, 2);
  Wnd* window = Open();
  window->ShowImotServ(imoti_[0]);
  TServImotSDSheetDlg& list = List(*window);
  Choose(list.TypeSelector, 2);
  QTest::mouseClick(list.NewPravoBtn, Qt::LeftButton);
  TServSDSheetDlg& sheet = Sheet(*window);
  ASSERT_EQ(ActiveTab(*window), "Сервитут върху имот");
  EXPECT_EQ(sheet.SaveBtn->text(), "Ново");
  EXPECT_FALSE(sheet.grpbEnddoc->Checked());
  EXPECT_EQ(encumbrance::Day(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate")), encumbrance::Today());
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "д-р 5");

  QLineEdit* width = semwin_test::Named<QLineEdit>(*sheet.Sheet, "edWidth");
  QLineEdit* area = semwin_test::Named<QLineEdit>(*sheet.Sheet, "edArea");
  struct Case {
    const char* name;
    std::array<const char*, 4> number;
    const char* width;
    const char* area;
    bool saved;
    bool notFound;
    QLineEdit* rejected;  // emptied and focused
    std::int32_t subordinate;
  } cases[] = {
      {"a district alone names none", {"7", "", "", ""}, "", "", false, true, nullptr, 0},
      {"no such property", {"7", "99", "", ""}, "", "", false, true, nullptr, 0},
      {"a comma in the width", {"7", "11", "", ""}, "2,5", "", false, false, width, imoti_[1]},
      {"a text as the area", {"7", "11", "", ""}, "2.5", "голяма", false, false, area, imoti_[1]},
      {"the land property", {"7", "11", "", ""}, "2.5", "", true, false, nullptr, imoti_[1]},
      {"changed to its building", {"7", "11", "2", ""}, "", "120.75", true, false, nullptr, building},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeNumber(sheet, c.number);
    Type(width, c.width);
    Type(area, c.area);
    const long long rows = Rows("SERVITUTI"), docs = Rows("DOCS");
    messages_.clear();
    QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Said(TServSDSheetDlg::kNotFound), c.notFound);
    if (c.notFound) {
      EXPECT_TRUE(sheet.edRaion->hasFocus());
    }
    if (c.rejected) {
      EXPECT_TRUE(c.rejected->text().isEmpty());
      EXPECT_TRUE(c.rejected->hasFocus());
    }
    EXPECT_EQ(sheet.SubordinateId(), c.subordinate) << "found by the lookup stays";
    if (!c.saved) {
      EXPECT_EQ(Rows("SERVITUTI"), rows);
      EXPECT_EQ(Rows("DOCS"), docs);
      continue;
    }
    ASSERT_NE(sheet.ServId(), 0);
    EXPECT_EQ(sheet.SaveBtn->text(), "Запис");
    TSDServData stored;
    Cadaster().Servituti().GetServitut(sheet.ServId(), stored);
    EXPECT_EQ(stored.imot_id, imoti_[0]);
    EXPECT_EQ(stored.imot_id1, c.subordinate);
    EXPECT_EQ(stored.servtype.Value(), 2);
    EXPECT_EQ(stored.enddoc, 0);
    EXPECT_TRUE(stored.enddate.IsEmpty());
    EXPECT_EQ(stored.width.IsEmpty(), std::string(c.width).empty());
    EXPECT_EQ(stored.area.IsEmpty(), std::string(c.area).empty());
  }
  EXPECT_EQ(Rows("SERVITUTI"), 1);

  // Loaded again, building and object parts of 0 show empty.
  window->ShowImotServ(imoti_[0]);
  window->ShowServ(static_cast<std::int32_t>(List(*window).Rows()->fieldByName("id").asInt()));
  EXPECT_EQ(sheet.edRaion->text(), "7");
  EXPECT_EQ(sheet.edImot->text(), "11");
  EXPECT_EQ(sheet.edSgrada->text(), "2");
  EXPECT_EQ(sheet.edAp->text(), "");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edArea")->text(), "120.75");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edWidth")->text(), "");
}

// A new easement gets a document only when the user entered one.
TEST_F(ServSheetsTest, ANewEasementGetsADocumentOnlyWhenOneWasEntered) {
  Wnd* window = Open();
  TServSDSheetDlg& sheet = Sheet(*window);
  const struct {
    const char* docnum;  // empty: no document entered
    int type;            // each case its own, so that none repeats the other's easement
  } cases[] = {{"", 1}, {"д-р 9", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.docnum);
    const long long docs = Rows("DOCS");
    window->NewServ(imoti_[0], c.type);
    TypeNumber(sheet, {"7", "11", "", ""});
    if (*c.docnum) Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), c.docnum);
    messages_.clear();
    QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
    ASSERT_NE(sheet.ServId(), 0) << (messages_.empty() ? "" : messages_.back());
    TSDServData stored;
    Cadaster().Servituti().GetServitut(sheet.ServId(), stored);
    EXPECT_EQ(stored.regdoc != 0, *c.docnum != 0);
    EXPECT_EQ(Rows("DOCS"), docs + (*c.docnum ? 1 : 0));
  }
}

TEST_F(ServSheetsTest, TheSubordinatesGoToLooksItUpAndCancelGoesBackToTheList) {
  Wnd* window = Open();
  window->NewServ(imoti_[0], 1);
  TServSDSheetDlg& sheet = Sheet(*window);
  TypeNumber(sheet, {"7", "98", "", ""});
  messages_.clear();
  QTest::mouseClick(sheet.ToImotPageBtn1, Qt::LeftButton);
  EXPECT_TRUE(Said(TServSDSheetDlg::kNotFound));
  EXPECT_EQ(sheet.SubordinateId(), 0);
  TypeNumber(sheet, {"7", "12", "", ""});
  QTest::mouseClick(sheet.ToImotPageBtn1, Qt::LeftButton);
  EXPECT_EQ(sheet.SubordinateId(), imoti_[2]) << "found for the property page";
  EXPECT_EQ(Rows("SERVITUTI"), 0) << "nothing written";

  QTest::mouseClick(sheet.CancelBtn, Qt::LeftButton);
  EXPECT_EQ(ActiveTab(*window), "Сервитути за имот");
  EXPECT_FALSE(window->Pages->isTabVisible(window->Pages->indexOf(sheet.Sheet)));
  EXPECT_EQ(List(*window).ImotId(), imoti_[0]);
}

TEST_F(ServSheetsTest, AnEasementWithoutARegistrationDateOpensWithToday) {
  const std::int32_t serv = AddServWithout({"REGDATE"});
  Wnd* window = Open();
  window->ShowServ(serv);
  EXPECT_EQ(encumbrance::Day(semwin_test::Named<QDateEdit>(*Sheet(*window).Sheet, "dtpRegdate")), encumbrance::Today());
}

// A stored easement without an end date and without a type: none shows selected, and saved again
// with the cancellation switched off it keeps no end date, whatever day its picker shows.
TEST_F(ServSheetsTest, AnEasementWithoutAnEndDateOrATypeIsSavedAgainWithoutAnEndDate) {
  const std::int32_t serv = AddServWithout({"SERVTYPE", "ENDDATE"});
  Wnd* window = Open();
  window->ShowServ(serv);
  TServSDSheetDlg& sheet = Sheet(*window);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfServtype")->GetSelectedClfData(), nullptr);
  EXPECT_FALSE(sheet.grpbEnddoc->Checked());
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edWidth"), "3.5");
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  TSDServData stored;
  Cadaster().Servituti().GetServitut(serv, stored);
  EXPECT_EQ(stored.width.Value(), 3.5) << "saved";
  EXPECT_TRUE(stored.enddate.IsEmpty());
  EXPECT_EQ(stored.regdate.Value(), 40000);
  EXPECT_EQ(stored.enddoc, 0);
}

TEST_F(ServSheetsTest, ThePickOnTheMapFillsTheNumberAndBringsTheWindowForward) {
  Wnd* window = Open();
  window->NewServ(imoti_[0], 1);
  TServSDSheetDlg& sheet = Sheet(*window);
  QTest::mouseClick(sheet.PointButton, Qt::LeftButton);
  CInputCadImotTool& tool = view_->CadImotTool();
  ASSERT_TRUE(tool.Locator().Started) << "the view's pick is running";
  EXPECT_TRUE(view_->IsActive()) << "the view to point on comes forward";
  EXPECT_EQ(Panel().Locator, &tool.Locator());
  const QPoint at = Device(Centre(2));
  QTest::mouseMove(&Panel(), at + QPoint(1, 1));
  QTest::mouseMove(&Panel(), at);
  QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  EXPECT_EQ(sheet.edRaion->text(), "7");
  EXPECT_EQ(sheet.edImot->text(), "12");
  EXPECT_EQ(sheet.edSgrada->text(), "0") << "a pick shows parts of 0";
  EXPECT_EQ(sheet.edAp->text(), "0");
  EXPECT_TRUE(window->IsActive()) << "the window comes forward";
  EXPECT_EQ(sheet.SubordinateId(), 0) << "the lookup of the save sets it";
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "1");
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  ASSERT_NE(sheet.ServId(), 0);
  EXPECT_EQ(sheet.SubordinateId(), imoti_[2]);

  // A polygon without a property changes nothing.
  QTest::mouseClick(sheet.PointButton, Qt::LeftButton);
  const QPoint empty = Device(Centre(3));
  QTest::mouseMove(&Panel(), empty + QPoint(1, 1));
  QTest::mouseMove(&Panel(), empty);
  QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, empty);
  Settle();
  EXPECT_EQ(sheet.edImot->text(), "12");
}

}  // namespace serv_sheets_test
