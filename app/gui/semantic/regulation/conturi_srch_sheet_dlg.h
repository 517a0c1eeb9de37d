// TConturiSrchSheetDlg: the sheet " Регулационни контури" of the regulation window: finds contours
// by EKATTE and number, lists them with their number as text, and opens a found one in the contour
// sheet, on the map, in its assignments or its places to be added.
#pragma once

#include <cstdint>
#include <memory>

#include "app/gui/semantic/common/sd_view_page_base.h"

class CSDRegulacia;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBHintGrid;
class RegulationSheetHost;
struct TSDRegConturiData;
namespace db {
class DataSet;
class Query;
}  // namespace db

// The contour number of a result row as the list shows it: regnum.regkv.regpar, and .regnn when
// it is above 0.
QString ConturNumberText(const TSDRegConturiData& contur);

class TConturiSrchSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 400, kDesignHeight = 420;
  static constexpr int kNumberColumnWidth = 90;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TConturiSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TConturiSrchSheetDlg() override;

  QWidget* GetPageControl() override { return ConturiSheet; }

  // Empty and non-numeric boxes search for 0: EKATTE and regnum always, the other parts when not 0.
  // A failed search leaves the grid empty, without a word.
  void SearchBtnClick();
  void gridResultsDblClick();
  void ActionListUpdate();
  // Reads the last search again; nothing before the first.
  void acRefreshExecute();
  db::Query* Query() const { return query_.get(); }

  QWidget* ConturiSheet = nullptr;
  QLineEdit *edEKNM = nullptr, *edRegnum = nullptr, *edRegkv = nullptr, *edRegpar = nullptr, *edRegnn = nullptr;
  QPushButton* SearchBtn = nullptr;
  TDBHintGrid* gridResults = nullptr;
  QMenu* mnuImoti = nullptr;
  QAction *acGotoImot = nullptr, *acMapGotoImot = nullptr, *acOtrejdania = nullptr, *acPriMesta = nullptr,
          *acRefresh = nullptr;

private:
  void ShowRows(std::unique_ptr<db::Query> rows);
  std::int32_t RowValue(const char* column) const;

  RegulationSheetHost* window_;
  CSDRegulacia& regulacia_;
  std::unique_ptr<db::Query> query_;
};
