// TIA_MakeAreaPolygonDlg: designs a new contour of a given area inside a formed polygon. The user
// gives the direction of the dividing line (two points, or a chain's segment turned by an angle),
// a point inside the part to cut off and the area; the dividing line found parallel to the
// direction enters the layer as a new chain of the polygon's type, so that the next forming yields
// the new contour. A refusal names the areas the direction allows on the inner point's side.
#pragma once

#include <functional>

#include "edkit/input_aids/aid_dialog.h"

class QRadioButton;
class TLayer;

class TIA_MakeAreaPolygonDlg : public TIA_AidDlg {
public:
  static constexpr std::uint8_t kPickDirection = kFirstPick, kPickSegment = kFirstPick + 1, kPickInner = kFirstPick + 2;
  // The chains of designed contours carry this user index, and the polygon's type.
  static constexpr int kDividingUserIndex = 140;

  using TSelectPoint = std::function<bool(TIA_AidDlg& sender, int index, TUPoint& point)>;
  using TSelectPair = std::function<bool(TIA_AidDlg& sender, TUPoint& first, TUPoint& second)>;
  TSelectPoint OnSelectPoint;     // the inner point
  TSelectPair OnSelectDirection;  // two points of the directing line
  TSelectPair OnSelectSegment;    // the ends of a chain's segment

  TIA_MakeAreaPolygonDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  // False when the layer holds no polygon with the Info; else true when the dialog ended with OK.
  bool Execute(TLayer* layer, int info);
  void PaintSituation();

  const TUPoint& DirectionFrom() const { return a_; }
  const TUPoint& DirectionTo() const { return b_; }
  const TUPoint& InnerPoint() const { return inner_; }

  QRadioButton* rbDirPoints;
  QPushButton* bnDirection;
  QRadioButton* rbDirLineAngle;
  QPushButton* btnLineAngle;
  QLineEdit* ebAngle;
  QRadioButton* rbLastDir;
  QPushButton* bnPoint;
  QLineEdit* edArea;
  QPushButton* bnOK;
  QPushButton* bnCancel;

protected:
  void FormShow() override { state_ = kShown; }
  void ClearPoints() override { inner_ = a_ = b_ = TUPoint{}; }

private:
  void acOKExecute();
  void rbDirPointsClick();
  void rbDirLineAngleClick();
  void rbLastDirClick();
  void ebAngleChange();
  // The segment's direction turned clockwise by the angle typed, 10 m long from its pivot; false
  // after telling the user why it cannot be made.
  bool TurnedDirection(const TUPoint& pivot, const TUPoint& along, TUPoint& to);
  // The cut on the polygon's outline: false after telling the user it cannot be made, and which
  // areas the direction allows.
  bool CutLine(double area, TUPoint& from, TUPoint& to);

  TLayer* layer_ = nullptr;
  int info_ = 0;
  TUPoint a_{}, b_{};    // the directing line
  TUPoint s1_{}, s2_{};  // the segment's pivot and end
  TUPoint lastA_{}, lastB_{};
  TUPoint inner_{};
};
