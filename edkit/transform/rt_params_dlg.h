// TRTParamsDlg: the control-point pairs of a transformation with their fitted points and errors;
// the user switches pairs on and off, chooses the kind of transformation and (for rasters) the
// area, saves a report or the matrices, or loads matrices from a file to transform without pairs.
// The points lists are borrowed from the creator; a changed target is written into them.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "edkit/transform/control_point_fit.h"
#include "ui_rt_params_dlg.h"
#include "utils/coordinates.h"
#include "utils/local_array.h"

class QAction;
class QMenu;

// The form is laid out in rt_params_dlg.ui.
class TRTParamsDlg : public QDialog, public Ui::TRTParamsDlg {
public:
  enum TCloseState { kClosedOK = 0, kCancelled = 1, kWindowRequested = 2 };
  enum TArea { kWholeImage = 0, kPointsExtent = 1, kDrawnWindow = 2 };
  static constexpr int kCheckColumn = 9;

  // Both lists or neither.
  TRTParamsDlg(QWidget* owner, TLocalArray<TUPoint, 0>* targets, TLocalArray<TUPoint, 0>* sources);

  // Set by the creator before showing.
  bool VectorMode = false;
  bool HasSelection = false;
  bool WindowFlag = false;
  // The window drawn after "Избор на прозорец", kept for the creator.
  TUWindow Window{};
  // Read by the creator afterwards.
  int CloseState = kCancelled;
  control_points::TMatrix9 ActiveMatrix = control_points::kIdentity;
  control_points::TMatrix9 AlternateMatrix = control_points::kIdentity;
  int TransformType() const;
  int TransformArea() const;
  bool OnlySelected() const;
  // The pairs switched on, in list order.
  std::vector<bool> Used() const { return used_; }
  const control_points::TFitResult& FitResult() const { return fit_; }

  QMenu* popupMenu;
  QAction* miChangeCoords;

  // What showing the dialog does: the controls set for the mode and the pairs, and the fit.
  void FormShow();
  // Inverts the use of the pair of a data row and fits again.
  void TogglePair(int row);
  // A new target for the pair of a data row from the coordinate dialog.
  void EditTarget(int row);
  // The files of the three buttons, once their file is chosen; failures are shown.
  void SaveReport(const std::string& fileName);
  bool SaveMatrix(const std::string& fileName);
  bool LoadMatrix(const std::string& fileName);

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool HasPoints() const;
  void Recalc();
  void FillGrid();
  void Enable(const control_points::TEnabling& enabling);
  void KindClick();
  std::vector<TUPoint> Sources() const;
  std::vector<TUPoint> Targets() const;
  std::string ChooseSaveFile();

  TLocalArray<TUPoint, 0>* targets_;
  TLocalArray<TUPoint, 0>* sources_;
  std::vector<bool> used_;
  control_points::TFitResult fit_;
  bool matrixLoaded_ = false;
};
