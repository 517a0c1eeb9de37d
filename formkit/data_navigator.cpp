// The navigator's buttons and actions. A data set that does not know its row number (after a key
// search or a move to the last row) is asked where it stands by one quiet step each way.
#include "formkit/data_navigator.h"

#include <QEvent>
#include <QMessageBox>

#include "formkit/navigator_glyphs.h"
#include "formkit/quiet_cursor.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "utils/message_box_qt.h"

// Drives a data set from a row of buttons and enables just those that fit its state. The navigator
// observes the data set: its events lead to ActiveChanged, which has DataChanged set the move and
// delete buttons and EditingChanged the others. A click goes through BtnClick to act, and the
// events of the resulting change bring the buttons up to date. Finding the ends of the data may
// itself move the cursor, so probing_ mutes the events meanwhile. The buttons are indexed by
// TNavigateBtn, in the order of kNavButtonTexts.
TDataNavigator::TDataNavigator(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < kNavButtonCount; ++i) {
    const auto b = static_cast<TNavigateBtn>(i);
    auto* button = new QToolButton(this);
    button->setObjectName(kNavButtonTexts[i].name);
    button->setIcon(NavigatorGlyph(b));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, b] { BtnClick(b); });
    buttons_[i] = button;
    hints_ << kNavButtonTexts[i].hint;
  }
  SetHints(hints_);
  ActiveChanged();
}

TDataNavigator::~TDataNavigator() {
  if (dataSet_) dataSet_->removeObserver(this);
}

void TDataNavigator::SetDataSet(db::DataSet* dataSet) {
  // Leaves the old data set before taking the new one, so that only one reports here. Null is
  // allowed and disables the buttons.
  if (dataSet_) dataSet_->removeObserver(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->addObserver(this);
  ActiveChanged();
}

void TDataNavigator::SetHints(const QStringList& hints) {
  hints_ = hints;
  // A short list leaves the remaining buttons alone, and an empty hint keeps the tooltip a button
  // already has.
  for (int i = 0; i < kNavButtonCount && i < hints.size(); ++i)
    if (!hints[i].isEmpty()) buttons_[i]->setToolTip(hints[i]);
}

void TDataNavigator::applyCaptions(bool show, const QStringList& captions) {
  for (int i = 0; i < kNavButtonCount; ++i) {
    buttons_[i]->setText(show ? captions.value(i) : QString());
    buttons_[i]->setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  }
}

void TDataNavigator::dataSetEvent(db::DataSet&, db::DataSetEvent) {
  if (!probing_) ActiveChanged();
}

void TDataNavigator::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) ActiveChanged();
}

// The gate for DataChanged and EditingChanged, which use dataSet_ without testing it.
void TDataNavigator::ActiveChanged() {
  if (isEnabled() && dataSet_ && dataSet_->isOpen()) {
    DataChanged();
    EditingChanged();
  } else {
    for (QToolButton* b : buttons_) b->setEnabled(false);
  }
}

// Row numbers start at 0 and a negative one means unknown. With recNo -1, a prior that succeeds
// and a next that fails, only atEnd becomes true, so First and Prior are enabled. Without a valid
// bookmark there is no row and both ends are reported.
void TDataNavigator::cursorEnds(bool& atStart, bool& atEnd) {
  db::DataSet& ds = *dataSet_;
  if (!ds.bookmark().valid()) {
    atStart = atEnd = true;
    return;
  }
  atStart = ds.bof() || ds.recNo() == 0;
  atEnd = ds.eof() || (ds.recNo() >= 0 && ds.recNo() == ds.recordCount() - 1);
  // Outside Browse no trial step is made, as it would leave the row being edited or inserted.
  if ((atStart && atEnd) || ds.state() != db::DataSetState::Browse) return;
  probing_ = true;
  try {
    if (!atStart) {
      // The scope ends the first QuietCursor before the other probe reads recNo and makes its own
      // step.
      QuietCursor quiet(ds);
      atStart = !ds.prior();
    }
    if (!atEnd && ds.recNo() < 0) {
      QuietCursor quiet(ds);
      atEnd = !ds.next();
    }
  } catch (const db::DbError&) {
    // The position stays as far as it is known.
  }
  probing_ = false;
}

void TDataNavigator::DataChanged() {
  bool atStart = true, atEnd = true;
  cursorEnds(atStart, atEnd);
  buttons_[nbFirst]->setEnabled(!atStart);
  buttons_[nbPrior]->setEnabled(!atStart);
  buttons_[nbNext]->setEnabled(!atEnd);
  buttons_[nbLast]->setEnabled(!atEnd);
  // Delete needs a row: at both ends at once the old engine meant an empty data set.
  buttons_[nbDelete]->setEnabled(dataSet_->canModify() && dataSet_->bookmark().valid());
}

// A row being inserted counts as edited: Post and Cancel are on and Edit is off. For a data set
// that cannot be modified all five are off.
void TDataNavigator::EditingChanged() {
  const bool modifiable = dataSet_->canModify();
  const bool editing = dataSet_->state() == db::DataSetState::Edit || dataSet_->state() == db::DataSetState::Insert;
  buttons_[nbInsert]->setEnabled(modifiable);
  buttons_[nbRefresh]->setEnabled(modifiable);
  buttons_[nbEdit]->setEnabled(modifiable && !editing);
  buttons_[nbPost]->setEnabled(modifiable && editing);
  buttons_[nbCancel]->setEnabled(modifiable && editing);
}

void TDataNavigator::BtnClick(TNavigateBtn button) {
  if (dataSet_ && dataSet_->isOpen()) {
    // Stands outside the try, so an exception from this callback reaches the caller and stops the
    // action. OnClick runs after a failed action too, and even without an open data set.
    if (BeforeAction) BeforeAction(button);
    try {
      act(button);
    } catch (const std::exception& e) {  // the data module's own refusals too
      MessageBoxes::Exec(this, QMessageBox::Warning, "Внимание", QString::fromStdString(e.what()));
    }
  }
  if (OnClick) OnClick(button);
}

void TDataNavigator::act(TNavigateBtn button) {
  db::DataSet& ds = *dataSet_;
  auto* table = dynamic_cast<db::Table*>(&ds);
  switch (button) {
    case nbFirst: ds.first(); return;
    case nbPrior: ds.prior(); return;
    case nbNext: ds.next(); return;
    case nbLast: ds.last(); return;
    case nbRefresh: ds.refresh(); return;
    default: break;
  }
  // Moves and refresh work on any data set, but changes need a db::Table; for another kind the
  // button does nothing.
  if (!table) return;
  switch (button) {
    case nbInsert: table->append(); break;
    case nbDelete:
      // Any answer other than OK, closing the box included, keeps the row.
      if (ConfirmDelete && MessageBoxes::Exec(this, QMessageBox::Question, "Потвърждение", kDeleteQuestion,
                                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
      table->deleteRow();
      break;
    case nbEdit: table->edit(); break;
    case nbPost: table->post(); break;
    case nbCancel: table->cancel(); break;
    default: break;
  }
}
