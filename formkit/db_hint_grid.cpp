// The hint grid: its rows come from a lazy model over the data set; its current row and the data
// set's are one, and the column filters are the data set's filter callback, chained after the one
// the data set had before the first filter.
#include "formkit/db_hint_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>

#include "formkit/better_hint_window.h"
#include "formkit/data_set_model.h"
#include "formkit/quiet_cursor.h"
#include "formkit/table_case.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "utils/message_box_qt.h"

namespace {
// Ties the view, its model and the data set together through callbacks that the model calls on
// this grid. A row picked in the view goes to the data set through currentChanged, and a row
// change in the data set comes back through followDataSet, with following_ keeping one from
// starting the other. Filters live in filters_ beside the callback and filtered state they
// displaced, so AddFilter, _addOnFilter_ and RemoveFilter depend on one another's order. Hints
// remember the last cell visited, and FindText remembers its last column and text so that a
// repeated search goes on.
constexpr int kHintOffset = 10;
constexpr int kHintPadding = 15;
constexpr int kHintMaxWidth = 500;

}  // namespace

TDBHintGrid::TDBHintGrid(QWidget* parent) : QTableView(parent), model_(new TDataSetModel(this)) {
  setObjectName("TDBHintGrid");
  setModel(model_);
  // Without tracking Qt sends mouse moves while a button is held, and the hint code ignores
  // exactly those.
  setMouseTracking(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->viewport()->setMouseTracking(true);
  // Mouse moves over the titles go to the header's viewport and not to the grid, so eventFilter
  // picks them up there.
  horizontalHeader()->viewport()->installEventFilter(this);
  model_->OnCurrentChanged = [this] { followDataSet(); };
  model_->OnActiveChanged = [this](bool active) { LinkActive(active); };
  model_->OnEditError = [this](const std::string& error) { warn(error); };
  // Qt emits actionTriggered when the slider position is already new but the value is not yet
  // changed, which is why sliderPosition() is read. Setting the bar's value in code does not come
  // this way.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
    if (OnWMHScroll) OnWMHScroll(horizontalScrollBar()->sliderPosition());
  });
}

TDBHintGrid::~TDBHintGrid() {
  // The model is a child object and is deleted by the base destructor, after this class's members
  // are gone. Its callbacks capture the grid, so they are cut first.
  model_->OnCurrentChanged = nullptr;
  model_->OnActiveChanged = nullptr;
  model_->OnEditError = nullptr;
  ClearFilters();
}

void TDBHintGrid::SetDataSet(db::DataSet* dataSet) { model_->SetDataSet(dataSet); }
db::DataSet* TDBHintGrid::DataSet() const { return model_->DataSet(); }
bool TDBHintGrid::Active() const { return model_->Active(); }

void TDBHintGrid::SetEditing(bool on) {
  setEditTriggers(on ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void TDBHintGrid::warn(const std::string& error) {
  MessageBoxes::Exec(this, QMessageBox::Warning, "Внимание", QString::fromStdString(error));
}

// With no current cell the answer is 0, so F4 and F5 then act on the first field.
int TDBHintGrid::SelectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

// --- current row ----------------------------------------------------------------------------------

void TDBHintGrid::followDataSet() {
  const int row = model_->CurrentRow();
  if (row < 0) return;
  // setCurrentIndex calls currentChanged before it returns. Without the flag that call would post
  // and move the data set, which is already on this row.
  following_ = true;
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(model_->index(row, column));
  scrollTo(currentIndex());
  following_ = false;
}

void TDBHintGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A move to another column of the same row leaves the data set alone, so a row in edit is not
  // posted by it.
  if (following_ || !current.isValid() || !Active() || current.row() == previous.row()) return;
  db::DataSet& ds = *DataSet();
  try {
    // A table row in edit is posted before the move. If post throws, moveTo is skipped and the
    // catch below takes over.
    if (auto* table = dynamic_cast<db::Table*>(&ds); table && ds.state() != db::DataSetState::Browse) table->post();
    ds.moveTo(current.row());
  } catch (const std::exception& e) {  // the data module's own refusals too
    warn(e.what());
    // The view has already moved its current cell by now, so it is brought back to the row where
    // the data set stayed.
    followDataSet();
  }
}

// The wheel moves the data set and not the scroll bar: one row per event whatever the size of the
// turn, so deltas of -120 and -15 both go one row on. The view follows through followDataSet.
void TDBHintGrid::wheelEvent(QWheelEvent* event) {
  if (!Active()) return;
  const bool towardsUser = event->angleDelta().y() <= 0;
  try {
    towardsUser ? DataSet()->next() : DataSet()->prior();
  } catch (const db::DbError&) {
    // A row being edited does not scroll away.
  }
  event->accept();
}

void TDBHintGrid::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier;
  auto* table = dynamic_cast<db::Table*>(DataSet());
  // Esc cancels the row only when no cell editor is open and the table is out of Browse; otherwise
  // the base class gets the key.
  if (event->key() == Qt::Key_Escape && plain && table && state() != EditingState &&
      table->state() != db::DataSetState::Browse) {
    table->cancel();
    return;
  }
  QTableView::keyPressEvent(event);
  // F3 works with modifiers too, while F4 and F5 must be plain, so Alt+F4 opens no filter prompt.
  if (event->key() == Qt::Key_F3 && Active()) {
    openFindWindow();
  } else if (event->key() == Qt::Key_F4 && plain) {
    AddFilter(SelectedColumn(), {});
  } else if (event->key() == Qt::Key_F5 && plain) {
    RemoveFilter(SelectedColumn());
  }
}

// --- hints ----------------------------------------------------------------------------------------

const TBetterHintWindow* TDBHintGrid::ShownHint() const { return hint_ && hint_->isVisible() ? hint_.get() : nullptr; }

void TDBHintGrid::hideHint() {
  if (hint_) hint_->hide();
}

void TDBHintGrid::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  if (event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier || !Active()) return;
  const QModelIndex at = indexAt(event->position().toPoint());
  if (!at.isValid()) return;
  // Row 0 means the title here, so data rows are passed one higher: model row 0 becomes 1.
  showCellHint(at.column(), at.row() + 1, visualRect(at), viewport());
}

bool TDBHintGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseMove && Active()) {
    auto* move = static_cast<QMouseEvent*>(event);
    if (move->buttons() == Qt::NoButton && move->modifiers() == Qt::NoModifier) {
      const int column = horizontalHeader()->logicalIndexAt(move->position().toPoint());
      if (column >= 0) {
        QHeaderView* header = horizontalHeader();
        const QRect cell(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
        showCellHint(column, 0, cell, header->viewport());
      }
    }
  } else if (watched == horizontalHeader()->viewport() && event->type() == QEvent::Leave) {
    leaveEvent(event);
  }
  return QTableView::eventFilter(watched, event);
}

void TDBHintGrid::showCellHint(int column, int row, const QRect& cell, QWidget* on) {
  // Moves inside one cell end here. The cell is remembered before its text is read, so a text that
  // fits or cannot be read is not tried again at each move.
  if (column == hintedColumn_ && row == hintedRow_) return;
  hideHint();
  hintedColumn_ = column;
  hintedRow_ = row;
  try {
    const QString text =
        row == 0 ? model_->TitleCaption(column) : model_->data(model_->index(row - 1, column)).toString();
    // A text may take the column's width less 2 pixels: in a column of 100, a text of 98 gets no
    // hint and one of 99 does.
    if (fontMetrics().horizontalAdvance(text) <= columnWidth(column) - 2) return;
    if (!hint_) hint_ = std::make_unique<TBetterHintWindow>();
    const int width = hint_->fontMetrics().horizontalAdvance(text) + kHintPadding;
    const int height = row == 0 ? cell.height() : hint_->fontMetrics().boundingRect("Ag").height();
    const QPoint topLeft = on->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1 + kHintOffset));
    // A cell hint is at most 500 wide: a text of 600 asks for 615 and gets 500. A title hint has
    // no such limit and takes the header's height.
    hint_->ActivateHint(QRect(topLeft, QSize(row == 0 ? width : std::min(width, kHintMaxWidth), height)), text);
  } catch (const std::exception&) {
    hideHint();  // a row that cannot be read has no hint
  }
}

void TDBHintGrid::leaveEvent(QEvent* event) {
  hideHint();
  // Forgetting the cell lets the hint show again when the mouse comes back to the same one.
  hintedColumn_ = hintedRow_ = -1;
  QTableView::leaveEvent(event);
}

// --- column filters -------------------------------------------------------------------------------

void TDBHintGrid::LinkActive(bool) {
  // Runs on opening and on closing alike. The callback is left as it is, and the next AddFilter
  // settles it through this flag.
  linkChanged_ = true;
  ClearFilters();
}

// Gives the place in filters_, not a yes or no: 0 is a filtered column and -1 an unfiltered one.
int TDBHintGrid::IsColumnFilterd(int column) const {
  for (int i = 0; i < filters_.size(); ++i)
    if (filters_[i].column == column) return i;
  return -1;
}

void TDBHintGrid::refilter() {
  // The data set is not told when filters_ changes, so filtering is switched off and on to apply
  // the new list.
  DataSet()->setFiltered(false);
  DataSet()->setFiltered(true);
}

void TDBHintGrid::AddFilter(int column, const QString& value) {
  if (!Active() || column < 0 || column >= model_->columnCount()) return;
  db::DataSet& ds = *DataSet();
  // After a reopening the data set may still hold the grid's callback. Were that saved below as
  // the data set's own, _addOnFilter_ would call itself without end.
  if (linkChanged_) {
    // Only the grid's own callback is replaced: the data set's own stays when the grid never
    // installed one.
    if (installed_) ds.setFilterCallback(savedFilterRecord_);
    installed_ = false;
    savedFilterRecord_ = nullptr;
    linkChanged_ = false;
  }
  const int place = IsColumnFilterd(column);
  // The shown title of a filtered column already carries its value, so the stored caption is used;
  // otherwise "Name [a]" would grow into "Name [a] [b]".
  const QString caption = place < 0 ? model_->TitleCaption(column) : filters_[place].caption;
  bool ok = false;
  const QString answer = QInputDialog::getText(this, "Филтриране на " + caption, "Стойност:", QLineEdit::Normal,
                                               place < 0 ? value : filters_[place].value, &ok);
  if (!ok) return;
  if (place >= 0) {
    if (answer.isEmpty()) return RemoveFilter(column);
    filters_[place].value = tableUpper(answer);
    model_->SetTitleCaption(column, QString("%1 [%2]").arg(caption, answer));
    refilter();
    return;
  }
  if (answer.isEmpty()) return;
  // The entry is made before the title and colour change, since it must hold the look to restore.
  filters_.append({column, model_->ColumnColor(column), caption, tableUpper(answer)});
  model_->SetTitleCaption(column, QString("%1 [%2]").arg(caption, answer));
  model_->SetColumnColor(column, FilterColor);
  // Saved for the first filter only: from the second on, the data set's callback is the grid's.
  if (filters_.size() == 1) {
    savedFilterRecord_ = ds.filterCallback();
    savedFiltered_ = ds.filtered();
  }
  ds.setFilterCallback([this](db::DataSet& candidate) { return _addOnFilter_(candidate); });
  installed_ = true;
  refilter();
}

// After the data was reopened the filters are gone, and the data set's own callback alone decides.
bool TDBHintGrid::_addOnFilter_(db::DataSet& dataSet) {
  if (savedFilterRecord_ && !savedFilterRecord_(dataSet)) return false;
  // A row must contain every filter's text: with AN and 12 on two columns, "Ivan" and "3120" pass,
  // "Ivan" and "345" do not.
  for (const THGExt& filter : filters_)
    if (!tableUpper(model_->FieldText(dataSet.field(filter.column))).contains(filter.value)) return false;
  return true;
}

void TDBHintGrid::RemoveFilter(int column) {
  const int place = IsColumnFilterd(column);
  if (place < 0) return;
  // The look is restored before removeAt, after which this place holds another filter or none.
  model_->SetColumnColor(column, filters_[place].color);
  model_->SetTitleCaption(column, filters_[place].caption);
  filters_.removeAt(place);
  if (!Active()) return;
  if (!filters_.isEmpty()) return refilter();
  db::DataSet& ds = *DataSet();
  ds.setFilterCallback(std::move(savedFilterRecord_));
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  savedFilterRecord_ = nullptr;
  installed_ = false;
  ds.setFiltered(false);
  ds.setFiltered(savedFiltered_);
}

void TDBHintGrid::ClearFilters() {
  // Works on the model alone and not on the data set, so LinkActive can call it on closing too.
  for (const THGExt& filter : filters_) {
    model_->SetColumnColor(filter.column, filter.color);
    model_->SetTitleCaption(filter.column, filter.caption);
  }
  filters_.clear();
}

// --- find -----------------------------------------------------------------------------------------

bool TDBHintGrid::FindText(const QString& text, int column, bool exact, bool starting) {
  if (!Active() || column < 0 || column >= model_->columnCount()) return false;
  QString wanted = text.trimmed();
  if (wanted.isEmpty()) return false;
  wanted = tableUpper(wanted);
  db::DataSet& ds = *DataSet();
  const auto afterScroll = ds.afterScroll;
  bool found = false;
  ds.disableControls();
  try {
    QuietCursor quiet(ds);
    quiet.Keep();
    bool on = true;
    // A new column or text starts at the current row itself. The same search again starts one row
    // further, or at the first row when the data set is at its end; a match on row 3 is followed
    // by a look at row 4.
    if (column != lastSearchColumn_ || text.compare(lastSearchText_, Qt::CaseInsensitive) != 0) {
      lastSearchColumn_ = column;
      lastSearchText_ = text;
      on = ds.bookmark().valid() && !ds.eof();
    } else {
      on = ds.eof() ? ds.first() : ds.next();
    }
    while (on && !found) {
      const QString upper = tableUpper(model_->FieldText(ds.field(column)).trimmed());
      // exact wins over starting. For IVAN, "Ivanov" matches as starting but not as exact, and
      // "Petar Ivanov" only as containing.
      found = exact ? upper == wanted : starting ? upper.startsWith(wanted) : upper.contains(wanted);
      if (found) break;
      // Handling events lets SetSearching(false) stop a long search. The caller must have set it
      // to true beforehand, or the search ends after the first row that does not match.
      QApplication::processEvents();
      if (!searching_) break;
      on = ds.next();
    }
  } catch (const db::DbError&) {
    found = false;  // a row being edited cannot be left for a search
  }
  // Called once after the search, found or not, and after a DbError too.
  if (afterScroll) afterScroll(ds);
  ds.enableControls();
  return found;
}
