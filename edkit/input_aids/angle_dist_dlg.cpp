// The angle-and-distance aid from a reference line.
#include "edkit/input_aids/angle_dist_dlg.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/point_marks.h"

namespace {
const char* const kSamePoints = "Първата и втората точка съвпадат";
}  // namespace

TIA_AngleDistDlg::TIA_AngleDistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_PointPairDlg(owner, bundles, view) {
  setWindowTitle(QStringLiteral("Линия, ъгъл и разстояние"));
  // The line is set by picks, not typed. Text set by code still emits textChanged in a disabled
  // field, so these fields can count among those OK requires.
  for (QLineEdit* field : {edFirstX, edFirstY, edSecondX, edSecondY}) field->setEnabled(false);
  // Neither radio button has a parent yet; the grid gives both to lineGroup, and sharing a parent
  // is what makes them exclude each other.
  rbPreLastPoint = new QRadioButton(QStringLiteral("Последната зададена"));
  rbPreLastPoint->setObjectName(QStringLiteral("rbPreLastPoint"));
  rbPreLastPoint->setChecked(true);
  rbSelectFirstPoint = new QRadioButton;
  rbSelectFirstPoint->setObjectName(QStringLiteral("rbSelectFirstPoint"));
  SelectFirstPointBtn = new QPushButton(QStringLiteral("Посочване >>"));
  SelectFirstPointBtn->setObjectName(QStringLiteral("SelectFirstPointBtn"));
  SelectFirstPointBtn->setAutoDefault(false);

  const auto coloured = [](const char* text, std::uint32_t color) {
    auto* label = new QLabel(QString::fromUtf8(text));
    TitleColour(label, color);
    return label;
  };
  auto* lineGroup = new QGroupBox(QStringLiteral("Линия"), this);
  auto* lineGrid = new QGridLayout(lineGroup);
  lineGrid->addWidget(coloured("X1:", TPointMarks::kFirstColor), 0, 0);
  lineGrid->addWidget(edFirstX, 0, 1);
  lineGrid->addWidget(coloured("Y1:", TPointMarks::kFirstColor), 0, 2);
  lineGrid->addWidget(edFirstY, 0, 3);
  lineGrid->addWidget(coloured("X2:", TPointMarks::kSecondColor), 1, 0);
  lineGrid->addWidget(edSecondX, 1, 1);
  lineGrid->addWidget(coloured("Y2:", TPointMarks::kSecondColor), 1, 2);
  lineGrid->addWidget(edSecondY, 1, 3);
  lineGrid->addWidget(rbPreLastPoint, 2, 0, 1, 4);
  lineGrid->addWidget(rbSelectFirstPoint, 3, 0);
  lineGrid->addWidget(SelectFirstPointBtn, 3, 1);
  lineGrid->addWidget(MakeSwapButton(), 3, 3);

  edAngle = Field("edAngle");
  edDist = Field("edDist");
  auto* valueGroup = new QGroupBox(QStringLiteral("Параметри, спрямо първа точка"), this);
  auto* valueGrid = new QGridLayout(valueGroup);
  valueGrid->addWidget(new QLabel(QStringLiteral("Ъгъл:")), 0, 0);
  valueGrid->addWidget(edAngle, 0, 1);
  valueGrid->addWidget(new QLabel(QStringLiteral("Разстояние:")), 1, 0);
  valueGrid->addWidget(edDist, 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lineGroup);
  layout->addWidget(valueGroup);
  layout->addLayout(buttons);

  MakeButtons(OKBtn, CancelBtn, {edFirstX, edFirstY, edSecondX, edSecondY, edAngle, edDist});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  // Checking the radio button by code emits no clicked signal, so the pick does not start itself
  // twice. The focus is moved to the angle before the dialog hides.
  const auto pick = [this] {
    rbSelectFirstPoint->setChecked(true);
    edAngle->setFocus();
    LeaveFor(kPickLine);
  };
  connect(rbSelectFirstPoint, &QRadioButton::clicked, this, pick);
  connect(SelectFirstPointBtn, &QPushButton::clicked, this, pick);
  // Goes back to the saved pair without leaving the dialog, so the view must be redrawn here for
  // the marks to follow.
  connect(rbPreLastPoint, &QRadioButton::clicked, this, [this] {
    SetPair(savedFirst_, savedSecond_);
    RedrawView();
  });
  // Placement comes last because it fits the size to the finished layout.
  PlaceAtRight();
}

void TIA_AngleDistDlg::SetPair(const TUPoint& r1, const TUPoint& r2) {
  SetFirstPoint(r1);
  SetSecondPoint(r2);
}

// With a back point the line runs from base to it and cannot be picked anew. Without one,
// OnSelectLine must supply a line before the dialog first appears; no handler or no line means
// false with nothing shown. A line that passes the coincidence test but is shorter than
// kMinBaseLength is refused only at OK, with a message and the dialog left open.
bool TIA_AngleDistDlg::Execute(const TUPoint& base, const TUPoint* backPoint) {
  base_ = base;
  const bool fixedLine = backPoint != nullptr;
  if (fixedLine) {
    if (aid_geometry::SamePoint(base, *backPoint)) {
      Tell(QString::fromUtf8(kSamePoints));
      return false;
    }
    SetPair(base, *backPoint);
  } else {
    TUPoint p{}, q{};
    if (!OnSelectLine || !OnSelectLine(*this, p, q)) return false;
    SetPair(p, q);
  }
  // Set in both directions, so that a run with a fixed line does not leave the controls hidden for
  // the next run.
  for (QWidget* w : std::initializer_list<QWidget*>{rbPreLastPoint, rbSelectFirstPoint, SelectFirstPointBtn})
    w->setVisible(!fixedLine);
  SaveLine();
  return Run([this](std::uint8_t) {
    TUPoint p{}, q{};
    if (OnSelectLine && OnSelectLine(*this, p, q)) {
      // SaveLine runs while the former pair is still in place; after SetPair it would meet the new
      // one, and the first radio button would have no earlier line to return to.
      SaveLine();
      SetPair(p, q);
      return;
    }
    // A pick that yields no line selects the first radio button again and restores the saved pair,
    // so the choice shown and the line agree.
    rbPreLastPoint->setChecked(true);
    SetPair(savedFirst_, savedSecond_);
  });
}

// Coming back from a pick keeps the angle and distance already typed; any other showing starts
// them empty. The test must precede the reset of state_, which Run needs to tell a later cancel
// from a pick.
void TIA_AngleDistDlg::FormShow() {
  if (state_ != kPickLine) {
    rbPreLastPoint->setChecked(true);
    edAngle->clear();
    edDist->clear();
  }
  state_ = kShown;
  edAngle->setFocus();
}

// The line gives only a direction, which is carried over to base_. For a line from (0, 0) to (10,
// 0), base (100, 100), angle 100 grads and distance 5, the direction turns clockwise from east to
// south and the result is (100, 95) in world x, y.
void TIA_AngleDistDlg::acOKExecute() {
  TUPoint r1{}, r2{};
  double angle = 0, distance = 0;
  if (!ReadPair(r1, r2) || !Read(edAngle, angle) || !Read(edDist, distance)) return;
  const TUPoint base = base_;
  Finish([&] { return aid_geometry::LineAngleDistPoint(base, r1, r2, angle, distance); });
}

void TIA_AngleDistDlg::PaintSelectedPoints() {
  PaintPair([this](TPointMarks& marks) {
    marks.LineAcross(first_, second_);
    // The line shifted to start at the base shows the direction from which the angle is counted.
    // With the line from (0, 0) to (30, 10) and base (50, 20) it ends at (80, 30).
    marks.Segment(base_, TUPoint{base_.x + second_.x - first_.x, base_.y + second_.y - first_.y}, Qt::DashDotLine);
  });
}
