// The building sketch's settings dialog.
#include "app/gui/semantic/floors/floor_skica_params_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "app/core/semantic/floors/floors_sketch.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/floors/check_list_buttons.h"

namespace {

// Turns the dialog's boxes into sketch settings in two steps: Texts gathers the raw box contents,
// and ReadSkicaParams parses them and names the first box that fails. btnCopyClick runs both on a
// copy and stores it in params_ only when everything parses. Showing or hiding a part of the form
// goes through Relayout, so that the dialog's size follows.
std::optional<int> Integer(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// The C locale makes the decimal separator a point whatever the system's settings, so "12.5" reads
// as 12.5.
std::optional<double> Real(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// Fills p as it goes, so after a failure the fields before the failing box are already
// overwritten; pass a copy if the old values matter.
SkicaBox ReadSkicaParams(const SkicaParamsTexts& t, FloorSkicaParams& p) {
  const std::optional<int> columns = Integer(t.columns);
  if (!columns) return kSkicaColumns;
  p.Columns = *columns;
  const std::optional<int> rows = Integer(t.rows);
  if (!rows) return kSkicaRows;
  p.Rows = *rows;
  p.ByRows = t.byRows;
  // An empty rotation is accepted and keeps the angle p came with, while the other number boxes
  // must be filled.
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
  if (t.floors) p.Floors = *t.floors;
  return kSkicaNone;
}

TFloorSkicaParamsDlg::TFloorSkicaParamsDlg(QWidget* owner, const QStringList* floorNames, FloorSkicaParams& params)
    : QDialog(owner), params_(params) {
  setupUi(this);
  ConnectCheckListButtons(clbFloors, {btnAllCheck, btnAllUncheck, btnAllInvert});
  connect(btnFloorsPicker, &QPushButton::clicked, this, [this] {
    pnlFloors->setVisible(!pnlFloors->isVisible());
    Relayout();
  });
  if (floorNames) {
    FillCheckList(clbFloors, *floorNames, true);
  } else {
    // Texts reads this hidden state as "no floor choice" and leaves the floors unset.
    btnFloorsPicker->hide();
  }
  // One way only: typing in edRotation does not move the spin box.
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) { edRotation->setText(QString::number(value)); });
  // The check expands the box, its removal minimises it; the button minimises it as well.
  connect(gbFrame, &QGroupBox::toggled, this, [this](bool checked) { SetFrameExpanded(checked); });
  connect(btnFrameMinimise, &QToolButton::clicked, this, [this] { SetFrameExpanded(!FrameExpanded()); });
  connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetFrameExpanded(false);
}

TFloorSkicaParamsDlg::~TFloorSkicaParamsDlg() = default;

// Tests the explicit hide flag, because isVisible is also false while the dialog itself is not yet
// shown.
bool TFloorSkicaParamsDlg::FrameExpanded() const { return !frameBody->isHidden(); }

// Leaves the check of gbFrame alone, so a minimised box can still ask for a frame.
void TFloorSkicaParamsDlg::SetFrameExpanded(bool expanded) {
  frameBody->setVisible(expanded);
  Relayout();
}

void TFloorSkicaParamsDlg::Relayout() {
  // Inner boxes first: the form's size follows theirs.
  for (QWidget* box : {static_cast<QWidget*>(gbFrame), pnlFloors}) {
    box->layout()->invalidate();
    box->layout()->activate();
    box->updateGeometry();
  }
  // The cached size hints must be dropped before adjustSize, or it would work from the old sizes.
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
  if (!btnFloorsPicker->isHidden()) {
    std::vector<bool> floors;
    // Flags follow the rows of the list: three floors with the second unchecked give true, false,
    // true.
    for (int i = 0; i < clbFloors->count(); ++i) floors.push_back(clbFloors->item(i)->checkState() == Qt::Checked);
    t.floors = floors;
  }
  return t;
}

void TFloorSkicaParamsDlg::btnCopyClick() {
  FloorSkicaParams read = params_;
  const SkicaBox failed = ReadSkicaParams(Texts(), read);
  if (failed == kSkicaNone) {
    params_ = read;
    return accept();
  }
  // Indexed by the SkicaBox value, so the order here must match that enum; the null slot belongs
  // to kSkicaNone, which has already returned.
  QLineEdit* const boxes[] = {nullptr, edColumns, edRows, edRotation, edDx, edDy, edScale};
  QLineEdit* box = boxes[failed];
  if (failed == kSkicaScale) return boxes::Refuse(box);
  box->clear();
  box->setFocus();
}
