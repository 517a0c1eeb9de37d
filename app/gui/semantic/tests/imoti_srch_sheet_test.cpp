// The property search sheet in the cadastre window over a real map: the four searches chosen by
// their groups' enable boxes, the texts of the number and address columns, the row actions and
// Enter on a row. Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "app/core/document/doc_manager.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/prava_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/views/map_view_windows.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/query.h"

namespace imoti_srch_sheet_test {

using Wnd = TSemanticDataViewWnd;

class ImotiSearchTest : public semwin_test::CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    NewMap();
    window = Open();
    window->show();
    search = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(Wnd::kImotiSearch));
    street = dmNomen->AddUlicaCode(68134, 7);
    // EKATTE, district, property, building, old number, street, administrative number.
    const struct {
      int eknm, m, i, n;
      const char* old;
      int ulic;
      const char* addrnum;
    } rows[] = {{68134, 12, 345, 0, "стар 5%", street, "5"},
                {68134, 12, 345, 2, "стар 51", street, "5"},
                {68134, 12, 346, 0, "стар_1", 0, ""},
                {68134, 12, 347, 0, "", 9999, "1"},
                {68134, 13, 0, 0, "", 0, ""},
                {68134, 13, 1, 0, "", 0, ""},
                {10135, 12, 345, 0, "друг", 0, ""}};
    for (const auto& r : rows)
      semantic::execSql(*Cadaster().Database,
                        "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, OLDIDENT, ULIC, ADDRNUM, GR_ID)"
                        " VALUES (:e, :m, :i, :n, 0, :o, :u, :a, :g)",
                        {{"e", r.eknm},
                         {"m", r.m},
                         {"i", r.i},
                         {"n", r.n},
                         {"o", std::string(r.old)},
                         {"u", r.ulic == 0 ? db::Value() : db::Value(r.ulic)},
                         {"a", std::string(r.addrnum)},
                         {"g", 100 + r.i}});
  }
  // The user ticks a group's enable box.
  static void Choose(TBetterGroupBox* group) {
    QTest::mouseClick(group, Qt::LeftButton, {}, group->CalcEnableBtnRect().center());
  }
  // The column's texts of the grid's rows.
  QStringList Column(const char* field) const {
    QStringList texts;
    TDataSetModel* model = search->gridResults->Model();
    const int column = search->Query()->fieldByName(field).position();
    for (int row = 0; row < model->rowCount(); ++row) texts << model->data(model->index(row, column)).toString();
    return texts;
  }
  int Rows() const { return search->Query() ? search->Query()->recordCount() : -1; }

  std::int32_t street = 0;
  Wnd* window = nullptr;
  TImotiSrchSheetDlg* search = nullptr;
};

TEST_F(ImotiSearchTest, TheFourSearchesFindTheirPropertiesAndShowNumbersAndAddresses) {
  EXPECT_EQ(VisibleTabs(*window).first(), "Имоти");
  EXPECT_EQ(ActiveTab(*window), "Имоти") << "the page shown first";
  EXPECT_EQ(search->edEKNM->text(), "68134") << "the map's EKATTE";
  EXPECT_TRUE(search->grpByNumber->Checked());

  // By number: the district alone lists the district of the map's settlement.
  search->edRaion->setText("12");
  QTest::keyClick(search->edRaion, Qt::Key_Return);
  EXPECT_EQ(Column("identm"), (QStringList{"12.345", "12.345.2", "12.346", "12.347"}));
  EXPECT_EQ(Column("ulic"), (QStringList{" --- №5", " --- №5", " ", ""})) << "a street that is gone: no address";
  search->edImot->setText("3x5");
  search->SearchBtn->click();
  EXPECT_EQ(Rows(), 4) << "a part that is no integer counts as 0";
  search->edRaion->setText("13");
  search->edImot->clear();
  search->SearchBtn->click();
  EXPECT_EQ(Column("identm"), (QStringList{"13", "13.1"})) << "a district alone shows as its number";
  search->edEKNM->setText("10135");
  search->edRaion->setText("12");
  search->edImot->setText("345");
  search->SearchBtn->click();
  EXPECT_EQ(Rows(), 1) << "another settlement";

  // By address: the street chosen and its number.
  Choose(search->grpByAddress);
  EXPECT_TRUE(search->grpByAddress->Checked());
  EXPECT_FALSE(search->grpByNumber->Checked()) << "one choice";
  EXPECT_FALSE(search->edRaion->isEnabled());
  search->clfUlici->NumberBox()->setText("7");
  QTest::keyClick(search->clfUlici->NumberBox(), Qt::Key_Return);
  search->SearchBtn->click();
  EXPECT_EQ(Rows(), 2);
  search->edNomer->setText("6");
  search->SearchBtn->click();
  EXPECT_EQ(Rows(), 0);

  // By owner: none chosen empties the grid and the row actions.
  Choose(search->grpByPerson);
  search->SearchBtn->click();
  EXPECT_EQ(search->Query(), nullptr);
  EXPECT_FALSE(search->acGotoImot->isEnabled());
  EXPECT_FALSE(search->acMapGotoImot->isEnabled());
  EXPECT_FALSE(search->acPrava->isEnabled());

  // By old number, chosen with the keyboard: the user's % and _ are characters, not wildcards.
  QTest::keyClick(search->grpByOldNum, Qt::Key_Space);
  EXPECT_TRUE(search->grpByOldNum->Checked());
  EXPECT_FALSE(search->grpByPerson->Checked());
  EXPECT_EQ(search->grpByOldNum->focusPolicy(), Qt::TabFocus) << "reached by Tab";
  struct Old {
    const char* text;
    int rows;
  };
  for (const Old o : {Old{"5%", 1}, Old{"р_5", 0}, Old{"стар", 3}, Old{"", -1}}) {
    search->edOldNum->setText(o.text);
    QTest::keyClick(search->edOldNum, Qt::Key_Return);
    EXPECT_EQ(Rows(), o.rows) << o.text;
  }
}

TEST_F(ImotiSearchTest, RowActionsFollowTheRowsAndRefreshRerunsTheSearch) {
  search->edRaion->setText("12");
  search->SearchBtn->click();
  ASSERT_EQ(Rows(), 4);
  search->ActionListUpdate();
  EXPECT_TRUE(search->acGotoImot->isEnabled());
  EXPECT_TRUE(search->acPrava->isEnabled());

  // Enter on a row opens it in the property sheet.
  messages_.clear();
  search->gridResults->setFocus();
  QTest::keyClick(search->gridResults, Qt::Key_Return);
  EXPECT_EQ(ActiveTab(*window), "Имот");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*window->SheetForm(Wnd::kImotSheet)->GetPageControl(), "edImot")->text(),
            "345");
  window->ResetPages();
  messages_.clear();
  // "Права върху този имот..." lists the rights of the row's property.
  search->acPrava->trigger();
  EXPECT_EQ(ActiveTab(*window), "Права върху имот");
  EXPECT_EQ(static_cast<TPravaImotSDSheetDlg*>(window->SheetForm(Wnd::kPravaImotSheet))->edImotNomer->text(), "12.345");

  // "Покажи на картата...": a map view opens, takes the main window's area less its margins and is
  // the active view.
  RegisterMapViewWindows(windows_, *manager_, config_.get());
  window_->resize(1200, 900);
  window_->show();
  messages_.clear();
  search->acMapGotoImot->trigger();
  CDocViewBase* view = manager_->GetActiveMapView();
  ASSERT_NE(view, nullptr);
  auto* child = qobject_cast<QMdiSubWindow*>(dynamic_cast<QWidget*>(view)->parentWidget());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->size(), child->mdiArea()->size() - QSize(40, 150));
  EXPECT_EQ(child->mdiArea()->activeSubWindow(), child);

  // A property added since shows after "Опресняване".
  semantic::execSql(*Cadaster().Database,
                    "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA) VALUES (68134, 12, 400, 0, 0)");
  EXPECT_EQ(Rows(), 4);
  search->acRefresh->trigger();
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(Column("identm").last(), "12.400");
}

TEST_F(ImotiSearchTest, AnAddressWithoutAStreetFindsThePropertiesKeptWithNoStreetEitherWay) {
  // An imported property keeps its missing street as 0; the others were saved with none (NULL).
  semantic::execSql(*Cadaster().Database,
                    "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, ADDRNUM, GR_ID)"
                    " VALUES (68134, 14, 1, 0, 0, 0, '', 201)");
  Choose(search->grpByAddress);
  search->SearchBtn->click();
  QStringList found = Column("identm");
  found.sort();
  EXPECT_EQ(found, (QStringList{"12.345", "12.346", "13", "13.1", "14.1"})) << "NULL and 0 alike";
}

}  // namespace imoti_srch_sheet_test
