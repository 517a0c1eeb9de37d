// The data-aware classifier field. The text shown is the data field's; the window opens on the
// classifier row whose key field holds the same value. Closing it changes nothing.
#include "formkit/db_clf_selector_ex.h"

#include "formkit/db_clf_selector_ex_wnd.h"
#include "formkit/lookup_glyph.h"
#include "formkit/popup_place.h"
#include "formkit/quiet_cursor.h"
#include "platform/db/db_error.h"

TDBClfSelectorEx::TDBClfSelectorEx(QWidget* parent)
    : QWidget(parent), left_(new QLineEdit(this)), right_(new QLineEdit(this)), button_(new QToolButton(this)) {
  setObjectName("TDBClfSelectorEx");
  setFocusPolicy(Qt::TabFocus);
  for (QLineEdit* box : {left_, right_}) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
  }
  button_->setIcon(ClfLookupGlyph());
  connect(button_, &QToolButton::clicked, this, [this] { OnChangeClick(); });
  resize(200, 21);
}

TDBClfSelectorEx::~TDBClfSelectorEx() {
  if (dataSource_) dataSource_->removeObserver(this);
}

void TDBClfSelectorEx::SetDataSource(db::DataSet* dataSet) {
  if (dataSource_) dataSource_->removeObserver(this);
  dataSource_ = dataSet;
  if (dataSource_) dataSource_->addObserver(this);
  KeyValueChanged();
}

void TDBClfSelectorEx::dataSetEvent(db::DataSet&, db::DataSetEvent) { KeyValueChanged(); }

db::Field* TDBClfSelectorEx::dataField() const {
  return dataSource_ && dataSource_->isOpen() ? dataSource_->findField(DataField.toStdString()) : nullptr;
}

void TDBClfSelectorEx::KeyValueChanged() {
  db::Field* field = dataField();
  right_->setText(field && dataSource_->bookmark().valid() ? QString::fromStdString(field->displayText()) : QString());
}

void TDBClfSelectorEx::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignInnerControls();
}

void TDBClfSelectorEx::AlignInnerControls() {
  const int w = width(), h = height();
  button_->setGeometry(w - h, 0, h, h);
  const int leftWidth = static_cast<int>((w - h) * kLeftShare);
  left_->setGeometry(0, 0, leftWidth, h);
  left_->show();
  right_->setGeometry(leftWidth, 0, w - leftWidth - h, h);
}

// The classifier row of the key, or the row it stood on when no row has it.
void TDBClfSelectorEx::selectKey(const db::Value& key) {
  db::DataSet& list = *ListSource;
  db::Field* keyField = list.findField(KeyField.toStdString());
  if (!keyField || list.state() != db::DataSetState::Browse) return;
  QuietCursor quiet(list);
  for (bool on = list.first(); on; on = list.next()) {
    if (keyField->value() == key) {
      quiet.Keep();
      return;
    }
  }
}

void TDBClfSelectorEx::OnChangeClick() {
  TDBClfSelectorExWnd window(this);
  window.setGeometry(placeUnderOrAbove(*this, window.height()));
  window.grid->SetDataSet(ListSource);
  try {
    db::Field* field = dataField();
    if (field && ListSource && ListSource->isOpen()) selectKey(field->value());
  } catch (const db::DbError&) {
    // A classifier that cannot be read opens on its first row.
  }
  window_ = &window;
  window.exec();
  window_ = nullptr;
}
