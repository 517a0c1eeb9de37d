// TRegNomenSheetDlg: the sheet "Номенклатури" of the regulation window: the issuers of orders in a
// grid over the regulation nomenclature module's table, edited in place through its navigator,
// with the grid's find and filter. The streets' and localities' pages of the regulation plan have
// no table: their tabs stay hidden.
#pragma once

#include "app/gui/semantic/common/dictionary_tab.h"
#include "app/gui/semantic/common/sd_view_page_base.h"

class QTabWidget;

class TRegNomenSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 480, kDesignHeight = 380;
  static constexpr int kCodeWidth = 42, kNameWidth = 307;

  TRegNomenSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TRegNomenSheetDlg() override;

  QWidget* GetPageControl() override { return NomenSheet; }

  void bnIzdSrchClick();
  void bnIzdFilterClick();

  QWidget* NomenSheet = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  TDBHintGrid* gridIzdateli = nullptr;
  TBetterNavigator* BetterNavigator2 = nullptr;
  QPushButton *bnIzdSrch = nullptr, *bnIzdFilter = nullptr;
};
