// The find window of the hint grid: a title-less tool window that follows the grid's current cell,
// with a simple view (the text box alone) and a full one (column, match kind, status), and its
// opening from the grid.
#include "formkit/hg_find_dlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"

namespace {
// The frames of a turning bar; Timer1Timer finds its place by the label's text, so the four must
// differ from one another.
const QStringList kSearchSteps = {"Търсене |", "Търсене /", "Търсене --", "Търсене \\"};
constexpr int kGap = 4;
}  // namespace

// Creates the controls at the places of the full view, fills the column list from the grid and
// ends in the simple view. SetSimpleShow comes last because it moves and hides the controls made
// before it.
TfrmHGFindDlg::TfrmHGFindDlg(QWidget* owner, TDBHintGrid* grid)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), grid_(grid) {
  setObjectName("frmHGFindDlg");
  setWindowTitle("Търсене...");
  resize(325, 81);
  const auto make = [](auto* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
  };
  lColName = make(new QLabel("Търсене в колона", this), "lColName", 8, 2, 150, 16);
  lStatus = make(new QLabel(this), "lStatus", 200, 2, 120, 16);
  cbColumns = make(new QComboBox(this), "cbColumns", 8, 18, 310, 22);
  edText = make(new QLineEdit(this), "edText", 8, 44, 180, 22);
  sbSimpleShow = make(new QToolButton(this), "sbSimpleShow", 190, 44, 22, 22);
  lSrchText = make(new QLabel("Текст за търсене", this), "lSrchText", 218, 48, 110, 16);
  rbContianing = make(new QRadioButton("Съдържащ &1", this), "rbContianing", 8, 70, 100, 20);
  rbStarting = make(new QRadioButton("Започващ &2", this), "rbStarting", 110, 70, 100, 20);
  cbMatch = make(new QCheckBox("Точно съвп.", this), "cbMatch", 212, 70, 106, 20);
  sbSimpleShow->setText("...");
  sbSimpleShow->setToolTip("Допълнителни настройки");
  rbContianing->setChecked(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kStatusStepMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(sbSimpleShow, &QToolButton::clicked, this, [this] { SetSimpleShow(!simpleShow_); });
  connect(cbMatch, &QCheckBox::toggled, this, [this] { cbMatchClick(); });
  // Enter is caught in the text box and on both radio buttons, see eventFilter.
  for (QWidget* w :
       {static_cast<QWidget*>(edText), static_cast<QWidget*>(rbContianing), static_cast<QWidget*>(rbStarting)})
    w->installEventFilter(this);

  TDataSetModel* model = grid->Model();
  // Hidden columns are skipped, so a list row is not a column number; the item's data keeps the
  // model's column. With column 1 of 0 to 2 hidden, list row 1 carries 2.
  for (int c = 0; c < model->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) cbColumns->addItem(model->TitleCaption(c), c);
  // findData gives -1 when the grid's column is not listed, and the first entry is taken then. The
  // signal is connected only afterwards, so that this choice does not move the grid's current
  // cell.
  cbColumns->setCurrentIndex(std::max(cbColumns->findData(grid->SelectedColumn()), 0));
  connect(cbColumns, &QComboBox::currentIndexChanged, this, [this] {
    const int row = std::max(grid_->currentIndex().row(), 0);
    grid_->setCurrentIndex(grid_->Model()->index(row, cbColumns->currentData().toInt()));
  });
  SetSimpleShow(true);
}

// Runs once, before show(), because changing a window flag hides a window already on the screen.
void TfrmHGFindDlg::InitForm() {
  if (initialised_) return;
  initialised_ = true;
  setWindowFlag(Qt::FramelessWindowHint);
  resize(width(), height() + 8);
}

void TfrmHGFindDlg::placeAtCurrentCell() {
  const QRect cell = grid_->visualRect(grid_->currentIndex());
  move(grid_->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0)));
}

// Shows the window without making it modal and returns only when it is closed, by waiting in a
// loop of its own.
void TfrmHGFindDlg::ShowIt() {
  InitForm();
  placeAtCurrentCell();
  setResult(0);
  show();
  edText->setFocus();
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  // If the window was closed while being shown, finished has already been emitted and the loop
  // would never end, so it is entered only while the window is open.
  if (result() == 0 && isVisible()) loop.exec();
}

// In the simple view only the text box and the button stay. QRect::right() is x + width - 1, hence
// the + 1: the box at 10, 180 wide, ends at 189, the button starts at 192 and the window is 218
// wide.
void TfrmHGFindDlg::SetSimpleShow(bool simple) {
  simpleShow_ = simple;
  for (QObject* child : children())
    if (auto* w = qobject_cast<QWidget*>(child); w && w != edText && w != sbSimpleShow) w->setVisible(!simple);
  if (simple) {
    edText->move(10, 2);
    sbSimpleShow->move(edText->geometry().right() + 1 + 2, 2);
    setFixedSize(sbSimpleShow->geometry().right() + 1 + kGap, edText->height() + 4);
  } else {
    edText->move(cbColumns->x(), cbColumns->geometry().bottom() + 1 + kGap);
    sbSimpleShow->move(edText->geometry().right() + 1 + 2, edText->y());
    setFixedSize(cbColumns->geometry().right() + 1, rbContianing->geometry().bottom() + 1);
  }
  edText->setFocus();
}

// Folds to the simple view, then searches the chosen column with the searching flag set. Escape
// and the loss of activation clear the same flag.
void TfrmHGFindDlg::DoSearch() {
  if (!simpleShow_) SetSimpleShow(true);
  grid_->SetSearching(true);
  Timer1->start();
  const bool found =
      grid_->FindText(edText->text(), cbColumns->currentData().toInt(), cbMatch->isChecked(), rbStarting->isChecked());
  lStatus->setText(found ? QString() : QString("неуспех ..."));
  Timer1->stop();
  grid_->SetSearching(false);
  placeAtCurrentCell();
}

// A text that is not a frame gives -1 and so starts at frame 0; after the last one (3 + 1) % 4
// returns to 0.
void TfrmHGFindDlg::Timer1Timer() {
  const auto at = kSearchSteps.indexOf(lStatus->text());
  lStatus->setText(kSearchSteps[(at + 1) % kSearchSteps.size()]);
}

// An exact match leaves no choice between containing and starting, so both buttons are disabled.
void TfrmHGFindDlg::cbMatchClick() {
  rbContianing->setEnabled(!cbMatch->isChecked());
  rbStarting->setEnabled(!cbMatch->isChecked());
}

bool TfrmHGFindDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Ctrl+Enter switches the view only from the text box; on a radio button it searches like
      // plain Enter.
      if (watched == edText && key->modifiers() & Qt::ControlModifier) {
        SetSimpleShow(!simpleShow_);
      } else {
        DoSearch();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Escape during a search only clears the searching flag; otherwise it closes the window. QDialog's
// own handling would close it at once.
void TfrmHGFindDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return QDialog::keyPressEvent(event);
  if (grid_->Searching()) {
    grid_->SetSearching(false);
  } else {
    done(QDialog::Accepted);
  }
}

void TfrmHGFindDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Closes the window when the user turns to another one. A hidden window, or one Escape has
  // already accepted, is left alone so that it is not finished twice.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && result() == 0) {
    grid_->SetSearching(false);
    done(QDialog::Rejected);
  }
}

void TfrmHGFindDlg::mousePressEvent(QMouseEvent* event) {
  dragging_ = true;
  dragStart_ = event->position().toPoint();
}

void TfrmHGFindDlg::mouseMoveEvent(QMouseEvent* event) {
  // The frameless window has no title bar to drag. The press point is kept in window coordinates:
  // pressed at (5, 5) with the pointer now at (12, 8), the window moves by (7, 3) and the pointer
  // is over (5, 5) again.
  if (dragging_ && event->buttons() != Qt::NoButton) move(pos() + event->position().toPoint() - dragStart_);
}

void TfrmHGFindDlg::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// F3 in the grid opens its find window; the opening stands here, with the window, above the grid.
void TDBHintGrid::openFindWindow() {
  // The window lives on the stack for this one call, as ShowIt returns only after it closes; the
  // typed text and the settings therefore start afresh at the next opening.
  TfrmHGFindDlg window(QApplication::activeWindow(), this);
  window.ShowIt();
}
