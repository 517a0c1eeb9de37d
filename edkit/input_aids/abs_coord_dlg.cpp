// The absolute-coordinates aid.
#include "edkit/input_aids/abs_coord_dlg.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

// Builds a form that works without a view: the two null arguments make the base skip redrawing and
// leave the echo alone. The pair's x is the northing, hence its field is edY.
TIA_AbsCoordDlg::TIA_AbsCoordDlg(QWidget* owner) : TIA_AidDlg(owner, nullptr, nullptr) {
  setWindowTitle(QStringLiteral("Абсолютни координати"));
  fields_ = CoordFields("edY", "edX");
  edY = fields_.x;
  edX = fields_.y;
  bnOK = new QPushButton(this);
  bnOK->setObjectName(QStringLiteral("bnOK"));
  bnCancel = new QPushButton(QStringLiteral("Отказ"), this);
  bnCancel->setObjectName(QStringLiteral("bnCancel"));
  auto* grid = new QGridLayout(this);
  fields_.AddTo(*grid, 0, QStringLiteral("X:"), QStringLiteral("Y:"));
  grid->addWidget(bnOK, 1, 1);
  grid->addWidget(bnCancel, 1, 3);
  MakeButtons(bnOK, bnCancel, {edX, edY});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  CentreOnMain();
}

// Sets the result too, so Point() has a value before OK. OK reads the fields again, so an
// untouched 1.23456 comes back as the 1.235 shown.
void TIA_AbsCoordDlg::SetPoint(const TUPoint& point) {
  result_ = point;
  fields_.Show(point);
}

void TIA_AbsCoordDlg::FormShow() {
  state_ = kShown;
  edY->setFocus();
}

void TIA_AbsCoordDlg::acOKExecute() {
  TUPoint p{};
  if (!Read(fields_, p)) return;
  Finish([p] { return p; });
}
