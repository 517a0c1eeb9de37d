// TPersonsSrchSheetDlg: the sheet "Собственици" of the cadastre window: finds owners by a part of
// the name or by the exact identity number, lists them, opens one in the person sheet or starts a
// new owner.
#pragma once

#include <memory>

#include "app/gui/semantic/common/sd_view_page_base.h"

class CSDCadaster;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TBetterGroupBox;
class TDBHintGrid;
namespace db {
class Query;
}

class TPersonsSrchSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 304, kDesignHeight = 323;
  static constexpr int kGroupWidth = 240;  // narrower than the sheet: centred on it

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme.
  TPersonsSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TPersonsSrchSheetDlg() override;

  QWidget* GetPageControl() override { return PersonsSheet; }

  void SearchBtnClick();
  void gridResultsDblClick();
  void NewPersonBtnClick();
  void ActionListUpdate();
  void RefreshExecute();
  // The rows found, null before the first search or after a failed one.
  db::Query* Query() const { return query_.get(); }

  QWidget* PersonsSheet = nullptr;
  TBetterGroupBox* grpByName = nullptr;
  TBetterGroupBox* grpByNumber = nullptr;
  QLineEdit* edName = nullptr;
  QLineEdit* edNumber = nullptr;
  QPushButton* SearchBtn = nullptr;
  TDBHintGrid* gridResults = nullptr;
  QPushButton* NewPersonBtn = nullptr;
  QMenu* mnuPersons = nullptr;
  QAction* acGotoPerson = nullptr;
  QAction* acRefresh = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowRows(std::unique_ptr<db::Query> rows);

  CSDCadaster* cadaster_;
  std::unique_ptr<db::Query> query_;
};
