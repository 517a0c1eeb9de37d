// The aids that give a point from a base point and two typed numbers: TIA_OffsetCoordDlg (offsets
// dX in the northing and dY in the easting) and TIA_PolarDlg (a direction angle from the north,
// clockwise, and a distance). TIA_BasePointDlg is their common frame: the base point given by the
// aids' owner, replaced by one picked on the map or typed over.
#pragma once

#include <functional>

#include "edkit/input_aids/aid_dialog.h"

class QRadioButton;

class TIA_BasePointDlg : public TIA_AidDlg {
public:
  static constexpr std::uint8_t kPickBase = kFirstPick;
  // The owner's pick of a point on the map: true with the point in the out argument.
  using TSelectPoint = std::function<bool(TIA_AidDlg& sender, int index, TUPoint& point)>;
  TSelectPoint OnSelectPoint;

  // The base point, also the result until OK.
  void SetPoint(const TUPoint& base);
  // Runs the dialog from the base point; true when it ended with OK.
  bool Execute(const TUPoint& base);
  void PaintSelectedPoint();
  const TUPoint& BasePoint() const { return base_; }

  QLineEdit* edX;  // the base's northing
  QLineEdit* edY;  // the base's easting
  QRadioButton* rbLastPoint;
  QRadioButton* rbSelectPoint;
  QPushButton* SelectPointBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  // The value group, its two fields as shown (first, second) and the order OK reads them in.
  struct TValues {
    const char* group;
    QLineEdit* first;
    QLineEdit* second;
    QLineEdit* readFirst;
    QLineEdit* readSecond;
  };
  TIA_BasePointDlg(QWidget* owner, TBundles* bundles, TPanelWst* view, const QString& caption);
  // Lays out the form around the value group; called once by each dialog's constructor.
  void Build(const TValues& values, QGridLayout* valueGrid);
  // The result from the base and the two numbers in the order they are read.
  virtual TUPoint Compute(const TUPoint& base, double first, double second) const = 0;

  void FormShow() override;
  void ClearPoints() override { base_ = TUPoint{}; }

private:
  void acOKExecute();
  void rbSelectPointClick();

  TValues values_{};
  TCoordFields baseFields_{};
  TUPoint base_{};
  TUPoint savedBase_{};
};

class TIA_OffsetCoordDlg : public TIA_BasePointDlg {
public:
  TIA_OffsetCoordDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  QLineEdit* edDeltaX;
  QLineEdit* edDeltaY;

protected:
  TUPoint Compute(const TUPoint& base, double dY, double dX) const override;
};

class TIA_PolarDlg : public TIA_BasePointDlg {
public:
  TIA_PolarDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);
  QLineEdit* edAngle;
  QLineEdit* edDist;

protected:
  TUPoint Compute(const TUPoint& base, double angle, double distance) const override;
};
