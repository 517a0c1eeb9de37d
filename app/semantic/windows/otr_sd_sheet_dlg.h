// TOtrSDSheetDlg: the sheet "Отреждане" of the regulation window: the cadastral properties
// assigned to one contour with the area of their overlap; a property added by its number (the
// overlap computed), an assignment deleted after the user's yes, a property shown on the map.
#pragma once

#include <cstdint>
#include <memory>

#include "app/semantic/windows/sd_view_page_base.h"

class CSDCadaster;
class CSDRegulacia;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBHintGrid;
class TRegulaciaSDV;
namespace db {
class Query;
}

class TOtrSDSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 360, kDesignHeight = 460;
  static constexpr int kImotWidth = 90, kAreaWidth = 86;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TOtrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TOtrSDSheetDlg() override;

  QWidget* GetPageControl() override { return OtrSheet; }

  // A contour that cannot be read leaves the boxes as they were; its assignments are listed anyway.
  void LoadContur(std::int32_t conturId);
  void AddButtonClick();
  void CadEditChange();
  void ActionsUpdate();
  // Asks first; a failure is shown. The list is read again in any case.
  void DeleteActionExecute();
  void RefreshActionExecute();
  db::Query* Query() const { return query_.get(); }
  std::int32_t ConturId() const { return conturId_; }

  QWidget* OtrSheet = nullptr;
  QGroupBox* RegConturGroupBox = nullptr;
  QLineEdit *RCEKNMEdit = nullptr, *RCNumEdit = nullptr, *RCKvartalEdit = nullptr, *RCParcelEdit = nullptr,
            *RCNNEdit = nullptr;
  QPushButton* ToConturButton = nullptr;
  TDBHintGrid* gridResults = nullptr;
  QGroupBox* ImotGroupBox = nullptr;
  QLineEdit *edEKNM = nullptr, *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QPushButton *AddButton = nullptr, *PointButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *DeleteAction = nullptr, *ShowImotAction = nullptr, *RefreshAction = nullptr;

private:
  void Reload();
  CSDCadaster* Cadastre() const;

  TRegulaciaSDV* window_;
  CSDRegulacia& regulacia_;
  std::int32_t conturId_ = -1;
  std::int32_t grId_ = 0;
  std::unique_ptr<db::Query> query_;
};
