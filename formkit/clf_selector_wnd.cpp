// The classifier search window. The list shows the data set's rows as it gives them (all entries,
// or the filtered ones while a search text is typed); it closes with Cancel when the program loses
// the activation the window had. A loss still on its way from before (a window of the program
// closed before its activation came) leaves it open.
#include "formkit/clf_selector_wnd.h"

#include <QApplication>
#include <QKeyEvent>

#include "formkit/clf_data_set.h"
#include "formkit/clf_selector_site.h"

// Keeps a list in step with the selector's data set and closes with OK or Cancel. Typed text goes
// through edSearchChange into the data set's filter, and fillList then copies the rows that
// remain; the filter lives in the data set, so showEvent resets it. Up and Down pressed in the
// search box or in the list reach lbClfKeyDown through eventFilter. OK and a double click just
// accept the dialog: nothing here writes the choice back to the selector. The selector is held by
// pointer and must outlive the window.
TClfSelectorWnd::TClfSelectorWnd(QWidget* parent, ClfSelectorSite& selector)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), selector_(&selector) {
  setObjectName("ClfSelectorWnd");
  setWindowTitle("Избор на класификатор");
  resize(198, 189);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label1 = new QLabel("Търсене:", Panel1);
  Label1->setObjectName("Label1");
  edSearch = new QLineEdit(Panel1);
  edSearch->setObjectName("edSearch");
  lbClf = new THintListBox(Panel1);
  lbClf->setObjectName("lbClf");
  OKBtn = new QPushButton("OK", Panel1);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Отказ", Panel1);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbClf, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(edSearch, &QLineEdit::textChanged, this, [this] { edSearchChange(); });
  edSearch->installEventFilter(this);
  lbClf->installEventFilter(this);

  mnuClf = new QMenu(this);
  mnuClf->setObjectName("mnuClf");
  acClear = mnuClf->addAction("Изчистване");
  acClear->setObjectName("acClear");
  connect(mnuClf, &QMenu::aboutToShow, this, [this] { acClear->setEnabled(selector_->GetSelectedClfData()); });
  connect(acClear, &QAction::triggered, this, [this] { selector_->UnselectClf(); });

  // The window is the connection's context object, so Qt drops the connection when the window is
  // destroyed.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible() && activated_) reject();
  });
}

void TClfSelectorWnd::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated_ = true;
}

void TClfSelectorWnd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starts afresh for this showing: a true left from an earlier one would let a late loss close
  // the window. If the activation has not come yet, changeEvent sets the flag.
  activated_ = isActiveWindow();
  // At the constructed 198 x 189 the list gets 186 x 123 and the buttons stand at x 34 and 116, y
  // 157.
  const int w = width(), h = height();
  Panel1->setGeometry(0, 0, w, h);
  Label1->setGeometry(6, 6, 60, 20);
  edSearch->setGeometry(66, 4, w - 72, 22);
  lbClf->setGeometry(6, 30, w - 12, h - 66);
  OKBtn->setGeometry(w - 164, h - 32, 76, 26);
  CancelBtn->setGeometry(w - 82, h - 32, 76, 26);
  raise();
  if (TClfDataSet* ds = selector_->ClfDataSet()) {
    // The filter must be off before fillList, or the list would open with the rows of the last
    // search.
    ds->SetFilter({});
    ds->SetFilterActive(false);
    fillList();
    lbClf->setCurrentRow(ds->IndexOf(selector_->GetSelectedClfData()));
  }
  edSearch->setFocus();
}

void TClfSelectorWnd::fillList() {
  TClfDataSet* ds = selector_->ClfDataSet();
  lbClf->setUpdatesEnabled(false);
  lbClf->clear();
  for (int row = 0; ds && row < ds->ListCount(); ++row) lbClf->AddRow(ds->List_OnData(row), row);
  lbClf->setUpdatesEnabled(true);
}

void TClfSelectorWnd::edSearchChange() {
  TClfDataSet* ds = selector_->ClfDataSet();
  // A text set while the window is hidden must not touch the data set's filter.
  if (!ds || !isVisible()) return;
  ds->SetFilter(edSearch->text());
  ds->SetFilterActive(!edSearch->text().isEmpty());
  fillList();
}

// Down with no current row (-1) goes to row 0. At either end the row stays, yet the key still
// counts as handled, so the focused control does not act on it as well.
bool TClfSelectorWnd::lbClfKeyDown(int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  const int row = lbClf->currentRow() + (key == Qt::Key_Up ? -1 : 1);
  if (row >= 0 && row < lbClf->count()) lbClf->setCurrentRow(row);
  return true;
}

bool TClfSelectorWnd::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == edSearch || watched == lbClf) && event->type() == QEvent::KeyPress)
    if (lbClfKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  return QDialog::eventFilter(watched, event);
}
