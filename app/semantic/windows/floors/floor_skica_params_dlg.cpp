// The building sketch's settings dialog.
#include "app/semantic/windows/floors/floor_skica_params_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/semantic/floors/floors_sketch.h"
#include "app/semantic/windows/common/record_boxes.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/floors/check_list_buttons.h"

namespace {

// Collects the settings of a building sketch and hands them to the caller's FloorSkicaParams. On
// btnCopy the control states pass through Texts into ReadSkicaParams, which parses them into a
// copy; the caller's object is overwritten and the dialog accepted only if every box parses.
// Otherwise the returned SkicaBox picks the box to correct and the dialog stays open. The floors
// panel and the frame's body can be folded away, and each fold goes through Relayout to refit the
// window.
std::optional<int> Integer(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// Uses the C locale, so "2.5" reads as two and a half whatever the system's settings; blank text
// fails.
std::optional<double> Real(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? std::optional(value) : std::nullopt;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(name);
  radio->setChecked(checked);
  return radio;
}

}  // namespace

// Writes each value as soon as it is read, so after a failure p already holds the boxes before the
// bad one. Pass a copy if the old settings must survive, as btnCopyClick does.
SkicaBox ReadSkicaParams(const SkicaParamsTexts& t, FloorSkicaParams& p) {
  const std::optional<int> columns = Integer(t.columns);
  if (!columns) return kSkicaColumns;
  p.Columns = *columns;
  const std::optional<int> rows = Integer(t.rows);
  if (!rows) return kSkicaRows;
  p.Rows = *rows;
  p.ByRows = t.byRows;
  // A blank rotation is accepted and leaves p.Rotation unchanged; the other number boxes must hold
  // a number.
  if (!t.rotation.trimmed().isEmpty()) {
    const std::optional<double> grads = Real(t.rotation);
    if (!grads) return kSkicaRotation;
    p.Rotation = GradsToMathAngle(*grads);
  }
  const std::optional<double> dx = Real(t.dx);
  if (!dx) return kSkicaDx;
  p.Dx = *dx;
  const std::optional<double> dy = Real(t.dy);
  if (!dy) return kSkicaDy;
  p.Dy = *dy;
  const std::optional<int> scale = Integer(t.scale);
  if (!scale) return kSkicaScale;
  p.Scale = *scale;
  p.SgradaContur = t.contour;
  p.Frame = t.frame;
  p.A3 = t.a3;
  p.Portrait = t.portrait;
  // Without a floors picker the list already in p stays.
  if (t.floors) p.Floors = *t.floors;
  return kSkicaNone;
}

// Keeps a reference to params and writes through it on accept, so the caller's object must outlive
// the dialog.
TFloorSkicaParamsDlg::TFloorSkicaParamsDlg(QWidget* owner, const QStringList* floorNames, FloorSkicaParams& params)
    : QDialog(owner), params_(params) {
  setObjectName("FloorSkicaParamsDlg");
  setWindowTitle("Генериране на схема");

  auto* count = new QGroupBox("Брой:", this);
  edColumns = sheets::Edit(count, "edColumns");
  edRows = sheets::Edit(count, "edRows");
  auto* countForm = new QFormLayout(count);
  countForm->addRow("Колони:", edColumns);
  countForm->addRow("Редове:", edRows);
  // The caption of rbColumns says "by rows", and Texts reads this button as byRows; go by the
  // caption, not the name. The pair excludes each other because both share the dialog as parent.
  rbColumns = Radio(this, "rbColumns", "По редове", true);
  rbRows = Radio(this, "rbRows", "По колони", false);

  btnFloorsPicker = new QPushButton("Етажи..", this);
  btnFloorsPicker->setObjectName("btnFloorsPicker");
  pnlFloors = new QWidget(this);
  pnlFloors->setObjectName("pnlFloors");
  clbFloors = new QListWidget(pnlFloors);
  clbFloors->setObjectName("clbFloors");
  const CheckListButtons checks = MakeCheckListButtons(pnlFloors, clbFloors);
  btnAllCheck = checks.btnAllCheck, btnAllUncheck = checks.btnAllUncheck, btnAllInvert = checks.btnAllInvert;
  auto* floorsLayout = new QVBoxLayout(pnlFloors);
  floorsLayout->addWidget(clbFloors);
  auto* checkRow = new QHBoxLayout;
  for (QPushButton* b : {btnAllCheck, btnAllUncheck, btnAllInvert}) checkRow->addWidget(b);
  floorsLayout->addLayout(checkRow);
  pnlFloors->hide();
  connect(btnFloorsPicker, &QPushButton::clicked, this, [this] {
    pnlFloors->setVisible(!pnlFloors->isVisible());
    Relayout();
  });
  if (floorNames) {
    FillCheckList(clbFloors, *floorNames, true);
  } else {
    // The hidden button is also what tells Texts to leave the floors unset.
    btnFloorsPicker->hide();
  }

  edRotation = sheets::Edit(this, "edRotation");
  edRotation->setText("100");
  UpDown1 = new QSpinBox(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(0, 400);
  // Stepping up from 400 lands on 0, so the arrows can go round the circle without stopping.
  UpDown1->setWrapping(true);
  UpDown1->setValue(100);
  // The link runs one way: the spin box overwrites the text, but typing does not move the spin
  // box. Accepting reads edRotation alone, so a typed 33.5 counts although the spin box holds
  // whole numbers.
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) { edRotation->setText(QString::number(value)); });
  auto* shift = new QGroupBox("Отместване:", this);
  edDx = sheets::Edit(shift, "edDx");
  edDy = sheets::Edit(shift, "edDy");
  edDx->setText("0");
  edDy->setText("0");
  auto* shiftForm = new QFormLayout(shift);
  shiftForm->addRow("По X", edDx);
  shiftForm->addRow("По Y", edDy);
  edScale = sheets::Edit(this, "edScale");
  edScale->setText("250");
  cbSgradaContur = new QCheckBox("Контур на сградата", this);
  cbSgradaContur->setObjectName("cbSgradaContur");
  cbSgradaContur->setChecked(true);

  gbFrame = new QGroupBox("Рамка", this);
  gbFrame->setObjectName("gbFrame");
  gbFrame->setCheckable(true);
  // Unchecked before toggled is connected, because the slot needs frameBody_ and the dialog's
  // layout, which are made later.
  gbFrame->setChecked(false);
  btnFrameMinimise = new QToolButton(gbFrame);
  btnFrameMinimise->setObjectName("btnFrameMinimise");
  btnFrameMinimise->setText("_");
  frameBody_ = new QWidget(gbFrame);
  auto* sheetSize = new QGroupBox("Размер на листа", frameBody_);
  // The sizes and the orientations sit in separate group boxes so that each pair is exclusive on
  // its own.
  rbA4 = Radio(sheetSize, "rbA4", "A4", true);
  rbA3 = Radio(sheetSize, "rbA3", "A3", false);
  auto* sizeLayout = new QHBoxLayout(sheetSize);
  sizeLayout->addWidget(rbA4);
  sizeLayout->addWidget(rbA3);
  auto* orientation = new QGroupBox("Ориентация", frameBody_);
  rbPortrain = Radio(orientation, "rbPortrain", "Портрет", true);
  rbLandscape = Radio(orientation, "rbLandscape", "Пейзаж", false);
  auto* orientationLayout = new QHBoxLayout(orientation);
  orientationLayout->addWidget(rbPortrain);
  orientationLayout->addWidget(rbLandscape);
  auto* bodyLayout = new QHBoxLayout(frameBody_);
  bodyLayout->addWidget(sheetSize);
  bodyLayout->addWidget(orientation);
  auto* frameLayout = new QVBoxLayout(gbFrame);
  frameLayout->addWidget(btnFrameMinimise, 0, Qt::AlignRight);
  frameLayout->addWidget(frameBody_);
  // The check expands the box, its removal minimises it; the button minimises it as well.
  connect(gbFrame, &QGroupBox::toggled, this, [this](bool checked) { SetFrameExpanded(checked); });
  // Folding the body does not uncheck the frame: Texts reads the check, so a minimised frame is
  // still asked for. Qt disables the contents of an unchecked group box, this button included.
  connect(btnFrameMinimise, &QToolButton::clicked, this, [this] { SetFrameExpanded(!FrameExpanded()); });

  btnCopy = new QPushButton("Копирай", this);
  btnCopy->setObjectName("btnCopy");
  btnCopy->setDefault(true);
  btnCancel = new QPushButton("Отказ", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* order = new QHBoxLayout;
  order->addWidget(rbColumns);
  order->addWidget(rbRows);
  auto* rotation = new QHBoxLayout;
  rotation->addWidget(new QLabel("Ротация ъгъл:", this));
  rotation->addWidget(edRotation);
  rotation->addWidget(UpDown1);
  rotation->addWidget(new QLabel("(гради)", this));
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel("Мащаб:", this));
  scale->addWidget(edScale);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCopy);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  // The window is held at its size hint, so it shrinks and grows with the folded parts and cannot
  // be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(count);
  layout->addLayout(order);
  layout->addWidget(btnFloorsPicker, 0, Qt::AlignLeft);
  layout->addWidget(pnlFloors);
  layout->addLayout(rotation);
  layout->addWidget(shift);
  layout->addLayout(scale);
  layout->addWidget(cbSgradaContur);
  layout->addWidget(gbFrame);
  layout->addLayout(buttons);
  QMargins margins = layout->contentsMargins();
  margins.setBottom(kButtonsMargin);
  layout->setContentsMargins(margins);
  // Has to come last, as Relayout uses the layouts of the frame, the floors panel and the dialog.
  SetFrameExpanded(false);
}

TFloorSkicaParamsDlg::~TFloorSkicaParamsDlg() = default;

// isHidden reports the body's own flag; isVisible would also be false whenever the dialog itself
// is not on screen.
bool TFloorSkicaParamsDlg::FrameExpanded() const { return !frameBody_->isHidden(); }

void TFloorSkicaParamsDlg::SetFrameExpanded(bool expanded) {
  frameBody_->setVisible(expanded);
  Relayout();
}

void TFloorSkicaParamsDlg::Relayout() {
  // Inner boxes first: the form's size follows theirs.
  for (QWidget* box : {static_cast<QWidget*>(gbFrame), pnlFloors}) {
    box->layout()->invalidate();
    box->layout()->activate();
    box->updateGeometry();
  }
  layout()->invalidate();
  layout()->activate();
  adjustSize();
}

SkicaParamsTexts TFloorSkicaParamsDlg::Texts() const {
  SkicaParamsTexts t;
  t.columns = edColumns->text(), t.rows = edRows->text(), t.rotation = edRotation->text();
  t.dx = edDx->text(), t.dy = edDy->text(), t.scale = edScale->text();
  t.byRows = rbColumns->isChecked();
  t.contour = cbSgradaContur->isChecked();
  t.frame = gbFrame->isChecked();
  t.a3 = rbA3->isChecked();
  t.portrait = rbPortrain->isChecked();
  // Tests the button and not the panel, so the checks count even when the panel is folded. The
  // flags follow the list's row order, one for each row.
  if (!btnFloorsPicker->isHidden()) {
    std::vector<bool> floors;
    for (int i = 0; i < clbFloors->count(); ++i) floors.push_back(clbFloors->item(i)->checkState() == Qt::Checked);
    t.floors = floors;
  }
  return t;
}

void TFloorSkicaParamsDlg::btnCopyClick() {
  // Starting from the current settings keeps whatever the boxes do not supply, such as the angle
  // for a blank rotation.
  FloorSkicaParams read = params_;
  const SkicaBox failed = ReadSkicaParams(Texts(), read);
  if (failed == kSkicaNone) {
    params_ = read;
    return accept();
  }
  // Indexed by SkicaBox, so the order must match the enum: kSkicaDx is 4 and boxes[4] is edDx.
  // Slot 0 is not reached, since kSkicaNone has returned above.
  QLineEdit* const boxes[] = {nullptr, edColumns, edRows, edRotation, edDx, edDy, edScale};
  QLineEdit* box = boxes[failed];
  // The local array does not hide the namespace boxes here, because a name before :: is not looked
  // up among variables.
  if (failed == kSkicaScale) return boxes::Refuse(box);
  box->clear();
  box->setFocus();
}
