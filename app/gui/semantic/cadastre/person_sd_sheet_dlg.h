// TPersonSDSheetDlg: the sheet "Собственик" of the cadastre window: one owner (a person or a firm)
// of the table Persons, shown and edited field by field; it saves a changed owner or adds a new
// one and tells the views that the owners changed. The PAD panel fills it from a person found there.
#pragma once

#include <cstdint>

#include "app/gui/semantic/cadastre/person_record.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/pad/pad_search_panel.h"
#include "formkit/clf_data_set.h"

class CSDCadaster;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TClfSelector;

class TPersonSDSheetDlg : public CSDViewPageBase {
public:
  // The designed page holds the PAD panel open at its right side.
  static constexpr int kFieldsWidth = 520, kDesignHeight = 560;
  static constexpr int kDesignWidth = kFieldsWidth + TPadSearchPanel::kDesignWidth;
  static constexpr int kSubtypeClassifier = 10;
  static constexpr int kNewOwnerKind = 1;
  static constexpr const char* kDefaultCountry = "BG";

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme.
  TPersonSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  QWidget* GetPageControl() override { return PersonSheet; }
  bool AdjustHost(QWidget* host) override;

  // 0 opens an empty sheet for a new owner; a failure to read the owner passes on.
  void LoadPerson(std::int32_t personId);
  std::int32_t PersonId() const { return personId_; }
  void UpdateSubtypeGroups();
  void acSaveExecute();
  void acSaveUpdate();
  void acCancelExecute();

  QWidget* PersonSheet = nullptr;
  QGroupBox* grpPerson = nullptr;
  QGroupBox* grpFirm = nullptr;
  QPushButton *SaveBtn = nullptr, *CancelBtn = nullptr;
  QAction *acSave = nullptr, *acCancel = nullptr;
  TPadSearchPanel* gbPadSearch = nullptr;

private:
  // The selector's set of a field: the subject kinds, or the window's dictionary.
  TClfDataSet* DictionaryOf(PersonField field);
  void ShowPersonData();

  CSDCadaster* cadaster_;
  std::int32_t personId_ = 0;
  TSDPersonData stored_;
  TClfDataSet cdsSubtype_;  // the subject kinds of the classifier module, for the selector
  sheets::SheetFields<TSDPersonData, PersonField> fields_;
};
