// The rotation dialog of the raster view.
#include "app/gui/views/raster_rotate_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

}  // namespace

TRasterRotateDlg::TRasterRotateDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("RasterRotateDlg"));
  setWindowTitle(QStringLiteral("Завъртане"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* angle = new QGroupBox(QStringLiteral("Ъгъл"), this);
  auto* angleLayout = new QGridLayout(angle);
  edAngle = new QLineEdit(angle);
  edAngle->setObjectName(QStringLiteral("edAngle"));
  angleLayout->addWidget(edAngle, 0, 0);
  angleLayout->addWidget(new QLabel(QStringLiteral("градуса"), angle), 0, 1);
  btnInputAngle = Button(angle, "btnInputAngle", "Посочване на ъгъл");
  angleLayout->addWidget(btnInputAngle, 0, 2);
  rbCounterClockwise = new QRadioButton(QStringLiteral("Обратно на часовниковата стрелка"), angle);
  rbCounterClockwise->setObjectName(QStringLiteral("rbCounterClockwise"));
  rbCounterClockwise->setChecked(true);
  rbClockwise = new QRadioButton(QStringLiteral("По часовниковата стрелка"), angle);
  rbClockwise->setObjectName(QStringLiteral("rbClockwise"));
  angleLayout->addWidget(rbCounterClockwise, 1, 0, 1, 3);
  angleLayout->addWidget(rbClockwise, 2, 0, 1, 3);
  layout->addWidget(angle);

  auto* centre = new QGroupBox(QStringLiteral("Въртене около"), this);
  auto* centreLayout = new QHBoxLayout(centre);
  edPntX = new QLineEdit(centre);
  edPntX->setObjectName(QStringLiteral("edPntX"));
  edPntY = new QLineEdit(centre);
  edPntY->setObjectName(QStringLiteral("edPntY"));
  for (QLineEdit* edit : {edPntX, edPntY}) {
    QPalette red = edit->palette();
    red.setColor(QPalette::Text, Qt::red);
    edit->setPalette(red);
  }
  centreLayout->addWidget(new QLabel(QStringLiteral("x:"), centre));
  centreLayout->addWidget(edPntX);
  centreLayout->addWidget(new QLabel(QStringLiteral("y:"), centre));
  centreLayout->addWidget(edPntY);
  btnInputPnt = Button(centre, "btnInputPnt", "Въвеждане на точка");
  centreLayout->addWidget(btnInputPnt);
  layout->addWidget(centre);

  auto* buttons = new QHBoxLayout;
  Button1 = Button(this, "Button1", "Завъртане");
  Button2 = Button(this, "Button2", "Изход");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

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
