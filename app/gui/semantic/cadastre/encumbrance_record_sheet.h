// TEncumbranceRecordSheet: what the record sheets of one restriction and of one easement have in
// common: the property header, the type with the dates of registration and cancellation, the
// registration document and the switchable cancellation document, and "Ново"/"Запис" with
// "Отказ". A save asks about shared documents first and then writes the documents and the row in
// one transaction.
#pragma once

#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/gui/semantic/cadastre/doc_save.h"
#include "app/gui/semantic/cadastre/encumbrance_controls.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "formkit/clf_data_set.h"

class QAction;
class QDateEdit;
class TBetterGroupBox;
class SheetHost;

class TEncumbranceRecordSheet : public CSDViewPageBase {
public:
  struct Design {
    const char* formName;
    const char* pageName;
    const char* caption;
    const char* pageCaption;
    QSize size;
    const char* headerCaption;
    int typeClassifier;
  };

  QWidget* GetPageControl() override { return Sheet; }

  void acSaveUpdate();
  void acSaveExecute();
  void CancelBtnClick();

  QWidget* Sheet = nullptr;
  encumbrance::ImotHeader Header;
  QGroupBox* grpRegDoc = nullptr;
  encumbrance::DocControls RegDoc{RegDocFields()};
  TBetterGroupBox* grpbEnddoc = nullptr;
  encumbrance::DocControls EndDoc{EndDocFields()};
  QPushButton *SaveBtn = nullptr, *CancelBtn = nullptr;
  QAction* acSave = nullptr;

protected:
  TEncumbranceRecordSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document, const Design& design);

  // The sheet shows a stored row (not a new one and not a group mode).
  virtual bool Saved() const = 0;
  // A group mode holds the sheet: "Запис" without "Отказ".
  virtual bool InGroupMode() const { return false; }
  // The property of the header.
  virtual std::int32_t HeaderImot() const = 0;
  virtual void Save() = 0;
  // After "Отказ" hid the page.
  virtual void AfterCancel(SheetHost& window) = 0;
  // The pickers of the dates of registration and of cancellation, as the sheet's fields made them.
  virtual std::array<QDateEdit*, 2> DatePickers() const = 0;

  // Lays the page out: the header, the sheet's own groups, the documents and the buttons; the date
  // pickers take the zero date of a group edit.
  void Assemble(const std::vector<QWidget*>& ownGroups);
  // The two documents of a stored row; without a cancellation document its group goes off.
  void ShowDocuments(std::int32_t regDocId, std::int32_t endDocId);
  // A new row: no document chosen, both document dates today.
  void ClearDocuments();
  // A new row starts today, without a cancellation document.
  void StartToday();
  // The documents of a save as the controls give them, the stored ones read first: the
  // registration document, then the cancellation one when its group is on. Shared ones are
  // asked about here, before anything is written. A row stored already without a registration document
  // keeps none while the user entered none.
  std::vector<docsave::TDocWrite> PlanDocuments(bool rowStored);
  // Writes the documents (asked about first) and then the row in one transaction: `regdoc` and
  // `enddoc` of the caller's record get the documents' IDs (a new row without cancellation gets
  // 0, a stored one keeps its own), then `write` writes the row and gives its ID. Only a save
  // that went through changes the sheet's document IDs; a failure passes on.
  std::int32_t SaveWithDocuments(std::int32_t rowId, std::int32_t& regdoc, std::int32_t& enddoc,
                                 const std::function<std::int32_t()>& write);
  SheetHost* Window() const;
  static void Reject(QLineEdit* edit);

  CSDCadaster* cadaster_;
  TClfDataSet types_, docTypes_;
  std::int32_t regDocId_ = 0, endDocId_ = 0;  // 0: none yet
};
