// TNomenSheetDlg: the sheet "Номенклатури" of the cadastre window: the streets, localities and
// issuers of the cadastre database in grids over the nomenclature data module's tables, with their
// navigators, search and filter, and the renumbering of a dictionary's codes.
#pragma once

#include <QColor>

#include <array>

#include "app/gui/semantic/common/dictionary_tab.h"
#include "app/gui/semantic/common/sd_view_page_base.h"

class QPushButton;
class QTabWidget;
class TBetterNavigator;
class TDBHintGrid;
namespace db {
class Table;
}

class TNomenSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 560, kDesignHeight = 420;
  static constexpr int kNavigatorHeight = kDictionaryNavigatorHeight;
  static inline const QColor kFilterColor = kDictionaryFilterColor;

  // The three dictionaries, in tab order.
  enum Dictionary { kStreets, kLocalities, kIssuers, kDictionaryCount };

  TNomenSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TNomenSheetDlg() override;

  QWidget* GetPageControl() override { return NomenSheet; }

  // The grid's find (F3) and filter (F4) of a dictionary's tab.
  void Search(Dictionary dictionary);
  void Filter(Dictionary dictionary);
  // Codes 1, 2, 3, ... in the table's order; a failure is shown as a warning and changes nothing.
  void Renumber(Dictionary dictionary);

  TDBHintGrid* Grid(Dictionary dictionary) const { return tabs_[dictionary].grid; }
  TBetterNavigator* Navigator(Dictionary dictionary) const { return tabs_[dictionary].navigator; }
  QPushButton* RenumberButton(Dictionary dictionary) const { return tabs_[dictionary].renumber; }
  db::Table& Table(Dictionary dictionary) const;

  QWidget* NomenSheet = nullptr;
  QTabWidget* PageControl2 = nullptr;

private:
  struct Tab {
    TDBHintGrid* grid = nullptr;
    TBetterNavigator* navigator = nullptr;
    QPushButton* renumber = nullptr;
  };
  void MakeTab(Dictionary dictionary);
  void Attach(Dictionary dictionary);
  void SendKey(Dictionary dictionary, int key);

  std::array<Tab, kDictionaryCount> tabs_;
};
