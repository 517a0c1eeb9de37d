// TRasterRotateDlg: "Завъртане", the angle and the centre of a rotation of the raster view's image,
// either typed or picked on the view: the centre by one point, the angle by three (the angle at
// the middle one).
#pragma once

#include <QDialog>

#include "ui_raster_rotate_dlg.h"

class QMenu;
class TPanelWst;

// The form is laid out in raster_rotate_dlg.ui.
class TRasterRotateDlg : public QDialog, public Ui::TRasterRotateDlg {
public:
  // What the dialog was closed for.
  enum Choice { kPickCentre = 0, kPickAngle = 1, kRotate = 2, kLeave = 3 };
  static constexpr const char* kCentrePrompt = "Въведете точка около, която да се завърта";
  static constexpr const char* kAnglePrompt = "Въведете ъгъл на завъртане";

  explicit TRasterRotateDlg(QWidget* owner);

  // Shows the dialog until the user rotates (true) or leaves (false), picking on the panel between.
  bool Run(TPanelWst* panel, QMenu* menu);

  double Angle = 0;  // degrees
  double CentreX = 0, CentreY = 0;
  Choice Result = kLeave;

private:
  void FormShow();
  void PickCentre(TPanelWst* panel, QMenu* menu);
  void PickAngle(TPanelWst* panel, QMenu* menu);
  void CloseFor(Choice choice);
};
