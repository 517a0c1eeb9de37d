// TPravaImotSDSheetDlg: the sheet "Права върху имот" of the cadastre window: the rights on one
// property with their owners, documents and periods. From it the user opens a right or its owner,
// registers a new right for an owner chosen on the sheet, deletes a right, and copies the rights of
// the property one level up (the land of a building, the building of a unit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/gui/semantic/common/sd_view_page_base.h"
#include "ui_prava_imot_sd_sheet_dlg.h"

class CSDCadaster;
class QAction;
class QMenu;
namespace db {
class Field;
class Query;
}  // namespace db

// The page is laid out in prava_imot_sd_sheet_dlg.ui.
class TPravaImotSDSheetDlg : public CSDViewPageBase, public Ui::TPravaImotSDSheetDlg {
public:
  static constexpr int kDesignWidth = 591, kDesignHeight = 300;
  static constexpr int kPravoTypeClassifier = 11, kDocTypeClassifier = 8;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme.
  TPravaImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TPravaImotSDSheetDlg() override;

  QWidget* GetPageControl() override { return PravaSheet; }

  // Lists the rights of the property; a property that cannot be read passes its ESemanticData on.
  void LoadImot(std::int32_t imotId);
  std::int32_t ImotId() const { return imotId_; }
  void ActionListUpdate();
  void acDeletePravoExecute();
  void acRefreshExecute();
  void btnCopyFromImotClick();
  // The rights listed; null when the list could not be opened.
  db::Query* Query() const { return query_.get(); }

  // The texts of the coded and dated columns.
  static std::string PravoTypeGetText(const db::Field& field);
  static std::string DocTypeGetText(const db::Field& field);
  static std::string RegDateGetText(const db::Field& field);
  // The classifier lookups the coded columns made in this program so far.
  static int ClassifierLookups();

  QWidget* PravaSheet = nullptr;
  QMenu* mnuPrava = nullptr;
  QAction *acGotoPravo = nullptr, *acGotoPerson = nullptr, *acNewPravo = nullptr, *acDeletePravo = nullptr,
          *acRefresh = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowPravaData();
  // The current row's column, 0 without rows.
  std::int32_t RowValue(const char* column) const;
  bool HasRows() const;

  CSDCadaster* cadaster_;
  std::int32_t imotId_ = 0;
  std::unique_ptr<db::Query> query_;
};
