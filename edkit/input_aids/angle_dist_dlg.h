// TIA_AngleDistDlg: the point at a distance from a base point in a direction given by an angle,
// clockwise from a reference line: a line picked on the map, or the line from the current point
// back to the one before it (the traverse angle).
#pragma once

#include "edkit/input_aids/point_pair_dlg.h"

class QRadioButton;

class TIA_AngleDistDlg : public TIA_PointPairDlg {
public:
  static constexpr std::uint8_t kPickLine = kFirstPick;
  using TSelectLine = std::function<bool(TIA_AidDlg& sender, TUPoint& first, TUPoint& second)>;
  TSelectLine OnSelectLine;

  TIA_AngleDistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  // Without a back point the user picks the reference line first; with one the line runs from
  // the base back to it. True when the dialog ended with OK.
  bool Execute(const TUPoint& base, const TUPoint* backPoint);
  void PaintSelectedPoints();
  const TUPoint& Base() const { return base_; }

  QRadioButton* rbPreLastPoint;
  QRadioButton* rbSelectFirstPoint;
  QPushButton* SelectFirstPointBtn;
  QLineEdit* edAngle;
  QLineEdit* edDist;

protected:
  void FormShow() override;

private:
  void acOKExecute();
  void SetPair(const TUPoint& r1, const TUPoint& r2);
  void SaveLine() {
    savedFirst_ = first_;
    savedSecond_ = second_;
  }

  TUPoint base_{};
  TUPoint savedFirst_{};
  TUPoint savedSecond_{};
};
