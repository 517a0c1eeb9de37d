// The two-point frame and its four aids.
#include "edkit/input_aids/two_point_dlgs.h"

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
#include "edkit/named_widget.h"

namespace {

// These are the index values OnSelectPoint receives, telling its owner which of the two points is
// being picked.
constexpr int kFirstIndex = 0, kSecondIndex = 1;
const char* const kSamePoints = "Първата и втората точка съвпадат";

// Builds the box of one point: coordinates on top, then the seed choice, then the pick choice with
// its button. Adding the radio buttons to the group's grid makes the group their parent, so they
// exclude each other within one point and leave the other point's choice alone.
QGroupBox* PointGroup(QWidget* parent, const char* caption, const TCoordFields& fields, QRadioButton* seed,
                      QRadioButton* pick, QPushButton* pickButton) {
  auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
  auto* grid = new QGridLayout(group);
  fields.AddTo(*grid, 0, QStringLiteral("X:"), QStringLiteral("Y:"));
  grid->addWidget(seed, 1, 0, 1, 4);
  grid->addWidget(pick, 2, 0);
  grid->addWidget(pickButton, 2, 1, 1, 3);
  seed->setChecked(true);
  // Without this, a pick button holding the focus would take Return in place of OK.
  pickButton->setAutoDefault(false);
  return group;
}

}  // namespace

// Builds the whole frame from the texts in parameters. The derived constructors run after it and
// rely on firstValue_, secondValue_ and extras_ being set by then.
TIA_TwoPointDlg::TIA_TwoPointDlg(QWidget* owner, TBundles* bundles, TPanelWst* view, const TParameters& parameters)
    : TIA_PointPairDlg(owner, bundles, view) {
  setWindowTitle(QString::fromUtf8(parameters.caption));
  rbPreLastPoint = Named(new QRadioButton(QStringLiteral("Предпоследна зададена")), "rbPreLastPoint");
  rbSelectFirstPoint = Named(new QRadioButton, "rbSelectFirstPoint");
  SelectFirstPointBtn = Named(new QPushButton(QStringLiteral("Посочване >>")), "SelectFirstPointBtn");
  rbLastPoint = Named(new QRadioButton(QStringLiteral("Последна зададена")), "rbLastPoint");
  rbSelectSecondPoint = Named(new QRadioButton, "rbSelectSecondPoint");
  SelectSecondPointBtn = Named(new QPushButton(QStringLiteral("Посочване >>")), "SelectSecondPointBtn");
  QGroupBox* firstGroup =
      PointGroup(this, "Първа точка", firstFields_, rbPreLastPoint, rbSelectFirstPoint, SelectFirstPointBtn);
  QGroupBox* secondGroup =
      PointGroup(this, "Втора точка", secondFields_, rbLastPoint, rbSelectSecondPoint, SelectSecondPointBtn);
  TitleColour(firstGroup, TPointMarks::kFirstColor);
  TitleColour(secondGroup, TPointMarks::kSecondColor);

  firstValue_ = Field(parameters.firstName);
  secondValue_ = Field(parameters.secondName);
  auto* valueGroup = new QGroupBox(QString::fromUtf8(parameters.group), this);
  auto* valueGrid = new QGridLayout(valueGroup);
  valueGrid->addWidget(new QLabel(QString::fromUtf8(parameters.firstLabel)), 0, 0);
  valueGrid->addWidget(firstValue_, 0, 1);
  valueGrid->addWidget(new QLabel(QString::fromUtf8(parameters.secondLabel)), 1, 0);
  valueGrid->addWidget(secondValue_, 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  extras_ = new QHBoxLayout;
  // The swap button is optional: the aid with two angles passes false, the other three pass true.
  if (parameters.swap) extras_->addWidget(MakeSwapButton());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(firstGroup);
  layout->addWidget(secondGroup);
  layout->addWidget(valueGroup);
  layout->addLayout(extras_);
  layout->addLayout(buttons);

  MakeButtons(OKBtn, CancelBtn, {edFirstX, edFirstY, edSecondX, edSecondY, firstValue_, secondValue_});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  // The signal is clicked and not toggled, because clicked is not sent by setChecked. The code can
  // therefore check a radio button when it restores a state without starting a pick.
  connect(rbSelectFirstPoint, &QRadioButton::clicked, this, [this] { Pick(rbSelectFirstPoint, kPickFirst); });
  connect(SelectFirstPointBtn, &QPushButton::clicked, this, [this] { Pick(rbSelectFirstPoint, kPickFirst); });
  connect(rbSelectSecondPoint, &QRadioButton::clicked, this, [this] { Pick(rbSelectSecondPoint, kPickSecond); });
  connect(SelectSecondPointBtn, &QPushButton::clicked, this, [this] { Pick(rbSelectSecondPoint, kPickSecond); });
  // Going back to the seed overwrites whatever was typed or picked for this point with the value
  // RunFrom saved.
  connect(rbPreLastPoint, &QRadioButton::clicked, this, [this] {
    SetFirstPoint(savedFirst_);
    RedrawView();
  });
  connect(rbLastPoint, &QRadioButton::clicked, this, [this] {
    SetSecondPoint(savedSecond_);
    RedrawView();
  });
  PlaceAtRight();
}

// Placing is repeated because the added button can change the size the constructor placed the
// dialog by.
void TIA_TwoPointDlg::AddExtra(QWidget* button) {
  extras_->addWidget(button);
  PlaceAtRight();
}

// Shared by the radio button and the push button of a point. The push button does not check the
// radio by itself, so it is done here before the dialog is left with the state that tells RunFrom
// which point to ask for.
void TIA_TwoPointDlg::Pick(QRadioButton* radio, std::uint8_t state) {
  radio->setChecked(true);
  firstValue_->setFocus();
  LeaveFor(state);
}

bool TIA_TwoPointDlg::Execute(const TUPoint& first, const TUPoint& second) { return RunFrom(first, second, nullptr); }

// Saves the seeds, fills both points from them and runs the dialog. The callback serves the states
// the dialog is left with: a point pick asks OnSelectPoint and sets that point, while other states
// go to further, or are ignored when it is null.
bool TIA_TwoPointDlg::RunFrom(const TUPoint& first, const TUPoint& second,
                              const std::function<void(std::uint8_t)>& further) {
  savedFirst_ = first;
  savedSecond_ = second;
  SetFirstPoint(first);
  SetSecondPoint(second);
  return Run([&](std::uint8_t state) {
    if (state != kPickFirst && state != kPickSecond) {
      if (further) further(state);
      return;
    }
    const bool isFirst = state == kPickFirst;
    TUPoint picked{};
    // A missing handler counts as a cancelled pick. In both cases control falls through to the
    // seed of the point in question, and the other point keeps its current value.
    if (OnSelectPoint && OnSelectPoint(*this, isFirst ? kFirstIndex : kSecondIndex, picked)) {
      isFirst ? SetFirstPoint(picked) : SetSecondPoint(picked);
      return;
    }
    (isFirst ? rbPreLastPoint : rbLastPoint)->setChecked(true);
    isFirst ? SetFirstPoint(savedFirst_) : SetSecondPoint(savedSecond_);
  });
}

// Puts back both points, unlike a cancelled point pick, which restores one. It serves a failed
// pick of a whole line.
void TIA_TwoPointDlg::RestoreSeeds() {
  rbPreLastPoint->setChecked(true);
  rbLastPoint->setChecked(true);
  SetFirstPoint(savedFirst_);
  SetSecondPoint(savedSecond_);
}

void TIA_TwoPointDlg::FormShow() {
  // state_ still tells why the dialog was last left, so it must be read before it becomes kShown
  // below. After a point pick the choices and typed numbers stay. A new run or a return from
  // kPickLine clears them, but the coordinates are not touched here.
  if (!KeepsPoints(state_)) {
    rbPreLastPoint->setChecked(true);
    rbLastPoint->setChecked(true);
    firstValue_->clear();
    secondValue_->clear();
  }
  state_ = kShown;
  firstValue_->setFocus();
}

void TIA_TwoPointDlg::acOKExecute() {
  TUPoint p1{}, p2{};
  double first = 0, second = 0;
  // Reading stops at the first field that fails, in the order points, first value, second value,
  // and the dialog then stays as it is.
  if (!ReadPair(p1, p2) || !Read(firstValue_, first) || !Read(secondValue_, second)) return;
  // Compute is handed over as a function and not called beforehand, so anything it throws, such as
  // EParallelDirections, is raised inside Finish.
  Finish([&] { return Compute(p1, p2, first, second); });
}

void TIA_TwoPointDlg::PaintSelectedPoints() {
  // The guide goes through the virtual PaintGuide, so an aid can change the line and keep the
  // marks of the points.
  PaintPair([this](TPointMarks& marks) { PaintGuide(marks); });
}

void TIA_TwoPointDlg::PaintGuide(TPointMarks& marks) { marks.LineAcross(first_, second_); }

// --- orthogonal coordinates --------------------------------------------------------------------

TIA_OrthoDlg::TIA_OrthoDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_TwoPointDlg(
          owner, bundles, view,
          {"Ортогонално проектиране", "Параметри", "edAbsciss", "Абсциса:", "edOrdinate", "Ордината:", true}) {
  // The aid's own names point to the same two widgets the frame created, and neither pair is a
  // copy.
  edAbsciss = firstValue_;
  edOrdinate = secondValue_;
  HoldPointsBtn = Named(new QPushButton(QStringLiteral("Задръж")), "HoldPointsBtn");
  HoldPointsBtn->setCheckable(true);
  HoldPointsBtn->setAutoDefault(false);
  HoldPointsBtn->setToolTip(
      QStringLiteral("Запазва текущите координати на точките за при следващи извиквания на командата."));
  AddExtra(HoldPointsBtn);
}

// While Hold is off, the held pair follows the seeds of each call. While it is on, the new seeds
// are ignored: with (10, 20) and (30, 20) held, the dialog opens on those whatever points were
// given since.
bool TIA_OrthoDlg::Execute(const TUPoint& first, const TUPoint& second) {
  if (!HoldPointsBtn->isChecked()) {
    heldFirst_ = first;
    heldSecond_ = second;
  }
  // The qualified call runs the frame's version; a plain Execute would call this method again
  // without end. The held pair becomes the saved seeds, so the seed radio buttons return to it
  // too.
  return TIA_TwoPointDlg::Execute(heldFirst_, heldSecond_);
}

// With Hold on, this keeps the coordinates as they stand in the fields, including typed and picked
// ones, for the next Execute.
void TIA_OrthoDlg::FormClose() {
  if (!HoldPointsBtn->isChecked()) return;
  TUPoint first{}, second{};
  // The Y field goes to x and the X field to y, since the field called X holds the northing.
  const bool read =
      input_aid::ParseNumber(edFirstY->text(), first.x) && input_aid::ParseNumber(edFirstX->text(), first.y) &&
      input_aid::ParseNumber(edSecondY->text(), second.x) && input_aid::ParseNumber(edSecondX->text(), second.y);
  // One unreadable field releases Hold, so the next call starts from its own seeds. Reading into
  // locals first keeps the held pair from being half overwritten.
  if (!read) {
    HoldPointsBtn->setChecked(false);
    return;
  }
  heldFirst_ = first;
  heldSecond_ = second;
}

TUPoint TIA_OrthoDlg::Compute(const TUPoint& p1, const TUPoint& p2, double a, double o) {
  TUPoint result{};
  return OrthoPoint(result, p1, p2, a, o);
}

// --- angle and distance from the base line ------------------------------------------------------

TIA_LineAngleDistDlg::TIA_LineAngleDistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_TwoPointDlg(owner, bundles, view,
                      {"Две точки, ъгъл и разстояние", "Параметри, спрямо първа точка", "edAngle", "Ъгъл:", "edDist",
                       "Разстояние:", true}) {
  edAngle = firstValue_;
  edDist = secondValue_;
  btnChooseLine = Named(new QPushButton(QStringLiteral("Отсечка")), "btnChooseLine");
  btnChooseLine->setAutoDefault(false);
  // Leaves with a state the frame does not handle, so RunFrom passes it to the function given in
  // Execute.
  connect(btnChooseLine, &QPushButton::clicked, this, [this] { LeaveFor(kPickLine); });
  AddExtra(btnChooseLine);
}

bool TIA_LineAngleDistDlg::Execute(const TUPoint& first, const TUPoint& second) {
  // Two equal points give no direction to measure the angle from. The dialog is not shown then,
  // and the caller gets false, as after a cancel.
  if (aid_geometry::SamePoint(first, second)) {
    Tell(QString::fromUtf8(kSamePoints));
    return false;
  }
  // The state is not looked at, because the frame has already dealt with both point picks and
  // kPickLine is the one this dialog adds.
  return RunFrom(first, second, [this](std::uint8_t) {
    TUPoint p{}, q{};
    if (OnSelectLine && OnSelectLine(*this, p, q)) {
      // The line replaces the current points but not the saved seeds, so the seed radio buttons
      // still lead back to the points Execute was given.
      SetFirstPoint(p);
      SetSecondPoint(q);
      return;
    }
    RestoreSeeds();
  });
}

TUPoint TIA_LineAngleDistDlg::Compute(const TUPoint& p1, const TUPoint& p2, double angle, double distance) {
  return aid_geometry::TurnedPoint(p1, p2, angle, distance);
}

// --- intersections ---------------------------------------------------------------------------

TIA_TwoPointsTwoAnglesDlg::TIA_TwoPointsTwoAnglesDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_TwoPointDlg(owner, bundles, view,
                      {"Координати по две точки и два ъгъла", "Ъгли", "edFirstAngle",
                       "При 1-ва точка:", "edSecondAngle", "При 2-ра точка:", false}) {
  edFirstAngle = firstValue_;
  edSecondAngle = secondValue_;
}

// Parallel directions have no intersection. The second angle is selected and focused, ready to be
// retyped, and the same exception is then passed on so that no point comes out of this call.
TUPoint TIA_TwoPointsTwoAnglesDlg::Compute(const TUPoint& p1, const TUPoint& p2, double alpha1, double alpha2) {
  try {
    return aid_geometry::TwoAnglesPoint(p1, p2, alpha1, alpha2);
  } catch (const aid_geometry::EParallelDirections&) {
    edSecondAngle->selectAll();
    edSecondAngle->setFocus();
    throw;
  }
}

void TIA_TwoPointsTwoAnglesDlg::PaintGuide(TPointMarks& marks) { marks.Segment(first_, second_); }

TIA_TwoPnts2DistDlg::TIA_TwoPnts2DistDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_TwoPointDlg(owner, bundles, view,
                      {"Две точки, две разстояния", "Разстояния", "edFirstDist", "От 1-ва точка:", "edSecondDist",
                       "От 2-ра точка:", true}) {
  edFirstDist = firstValue_;
  edSecondDist = secondValue_;
}

// Two circles generally meet in two points, one on each side of the base line, so the order of p1
// and p2 matters: exchanging them turns the line round and with it the side the result lies on.
// Here d1 belongs to p1 and d2 to p2.
TUPoint TIA_TwoPnts2DistDlg::Compute(const TUPoint& p1, const TUPoint& p2, double d1, double d2) {
  return aid_geometry::TwoDistancesPoint(p1, p2, d1, d2);
}
