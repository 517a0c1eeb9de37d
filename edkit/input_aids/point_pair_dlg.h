// TIA_PointPairDlg: the aids that work from a pair of points, a base line or a reference line. It
// holds the two points with their fields, marks the first in red and the second in blue, and
// exchanges them with "Размяна".
#pragma once

#include <functional>

#include "edkit/input_aids/aid_dialog.h"

class TPointMarks;

class TIA_PointPairDlg : public TIA_AidDlg {
public:
  // Each point is also the result until OK.
  void SetFirstPoint(const TUPoint& p);
  void SetSecondPoint(const TUPoint& p);
  const TUPoint& FirstPoint() const { return first_; }
  const TUPoint& SecondPoint() const { return second_; }

  QLineEdit* edFirstX;
  QLineEdit* edFirstY;
  QLineEdit* edSecondX;
  QLineEdit* edSecondY;
  QPushButton* SwapPointsBtn = nullptr;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  TIA_PointPairDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  // The swap button, for the dialogs that have one.
  QPushButton* MakeSwapButton();
  // The first and the second point's fields in the frame's order of reading.
  bool ReadPair(TUPoint& first, TUPoint& second);
  // The two marks, or nothing while the points are not in use; then draws the guide of the dialog.
  void PaintPair(const std::function<void(TPointMarks&)>& guide);
  void ClearPoints() override { first_ = second_ = TUPoint{}; }
  // Shows a group box's title or a label's text in the window-system colour value (0x00BBGGRR).
  static void TitleColour(QWidget* group, std::uint32_t color);

  TCoordFields firstFields_{};
  TCoordFields secondFields_{};
  TUPoint first_{};
  TUPoint second_{};
};
