// The aids that compute a point from a base line of two points and two numbers, on one frame
// (TIA_TwoPointDlg): TIA_OrthoDlg (abscissa along the line, ordinate to its left), TIA_LineAngleDistDlg
// (an angle clockwise from the line and a distance at the first point), TIA_TwoPointsTwoAnglesDlg
// (forward intersection by the angles at both points) and TIA_TwoPnts2DistDlg (intersection by the
// distances from both points, on the right of the line).
#pragma once

#include "edkit/input_aids/point_pair_dlg.h"

class QGridLayout;
class QRadioButton;

class TIA_TwoPointDlg : public TIA_PointPairDlg {
public:
  static constexpr std::uint8_t kPickFirst = kFirstPick, kPickSecond = kFirstPick + 1;
  using TSelectPoint = std::function<bool(TIA_AidDlg& sender, int index, TUPoint& point)>;
  TSelectPoint OnSelectPoint;

  // Runs the dialog from the two seeds; true when it ended with OK.
  virtual bool Execute(const TUPoint& first, const TUPoint& second);
  void PaintSelectedPoints();

  QRadioButton* rbPreLastPoint;
  QRadioButton* rbSelectFirstPoint;
  QPushButton* SelectFirstPointBtn;
  QRadioButton* rbLastPoint;
  QRadioButton* rbSelectSecondPoint;
  QPushButton* SelectSecondPointBtn;

protected:
  struct TParameters {
    const char* caption;
    const char* group;
    const char* firstName;
    const char* firstLabel;
    const char* secondName;
    const char* secondLabel;
    bool swap;
  };
  TIA_TwoPointDlg(QWidget* owner, TBundles* bundles, TPanelWst* view, const TParameters& parameters);
  // A button beside "Размяна" (hold, segment).
  void AddExtra(QWidget* button);
  // The frame's run from the seeds with a further pick for the dialog's own states.
  bool RunFrom(const TUPoint& first, const TUPoint& second, const std::function<void(std::uint8_t)>& further);
  void RestoreSeeds();

  virtual TUPoint Compute(const TUPoint& p1, const TUPoint& p2, double first, double second) = 0;
  // The guide line of the marks: the base line across the view.
  virtual void PaintGuide(TPointMarks& marks);

  bool KeepsPoints(std::uint8_t state) const override { return state == kPickFirst || state == kPickSecond; }
  void FormShow() override;

  QLineEdit* firstValue_;
  QLineEdit* secondValue_;
  TUPoint savedFirst_{};
  TUPoint savedSecond_{};

private:
  void acOKExecute();
  void Pick(QRadioButton* radio, std::uint8_t state);
  QLayout* extras_;
};

class TIA_OrthoDlg : public TIA_TwoPointDlg {
public:
  TIA_OrthoDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  bool Execute(const TUPoint& first, const TUPoint& second) override;
  QLineEdit* edAbsciss;
  QLineEdit* edOrdinate;
  QPushButton* HoldPointsBtn;

protected:
  TUPoint Compute(const TUPoint& p1, const TUPoint& p2, double a, double o) override;
  void FormClose() override;

private:
  TUPoint heldFirst_{};
  TUPoint heldSecond_{};
};

class TIA_LineAngleDistDlg : public TIA_TwoPointDlg {
public:
  static constexpr std::uint8_t kPickLine = kPickSecond + 1;
  using TSelectLine = std::function<bool(TIA_AidDlg& sender, TUPoint& first, TUPoint& second)>;
  TSelectLine OnSelectLine;

  TIA_LineAngleDistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  bool Execute(const TUPoint& first, const TUPoint& second) override;
  QLineEdit* edAngle;
  QLineEdit* edDist;
  QPushButton* btnChooseLine;

protected:
  TUPoint Compute(const TUPoint& p1, const TUPoint& p2, double angle, double distance) override;
};

class TIA_TwoPointsTwoAnglesDlg : public TIA_TwoPointDlg {
public:
  TIA_TwoPointsTwoAnglesDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  QLineEdit* edFirstAngle;
  QLineEdit* edSecondAngle;

protected:
  TUPoint Compute(const TUPoint& p1, const TUPoint& p2, double alpha1, double alpha2) override;
  // The segment between the two points.
  void PaintGuide(TPointMarks& marks) override;
};

class TIA_TwoPnts2DistDlg : public TIA_TwoPointDlg {
public:
  TIA_TwoPnts2DistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  QLineEdit* edFirstDist;
  QLineEdit* edSecondDist;

protected:
  TUPoint Compute(const TUPoint& p1, const TUPoint& p2, double d1, double d2) override;
};
