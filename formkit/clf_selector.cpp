// The classifier selector. SelectClf compares one key only (ID before text number before number),
// while a typed number is found by any key the options enable, as the two have always differed.
#include "formkit/clf_selector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

#include "formkit/clf_data_set.h"
#include "formkit/clf_selector_wnd.h"
#include "formkit/lookup_glyph.h"
#include "formkit/popup_place.h"

// Joins a number box, a read-only text and a lookup button into one choice from a data set. A
// typed number, the lookup window and SelectClf all record the choice through choose and then
// refresh the boxes with ShowSelectedClf. The choice is held as a pointer into the data set and as
// a copy, which can find the entry again after the set was refilled. OnClfChanged is called for
// the user's choices and by UnselectClf, but not by SelectClf or UpdateData.
TClfSelector::TClfSelector(QWidget* parent)
    : QWidget(parent),
      number_(new QLineEdit(this)),
      text_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      window_(std::make_unique<TClfSelectorWnd>(this, *this)) {
  setObjectName("TClfSelector");
  number_->setObjectName("edNumber");
  text_->setObjectName("edText");
  text_->setReadOnly(true);
  text_->setFocusPolicy(Qt::NoFocus);
  button_->setObjectName("btnLookup");
  button_->setIcon(ClfLookupGlyph());
  button_->setFocusPolicy(Qt::NoFocus);
  number_->installEventFilter(this);
  // textEdited comes only from the user's editing, not from setText or clear, so refreshing the
  // box does not count as typing.
  connect(number_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  for (QLineEdit* box : {number_, text_}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this,
            [this, box](const QPoint& at) { window_->mnuClf->popup(box->mapToGlobal(at)); });
  }
  connect(button_, &QToolButton::clicked, this, [this] { OnChangeClfClick(); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(sizeHint());
  AlignInnerControls();
}

// Unbinds from the data set, which would otherwise keep calling a destroyed selector.
TClfSelector::~TClfSelector() { SetClfDataSet(nullptr); }

QSize TClfSelector::sizeHint() const {
  const int h = text_->sizeHint().height();
  return {std::max(200, minimumSizeHint().width()), h};
}

QSize TClfSelector::minimumSizeHint() const {
  const int h = text_->sizeHint().height();
  // The number box and the text each keep a few characters in sight beside the button.
  const int letters = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
  return {h + 2 * (letters + text_->minimumSizeHint().width()), h};
}

void TClfSelector::SetClfDataSet(TClfDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->Unbind(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->Bind(this);
  // The pointer is dropped directly instead of through choose, so copy_ and haveCopy_ outlast the
  // time without a data set.
  if (!dataSet_) selected_ = nullptr;
  UpdateData();
  AlignInnerControls();
}

void TClfSelector::SetNumberTextRatio(double ratio) {
  // The ratio must lie strictly between 0 and 1, so that both boxes get a share; other values are
  // ignored.
  if (ratio == ratio_ || ratio <= 0 || ratio >= 1) return;
  ratio_ = ratio;
  AlignInnerControls();
}

void TClfSelector::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignInnerControls();
}

void TClfSelector::AlignInnerControls() {
  const int w = width(), h = height();
  // The button is a square at the right edge. At 200 by 20 with a ratio of 0.25, 180 remain: 45
  // for the number and 135 for the text.
  button_->setGeometry(w - h, 0, h, h);
  const int room = w - h;
  if (dataSet_ && dataSet_->Options().testFlag(coUseNumber)) {
    const int numberWidth = static_cast<int>(room * ratio_);
    number_->setGeometry(0, 0, numberWidth, h);
    number_->show();
    text_->setGeometry(numberWidth, 0, room - numberWidth, h);
  } else {
    number_->hide();
    text_->setGeometry(0, 0, room, h);
  }
}

void TClfSelector::SelectClf(const TClfData& key) {
  if (!dataSet_) return;
  const TClfOptions o = dataSet_->Options();
  // UpdateData passes copy_ itself as the key, so clearing the choice must leave copy_ untouched,
  // as choose(nullptr) does.
  choose(nullptr);
  int row = -1;
  for (int i = 0; i < dataSet_->Count(); ++i) {
    const TClfData& e = *dataSet_->Entry(i);
    // Number is the last resort and is compared even when coUseNumber is off.
    const bool match = o.testFlag(coUseID)           ? e.ID == key.ID
                       : o.testFlag(coUseTextNumber) ? e.TextNumber == key.TextNumber
                                                     : e.Number == key.Number;
    if (match) {
      choose(dataSet_->Entry(i));
      row = i;
      // Stopping here matters beyond speed: choose may just have overwritten the key, when that is
      // copy_.
      break;
    }
  }
  // Without a match the row is -1, which leaves the list with no current row.
  window_->lbClf->setCurrentRow(row);
  ShowSelectedClf();
}

void TClfSelector::UnselectClf() {
  choose(nullptr);
  window_->lbClf->setCurrentRow(-1);
  ShowSelectedClf();
  if (OnClfChanged) OnClfChanged();
}

void TClfSelector::UpdateData() {
  if (hasSelection()) {
    SelectClf(copy_);
  } else {
    ShowSelectedClf();
  }
}

void TClfSelector::ShowSelectedClf() {
  typed_ = false;
  if (!selected_ || !dataSet_) {
    number_->clear();
    text_->clear();
    return;
  }
  const TClfOptions o = dataSet_->Options();
  number_->setText(o.testFlag(coUseTextNumber) ? selected_->TextNumber : QString::number(selected_->Number));
  text_->setText(o.testFlag(coUsePrefix) ? selected_->Prefix + selected_->Name : selected_->Name);
}

void TClfSelector::choose(TClfData* entry) {
  selected_ = entry;
  haveCopy_ = entry != nullptr;
  if (entry) copy_ = *entry;
}

bool TClfSelector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == number_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true ends the key press here, so Enter does not go on to press a dialog's default
    // button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnClfNumberKeyDown();
      return true;
    }
  }
  // A number typed and left with Tab or a click is taken as Enter takes it, a box emptied leaves no
  // choice; a number of no entry gives the box back to the choice, which is what a save writes.
  if (watched == number_ && event->type() == QEvent::FocusOut && typed_) {
    if (number_->text().trimmed().isEmpty()) {
      UnselectClf();
    } else if (!TakeTypedNumber()) {
      QApplication::beep();
      ShowSelectedClf();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TClfSelector::OnClfNumberKeyDown() {
  bool ok = false;
  number_->text().toInt(&ok);
  if (!ok) {
    number_->clear();
    number_->setFocus();
    return;
  }
  // A number that is not found stays in the box after Enter, with typed_ still set, so leaving the
  // box brings the beep and the old choice.
  TakeTypedNumber();
}

bool TClfSelector::TakeTypedNumber() {
  bool ok = false;
  const int value = number_->text().toInt(&ok);
  if (!ok || !dataSet_) return false;
  const TClfOptions o = dataSet_->Options();
  // The one typed value is tried against every enabled key. "012" is compared as 12 with Number
  // and ID, but as "012" with TextNumber.
  TClfData key;
  if (o.testFlag(coUseNumber)) key.Number = value;
  if (o.testFlag(coUseTextNumber)) key.TextNumber = number_->text();
  if (o.testFlag(coUseID)) key.ID = value;
  int index = -1;
  if (!dataSet_->Find(key, index)) return false;
  choose(dataSet_->Entry(index));
  ShowSelectedClf();
  if (OnClfChanged) OnClfChanged();
  return true;
}

void TClfSelector::OnChangeClfClick() {
  if (!dataSet_) return;
  window_->setGeometry(placeUnderOrAbove(*this, window_->height()));
  if (window_->exec() != QDialog::Accepted) return;
  const int row = window_->lbClf->currentRow();
  // The row counts within the list as filtered, so it is turned into an entry before the filter is
  // cleared. Row 0 of a filtered list may be entry 7 of the full one.
  choose(row < 0 ? nullptr : dataSet_->List_OnDataObject(row));
  dataSet_->SetFilter({});
  dataSet_->SetFilterActive(false);
  ShowSelectedClf();
  if (OnClfChanged) OnClfChanged();
}
