// The protocol the input-aid dialogs share.
#include "edkit/input_aids/aid_dialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <cmath>
#include <exception>

#include "edkit/input_aids/locator_seeds.h"
#include "edkit/main_window_place.h"
#include "utils/message_box.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kCoordinateDecimals = 3;

}  // namespace

namespace input_aid {

QString Coordinate(double value) { return QString::number(value, 'f', kCoordinateDecimals); }

// On failure value keeps what it held. The finite check is needed because the conversion also
// accepts texts such as "inf" and "nan".
bool ParseNumber(const QString& text, double& value) {
  bool ok = false;
  // The decimal comma as everywhere in the program; no group separator, so "1,200.5" is no number.
  const double read = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  if (!ok || !std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace input_aid

void TCoordFields::Show(const TUPoint& p) const {
  x->setText(input_aid::Coordinate(p.y));
  y->setText(input_aid::Coordinate(p.x));
}

void TCoordFields::AddTo(QGridLayout& grid, int row, const QString& xLabel, const QString& yLabel) const {
  grid.addWidget(new QLabel(xLabel), row, 0);
  grid.addWidget(x, row, 1);
  grid.addWidget(new QLabel(yLabel), row, 2);
  grid.addWidget(y, row, 3);
}

TIA_AidDlg::TIA_AidDlg(QWidget* owner, TBundles* bundles, TPanelWst* view)
    : QDialog(owner), view_(view), bundles_(bundles) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  acOK = new QAction(QStringLiteral("OK"), this);
  acOK->setObjectName(QStringLiteral("acOK"));
}

void TIA_AidDlg::PlaceAtRight() {
  adjustSize();
  main_window_place::PlaceInsideRight(*this);
}

// The size is settled first, since the offset from the main window's centre is half of this
// dialog's own size. Without a main window the dialog stays where it is.
void TIA_AidDlg::CentreOnMain() {
  adjustSize();
  QMainWindow* main = main_window_place::ProgramMainWindow();
  if (!main) return;
  move(main->frameGeometry().center() - rect().center());
}

QLineEdit* TIA_AidDlg::Field(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent ? parent : this);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

TCoordFields TIA_AidDlg::CoordFields(const char* xName, const char* yName, QWidget* parent) {
  return TCoordFields{Field(xName, parent), Field(yName, parent)};
}

// The action alone decides whether OK is available: the button's click triggers it and the button
// copies its enabled state. The fields must exist before this call. The last UpdateOk sets the
// starting state, as no text has changed yet. Cancel gives up its auto-default role so that Enter
// does not choose it.
void TIA_AidDlg::MakeButtons(QPushButton* ok, QPushButton* cancel, std::initializer_list<QLineEdit*> required) {
  required_.assign(required);
  ok->setText(acOK->text());
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, acOK, &QAction::trigger);
  connect(acOK, &QAction::changed, ok, [this, ok] { ok->setEnabled(acOK->isEnabled()); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* field : required_) connect(field, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  UpdateOk();
}

// Only emptiness counts here; a field of blanks enables OK and is refused later by Read.
void TIA_AidDlg::UpdateOk() {
  bool filled = true;
  for (QLineEdit* field : required_) filled = filled && !field->text().isEmpty();
  acOK->setEnabled(filled);
}

// A pick ends exec() like a cancel, and only state_ tells them apart. LeaveFor(2) leads to pick(2)
// with the dialog hidden, then to a new exec(). FormShow must put state_ back below kFirstPick, or
// a later cancel would be taken for another pick.
bool TIA_AidDlg::Run(const std::function<void(std::uint8_t)>& pick) {
  for (;;) {
    RedrawView();
    const int ended = exec();
    if (state_ < kFirstPick) return ended == Accepted;
    pick(state_);
  }
}

// The state is set before done(), which asks KeepsPoints about it; in the other order the points
// would be cleared.
void TIA_AidDlg::LeaveFor(std::uint8_t pickState) {
  state_ = pickState;
  done(Rejected);
}

void TIA_AidDlg::RedrawView() {
  if (view_) view_->Redraw();
}

bool TIA_AidDlg::Read(QLineEdit* field, double& value) {
  if (input_aid::ParseNumber(field->text(), value)) return true;
  field->selectAll();
  field->setFocus();
  return false;
}

bool TIA_AidDlg::Read(const TCoordFields& fields, TUPoint& p) {
  // The easting first, as the fields are read in the order x, y.
  return Read(fields.y, p.x) && Read(fields.x, p.y);
}

// If compute throws, the assignment does not happen and result_ keeps its former value. The state
// is set before accept(), because that goes through done(), which reads it.
void TIA_AidDlg::Finish(const std::function<TUPoint()>& compute) {
  try {
    result_ = compute();
  } catch (const std::exception& e) {
    Tell(QString::fromUtf8(e.what()));
    return;
  }
  state_ = kDone;
  accept();
}

void TIA_AidDlg::Tell(const QString& text) {
  MessageBoxes::Show(text.toStdString(), QCoreApplication::applicationName().toStdString(), MessageBoxes::MB_OK);
}

// The echo type Hide() returns is kept for done() to restore. FormShow comes last, so a derived
// form still sees the state it was left with, such as a pick.
void TIA_AidDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (view_ && (echoLocator_ = locator_seeds::RunningLocator(*view_))) echo_ = echoLocator_->Hide();
  FormShow();
}

// Accept, reject and LeaveFor all end here. After OK or cancel the points are cleared and the view
// redrawn before the echo returns; for a pick the points stay, but the echo still comes back so
// that the pick runs with it.
void TIA_AidDlg::done(int result) {
  FormClose();
  if (!KeepsPoints(state_)) {
    ClearPoints();
    RedrawView();
  }
  if (echoLocator_) {
    TLocator* locator = echoLocator_;
    echoLocator_ = nullptr;
    // The locator may have ended while the dialog was open; its echo is then not brought back.
    if (locator->Started) locator->Show(echo_);
  }
  QDialog::done(result);
}
