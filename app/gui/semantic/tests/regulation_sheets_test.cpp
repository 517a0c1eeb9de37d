// The contour search and the nomenclature sheets of the regulation window over the real tables:
// the searches with empty and 0 parts, the number column, refreshing, the actions on a found row,
// and the issuers' grid with its navigator, find and filter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <vector>

#include "app/core/semantic/regulation/dm_reg_nomen.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/gui/semantic/regulation/conturi_srch_sheet_dlg.h"
#include "app/gui/semantic/regulation/reg_nomen_sheet_dlg.h"
#include "app/gui/semantic/regulation/regconturi_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "formkit/better_navigator.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/hg_find_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace regulation_sheets_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;

class ConturSearchTest : public RegulationWindowTest {
protected:
  void SetUp() override {
    RegulationWindowTest::SetUp();
    for (const TSDRegConturiData& c : {Contur(0, 12, 3, 0), Contur(0, 12, 3, 2), Contur(0, 12, 1, 0),
                                       Contur(0, 13, 1, 0), Contur(1, 12, 1, 0), Contur(0, 12, 1, 0, 11111)})
      ids.push_back(AddContur(c));
    window = OpenRegulation();
    search = static_cast<TConturiSrchSheetDlg*>(window->SheetForm(Wnd::kConturiSearch));
  }
  void Type(const QStringList& boxes) {
    QLineEdit* const edits[] = {search->edEKNM, search->edRegnum, search->edRegkv, search->edRegpar, search->edRegnn};
    for (int b = 0; b < 5; ++b) edits[b]->setText(boxes[b]);
  }
  // The number column as the grid shows it, row by row.
  QStringList Numbers() const {
    QStringList numbers;
    if (!search->Query()) return numbers;
    const TDataSetModel* model = search->gridResults->Model();
    for (int row = 0; row < model->rowCount(); ++row) numbers << model->data(model->index(row, IdColumn())).toString();
    return numbers;
  }
  int IdColumn() const { return search->Query()->fieldByName("id").position(); }
  std::vector<std::int32_t> ids;
  Wnd* window = nullptr;
  TConturiSrchSheetDlg* search = nullptr;
};

TEST_F(ConturSearchTest, EmptyAndZeroPartsMatchAnyExceptTheFirstTwo) {
  EXPECT_EQ(search->edEKNM->text(), "68134") << "the map's EKATTE";
  struct Case {
    QStringList typed;  // EKATTE and the four parts
    QStringList found;
  };
  const Case cases[] = {
      {{"68134", "0", "12", "", ""}, {"0.12.1", "0.12.3", "0.12.3.2"}},
      {{"68134", "", "", "", ""}, {"0.12.1", "0.12.3", "0.12.3.2", "0.13.1"}},
      {{"68134", "", "12", "3", "2"}, {"0.12.3.2"}},
      {{"68134", "1", "", "", ""}, {"1.12.1"}},
      {{"68134", "x", "12", "y", "0"}, {"0.12.1", "0.12.3", "0.12.3.2"}},
      {{"11111", "", "", "", ""}, {"0.12.1"}},
      {{"", "", "12", "", ""}, {}},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    search->SearchBtn->click();
    EXPECT_EQ(Numbers(), c.found) << c.typed.join("|").toStdString();
    search->ActionListUpdate();
    for (QAction* action : {search->acGotoImot, search->acMapGotoImot, search->acOtrejdania, search->acPriMesta})
      EXPECT_EQ(action->isEnabled(), !c.found.isEmpty()) << action->objectName().toStdString();
    EXPECT_TRUE(search->acRefresh->isEnabled());
  }
  const int eknm = search->Query()->fieldByName("eknm").position();
  EXPECT_EQ(search->gridResults->Model()->headerData(eknm, Qt::Horizontal).toString(), "ЕКАТТЕ");
  EXPECT_EQ(search->gridResults->Model()->headerData(IdColumn(), Qt::Horizontal).toString(), "Номер");
  EXPECT_EQ(search->gridResults->horizontalHeader()->visualIndex(IdColumn()), 1);
  // The design width is the least one; the only column stretches over the grid.
  EXPECT_GE(search->gridResults->columnWidth(IdColumn()), TConturiSrchSheetDlg::kNumberColumnWidth);
}

TEST_F(ConturSearchTest, RefreshReadsTheLastSearchAgainAndNothingBeforeOne) {
  search->acRefresh->trigger();
  EXPECT_EQ(search->Query(), nullptr);
  EXPECT_TRUE(Numbers().isEmpty());
  Type({"68134", "0", "13", "", ""});
  QTest::keyClick(search->edRegkv, Qt::Key_Return);
  EXPECT_EQ(Numbers(), (QStringList{"0.13.1"}));
  AddContur(Contur(0, 13, 2, 0));
  search->acRefresh->trigger();
  EXPECT_EQ(Numbers(), (QStringList{"0.13.1", "0.13.2"}));
}

TEST_F(ConturSearchTest, TheFoundRowOpensInTheContourSheet) {
  Type({"68134", "0", "12", "3", "2"});
  search->SearchBtn->click();
  ASSERT_EQ(Numbers().size(), 1);
  search->gridResultsDblClick();
  EXPECT_EQ(ActiveTab(*window), "Регулационен контур");
  auto* sheet = static_cast<TRegconturiSDSheetDlg*>(window->SheetForm(Wnd::kConturSheet));
  EXPECT_EQ(sheet->ConturId(), ids[1]);
  search->acOtrejdania->trigger();
  EXPECT_EQ(ActiveTab(*window), "Отреждане");
}

TEST_F(RegulationWindowTest, TheIssuersAreEditedInTheirGridWithFindAndFilter) {
  Wnd* window = OpenRegulation();
  window_->show();
  auto* nomen = static_cast<TRegNomenSheetDlg*>(window->SheetForm(Wnd::kNomenSheet));
  EXPECT_EQ(nomen->PageControl2->count(), 3);
  EXPECT_EQ(nomen->PageControl2->currentWidget(), nomen->TabSheet3);
  for (int i = 0; i < nomen->PageControl2->count(); ++i)
    EXPECT_EQ(nomen->PageControl2->isTabVisible(i), nomen->PageControl2->widget(i) == nomen->TabSheet3)
        << nomen->PageControl2->tabText(i).toStdString();
  TDBHintGrid* grid = nomen->gridIzdateli;
  ASSERT_EQ(grid->DataSet(), &dmRegNomen->tblIzdateli);
  QStringList titles;
  QHeaderView* header = grid->horizontalHeader();
  for (int v = 0; v < header->count(); ++v)
    if (const int c = header->logicalIndex(v); !grid->isColumnHidden(c))
      titles << grid->Model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"Номер", "Име", "ЕКАТТЕ"}));
  db::Table& issuers = dmRegNomen->tblIzdateli;
  // The design widths are the least ones: a title wider than its column widens it.
  EXPECT_GE(grid->columnWidth(issuers.fieldByName("CodIzd").position()), TRegNomenSheetDlg::kCodeWidth);
  EXPECT_GE(grid->columnWidth(issuers.fieldByName("Name").position()), TRegNomenSheetDlg::kNameWidth);
  EXPECT_GE(grid->columnWidth(issuers.fieldByName("CodIzd").position()),
            grid->horizontalHeader()->sectionSizeHint(issuers.fieldByName("CodIzd").position()));
  EXPECT_EQ(nomen->BetterNavigator2->Button(nbInsert)->toolTip(), "Нов издател");
  EXPECT_FALSE(nomen->BetterNavigator2->Button(nbFirst)->isVisible());

  // An issuer added through the navigator does not come into the open window's pickers.
  nomen->BetterNavigator2->Button(nbInsert)->click();
  dmRegNomen->tblIzdateli.fieldByName("Name").setString("Община Нова");
  nomen->BetterNavigator2->Button(nbPost)->click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IZDATELI WHERE Name = 'Община Нова'"), 1);
  EXPECT_EQ(window->cdsIzdateli.Count(), 0);

  // Find and filter are the grid's own F3 and F4.
  window->ShowNomenclature();
  bool found = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* find = dynamic_cast<TfrmHGFindDlg*>(w); find && find->isVisible()) {
        found = true;
        QTest::keyClick(find, Qt::Key_Escape);
      }
  });
  nomen->bnIzdSrch->click();
  EXPECT_TRUE(found);
  grid->setCurrentIndex(grid->Model()->index(0, issuers.fieldByName("Name").position()));
  answerNextInputDialog("Нова");
  nomen->bnIzdFilter->click();
  EXPECT_GE(grid->IsColumnFilterd(issuers.fieldByName("Name").position()), 0);
}

}  // namespace regulation_sheets_test
