// The primitive properties window: its controls, the kind switch, the groups and classes, the
// samples and the reading of an edited primitive. Changing and creating live in their own units.
#include "edkit/tool_windows/primitive_props_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "edkit/named_widget.h"
#include "edkit/tool_windows/last_selected_primitive.h"
#include "edkit/tool_windows/sample_grid.h"
#include "edkit/tool_windows/user_object_groups.h"
#include "formkit/hint_list_box.h"
#include "formkit/tool_header.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/primitive_draw.h"
#include "viewkit/panel_wst.h"

namespace {

using namespace prim_props;

// The resource's layout, in pixels of the client area.
constexpr int kPrimitivePropsMargin = 4;
constexpr int kRowHeight = 21;
constexpr int kTabsTop = 46, kTabsHeight = 250;
constexpr int kPageWidth = 270;
constexpr int kPanelHeightGap = 5;  // between a shared panel and the control below it
constexpr int kFormBottomGap = 14;  // below the last control of the mode
constexpr int kChainTrackTop = 180, kPolygonTrackTop = 200, kTextAlignTop = 128, kCoordsTop = 120;
constexpr int kSampleHeight = 40;
constexpr int kRotationLimit = 400;
constexpr int kDefaultRotation = 100;
// How far from the main window's right border the window opens.
constexpr int kRightBorderGap = 15;

constexpr auto Label = FormLabel;

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int x, int y, int width) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setGeometry(x, y, width, kRowHeight);
  return edit;
}

QSlider* Track(QWidget* parent, const char* name, int positions, int x, int y, const char* hint) {
  auto* track = Named(new QSlider(Qt::Horizontal, parent), name);
  track->setRange(1, positions);
  track->setValue(class_scale::kDefaultPosition);
  track->setTickPosition(QSlider::TicksBelow);
  track->setTickInterval(1);
  track->setPageStep(1);
  track->setGeometry(x, y, kPageWidth - x - kPrimitivePropsMargin, 30);
  track->setToolTip(hint);
  return track;
}

QGroupBox* RadioGroup(QWidget* parent, const char* name, const QStringList& items, QButtonGroup*& buttons) {
  auto* box = Named(new QGroupBox(parent), name);
  auto* layout = new QVBoxLayout(box);
  buttons = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    buttons->addButton(button, i);
    layout->addWidget(button);
  }
  buttons->button(0)->setChecked(true);
  return box;
}

int Bottom(const QWidget* w) { return w->y() + w->height(); }

bool SampledInList(int kind) {
  return kind == prim_kind::Chain || kind == prim_kind::Polygon || kind == prim_kind::Text;
}
bool SampledInGrid(int kind) { return kind == prim_kind::Symbol || kind == prim_kind::GeoPoint; }

// The rotation as the user sees it: the up-down at whole grads, the edit with two decimals.
void ShowRotation(QSpinBox* upDown, QLineEdit* edit, double radians) {
  const double grads = RadToGrad(radians);
  const QSignalBlocker quiet(upDown);
  upDown->setValue(static_cast<int>(std::lround(grads)));
  edit->setText(QString::asprintf("%.2f", grads));
}

}  // namespace

TPrimitivePropsDlg::TPrimitivePropsDlg(QWidget* owner, TPanelWst* view, short kind, ILastSelectedPrimitive* last)
    : TAToolForm(owner), View(view), Kind(kind), LastSelected(last) {
  setObjectName("PrimitivePropsDlg");
  resize(kClientWidth, kClientHeight);
  BuildTop();
  BuildChainPage();
  BuildPolygonPage();
  BuildSymbolPage();
  BuildTextPage();
  BuildGeoPointPage();
  BuildPicturePage();
  BuildBottom();
  BundlesFile = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / kBundlesFileName;
  Bundles.OnLoaded = [this](TBundles&) { BundlesLoaded(); };
  OnSelectPrim = [this](TPrimitivePropsDlg* sender, TPrimitive* prim, bool select) {
    DefSelectPrim(sender, prim, select);
  };
  lbUO->SetFilterType(ftContaining);
  btnCirArcProps->hide();
  FormCreate();
}

TPrimitivePropsDlg::~TPrimitivePropsDlg() = default;

// --- building the controls ------------------------------------------------------------------

void TPrimitivePropsDlg::BuildTop() {
  lbGroup = Label(this, "Група", kPrimitivePropsMargin + 4, 20);
  cbGroup = Named(new QComboBox(this), "cbGroup");
  cbGroup->setGeometry(48, 20, kClientWidth - 48 - kPrimitivePropsMargin, kRowHeight);
  connect(cbGroup, &QComboBox::activated, this, [this] { cbGroupChange(); });

  tcPrimitives = Named(new QTabWidget(this), "tcPrimitives");
  tcPrimitives->setGeometry(kPrimitivePropsMargin, kTabsTop, kClientWidth - 2 * kPrimitivePropsMargin, kTabsHeight);
  tcPrimitives->tabBar()->hide();
  const auto page = [this](const char* name, const QString& caption) {
    auto* sheet = Named(new QWidget, name);
    tcPrimitives->addTab(sheet, caption);
    return sheet;
  };
  tsCH = page("tsCH", "Вериги");
  tsPG = page("tsPG", "Контури");
  tsSB = page("tsSB", "Усл. знаци");
  tsTX = page("tsTX", "Надписи");
  tsGS = page("tsGS", "Геод. точки");
  tsIX = page("tsIX", "Картинка");

  // The class panel moves to the page shown: chains, polygons and texts share it.
  pnCHPGTX = Named(new QWidget(tsCH), "pnCHPGTX");
  pnCHPGTX->move(2, 2);
  auto* layout = new QVBoxLayout(pnCHPGTX);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  edCHType = Named(new QLineEdit(pnCHPGTX), "edCHType");
  edCHType->installEventFilter(this);
  connect(edCHType, &QLineEdit::textEdited, this, [this] { edCHTypeChange(); });
  lbUO = Named(new THintListBox(pnCHPGTX), "lbUO");
  connect(lbUO, &QListWidget::itemClicked, this, [this] { lbUOClick(); });
  auto* box = Named(new TPaintBox(pnCHPGTX), "pbView");
  box->setFixedHeight(kSampleHeight);
  box->OnPaint = [this](QPainter& painter) { pbViewPaint(painter); };
  pbView = box;
  layout->addWidget(edCHType);
  layout->addWidget(lbUO, 1);
  layout->addWidget(pbView);
  pnCHPGTX->resize(kPageWidth - 2 * 2, kChainTrackTop - kPanelHeightGap - 2);
}

void TPrimitivePropsDlg::BuildChainPage() {
  cbClassEnabled = Named(new QCheckBox(tsCH), "cbClassEnabled");
  cbClassEnabled->setChecked(true);
  cbClassEnabled->move(kPrimitivePropsMargin, kChainTrackTop + 6);
  connect(cbClassEnabled, &QCheckBox::clicked, this, [this] { cbClassEnabledClick(); });
  lbLNClass = Label(tsCH, "Клас", 24, kChainTrackTop + 3);
  tbLNClass = Track(tsCH, "tbLNClass", class_scale::kChainPositions, 60, kChainTrackTop, "Имот(2)");
  connect(tbLNClass, &QSlider::valueChanged, this, [this] { tbLNClassChange(tbLNClass); });

  const int row = kChainTrackTop + 34;
  cbLinObj = Named(new QCheckBox(tsCH), "cbLinObj");
  cbLinObj->move(kPrimitivePropsMargin, row + 2);
  connect(cbLinObj, &QCheckBox::clicked, this, [this] { cbLinObjClick(); });
  sbLinObj = Named(new QToolButton(tsCH), "sbLinObj");
  sbLinObj->setText("Лин. обект");
  sbLinObj->setToolTip("Параметри на линейния обект");
  sbLinObj->setCheckable(true);
  sbLinObj->setEnabled(false);
  sbLinObj->setGeometry(24, row, 90, kRowHeight);
  connect(sbLinObj, &QToolButton::clicked, this, [this] { sbLinObjClick(); });
  btnCirArcProps = Named(new QPushButton("Настр.", tsCH), "btnCirArcProps");
  btnCirArcProps->setGeometry(kPageWidth - 70 - kPrimitivePropsMargin, row, 70, kRowHeight + 2);
  connect(btnCirArcProps, &QPushButton::clicked, this, [this] { btnCirArcPropsClick(); });

  pnLinParams = Named(new QWidget(tsCH), "pnLinParams");
  pnLinParams->setGeometry(2, 60, kPageWidth - 4, 116);
  pnLinParams->setAutoFillBackground(true);
  Label(pnLinParams, "Брой линии", kPrimitivePropsMargin, 4);
  edNumLines = Edit(pnLinParams, "edNumLines", "1", 110, 4, 60);
  Label(pnLinParams, "Разстояние[m]", kPrimitivePropsMargin, 28);
  edDist = Edit(pnLinParams, "edDist", "1", 110, 28, 60);
  auto* sides = new QGroupBox("Спрямо остта", pnLinParams);
  sides->setGeometry(kPrimitivePropsMargin, 52, kPageWidth - 16, 60);
  auto* sidesLayout = new QHBoxLayout(sides);
  rbLeft = Named(new QRadioButton("от ляво", sides), "rbLeft");
  rbRight = Named(new QRadioButton("от дясно", sides), "rbRight");
  rbLeftRight = Named(new QRadioButton("от двете", sides), "rbLeftRight");
  rbLeftRight->setChecked(true);
  for (QRadioButton* side : {rbLeft, rbRight, rbLeftRight}) sidesLayout->addWidget(side);
  pnLinParams->hide();

  pnlCirProps = Named(new QWidget(tsCH), "pnlCirProps");
  pnlCirProps->setGeometry(2, 40, kPageWidth - 4, 136);
  pnlCirProps->setAutoFillBackground(true);
  pcCirArcProps = Named(new QTabWidget(pnlCirProps), "pcCirArcProps");
  pcCirArcProps->setGeometry(0, 0, kPageWidth - 4, 108);
  rgCircleType = RadioGroup(nullptr, "rgCircleType", {"Център, диаметър", "Център, радиус", "2 точки"}, circleTypes_);
  pcCirArcProps->addTab(rgCircleType, "Кръг");
  rgArcType = RadioGroup(nullptr, "rgArcType", {"3 точки"}, arcTypes_);
  pcCirArcProps->addTab(rgArcType, "Дъга");
  Label(pnlCirProps, "Хорда: ", kPrimitivePropsMargin, 110);
  edHorda = Edit(pnlCirProps, "edHorda", "0.2", 60, 110, 60);
  Label(pnlCirProps, "m", 124, 110);
  pnlCirProps->hide();
}

void TPrimitivePropsDlg::BuildPolygonPage() {
  Label(tsPG, "Клас", 24, kPolygonTrackTop + 3);
  tbPGClass = Track(tsPG, "tbPGClass", class_scale::kPolygonPositions, 60, kPolygonTrackTop, "Имот");
  connect(tbPGClass, &QSlider::valueChanged, this, [this] { tbLNClassChange(tbPGClass); });
}

QSpinBox* TPrimitivePropsDlg::RotationUpDown(QWidget* page, QLineEdit* edit, int x, int y) {
  auto* upDown = new QSpinBox(page);
  upDown->setRange(-kRotationLimit, kRotationLimit);
  upDown->setValue(kDefaultRotation);
  upDown->setWrapping(false);
  upDown->setGroupSeparatorShown(false);
  upDown->setGeometry(x, y, 18, kRowHeight);
  upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // The up-down writes its position into its edit, as an associated up-down does.
  connect(upDown, &QSpinBox::valueChanged, this, [this, edit](int value) {
    edit->setText(QString::number(value));
    udSBRotClick();
  });
  return upDown;
}

void TPrimitivePropsDlg::BuildSymbolPage() {
  pnSB = Named(new QWidget(tsSB), "pnSB");
  pnSB->setGeometry(2, 2, kPageWidth - 4, 176);
  auto* layout = new QVBoxLayout(pnSB);
  layout->setContentsMargins(0, 0, 0, 0);
  dgSBGS = Named(new TSampleGrid(pnSB), "dgSBGS");
  layout->addWidget(dgSBGS);
  dgSBGS->OnDrawCell = [this](QPainter& painter, const QRect& rect, int number) {
    dgSBGSDrawCell(painter, rect, number);
  };
  dgSBGS->OnClassName = [this](int number) { return number < lbUO->count() ? lbUO->RowText(number) : QString(); };
  dgSBGS->OnClassClick = [this] { dgSBGSClick(); };
  const int row = 190;
  Label(tsSB, "Завъртане:", kPrimitivePropsMargin, row);
  edSBRot = Edit(tsSB, "edSBRot", "100", 80, row, 60);
  udSBRot = Named(RotationUpDown(tsSB, edSBRot, 140, row), "udSBRot");
  Label(tsSB, "[grad]", 162, row);
}

void TPrimitivePropsDlg::BuildTextPage() {
  Label(tsTX, "Текст:", kPrimitivePropsMargin, kTextAlignTop + 4);
  edTX = Edit(tsTX, "edTX", "НАДПИС", kPrimitivePropsMargin, kTextAlignTop + 24, 136);
  Label(tsTX, "Завъртане:", kPrimitivePropsMargin, kTextAlignTop + 50);
  edTXRot = Edit(tsTX, "edTXRot", "100", kPrimitivePropsMargin, kTextAlignTop + 70, 60);
  udTXRot = Named(RotationUpDown(tsTX, edTXRot, kPrimitivePropsMargin + 60, kTextAlignTop + 70), "udTXRot");
  Label(tsTX, "[grad]", kPrimitivePropsMargin + 82, kTextAlignTop + 70);

  grpTXAlign = Named(new QGroupBox("Прикрепване", tsTX), "grpTXAlign");
  grpTXAlign->setGeometry(150, kTextAlignTop, kPageWidth - 150 - kPrimitivePropsMargin, 92);
  auto* grid = new QGridLayout(grpTXAlign);
  for (int tag = 1; tag <= kAlignButtons; ++tag) {
    auto* button = new QRadioButton(grpTXAlign);
    button->setProperty("tag", tag);
    button->setToolTip(AlignHintOfTag(tag));
    grid->addWidget(button, (tag - 1) / 3, (tag - 1) % 3);
    alignButtons_.push_back(button);
  }
  SetTXAlign(kDefaultTextAlign);
}

void TPrimitivePropsDlg::BuildGeoPointPage() {
  pnGS = Named(new QWidget(tsGS), "pnGS");
  pnGS->move(2, 2);
  new QVBoxLayout(pnGS);
  pnGS->layout()->setContentsMargins(0, 0, 0, 0);
  gbGSCoords = Named(new QGroupBox("Координати:", tsGS), "gbGSCoords");
  gbGSCoords->setGeometry(2, kCoordsTop, kPageWidth - 4, 50);
  Label(gbGSCoords, "X:", 8, 20);
  edGSXCoord = Edit(gbGSCoords, "edGSXCoord", "", 24, 20, 100);
  Label(gbGSCoords, "Y:", 134, 20);
  edGSYCoord = Edit(gbGSCoords, "edGSYCoord", "", 150, 20, 100);
  edGSXCoord->setReadOnly(true);
  edGSYCoord->setReadOnly(true);
  const int row = kCoordsTop + 54;
  Label(tsGS, "Височина", kPrimitivePropsMargin, row);
  edGSh = Edit(tsGS, "edGSh", "0", 110, row, 80);
  Label(tsGS, "Кл. на точност", kPrimitivePropsMargin, row + 24);
  edGSclass = Edit(tsGS, "edGSclass", "0", 110, row + 24, 40);
  Label(tsGS, "Кл. на височ.", 156, row + 24);
  edGSclassh = Edit(tsGS, "edGSclassh", "0", 230, row + 24, 36);
}

void TPrimitivePropsDlg::BuildPicturePage() {
  imIXView = Named(new QLabel(tsIX), "imIXView");
  imIXView->setGeometry(kPrimitivePropsMargin, kPrimitivePropsMargin, kPageWidth - 2 * kPrimitivePropsMargin, 120);
  imIXView->setScaledContents(true);
  edIXpath = Edit(tsIX, "edIXpath", "", kPrimitivePropsMargin, 130, kPageWidth - 3 * kPrimitivePropsMargin - 30);
  sbIXpath = Named(new QToolButton(tsIX), "sbIXpath");
  sbIXpath->setText("...");
  sbIXpath->setGeometry(kPageWidth - kPrimitivePropsMargin - 30, 130, 30, kRowHeight);
  connect(sbIXpath, &QToolButton::clicked, this, [this] { sbIXpathClick(); });
  Label(tsIX, "Височина [мм]", kPrimitivePropsMargin, 158);
  edIXHeight = Edit(tsIX, "edIXHeight", "20", 110, 158, 60);
  Label(tsIX, "Широчина [мм]", kPrimitivePropsMargin, 184);
  edIXWidth = Edit(tsIX, "edIXWidth", "20", 110, 184, 60);
  cbIXScaled = Named(new QCheckBox("Мащабируем", tsIX), "cbIXScaled");
  cbIXScaled->move(kPrimitivePropsMargin, 210);
}

void TPrimitivePropsDlg::BuildBottom() {
  const int row = kTabsTop + kTabsHeight + 6;
  cbWindow = Named(new QCheckBox("В прозорец", this), "cbWindow");
  cbWindow->move(kPrimitivePropsMargin + 4, row + 2);
  connect(cbWindow, &QCheckBox::clicked, this, [this] { cbWindowClick(); });
  cbSelected = Named(new QCheckBox("Избраните", this), "cbSelected");
  cbSelected->move(100, row + 2);
  connect(cbSelected, &QCheckBox::clicked, this, [this] { cbSelectedClick(); });
  bnChange = Named(new QPushButton("Смяна", this), "bnChange");
  bnChange->setGeometry(kClientWidth - 84, row, 80, 25);
  bnChange->setDefault(true);
  connect(bnChange, &QPushButton::clicked, this, [this] { bnChangeClick(); });
}

// --- window events --------------------------------------------------------------------------

void TPrimitivePropsDlg::FormCreate() {
  // Near the main window's right border.
  QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  if (!main) return;
  move(main->mapToGlobal(QPoint(main->width() - width() - kRightBorderGap, y())).x(), y());
}

void TPrimitivePropsDlg::showEvent(QShowEvent* event) {
  TAToolForm::showEvent(event);
  FormShow();
}

void TPrimitivePropsDlg::hideEvent(QHideEvent* event) {
  FormHide();
  TAToolForm::hideEvent(event);
}

void TPrimitivePropsDlg::FormShow() {
  edit_frame::LoadBundlesShown(Bundles, BundlesFile);
  if (EditInfo == 0) SetPrimType(Kind);
  cbWindow->setChecked(false);
  cbSelected->setChecked(false);
  pnlCirProps->hide();
}

void TPrimitivePropsDlg::FormHide() {
  if (OnSelectPrim && EditInfo != 0) Highlight(false);
  Ready = false;
}

void TPrimitivePropsDlg::BundlesLoaded() { Sampler.TakeBundles(Bundles); }

bool TPrimitivePropsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edCHType && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const int before = lbUO->currentRow();
      QApplication::sendEvent(lbUO, event);
      if (lbUO->currentRow() != before) lbUOClick();
      return true;
    }
  }
  return TAToolForm::eventFilter(watched, event);
}

// --- kinds and modes ------------------------------------------------------------------------

void TPrimitivePropsDlg::SetPrimType(short kind) {
  Ready = false;
  if (!IsSupportedPrim(kind)) return;
  if (EditInfo != 0 && OnSelectPrim) Highlight(false);
  EditInfo = 0;
  ChangeDlgType(false);
  Kind = kind;
  GroupCode = 0;
  UserIndex = 0;
  {
    const QSignalBlocker quiet(tcPrimitives);
    tcPrimitives->setCurrentIndex(PageOfKind(kind));
  }
  tcPrimitivesChange();
  EvalCaption();
  if (LastSelected)
    SelectPrimitive(static_cast<short>(LastSelected->GetLastGroup(Kind)), LastSelected->GetLastUserIndex(Kind));
  Ready = true;
}

void TPrimitivePropsDlg::SetPrimST(TNewPrimSubType subType) {
  SubType = subType;
  btnCirArcProps->setVisible(subType != nstPlain);
}

void TPrimitivePropsDlg::tcPrimitivesChange() {
  sbLinObj->setChecked(false);
  pnLinParams->hide();
  bnChange->setEnabled(true);
  const int page = tcPrimitives->currentIndex();
  GroupCode = static_cast<short>(GroupCodeOfPage(page));
  const auto shareClassPanel = [this](QWidget* sheet, int controlTop) {
    pnCHPGTX->setParent(sheet);
    pnCHPGTX->move(2, 2);
    pnCHPGTX->resize(pnCHPGTX->width(), controlTop - kPanelHeightGap - pnCHPGTX->y());
    pnCHPGTX->show();
  };
  const auto shareGrid = [this](QWidget* panel) {
    dgSBGS->setParent(panel);
    panel->layout()->addWidget(dgSBGS);
    dgSBGS->show();
  };
  switch (page) {
    case pgPolygons: shareClassPanel(tsPG, tbPGClass->y()); break;
    case pgSymbols: shareGrid(pnSB); break;
    case pgTexts: shareClassPanel(tsTX, grpTXAlign->y()); break;
    case pgGeoPoints: shareGrid(pnGS); break;
    case pgPicture: bnChange->setEnabled(false); break;
    default: shareClassPanel(tsCH, tbLNClass->y()); break;
  }
  loadPrimGroups();
  loadGroupUOs();
}

void TPrimitivePropsDlg::ChangeDlgType(bool edit) {
  cbWindow->setVisible(edit);
  cbSelected->setVisible(edit);
  bnChange->setVisible(edit);
  cbLinObj->setVisible(!edit);
  sbLinObj->setVisible(!edit);
  cbLinObj->setChecked(false);
  sbLinObj->setEnabled(false);
  if (edit) {
    resize(width(), Bottom(bnChange) + kFormBottomGap);
    pnGS->resize(kPageWidth - 4, gbGSCoords->y() - pnGS->y() - kPanelHeightGap);
  } else {
    resize(width(), kTabsTop + kTabsHeight + kFormBottomGap);
    pnGS->resize(kPageWidth - 4, Bottom(gbGSCoords) - pnGS->y());
    // A new primitive of any kind may take any class.
    lbUO->setEnabled(true);
    tbPGClass->setEnabled(true);
  }
}

void TPrimitivePropsDlg::EvalCaption() {
  setWindowTitle(Caption(EditInfo != 0, Kind));
  Header->update();
}

// --- groups and classes ---------------------------------------------------------------------

void TPrimitivePropsDlg::loadPrimGroups() {
  cbGroup->clear();
  if (Kind == prim_kind::Image) {
    cbGroup->setEnabled(false);
    return;
  }
  cbGroup->setEnabled(true);
  if (!Layer) return;
  for (const uo_groups::TGroup& group : uo_groups::ReadGroups(*Layer, GroupCode))
    cbGroup->addItem(QString::fromStdString(group.Name), group.Number);
  if (cbGroup->count() > 0) cbGroup->setCurrentIndex(0);
}

int TPrimitivePropsDlg::GroupNumber() const { return cbGroup->currentIndex() < 0 ? 0 : cbGroup->currentData().toInt(); }

bool TPrimitivePropsDlg::HasClassList() const { return lbUO->count() > 0; }

void TPrimitivePropsDlg::loadGroupUOs() {
  lbUO->clear();
  lbUO->Engine().ClearHidden();
  const auto finish = [this] {
    if (SampledInGrid(Kind)) dgSBGS->LayOut(lbUO->count());
    drawCurUO();
  };
  if (cbGroup->count() == 0 || !Layer) return finish();
  if (cbGroup->currentIndex() < 0) cbGroup->setCurrentIndex(0);
  std::vector<uo_groups::TGroup> groups;
  for (int i = 0; i < cbGroup->count(); ++i) groups.push_back({{}, cbGroup->itemData(i).toInt()});
  std::vector<uo_groups::TGroupClass> classes;
  const int filled = uo_groups::FirstFilledGroup(*Layer, Kind, groups, cbGroup->currentIndex(), classes);
  // An empty group passes the choice on to the next ones, never back to earlier ones.
  cbGroup->setCurrentIndex(filled >= 0 ? filled : cbGroup->count() - 1);
  if (classes.empty()) return finish();
  for (const uo_groups::TGroupClass& c : classes) lbUO->AddRow(QString::fromStdString(c.Name), c.UserIndex);
  UserIndex = classes.front().UserIndex;
  UserName = lbUO->RowText(0);
  if (SampledInList(Kind)) ChooseClassItem(0);
  finish();
}

void TPrimitivePropsDlg::cbGroupChange() { loadGroupUOs(); }

void TPrimitivePropsDlg::ChooseClassItem(int item) {
  lbUO->setCurrentRow(item);
  lbUOClick();
}

void TPrimitivePropsDlg::lbUOClick() {
  const int row = lbUO->currentRow();
  if (row < 0) return;
  UserIndex = lbUO->RowObject(row).toInt();
  UserName = lbUO->RowText(row);
  drawCurUO();
  if (Layer && (Kind == prim_kind::Chain || Kind == prim_kind::Polygon)) {
    TUserObjects uo(Layer);
    const int code = uo.FindRecord(Kind, UserIndex) ? DefaultClassOfCode(uo.Get_Code()) : DefaultClassOfCode("");
    if (Kind == prim_kind::Chain && tbLNClass->isEnabled()) tbLNClass->setValue(ChainTrackOfCode(code));
    if (Kind == prim_kind::Polygon)
      if (const std::optional<int> position = PolygonTrackOfCode(code)) tbPGClass->setValue(*position);
  }
  OnUserIndexChange();
}

void TPrimitivePropsDlg::dgSBGSClick() {
  const int number = dgSBGS->CurrentClass();
  if (number < 0 || number >= lbUO->count()) return;
  UserIndex = lbUO->RowObject(number).toInt();
  UserName = lbUO->RowText(number);
  drawCurUO();
  OnUserIndexChange();
}

void TPrimitivePropsDlg::OnUserIndexChange() {
  if (Ready && LastSelected) LastSelected->SetLast(Kind, static_cast<short>(GroupNumber()), UserIndex);
}

void TPrimitivePropsDlg::edCHTypeChange() {
  lbUO->SetFilter(edCHType->text());
  if (lbUO->count() > 0) ChooseClassItem(0);
}

void TPrimitivePropsDlg::SelectPrimitive(short group, int userIndex) {
  if (group == 0 && userIndex == 0) return;
  loadPrimGroups();
  if (cbGroup->isEnabled()) {
    const int item = cbGroup->findData(group);
    if (item < 0) {
      if (cbGroup->count() > 0) cbGroup->setCurrentIndex(0);
      loadGroupUOs();
      return;
    }
    cbGroup->setCurrentIndex(item);
  }
  loadGroupUOs();
  SelectUserIndex(userIndex);
}

void TPrimitivePropsDlg::SelectUserIndex(int userIndex) {
  if (!HasClassList()) return;
  int item = 0;
  for (int row = 0; row < lbUO->count(); ++row)
    if (lbUO->RowObject(row).toInt() == userIndex) item = row;
  if (SampledInList(Kind)) {
    ChooseClassItem(item);
  } else {
    // The grid pages keep the class of the cell they show, as the list pages do: what is
    // created is what is chosen.
    dgSBGS->LayOut(lbUO->count());
    dgSBGS->SetCurrentClass(item);
    UserIndex = lbUO->RowObject(item).toInt();
    UserName = lbUO->RowText(item);
  }
  drawCurUO();
}

// --- samples --------------------------------------------------------------------------------

void TPrimitivePropsDlg::drawCurUO() {
  if (SampledInList(Kind)) pbView->update();
  if (SampledInGrid(Kind)) dgSBGS->viewport()->update();
}

void TPrimitivePropsDlg::pbViewPaint(QPainter& painter) {
  if (!HasClassList() || !Layer) return;
  Sampler.Draw(painter, pbView->rect(), Bundles, *Layer, Kind, UserIndex, UserName);
}

void TPrimitivePropsDlg::dgSBGSDrawCell(QPainter& painter, const QRect& rect, int number) {
  if (!Layer || number >= lbUO->count()) return;
  Sampler.Draw(painter, rect, Bundles, *Layer, Kind, lbUO->RowObject(number).toInt(), lbUO->RowText(number));
}

// --- controls -------------------------------------------------------------------------------

int TPrimitivePropsDlg::CircleType() const { return circleTypes_->checkedId(); }
int TPrimitivePropsDlg::ArcType() const { return arcTypes_->checkedId(); }
int TPrimitivePropsDlg::ChainType() const { return class_scale::ChainTypeOfPosition(tbLNClass->value()); }
int TPrimitivePropsDlg::PolygonType() const { return tbPGClass->value(); }

int TPrimitivePropsDlg::ClassValue() const {
  if (Kind == prim_kind::Chain) return ChainType();
  if (Kind == prim_kind::Polygon) return PolygonType();
  return 0;
}

int TPrimitivePropsDlg::GetTXAlign() const {
  for (const QRadioButton* button : alignButtons_)
    if (button->isChecked()) return AlignCodeOfTag(button->property("tag").toInt());
  return kDefaultTextAlign;
}

void TPrimitivePropsDlg::SetTXAlign(int code) {
  for (QRadioButton* button : alignButtons_)
    if (AlignCodeOfTag(button->property("tag").toInt()) == code) button->setChecked(true);
}

void TPrimitivePropsDlg::cbClassEnabledClick() {
  lbLNClass->setEnabled(cbClassEnabled->isChecked());
  tbLNClass->setEnabled(cbClassEnabled->isChecked());
}

void TPrimitivePropsDlg::cbLinObjClick() { sbLinObj->setEnabled(cbLinObj->isChecked()); }

void TPrimitivePropsDlg::sbLinObjClick() {
  if (!sbLinObj->isChecked()) {
    pnLinParams->hide();
    return;
  }
  pnLinParams->show();
  pnLinParams->raise();
  edNumLines->setFocus();
}

void TPrimitivePropsDlg::btnCirArcPropsClick() {
  pnlCirProps->setVisible(!pnlCirProps->isVisible());
  pnlCirProps->raise();
  pcCirArcProps->setCurrentIndex(SubType == nstCircle ? 0 : 1);
}

void TPrimitivePropsDlg::tbLNClassChange(QSlider* track) { track->setToolTip(class_scale::Hint(track->value())); }

void TPrimitivePropsDlg::cbWindowClick() {
  if (cbWindow->isChecked()) cbSelected->setChecked(false);
}

void TPrimitivePropsDlg::cbSelectedClick() {
  if (cbSelected->isChecked()) cbWindow->setChecked(false);
}

void TPrimitivePropsDlg::sbIXpathClick() {
  const QString path =
      OnAskPictureFile ? OnAskPictureFile() : QFileDialog::getOpenFileName(this, {}, {}, "Bitmap (*.bmp)");
  if (path.isEmpty()) return;
  edIXpath->setText(path);
  LoadPicture(path);
}

bool TPrimitivePropsDlg::LoadPicture(const QString& path) {
  QPixmap picture;
  if (!picture.load(path)) {
    imIXView->clear();
    return false;
  }
  imIXView->setPixmap(picture);
  return true;
}

// --- edit mode ------------------------------------------------------------------------------

TPrimitive* TPrimitivePropsDlg::EditedRow() {
  if (!Layer || EditInfo == 0) return nullptr;
  TPrimitive* table = Layer->Get_Prim(Kind);
  if (!table || !table->FindRecord(EditInfo)) return nullptr;
  return table;
}

void TPrimitivePropsDlg::Highlight(bool select) {
  if (TPrimitive* row = EditedRow()) OnSelectPrim(this, row, select);
}

void TPrimitivePropsDlg::SetEditPrim(TPrimitive* prim) {
  cbWindow->setChecked(false);
  cbSelected->setChecked(false);
  int info = 0, kind = 0;
  if (prim) {
    info = prim->Get_Info();
    kind = prim->Get_PrimitiveType();
    if (!IsSupportedPrim(kind)) return;
  }
  if (EditInfo != 0 && OnSelectPrim) Highlight(false);
  // Released once: the kind switch below has nothing left to release.
  EditInfo = 0;
  if (prim) {
    SetPrimType(static_cast<short>(kind));
    EditInfo = info;
    ChangeDlgType(true);
    GetEditPrimData();
    if (OnSelectPrim) Highlight(true);
  } else {
    SetPrimType(Kind);
  }
  EvalCaption();
}

void TPrimitivePropsDlg::GetEditPrimData() {
  TPrimitive* row = EditedRow();
  if (!row) return;
  const int userIndex = row->Get_UserIndex();
  switch (Kind) {
    case prim_kind::Symbol: {
      PreviewAngle = static_cast<TPrimitiveSB*>(row)->Get_Rot();
      ShowRotation(udSBRot, edSBRot, PreviewAngle);
      break;
    }
    case prim_kind::Text: {
      auto* text = static_cast<TPrimitiveTX*>(row);
      edTX->setText(QString::fromStdString(text->Get_Text()));
      PreviewAngle = text->Get_Rot();
      ShowRotation(udTXRot, edTXRot, PreviewAngle);
      SetTXAlign(text->Get_Align());
      break;
    }
    case prim_kind::GeoPoint: {
      auto* point = static_cast<TPrimitiveGS*>(row);
      edGSh->setText(QString::number(point->Get_Height()));
      edGSclass->setText(QString::number(point->Get_SBClass()));
      edGSclassh->setText(QString::number(point->Get_HeightClass()));
      // Geodetic X is the map's y.
      edGSXCoord->setText(QString::asprintf("%.3f", point->Get_Pos().y));
      edGSYCoord->setText(QString::asprintf("%.3f", point->Get_Pos().x));
      break;
    }
    default: break;
  }
  int group = 0;
  {
    TUserObjects uo(Layer);
    if (uo.FindRecord(Kind, userIndex)) group = uo.Get_Group();
  }
  const int groupItem = cbGroup->findData(group);
  if (groupItem >= 0) cbGroup->setCurrentIndex(groupItem);
  lbUO->clear();
  lbUO->Engine().ClearHidden();
  if (groupItem >= 0)
    for (const uo_groups::TGroupClass& c : uo_groups::ReadGroupClasses(*Layer, Kind, group))
      lbUO->AddRow(QString::fromStdString(c.Name), c.UserIndex);
  UserIndex = userIndex;
  int item = -1;
  for (int i = 0; i < lbUO->count(); ++i)
    if (lbUO->RowObject(i).toInt() == userIndex) item = i;
  if (SampledInGrid(Kind)) dgSBGS->LayOut(lbUO->count());
  ApplyEditEnabling();
  if (item < 0) {
    lbUO->setCurrentRow(-1);
    UserName.clear();
    drawCurUO();
    return;
  }
  SetTrackBarPos(row);
  if (SampledInList(Kind)) lbUO->setCurrentRow(item);
  if (SampledInGrid(Kind)) dgSBGS->SetCurrentClass(item);
  UserName = lbUO->RowText(item);
  drawCurUO();
}

void TPrimitivePropsDlg::SetTrackBarPos(TPrimitive* prim) {
  if (!prim || !prim->FindRecord(EditInfo)) return;
  if (Kind == prim_kind::Chain)
    tbLNClass->setValue(class_scale::ChainPositionOfType(static_cast<TPrimitiveCH*>(prim)->Get_ChainType()));
  if (Kind == prim_kind::Polygon) tbPGClass->setValue(static_cast<TPrimitivePG*>(prim)->Get_PGType());
}

void TPrimitivePropsDlg::ApplyEditEnabling() {
  const TEditEnabling enabling = EditEnabling(Kind);
  lbUO->setEnabled(enabling.classList);
  tbPGClass->setEnabled(enabling.polygonTrack);
  if (!enabling.groups) cbGroup->setEnabled(false);
  if (!enabling.change) bnChange->setEnabled(false);
}

void TPrimitivePropsDlg::DefSelectPrim(TPrimitivePropsDlg*, TPrimitive* prim, bool select) {
  HighlightPrimitive(View, prim, select);
}
