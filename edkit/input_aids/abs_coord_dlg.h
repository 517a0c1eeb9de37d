// TIA_AbsCoordDlg: the next point by its own coordinates, starting from the cursor's.
#pragma once

#include "edkit/input_aids/aid_dialog.h"

class TIA_AbsCoordDlg : public TIA_AidDlg {
public:
  explicit TIA_AbsCoordDlg(QWidget* owner);

  void SetPoint(const TUPoint& point);
  const TUPoint& Point() const { return result_; }

  QLineEdit* edX;  // the easting, beside the label "Y:"
  QLineEdit* edY;  // the northing, beside the label "X:"
  QPushButton* bnOK;
  QPushButton* bnCancel;

  void acOKExecute();

protected:
  void FormShow() override;

private:
  TCoordFields fields_;
};
