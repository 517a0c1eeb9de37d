// The rotation dialog of the raster view.
#include "app/gui/views/raster_rotate_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/core/mapops/raster_loaders.h"
#include "utils/errors.h"
#include "utils/nx_errors.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

// A number typed into the edit replaces the value; anything else keeps it.
void KeepNumber(QLineEdit* edit, double& value) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [&value](const QString& text) {
    bool number = false;
    const double typed = text.toDouble(&number);
    if (number) value = typed;
  });
}

}  // namespace

TRasterRotateDlg::TRasterRotateDlg(QWidget* owner) : QDialog(owner) {
  setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  for (QLineEdit* edit : {edPntX, edPntY}) {
    QPalette red = edit->palette();
    red.setColor(QPalette::Text, Qt::red);
    edit->setPalette(red);
  }
  KeepNumber(edAngle, Angle);
  KeepNumber(edPntX, CentreX);
  KeepNumber(edPntY, CentreY);
  connect(btnInputAngle, &QPushButton::clicked, this, [this] { CloseFor(kPickAngle); });
  connect(btnInputPnt, &QPushButton::clicked, this, [this] { CloseFor(kPickCentre); });
  connect(Button2, &QPushButton::clicked, this, [this] { CloseFor(kLeave); });
  // A rotation by no angle would change nothing: the dialog ends without one.
  connect(Button1, &QPushButton::clicked, this, [this] { CloseFor(Angle != 0 ? kRotate : kLeave); });
}

void TRasterRotateDlg::CloseFor(Choice choice) {
  Result = choice;
  done(choice == kRotate ? Accepted : Rejected);
}

void TRasterRotateDlg::FormShow() {
  edAngle->setText(QString::number(Angle));
  edPntX->setText(QString::number(CentreX, 'f', 3));
  edPntY->setText(QString::number(CentreY, 'f', 3));
}

bool TRasterRotateDlg::Run(TPanelWst* panel, QMenu* menu) {
  for (;;) {
    Result = kLeave;
    FormShow();
    exec();
    if (Result == kPickCentre) {
      PickCentre(panel, menu);
    } else if (Result == kPickAngle) {
      PickAngle(panel, menu);
    } else {
      return Result == kRotate;
    }
  }
}

void TRasterRotateDlg::PickCentre(TPanelWst* panel, QMenu* menu) {
  TUPoint point{};
  if (Locatorinput::InputPoint(panel, menu, QString::fromUtf8(kCentrePrompt), enCrossLines, nullptr, point) != lcEnd)
    return;
  CentreX = point.x;
  CentreY = point.y;
}

void TRasterRotateDlg::PickAngle(TPanelWst* panel, QMenu* menu) {
  TUPoint points[3]{};
  int count = 3;
  if (Locatorinput::InputPoints(panel, menu, QString::fromUtf8(kAnglePrompt), enRubberBand, nullptr, false, nullptr,
                                count, points, 2) != lcEnd ||
      count < 3)
    return;
  try {
    Angle = PickedAngle({points[0].x, points[0].y}, {points[1].x, points[1].y}, {points[2].x, points[2].y});
  } catch (const std::exception& e) {
    // Coincident points give no angle: the user is told and the angle stays.
    Nxerrors::NxMessageBoxEx(e, 0);
  }
}
