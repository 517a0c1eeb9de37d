// The point pair of the two-point and reference-line aids.
#include "edkit/input_aids/point_pair_dlg.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

#include "edkit/input_aids/point_marks.h"

TIA_PointPairDlg::TIA_PointPairDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_AidDlg(owner, bundles, view) {
  firstFields_ = CoordFields("edFirstX", "edFirstY");
  secondFields_ = CoordFields("edSecondX", "edSecondY");
  edFirstX = firstFields_.x;
  edFirstY = firstFields_.y;
  edSecondX = secondFields_.x;
  edSecondY = secondFields_.y;
  OKBtn = new QPushButton(this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = new QPushButton(QStringLiteral("Отказ"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
}

QPushButton* TIA_PointPairDlg::MakeSwapButton() {
  SwapPointsBtn = new QPushButton(QStringLiteral("Размяна"), this);
  SwapPointsBtn->setObjectName(QStringLiteral("SwapPointsBtn"));
  SwapPointsBtn->setToolTip(QStringLiteral("Разменя координатите на първата и втората точка."));
  SwapPointsBtn->setAutoDefault(false);
  connect(SwapPointsBtn, &QPushButton::clicked, this, [this] {
    const TUPoint first = first_;
    SetFirstPoint(second_);
    SetSecondPoint(first);
    RedrawView();
  });
  return SwapPointsBtn;
}

void TIA_PointPairDlg::SetFirstPoint(const TUPoint& p) {
  first_ = p;
  result_ = p;
  firstFields_.Show(p);
}

void TIA_PointPairDlg::SetSecondPoint(const TUPoint& p) {
  second_ = p;
  result_ = p;
  secondFields_.Show(p);
}

bool TIA_PointPairDlg::ReadPair(TUPoint& first, TUPoint& second) {
  return Read(firstFields_, first) && Read(secondFields_, second);
}

void TIA_PointPairDlg::PaintPair(const std::function<void(TPointMarks&)>& guide) {
  if (!view_ || !bundles_ || !InUse({first_, second_})) return;
  TPointMarks marks(*view_, *bundles_);
  marks.Point(first_, TPointMarks::kFirstColor);
  marks.Point(second_, TPointMarks::kSecondColor);
  guide(marks);
}

void TIA_PointPairDlg::TitleColour(QWidget* group, std::uint32_t color) {
  QPalette palette = group->palette();
  palette.setColor(QPalette::WindowText, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  group->setPalette(palette);
}
