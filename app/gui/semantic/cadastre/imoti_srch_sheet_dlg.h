// TImotiSrchSheetDlg: the sheet "Имоти" of the cadastre window: finds properties by cadastral
// number, by address, by owner or by old number, lists them with their number and address as text,
// and opens a found one in the property sheet, its rights, or its polygon on the map.
#pragma once

#include <cstdint>
#include <memory>

#include "app/gui/semantic/common/sd_view_page_base.h"
#include "ui_imoti_srch_sheet_dlg.h"

class CSDCadaster;
class QAction;
class QMenu;
class TBetterGroupBox;
namespace db {
class Query;
}

// The page is laid out in imoti_srch_sheet_dlg.ui: its groups narrower than the sheet, centred on it.
class TImotiSrchSheetDlg : public CSDViewPageBase, public Ui::TImotiSrchSheetDlg {
public:
  static constexpr int kDesignWidth = 320, kDesignHeight = 460;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme.
  TImotiSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TImotiSrchSheetDlg() override;

  QWidget* GetPageControl() override { return ImotiSheet; }

  // The search of the group that is on; a failure is shown and leaves the grid empty.
  void SearchBtnClick();
  void gridResultsDblClick();
  void ActionListUpdate();
  void RefreshExecute();
  // The rows found, null before the first search, without a search or after a failed one.
  db::Query* Query() const { return query_.get(); }

  QWidget* ImotiSheet = nullptr;
  QMenu* mnuImoti = nullptr;
  QAction *acGotoImot = nullptr, *acMapGotoImot = nullptr, *acPrava = nullptr, *acRefresh = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ChooseGroup(TBetterGroupBox* chosen);
  std::unique_ptr<db::Query> RunSearch();
  void ShowRows(std::unique_ptr<db::Query> rows);
  // The current row's column, 0 without rows.
  std::int32_t RowValue(const char* column) const;

  CSDCadaster* cadaster_;
  std::unique_ptr<db::Query> query_;
};
