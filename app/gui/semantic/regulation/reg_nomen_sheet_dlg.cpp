// The regulation nomenclature sheet.
#include "app/gui/semantic/regulation/reg_nomen_sheet_dlg.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/semantic/regulation/dm_reg_nomen.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_fit.h"
#include "platform/db/table.h"

namespace {

const DictionaryTabDesign kIssuers = {
    "gridIzdateli", "BetterNavigator2",     {{"CodIzd", "Номер"}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}},
    "Нов издател",  "Изтриване на издател", "Редактиране на издател",
    "bnIzdSrch",    "bnIzdFilter"};

}  // namespace

TRegNomenSheetDlg::TRegNomenSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document) {
  NomenSheet = MakePage("RegNomenSheetDlg", "NomenSheet", "Номенклатури", {kDesignWidth, kDesignHeight});
  PageControl2 = new QTabWidget(NomenSheet);
  PageControl2->setObjectName("PageControl2");
  PageControl2->setTabPosition(QTabWidget::West);
  (new QVBoxLayout(NomenSheet))->addWidget(PageControl2);
  TabSheet3 = new QWidget;
  TabSheet3->setObjectName("TabSheet3");
  const DictionaryTab tab = MakeDictionaryTab(TabSheet3, kIssuers);
  gridIzdateli = tab.grid;
  BetterNavigator2 = tab.navigator;
  bnIzdSrch = tab.search;
  bnIzdFilter = tab.filter;
  PageControl2->addTab(TabSheet3, "Издатели");
  for (const char* caption : {"Улици", "Местности"})
    PageControl2->setTabVisible(PageControl2->addTab(new QWidget, caption), false);
  PageControl2->setCurrentWidget(TabSheet3);
  if (dmRegNomen) {
    AttachDictionary(tab, &dmRegNomen->tblIzdateli, kIssuers);
    db::Table& issuers = dmRegNomen->tblIzdateli;
    if (issuers.isOpen()) {
      grid_fit::SetLeastWidth(*gridIzdateli, issuers.fieldByName("CodIzd").position(), kCodeWidth);
      grid_fit::SetLeastWidth(*gridIzdateli, issuers.fieldByName("Name").position(), kNameWidth);
    }
  }
}

TRegNomenSheetDlg::~TRegNomenSheetDlg() { AttachDictionary({gridIzdateli, BetterNavigator2}, nullptr, kIssuers); }

void TRegNomenSheetDlg::bnIzdSrchClick() { bnIzdSrch->click(); }
void TRegNomenSheetDlg::bnIzdFilterClick() { bnIzdFilter->click(); }
