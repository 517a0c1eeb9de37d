// The two sheets of the forestry window: "Подотдел", the record of one sub-compartment with its
// codes and measurements, saved as a whole, and "Подотдели", the search by number with the list
// of the sub-compartments found.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/forestry/podotdel_sheet_fields.h"
#include "formkit/clf_data_set.h"

class CSDLeso;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TClfSelector;
class TDBHintGrid;
class ForestSheetHost;
namespace db {
class Query;
}

class TPodotdelSDSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 410, kDesignHeight = 428;
  static constexpr int kCodeCount = 6, kMeasurementCount = 5;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the forestry one.
  TPodotdelSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TPodotdelSDSheetDlg() override;

  QWidget* GetPageControl() override { return PodotdelSheet; }
  // A normal host takes the sheet's design size.
  bool AdjustHost(QWidget* host) override;

  // ESemanticData when there is no such row; the sheet keeps what it showed then.
  void LoadPodotdel(std::int32_t id);
  void ShowPodotdelData();
  // A box that cannot be read stops the save with the beep, emptied and focused; nothing is written.
  void edSaveClick();
  void edShowPodClick();

  std::int32_t PodotdelId() const { return id_; }
  const TSDPodotdelData& Record() const { return record_; }

  QWidget* PodotdelSheet = nullptr;
  QLineEdit* EknmEdit = nullptr;
  QPushButton *edShowPod = nullptr, *edSave = nullptr;

private:
  sheets::SheetFields<TSDPodotdelData, PodotdelField> fields_{PodotdelFields()};
  ForestSheetHost* window_;
  CSDLeso& leso_;
  TClfDataSet sets_[kCodeCount];
  std::int32_t id_ = -1;
  std::int32_t grId_ = 0;
  TSDPodotdelData record_;
};

class TPodotdeliSrchSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 400, kDesignHeight = 420;
  static constexpr int kNumberColumnWidth = 191;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the forestry one.
  TPodotdeliSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TPodotdeliSrchSheetDlg() override;

  QWidget* GetPageControl() override { return PodotdelSheet; }

  // A compartment that is not a number stands for any; a failed search leaves the list empty.
  void SearchBtnClick();
  void ActionListUpdate();
  void gridResultsDblClick();
  void acRefreshExecute();
  db::Query* Query() const { return query_.get(); }

  QWidget* PodotdelSheet = nullptr;
  QPushButton* SearchBtn = nullptr;
  TDBHintGrid* gridResults = nullptr;
  QMenu* mnuPodotdeli = nullptr;
  QAction *acGotoPod = nullptr, *acMapGotoPod = nullptr, *acRefresh = nullptr;

private:
  void ShowRows(std::unique_ptr<db::Query> rows);

  // The number's boxes, as the record sheet makes them.
  sheets::SheetFields<TSDPodotdelData, PodotdelField> number_{PodotdelFields()};
  ForestSheetHost* window_;
  CSDLeso& leso_;
  std::unique_ptr<db::Query> query_;
};
