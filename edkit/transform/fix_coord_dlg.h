// TFixCoordDlg: asks for the coordinates that belong to one control point, the geodetic ones of a
// raster point or the new ones of a vector point; in vector mode the user may instead ask to point
// at the map.
#pragma once

#include <QDialog>

#include "utils/coordinates.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class TFixCoordDlg : public QDialog {
public:
  enum TResultCode { kAccepted = 0, kCancelled = 1, kPickPoint = 2 };

  TFixCoordDlg(QWidget* owner, const TUPoint& given);

  // Preset by the creator before showing, read afterwards.
  TUPoint EnteredPoint{0, 0};
  bool VectorMode = false;
  int ResultCode = kCancelled;

  QGroupBox* gbOldCoords;
  QLineEdit* edRasterX;
  QLineEdit* edRasterY;
  QGroupBox* gbGeoCoords;
  QLineEdit* edGeoX;
  QLineEdit* edGeoY;
  QPushButton* bnOK;
  QPushButton* bnCancel;
  QPushButton* btnSelectPoint;

  // The edits filled for the mode, as the dialog shows itself.
  void FormShow();
  // Reads both edits; a bad one is emptied and focused, and the dialog stays open.
  void bnOKClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  TUPoint given_;
};
