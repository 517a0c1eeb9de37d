// The area-cut aid.
#include "edkit/input_aids/make_area_polygon_dlg.h"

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
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "planemath/polygon.h"
#include "shapecore/chain_generate.h"
#include "shapecore/primitive_draw.h"
#include "utils/message_box.h"
#include "utils/nx_errors.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kInnerIndex = 0;
// The first run points north from the polygon's marker, the inner point east of it.
constexpr double kNorthSeedLength = 10.0;
constexpr double kInnerSeedOffset = 5.0;
// The directing line of a turned segment is this long.
constexpr double kDirectionLength = 10.0;
// The geometry library's tolerances for the outline: point, distance and colinearity.
constexpr double kOutlineTolerance = 0.001;
constexpr unsigned kSplitByParallel = 1;
// The dividing chain is cut where it crosses chains of the layer, not where it crosses itself.
constexpr bool kCrossChains = true, kSplitSelf = false;
constexpr std::int32_t kOwnColours = -1;
// The window system's flag that keeps a box above every window.
constexpr int kTopmost = 0x00040000;

const char* const kBadAngle = "Невалидна стойност за градус на завъртане";
const char* const kBadArea = "Невалидна стойност за площ";
const char* const kPolygonGone = "Грешка при търсене на контура за разделяне.";
const char* const kNoCut = "Посоченият контур не може да бъде разделен при тези параметри.";
const char* const kCutRange =
    "При тази посока частта откъм вътрешната точка може да бъде от %1 до %2 кв. м. "
    "Задайте площ в тези граници, друга посока или друга вътрешна точка.";
const char* const kCutStep =
    "При тази посока частта откъм вътрешната точка може да бъде от %1 до %2 кв. м, но не между %3 и "
    "%4 кв. м: там към нея се присъединява друга част на контура. Задайте площ извън тях, друга посока "
    "или друга вътрешна точка.";
const char* const kInnerOutside = "Вътрешната точка не лежи в посочения контур.";

// The areas in the refusal: to the centimetre, as the area field takes them.
QString SquareMetres(double area) { return QString::number(area, 'f', 2); }

}  // namespace

TIA_MakeAreaPolygonDlg::TIA_MakeAreaPolygonDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : TIA_AidDlg(owner, bundles, view) {
  setWindowTitle(QStringLiteral("Проектиране на контур по площ"));
  const auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  auto* geometry = new QGroupBox(QStringLiteral("Геометрични параметри:"), this);
  rbDirPoints = named(new QRadioButton(geometry), "rbDirPoints");
  rbDirPoints->setChecked(true);
  bnDirection = named(new QPushButton(QStringLiteral("Посочване на направляваща права >>"), geometry), "bnDirection");
  rbDirLineAngle = named(new QRadioButton(geometry), "rbDirLineAngle");
  btnLineAngle = named(new QPushButton(QStringLiteral("Посочване на отсечка >>"), geometry), "btnLineAngle");
  btnLineAngle->setEnabled(false);
  ebAngle = Field("ebAngle", geometry);
  ebAngle->setText(QStringLiteral("0"));
  ebAngle->setEnabled(false);
  rbLastDir = named(new QRadioButton(QStringLiteral("Последна зададена"), geometry), "rbLastDir");
  bnPoint = named(new QPushButton(QStringLiteral("Вътрешна точка за новият контур >>"), geometry), "bnPoint");
  for (QPushButton* b : {bnDirection, btnLineAngle, bnPoint}) b->setAutoDefault(false);
  auto* geometryGrid = new QGridLayout(geometry);
  geometryGrid->addWidget(rbDirPoints, 0, 0);
  geometryGrid->addWidget(bnDirection, 0, 1, 1, 3);
  geometryGrid->addWidget(rbDirLineAngle, 1, 0);
  geometryGrid->addWidget(btnLineAngle, 1, 1);
  geometryGrid->addWidget(new QLabel(QStringLiteral("ъгъл")), 1, 2);
  geometryGrid->addWidget(ebAngle, 1, 3);
  geometryGrid->addWidget(rbLastDir, 2, 0, 1, 4);
  geometryGrid->addWidget(bnPoint, 3, 0, 1, 4);

  auto* parameters = new QGroupBox(QStringLiteral("Параметри:"), this);
  edArea = Field("edArea", parameters);
  auto* parameterRow = new QHBoxLayout(parameters);
  parameterRow->addWidget(new QLabel(QStringLiteral("Площ:")));
  parameterRow->addWidget(edArea);
  parameterRow->addWidget(new QLabel(QStringLiteral("[кв. м]")));

  bnOK = named(new QPushButton(this), "bnOK");
  bnCancel = named(new QPushButton(QStringLiteral("Отказ"), this), "bnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bnOK);
  buttons->addWidget(bnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(geometry);
  layout->addWidget(parameters);
  layout->addLayout(buttons);

  MakeButtons(bnOK, bnCancel, {edArea});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  connect(bnDirection, &QPushButton::clicked, this, [this] { LeaveFor(kPickDirection); });
  connect(btnLineAngle, &QPushButton::clicked, this, [this] { LeaveFor(kPickSegment); });
  connect(bnPoint, &QPushButton::clicked, this, [this] { LeaveFor(kPickInner); });
  // A mode changes only when another radio button is checked: clicking the checked one again
  // keeps the direction.
  connect(rbDirPoints, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbDirPointsClick();
  });
  connect(rbDirLineAngle, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbDirLineAngleClick();
  });
  connect(rbLastDir, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbLastDirClick();
  });
  connect(ebAngle, &QLineEdit::textEdited, this, [this] { ebAngleChange(); });
  PlaceAtRight();
}

void TIA_MakeAreaPolygonDlg::rbDirPointsClick() {
  btnLineAngle->setEnabled(false);
  ebAngle->setEnabled(false);
  a_ = s1_;
  b_ = s2_;
  bnDirection->setEnabled(true);
  RedrawView();
}

void TIA_MakeAreaPolygonDlg::rbDirLineAngleClick() {
  bnDirection->setEnabled(false);
  s1_ = a_;
  s2_ = b_;
  btnLineAngle->setEnabled(true);
  ebAngle->setEnabled(true);
  ebAngleChange();
}

void TIA_MakeAreaPolygonDlg::rbLastDirClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{bnDirection, btnLineAngle, ebAngle}) w->setEnabled(false);
  if (InUse({lastA_, lastB_})) {
    a_ = lastA_;
    b_ = lastB_;
  } else {
    lastA_ = a_;
    lastB_ = b_;
  }
  RedrawView();
}

bool TIA_MakeAreaPolygonDlg::TurnedDirection(const TUPoint& pivot, const TUPoint& along, TUPoint& to) {
  double beta = 0;
  if (!ebAngle->text().isEmpty() && !input_aid::ParseNumber(ebAngle->text(), beta)) {
    Tell(QString::fromUtf8(kBadAngle));
    return false;
  }
  try {
    to = aid_geometry::TurnedPoint(pivot, along, beta, kDirectionLength);
  } catch (const std::exception& e) {
    Tell(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TIA_MakeAreaPolygonDlg::ebAngleChange() {
  TUPoint to{};
  if (!TurnedDirection(s1_, s2_, to)) return;
  a_ = s1_;
  b_ = to;
  RedrawView();
}

bool TIA_MakeAreaPolygonDlg::Execute(TLayer* layer, int info) {
  layer_ = layer;
  info_ = info;
  TPrimitivePG* polygons = layer ? layer->Get_PG() : nullptr;
  if (!polygons || !polygons->FindRecord(info)) return false;
  rbDirPoints->setChecked(true);
  a_ = polygons->Get_Pos();
  b_ = TUPoint{a_.x, a_.y + kNorthSeedLength};
  inner_ = TUPoint{a_.x + kInnerSeedOffset, a_.y};
  return Run([this](std::uint8_t state) {
    TUPoint p{}, q{};
    if (state == kPickInner) {
      if (OnSelectPoint && OnSelectPoint(*this, kInnerIndex, p)) inner_ = p;
    } else if (state == kPickDirection) {
      if (OnSelectDirection && OnSelectDirection(*this, p, q)) {
        a_ = p;
        b_ = q;
      }
    } else if (state == kPickSegment) {
      if (!OnSelectSegment || !OnSelectSegment(*this, p, q)) return;
      const TUPoint middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
      TUPoint to{};
      if (!TurnedDirection(middle, q, to)) return;
      b_ = to;
      s1_ = middle;
      s2_ = q;
      a_ = middle;
    }
  });
}

bool TIA_MakeAreaPolygonDlg::CutLine(double area, TUPoint& from, TUPoint& to) {
  TPrimitivePG& polygons = *layer_->Get_PG();
  PlnPolyline_cl outline(static_cast<std::uint32_t>(polygons.Get_PolygonPointsCount()), polygons.Get_PolygonPointsPtr(),
                         kOutlineTolerance, kOutlineTolerance, kOutlineTolerance);
  const PlnPolygon_cl polygon(outline);
  PlanePnt_stArr cut;
  if (polygon.NXMU_SplitArea(a_, b_, inner_, area, kSplitByParallel, cut) != 1 || cut.Count() < 2) {
    // Said with what the direction allows, so that the user knows what to change.
    double least = 0, most = 0, below = 0, above = 0;
    QString text = QString::fromUtf8(kNoCut);
    if (!polygon.NXMU_SplitAreaRange(a_, b_, inner_, least, most)) {
      if (polygon.NXMU_PntInPolygon(inner_) != 1) text += QLatin1Char('\n') + QString::fromUtf8(kInnerOutside);
    } else if (polygon.NXMU_SplitAreaStep(a_, b_, inner_, area, below, above)) {
      // Within the range, yet passed over where the part jumps.
      text += QLatin1Char('\n') + QString::fromUtf8(kCutStep).arg(SquareMetres(least), SquareMetres(most),
                                                                  SquareMetres(below), SquareMetres(above));
    } else {
      text += QLatin1Char('\n') + QString::fromUtf8(kCutRange).arg(SquareMetres(least), SquareMetres(most));
    }
    Tell(text);
    return false;
  }
  from = cut[0];
  to = cut[1];
  return true;
}

void TIA_MakeAreaPolygonDlg::acOKExecute() {
  double area = 0;
  if (!input_aid::ParseNumber(edArea->text(), area)) {
    Tell(QString::fromUtf8(kBadArea));
    edArea->setFocus();
    return;
  }
  lastA_ = a_;
  lastB_ = b_;
  TPrimitivePG* polygons = layer_ ? layer_->Get_PG() : nullptr;
  if (!polygons || !polygons->FindRecord(info_)) {
    Tell(QString::fromUtf8(kPolygonGone));
    state_ = kDone;
    accept();
    return;
  }
  // The polygon's own type: the dividing chain bounds polygons of that type and the types below,
  // so that a land use is cut without cutting the parcel round it.
  const int type = polygons->Get_PGType();
  TUPoint line[2]{};
  if (!CutLine(area, line[0], line[1])) return;
  TPrimitiveCH& chains = *layer_->Get_CH();
  TLocalArray<unsigned int, 0> made;
  const int code = CH_Generate2(&chains, kDividingUserIndex, static_cast<std::uint8_t>(type), line, nullptr, 2,
                                kCrossChains, kSplitSelf, layer_->Get_DistanceEps(), &made);
  if (code != 0) {
    // The engine took its group back: the layer is as before, and the user may try again.
    Nxerrors::NxMessageBox(code, MessageBoxes::MB_ICONERROR | kTopmost);
    return;
  }
  if (view_ && made.Count() > 0) DrawCH(chains, static_cast<int>(made[0]), *view_, kOwnColours);
  if (layer_->Map)
    for (int kind : {prim_kind::Node, prim_kind::Chain, prim_kind::Polygon}) layer_->Map->ClearCache(layer_, kind);
  state_ = kDone;
  accept();
}

void TIA_MakeAreaPolygonDlg::PaintSituation() {
  if (!view_ || !bundles_ || !InUse({inner_, a_, b_})) return;
  TPointMarks marks(*view_, *bundles_);
  marks.Point(inner_, TPointMarks::kFirstColor);
  marks.LineAcross(a_, b_);
}
