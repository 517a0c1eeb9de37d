// The coordinate dialog of a control point.
#include "edkit/transform/fix_coord_dlg.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "edkit/named_widget.h"
#include "edkit/transform/transform_files.h"

namespace {

// Builds and runs a small modal form for one control point. The constructor lays out two groups of
// edits, read-only ones for the given point and editable ones for the wanted coordinates, and
// wires the buttons to a result code. The edits are filled only on showing, because the creator
// sets the mode and the preset point after construction. On OK both texts are parsed and
// EnteredPoint is replaced in one go, so a creator must look at ResultCode before using it.
constexpr int kPointDigits = 12, kPointDecimals = 3;

QString Metres(double value) {
  return QString::fromStdString(transform_files::FixedText(value, kPointDigits, kPointDecimals));
}

QLineEdit* AddEdit(QGroupBox* group, QFormLayout* form, const char* name, const char* label, bool readOnly) {
  auto* edit = Named(new QLineEdit(group), name);
  edit->setReadOnly(readOnly);
  form->addRow(label, edit);
  return edit;
}

QGroupBox* CoordGroup(QWidget* owner, const char* name, const QString& caption, QLineEdit*& x, QLineEdit*& y,
                      bool readOnly, const char* xName, const char* yName) {
  auto* group = Named(new QGroupBox(caption, owner), name);
  auto* form = new QFormLayout(group);
  x = AddEdit(group, form, xName, "X:", readOnly);
  y = AddEdit(group, form, yName, "Y:", readOnly);
  return group;
}

// A number as the user types it, with a point or the Bulgarian comma.
bool ReadNumber(const QString& text, double& value) {
  // Only text that the C locale refuses goes to the Bulgarian one; blanks around the number are
  // ignored by both.
  bool ok = false;
  value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) value = QLocale(QLocale::Bulgarian).toDouble(text.trimmed(), &ok);
  return ok;
}

}  // namespace

// Closing by any way other than the three buttons leaves ResultCode at its initial kCancelled.
TFixCoordDlg::TFixCoordDlg(QWidget* owner, const TUPoint& given) : QDialog(owner), given_(given) {
  setObjectName("TFixCoordDlg");
  setWindowTitle("Въведете геодезически координати");
  gbOldCoords =
      CoordGroup(this, "gbOldCoords", "Растерни координати:", edRasterX, edRasterY, true, "edRasterX", "edRasterY");
  gbGeoCoords = CoordGroup(this, "gbGeoCoords", "Геодезични координати:", edGeoX, edGeoY, false, "edGeoX", "edGeoY");
  bnOK = Named(new QPushButton("OK", this), "bnOK");
  bnOK->setDefault(true);
  bnCancel = Named(new QPushButton("Отказ", this), "bnCancel");
  btnSelectPoint = Named(new QPushButton("Посочване", this), "btnSelectPoint");
  // Hidden until FormShow finds VectorMode set, since the mode is not yet known here.
  btnSelectPoint->setVisible(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSelectPoint);
  buttons->addStretch();
  buttons->addWidget(bnOK);
  buttons->addWidget(bnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbOldCoords);
  layout->addWidget(gbGeoCoords);
  layout->addLayout(buttons);
  connect(bnOK, &QPushButton::clicked, this, &TFixCoordDlg::bnOKClick);
  connect(bnCancel, &QPushButton::clicked, this, [this] {
    ResultCode = kCancelled;
    reject();
  });
  // Accepts without reading the edits, so QDialog::Accepted alone does not mean that coordinates
  // were entered.
  connect(btnSelectPoint, &QPushButton::clicked, this, [this] {
    ResultCode = kPickPoint;
    accept();
  });
}

void TFixCoordDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFixCoordDlg::FormShow() {
  if (VectorMode) {
    // The axes cross here: geodetic X is the point's y and geodetic Y its x. A point {x 200, y
    // 500} shows 500 under X and 200 under Y.
    edRasterX->setText(Metres(given_.y));
    edRasterY->setText(Metres(given_.x));
    gbOldCoords->setTitle("Стари координати");
    gbGeoCoords->setTitle("Нови координати");
    btnSelectPoint->setVisible(true);
  } else {
    // Raster coordinates keep their axes and are shown as whole pixels, 10.5 as 11; given_ itself
    // is not rounded.
    edRasterX->setText(QString::number(std::llround(given_.x)));
    edRasterY->setText(QString::number(std::llround(given_.y)));
  }
  // A point of {0, 0} counts as not given and leaves the edits empty for typing.
  if (EnteredPoint.x == 0 && EnteredPoint.y == 0) return;
  edGeoX->setText(Metres(EnteredPoint.y));
  edGeoY->setText(Metres(EnteredPoint.x));
}

void TFixCoordDlg::bnOKClick() {
  double x = 0, y = 0;
  // Pairs each edit with the crossed component, as in FormShow. X is read first, and the loop
  // stops at the first bad edit, so a bad Y is only noticed once X is good.
  for (auto [edit, value] : {std::pair{edGeoX, &y}, std::pair{edGeoY, &x}}) {
    if (ReadNumber(edit->text(), *value)) continue;
    edit->clear();
    QApplication::beep();
    edit->setFocus();
    return;
  }
  // Reached only when both numbers were read, so a refused entry leaves the former EnteredPoint
  // whole.
  EnteredPoint = {x, y};
  ResultCode = kAccepted;
  accept();
}
