// TDeletePrimsDlg: the list of the primitives one pick of the delete command hit. The user deletes
// the selected one, all of them, or none; the owner is told which row is selected, so that the
// map view can mark it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "shapecore/prim_info.h"
#include "ui_delete_prims_dlg.h"
#include "utils/local_array.h"

class TLayer;
class TPrimitive;

// The form is laid out in delete_prims_dlg.ui; the list's titles and widths come from the code.
class TDeletePrimsDlg : public QDialog, public Ui::TDeletePrimsDlg {
public:
  // The answers of the form and the results of Execute.
  static constexpr int kDeleteSelected = 0, kDeleteAll = 1, kCancel = 2;
  static constexpr int kAllResult = -1, kStopResult = -2;

  // Called with the kind table positioned on the primitive.
  std::function<void(TPrimitive*)> OnSelectPrim;
  std::function<void(TPrimitive*, QString& number)> OnGetPrimNumber;

  TDeletePrimsDlg(QWidget* owner, TLayer* layer);

  void SetPrims(const TLocalArray<TPrimInfo, 0>& hits);
  // Removes entry `removeIndex` when it is one, shows the form and returns the entry to delete,
  // kAllResult or kStopResult (also when the removal emptied the list, without showing).
  int Execute(int removeIndex);
  // Execute's two halves. RemoveEntry is false when the removal emptied the list.
  bool RemoveEntry(int index);
  int Result() const;

  const std::vector<TPrimInfo>& Prims() const { return prims_; }
  int Answer = kCancel;
  int LastRow = 0;

  void FormCreate();
  void FormShow();
  void gridPrimsSelectCell(int row);
  void btnDeleteClick();
  void btnDeleteAllClick();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Finish(int answer);
  // The layer's kind table positioned on the row's entry; null when it is gone.
  TPrimitive* PositionedRow(int row);

  TLayer* layer_;
  std::vector<TPrimInfo> prims_;
};
