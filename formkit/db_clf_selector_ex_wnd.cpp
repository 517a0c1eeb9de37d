// The classifier grid window; the keys Enter and Esc are its own before the grid sees them.
#include "formkit/db_clf_selector_ex_wnd.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

// Shows a grid that fills a frameless dialog and turns Enter and Esc into the dialog's result. The
// grid holds the focus, so its key presses are caught by eventFilter(), while keyPressEvent()
// handles those that reach the dialog itself. Both ask FormKeyPress(), whose true answer means the
// key is used up.
TDBClfSelectorExWnd::TDBClfSelectorExWnd(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("DBClfSelectorExWnd");
  setWindowTitle("DBClfSelectorExWnd");
  resize(257, 142);
  grid = new TDBHintGrid(this);
  grid->setObjectName("grid");
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid);
}

void TDBClfSelectorExWnd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  // Focus goes to the grid at each showing, so the arrow keys move through its rows at once.
  grid->setFocus();
}

bool TDBClfSelectorExWnd::FormKeyPress(int key) {
  switch (key) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return true;
    default: return false;
  }
}

void TDBClfSelectorExWnd::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyPress(event->key())) QDialog::keyPressEvent(event);
}

bool TDBClfSelectorExWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid && event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return QDialog::eventFilter(watched, event);
}
