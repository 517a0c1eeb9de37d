// TPravoSDSheetDlg: the sheet "Право върху имот" of the cadastre window: one right of an owner on a
// property with the document that registers it. It shows and changes a right, or starts a new one
// for the property and owner chosen in the rights of a property; the save tests the right against
// the other rights of the property, asks what the test calls for, and writes the document and the
// right together. The PAD panel copies a found document and ideal part into the sheet.
#pragma once

#include <cstdint>
#include <functional>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/cadastre/pravo_group_edit.h"
#include "app/gui/semantic/cadastre/pravo_sheet_fields.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "formkit/clf_data_set.h"

class CSDCadaster;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TClfSelector;
class TPadSearchPanel;

class TPravoSDSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 892, kDesignHeight = 497;
  static constexpr int kCommentLength = 249;
  static constexpr std::int32_t kNewPravo = 0, kGroupEdit = -1;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme.
  TPravoSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  QWidget* GetPageControl() override { return PravoSheet; }
  bool AdjustHost(QWidget* host) override;

  // Loads the right and fills the sheet; a row that cannot be read passes its ESemanticData on.
  // kGroupEdit starts the group edit of the rights of the properties selected on the active map view.
  void LoadPravo(std::int32_t pravoId);
  // A new right of the property for the owner.
  void LoadNewPravo(std::int32_t imotId, std::int32_t personId);
  void acSaveExecute();
  void acSaveUpdate();
  void CancelBtnClick();

  std::int32_t PravoId() const { return pravoId_; }
  PravoGroupTexts GroupTexts() const;
  std::int32_t DocId() const { return docId_; }
  int ImotKind() const { return imotKind_; }
  bool AcquisitionCleared() const { return acquisitionCleared_; }

  QWidget* PravoSheet = nullptr;
  QLineEdit *edImotNomer = nullptr, *edImotAddr = nullptr, *edPerson = nullptr, *edPersonName = nullptr;
  QPushButton *ToImotPageBtn = nullptr, *ToPersonPageBtn = nullptr;
  QPushButton *SaveBtn = nullptr, *CancelBtn = nullptr;
  QAction* acSave = nullptr;
  TPadSearchPanel* gbPadSearch = nullptr;

private:
  void ShowPravoData();
  void ShowNewPravo();
  void ShowExistingPravo();
  void InitGroupEdit();
  void SaveGroupEdit();
  // Out of the group edit the boxes have two states.
  void TwoStateBoxes();
  QLineEdit* NumberEdit(int fault) const;
  TClfDataSet* Dictionary(PravoField field);
  // The groups of the right and of its document, and the notes under them.
  QGroupBox* BuildRight();
  QGroupBox* BuildDocument();
  void BuildNotes();
  // The control of a field, reached by its row.
  template <class W>
  W* Field(PravoField field) const {
    return static_cast<W*>(fields_.Control(field));
  }
  // The box that says whether the right has an end.
  QCheckBox* SrokBox() const;
  // The right and its document as a new right starts: the pickers at today, no end.
  void ClearFields();

  CSDCadaster* cadaster_;
  PravoSheetFields fields_;
  std::function<TClfDataSet*(PravoField)> sets_;
  std::int32_t pravoId_ = kNewPravo;
  TSDPravoData pravo_;
  std::int32_t imotId_ = 0;
  int imotKind_ = 0;
  std::int32_t personId_ = 0;
  std::int32_t docId_ = 0;
  TSDDocData doc_;
  bool acquisitionCleared_ = false;
  // The group edit writes a date only when the user set its picker.
  bool regDateSet_ = false, docDateSet_ = false;
  TClfDataSet cdsPravotype_, cdsVids_, cdsPridobivane_, cdsDoctype_;
};
