// The offset and polar aids on their base-point frame.
#include "edkit/input_aids/base_point_dlgs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/point_marks.h"

namespace {
constexpr int kBaseIndex = 0;
}  // namespace

TIA_BasePointDlg::TIA_BasePointDlg(QWidget* owner, TBundles* bundles, TPanelWst* view, const QString& caption)
    : TIA_AidDlg(owner, bundles, view) {
  setWindowTitle(caption);
}

void TIA_BasePointDlg::Build(const TValues& values, QGridLayout* valueGrid) {
  values_ = values;
  auto* baseGroup = new QGroupBox(QStringLiteral("Спрямо точка"), this);
  baseFields_ = CoordFields("edX", "edY", baseGroup);
  edX = baseFields_.x;
  edY = baseFields_.y;
  rbLastPoint = new QRadioButton(QStringLiteral("Последна зададена"), baseGroup);
  rbLastPoint->setObjectName(QStringLiteral("rbLastPoint"));
  rbLastPoint->setChecked(true);
  rbSelectPoint = new QRadioButton(baseGroup);
  rbSelectPoint->setObjectName(QStringLiteral("rbSelectPoint"));
  SelectPointBtn = new QPushButton(QStringLiteral("Посочване >>"), baseGroup);
  SelectPointBtn->setObjectName(QStringLiteral("SelectPointBtn"));
  SelectPointBtn->setAutoDefault(false);
  auto* baseGrid = new QGridLayout(baseGroup);
  baseFields_.AddTo(*baseGrid, 0, QStringLiteral("X:"), QStringLiteral("Y:"));
  baseGrid->addWidget(rbLastPoint, 1, 0, 1, 4);
  baseGrid->addWidget(rbSelectPoint, 2, 0);
  baseGrid->addWidget(SelectPointBtn, 2, 1, 1, 3);

  auto* valueGroup = new QGroupBox(QString::fromUtf8(values.group), this);
  valueGroup->setLayout(valueGrid);

  OKBtn = new QPushButton(this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = new QPushButton(QStringLiteral("Отказ"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(baseGroup);
  layout->addWidget(valueGroup);
  layout->addLayout(buttons);

  MakeButtons(OKBtn, CancelBtn, {edX, edY, values.first, values.second});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  connect(rbSelectPoint, &QRadioButton::clicked, this, [this] { rbSelectPointClick(); });
  connect(SelectPointBtn, &QPushButton::clicked, this, [this] {
    rbSelectPoint->setChecked(true);
    rbSelectPointClick();
  });
  connect(rbLastPoint, &QRadioButton::clicked, this, [this] {
    SetPoint(savedBase_);
    RedrawView();
  });
  PlaceAtRight();
}

void TIA_BasePointDlg::SetPoint(const TUPoint& base) {
  base_ = base;
  result_ = base;
  baseFields_.Show(base);
}

bool TIA_BasePointDlg::Execute(const TUPoint& base) {
  savedBase_ = base;
  SetPoint(base);
  return Run([this](std::uint8_t) {
    TUPoint picked{};
    if (OnSelectPoint && OnSelectPoint(*this, kBaseIndex, picked)) {
      SetPoint(picked);
      return;
    }
    rbLastPoint->setChecked(true);
    SetPoint(savedBase_);
  });
}

void TIA_BasePointDlg::PaintSelectedPoint() {
  if (!view_ || !bundles_ || !InUse({base_})) return;
  TPointMarks(*view_, *bundles_).Point(base_);
}

void TIA_BasePointDlg::FormShow() {
  if (state_ != kPickBase) {
    rbLastPoint->setChecked(true);
    values_.first->clear();
    values_.second->clear();
  }
  state_ = kShown;
  values_.first->setFocus();
}

void TIA_BasePointDlg::rbSelectPointClick() {
  values_.first->setFocus();
  LeaveFor(kPickBase);
}

void TIA_BasePointDlg::acOKExecute() {
  TUPoint base{};
  double first = 0, second = 0;
  if (!Read(baseFields_, base) || !Read(values_.readFirst, first) || !Read(values_.readSecond, second)) return;
  Finish([&] { return Compute(base, first, second); });
}

namespace {

// A value group of two labelled fields, one a row, each with its unit when it has one.
QGridLayout* ValueGrid(QLineEdit* first, const QString& firstLabel, QLineEdit* second, const QString& secondLabel,
                       QLabel* firstUnit = nullptr, QLabel* secondUnit = nullptr) {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(firstLabel), 0, 0);
  grid->addWidget(first, 0, 1);
  grid->addWidget(new QLabel(secondLabel), 1, 0);
  grid->addWidget(second, 1, 1);
  if (firstUnit) grid->addWidget(firstUnit, 0, 2);
  if (secondUnit) grid->addWidget(secondUnit, 1, 2);
  return grid;
}

QLabel* Unit(const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

TIA_OffsetCoordDlg::TIA_OffsetCoordDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_BasePointDlg(owner, bundles, view, QStringLiteral("Отместване от точка")) {
  edDeltaX = Field("edDeltaX");
  edDeltaY = Field("edDeltaY");
  Build({"Отместване", edDeltaX, edDeltaY, edDeltaY, edDeltaX},
        ValueGrid(edDeltaX, QStringLiteral("dX:"), edDeltaY, QStringLiteral("dY:")));
}

TUPoint TIA_OffsetCoordDlg::Compute(const TUPoint& base, double dY, double dX) const {
  return aid_geometry::OffsetPoint(base, dX, dY);
}

TIA_PolarDlg::TIA_PolarDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_BasePointDlg(owner, bundles, view, QStringLiteral("Полярни координати")) {
  edAngle = Field("edAngle");
  edDist = Field("edDist");
  Build({"Координати", edAngle, edDist, edAngle, edDist},
        ValueGrid(edAngle, QStringLiteral("Ъгъл:"), edDist, QStringLiteral("Разстояние:"), Unit("lbAngleDim", "гради"),
                  Unit("lbDistDim", "метри")));
}

TUPoint TIA_PolarDlg::Compute(const TUPoint& base, double angle, double distance) const {
  return aid_geometry::PolarPoint(base, angle, distance);
}
