// TImportFiltersDlg: edits an import filter in place; the record stays the caller's and changes
// only when the user confirms with "ОК".
#pragma once

#include <QDialog>

#include "app/core/import/import_filters.h"

class QCheckBox;
class QPushButton;

class TImportFiltersDlg : public QDialog {
public:
  TImportFiltersDlg(QWidget* owner, TImportFilters* filters);

  // The check box of each flag, in the record's order.
  QCheckBox* Boxes[TImportFilters::kCount] = {};
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void btnOKClick();

  TImportFilters* filters_;
};
