// The parallel-line window: its controls, its classes by group, the direction marker on the view
// and the generation of the parallels.
#include "edkit/dialogs/parallel_line_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "edkit/input_aids/aid_dialog.h"
#include "edkit/named_widget.h"
#include "edkit/tool_windows/user_object_groups.h"
#include "formkit/hint_list_box.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_construct.h"
#include "shapecore/primitive_draw.h"
#include "utils/local_array.h"
#include "viewkit/locator_hidden.h"
#include "viewkit/panel_wst.h"

namespace parallel_line {

// Generates chains parallel to a picked one and marks the picked chain's direction on the view.
// SetEditPrim keeps the source layer and the chain's info number, the group and class lists supply
// UserIndex, and bnGenerateClick reads the points by that number and passes them with class,
// distance and side to CH_LinearObjectGen. Points come from SourceLayer while the results go into
// Layer, and the two may differ. The marker's last position, angle and factor stay in members,
// because erasing it means drawing it again at the same place in the face colour.
std::optional<double> Distance(const QString& text) {
  double d = 0;
  // Both limits are themselves accepted: "0.005" and "300" pass, while "0" and "300.5" give no
  // value, just as text that is no number does.
  if (!input_aid::ParseNumber(text, d) || d < kMinDistance || d > kMaxDistance) return std::nullopt;
  return d;
}

// With first (100, 200), second (100, 250) and scale 2000 the marker stands at (100, 202), turned
// by atan2(50, 0), a quarter turn in radians, with factor 4. The divisions are whole-number ones:
// at scale 1500 the lift is 1, but the factor is 3 because the doubling comes before the division.
TMarkerPlace MarkerPlace(TUPoint first, TUPoint second, int scale) {
  constexpr int kPerMille = 1000;
  return {{first.x, first.y + scale / kPerMille},
          std::atan2(second.y - first.y, second.x - first.x),
          2 * scale / kPerMille};
}

}  // namespace parallel_line

namespace {

constexpr int kParallelLineMargin = 8, kParallelLineRowHeight = 21;
// How far from the main window's right border the window opens.
constexpr int kRightBorderGap = 15;
// The marker drawn in red over the view, and painted over in the dialog face colour.
constexpr std::uint32_t kMarkerColor = 0xFF;
constexpr std::uint32_t kFaceColor = 0xECE9D8;
constexpr std::uint8_t kMarkerAlignment = 102;
// Parallels are generated crossing what they cross, each split at its own crossings, one of each.
constexpr bool kCross = true, kSplitSelf = true;
constexpr unsigned kCopies = 1;

constexpr auto Label = FormLabel;

}  // namespace

// The controls come first, since the loading calls at the end fill them. The bundle file is only
// named here and is loaded when the window is shown, so OnLoaded is already set by then.
TParallelLineDlg::TParallelLineDlg(QWidget* owner, TLayer* layer, TPanelWst* view, short kind)
    : QWidget(owner, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      View(view),
      Layer(layer),
      GroupCode(uo_groups::kChainGroups),
      Kind(kind) {
  setObjectName("ParallelLineDlg");
  setWindowTitle("Въвеждане на успоредна линия");
  resize(kClientWidth, kClientHeight);
  const int inner = kClientWidth - 2 * kParallelLineMargin;

  Label(this, "Група", kParallelLineMargin, kParallelLineMargin);
  cbGroup = Named(new QComboBox(this), "cbGroup");
  cbGroup->setGeometry(50, kParallelLineMargin, kClientWidth - 50 - kParallelLineMargin, kParallelLineRowHeight);
  connect(cbGroup, &QComboBox::activated, this, [this] { cbGroupChange(); });

  lbUO = Named(new THintListBox(this), "lbUO");
  lbUO->setGeometry(kParallelLineMargin, 36, inner, 130);
  connect(lbUO, &QListWidget::itemClicked, this, [this] { lbUOClick(); });

  auto* pnView = Named(new QWidget(this), "pnView");
  pnView->setGeometry(kParallelLineMargin, 172, inner, 44);
  auto* box = Named(new TPaintBox(pnView), "pbView");
  box->setGeometry(2, 2, inner - 4, 40);
  box->OnPaint = [this](QPainter& painter) { pbViewPaint(painter); };
  pbView = box;

  Label(this, "Клас", kParallelLineMargin, 224);
  tbLNClass = Named(new QSlider(Qt::Horizontal, this), "tbLNClass");
  tbLNClass->setRange(1, class_scale::kChainPositions);
  tbLNClass->setValue(class_scale::kDefaultPosition);
  tbLNClass->setTickPosition(QSlider::TicksBelow);
  tbLNClass->setPageStep(1);
  tbLNClass->setGeometry(50, 222, kClientWidth - 50 - kParallelLineMargin, 30);
  // The first hint is set by hand: valueChanged is connected only after setValue, so the starting
  // position does not reach tbLNClassChange.
  tbLNClass->setToolTip("Имот(2)");
  connect(tbLNClass, &QSlider::valueChanged, this, [this] { tbLNClassChange(); });

  auto* data = new QGroupBox(" Данни за успоредната линия ", this);
  data->setGeometry(kParallelLineMargin, 258, inner, 92);
  Label(data, "Разстояние от посочената линия", kParallelLineMargin, 18);
  edLineDist = Named(new QLineEdit("1", data), "edLineDist");
  edLineDist->setGeometry(206, 18, 36, kParallelLineRowHeight);
  Label(data, "m", 244, 18);
  connect(edLineDist, &QLineEdit::textChanged, this, [this] { edLineDistChange(); });
  rb_Left = Named(new QRadioButton("отляво", data), "rb_Left");
  rb_Left->setGeometry(kParallelLineMargin, 44, 80, kParallelLineRowHeight);
  rb_Left->setChecked(true);
  rb_Right = Named(new QRadioButton("отдясно", data), "rb_Right");
  rb_Right->setGeometry(90, 44, 80, kParallelLineRowHeight);
  rbBoth = Named(new QRadioButton("от двете страни", data), "rbBoth");
  rbBoth->setGeometry(kParallelLineMargin, 66, 160, kParallelLineRowHeight);
  for (QRadioButton* side : {rb_Left, rb_Right})
    connect(side, &QRadioButton::clicked, this, [this] { rb_LeftClick(); });

  bnGenerate = Named(new QPushButton("&Генериране", this), "bnGenerate");
  bnGenerate->setGeometry(kClientWidth - 100 - kParallelLineMargin, 358, 100, 25);
  bnGenerate->setDefault(true);
  connect(bnGenerate, &QPushButton::clicked, this, [this] { bnGenerateClick(); });

  BundlesFile = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / kBundlesFileName;
  Bundles.OnLoaded = [this](TBundles&) { BundlesLoaded(); };
  FormCreate();
  loadPrimGroups();
  // Must follow loadPrimGroups, whose current group it reads. It is called directly because
  // `activated` fires for the user's choice only, not for setCurrentIndex.
  loadGroupUOs();
}

TParallelLineDlg::~TParallelLineDlg() {
  if (!SourceChain) return;
  // A destructor is noexcept by default, so an exception that left this block would end the
  // program.
  try {
    if (OnSelectPrim && SourceLayer) OnSelectPrim(this, SourceLayer->Get_CH(), false);
    if (MarkerAngle != kNoMarker) DrawMarker(kFaceColor, markerFactor_);
  } catch (...) {
    // The view may already be gone with its layer; nothing of it is left to paint over.
  }
}

// Moves the window sideways only and keeps its y. With a main window 1200 wide, the left edge
// lands 1200 - 279 - 15 = 906 to the right of the main window's left edge. Without a parent the
// position is left alone.
void TParallelLineDlg::FormCreate() {
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  if (!main) return;
  move(main->mapToGlobal(QPoint(main->width() - width() - kRightBorderGap, y())).x(), y());
}

void TParallelLineDlg::showEvent(QShowEvent* event) {
  edit_frame::LoadBundlesShown(Bundles, BundlesFile);
  SetPrimType(Kind);
  QWidget::showEvent(event);
}

// Keeps the marker's symbol in Marker, from which DrawMarker takes its shape; before the bundles
// are loaded Marker is a value-initialised bundle.
void TParallelLineDlg::BundlesLoaded() {
  Sampler.TakeBundles(Bundles);
  Bundles.GetBundleRepr(BundleKind::kSymbols, kMarkerBundle, Marker);
}

bool TParallelLineDlg::IsSupportedPrim(int kind) { return kind == prim_kind::Chain; }

void TParallelLineDlg::SetPrimType(short kind) { IsSupportedPrim(kind); }

// The caller passes a chain, as the cast relies on it. When the position changes, setValue also
// fires valueChanged, so the hint follows the slider.
void TParallelLineDlg::SetTrackBarPos(TPrimitive* chain) {
  if (!chain) return;
  tbLNClass->setValue(class_scale::ChainPositionOfType(static_cast<TPrimitiveCH*>(chain)->Get_ChainType()));
}

// --- groups and classes ---------------------------------------------------------------------

void TParallelLineDlg::loadPrimGroups() {
  cbGroup->clear();
  cbGroup->setEnabled(true);
  if (!Layer) return;
  // The group's number travels as the item's data, and loadGroupUOs reads it back from there
  // rather than from the item's position.
  for (const uo_groups::TGroup& group : uo_groups::ReadGroups(*Layer, GroupCode))
    cbGroup->addItem(QString::fromStdString(group.Name), group.Number);
  if (cbGroup->count() > 0) cbGroup->setCurrentIndex(0);
}

void TParallelLineDlg::loadGroupUOs() {
  lbUO->clear();
  if (cbGroup->count() == 0 || !Layer) return;
  if (cbGroup->currentIndex() < 0) cbGroup->setCurrentIndex(0);
  const auto classes = uo_groups::ReadGroupClasses(*Layer, prim_kind::Chain, cbGroup->currentData().toInt());
  for (const uo_groups::TGroupClass& c : classes) lbUO->AddRow(QString::fromStdString(c.Name), c.UserIndex);
  if (classes.empty()) return;
  // The first class is taken over here as lbUOClick would do it, since setCurrentRow does not emit
  // itemClicked.
  UserIndex = classes.front().UserIndex;
  UserName = lbUO->RowText(0);
  lbUO->setCurrentRow(0);
  drawCurUO();
}

void TParallelLineDlg::cbGroupChange() { loadGroupUOs(); }

void TParallelLineDlg::lbUOClick() {
  const int row = lbUO->currentRow();
  if (row < 0) return;
  UserIndex = lbUO->RowObject(row).toInt();
  UserName = lbUO->RowText(row);
  drawCurUO();
}

// Only asks for a repaint. pbViewPaint runs later, through the paint box's OnPaint, and uses the
// UserIndex and UserName of that moment.
void TParallelLineDlg::drawCurUO() { pbView->update(); }

void TParallelLineDlg::pbViewPaint(QPainter& painter) {
  if (lbUO->count() == 0 || !Layer) return;
  Sampler.Draw(painter, pbView->rect(), Bundles, *Layer, prim_kind::Chain, UserIndex, UserName);
}

void TParallelLineDlg::tbLNClassChange() { tbLNClass->setToolTip(class_scale::Hint(tbLNClass->value())); }

// Only an empty field disables the button; a text such as "abc" or "400" is turned down by
// bnGenerateClick.
void TParallelLineDlg::edLineDistChange() { bnGenerate->setEnabled(!edLineDist->text().isEmpty()); }

// --- the picked chain and its marker --------------------------------------------------------

void TParallelLineDlg::SetEditPrim(TPrimitive* prim) {
  // A primitive of another kind is ignored altogether, while null keeps the chain picked before
  // and only refreshes the class list and its sample.
  if (prim) {
    if (prim->Get_PrimitiveType() != prim_kind::Chain) return;
    // The info number identifies the chain from here on: rb_LeftClick and bnGenerateClick find the
    // record by it again before they read points.
    sourceInfo_ = prim->Get_Info();
    SourceChain = prim;
    SourceLayer = prim->Layer;
    prim->FindRecord(sourceInfo_);
    Select(true);
  }
  if (lbUO->currentRow() < 0 && lbUO->count() > 0) lbUO->setCurrentRow(0);
  drawCurUO();
}

void TParallelLineDlg::Select(bool select) {
  if (OnSelectPrim && SourceChain) OnSelectPrim(this, SourceChain, select);
}

// Has the parameters of TSelectPrimEvent, so it can serve as the OnSelectPrim handler.
void TParallelLineDlg::DefSelectPrim(QObject*, TPrimitive* prim, bool select) {
  HighlightPrimitive(View, prim, select);
}

void TParallelLineDlg::DrawMarker(std::uint32_t color, int factor) {
  if (!View) return;
  // Recolours a copy, so that Marker keeps its own colours. With all colours replaced by one, the
  // same call draws the marker or covers it.
  TSymbolBundle marker = Marker;
  for (std::uint32_t& c : marker.Colors) c = color;
  {
    edit_frame::TDrawerScope bound(*View);
    View->Primitives().Symbol(marker, kMarkerAlignment, MarkerAngle, MarkerPos, factor);
  }
  View->BitBlt();
}

void TParallelLineDlg::rb_LeftClick() {
  if (!SourceChain || !View) return;
  auto* chain = static_cast<TPrimitiveCH*>(SourceChain);
  // The record is found first, so the count belongs to the picked chain. Fewer than two points
  // give no direction, and the marker drawn earlier then stays.
  if (!chain->FindRecord(sourceInfo_) || chain->Get_PointsCount() < 2) return;
  // The old marker goes before the members below are overwritten: it has to be covered at its old
  // place and with its old factor, which differs from the new one if the view scale has changed
  // since.
  if (MarkerAngle != kNoMarker) {
    Select(false);
    DrawMarker(kFaceColor, markerFactor_);
  }
  const parallel_line::TMarkerPlace place =
      parallel_line::MarkerPlace(chain->Get_Points(0), chain->Get_Points(1), View->Primitives().ViewScale());
  MarkerPos = place.pos;
  MarkerAngle = place.angle;
  markerFactor_ = place.factor;
  DrawMarker(kMarkerColor, markerFactor_);
  Select(true);
}

// --- generation -----------------------------------------------------------------------------

int TParallelLineDlg::Side() const {
  // The three buttons share one parent and so exclude each other; when neither of these two is
  // checked, both sides are meant.
  if (rb_Left->isChecked()) return parallel_line::kLeftSide;
  if (rb_Right->isChecked()) return parallel_line::kRightSide;
  return parallel_line::kBothSides;
}

// Typing "2.5" with "отдясно" chosen passes distance 2.5 and side 2. Typing "400" ends in the beep
// with the text selected for retyping, and nothing is generated.
void TParallelLineDlg::bnGenerateClick() {
  if (!SourceChain || !SourceLayer || !Layer) return;
  const std::optional<double> distance = parallel_line::Distance(edLineDist->text());
  if (!distance) {
    edLineDist->selectAll();
    edLineDist->setFocus();
    QApplication::beep();
    return;
  }
  // Lives until the function returns, so it also spans the message and the search for the chain at
  // the end. It is optional because the window can work without a view.
  std::optional<TLocatorHidden> hidden;
  if (View) hidden.emplace(*View);
  auto* source = SourceLayer->Get_CH();
  const int code = edit_frame::Guarded(
      [&] {
        if (!source->FindRecord(sourceInfo_)) return edit_frame::kFailedResult;
        const int count = source->Get_PointsCount();
        // The points are copied out before the target is used: when SourceLayer and Layer are the
        // same layer, source and target may be one object that generation moves to other records.
        std::vector<TUPoint> points(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) points[static_cast<std::size_t>(i)] = source->Get_Points(i);
        TPrimitiveCH* target = Layer->Get_CH();
        TLocalArray<unsigned int, 0> made;
        const int result =
            CH_LinearObjectGen(target, static_cast<std::int16_t>(UserIndex),
                               static_cast<std::uint8_t>(class_scale::ChainTypeOfPosition(tbLNClass->value())),
                               points.data(), static_cast<unsigned>(count), kCross, kSplitSelf, kCopies,
                               static_cast<std::uint8_t>(Side()), *distance, Layer->Get_DistanceEps(), &made, false);
        // A non-zero code leaves before anything is drawn or the map is touched, and ShowCode
        // receives it below.
        if (result != 0) return result;
        if (View)
          for (std::int32_t i = 0; i < made.Count(); ++i) DrawCH(*target, static_cast<int>(made[i]), *View, -1);
        if (Layer->Map) {
          Layer->Map->ClearCache(target);
          Layer->Map->UpdateExtent(false);
        }
        return 0;
      },
      edit_frame::kFailedResult);
  edit_frame::ShowCode(code);
  // The map's new extent closed the kind tables of its layers: the picked chain is found anew.
  SourceChain = SourceLayer->Get_CH();
  // Done after a failure too, as it stands outside the guarded part; the next click thus starts
  // from a chain object asked for anew.
  SourceChain->FindRecord(sourceInfo_);
}
