// The lazy rows of a grid: a block is read by walking the data set's own cursor with its handlers
// detached and its row put back, from its first row, from its last row or from a random row, so
// that a grid opened at the top or moved to the end reads only the rows it shows.
#include "formkit/data_set_model.h"

#include <cctype>

#include <algorithm>

#include "formkit/quiet_cursor.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"

// Feeds a view from one moving cursor by caching cell texts and bookmarks in blocks of 64 rows, at
// most 32 blocks, the least recently used dropped first. While the data set browses, data() goes
// through block() to readBlock(); in edit or insert no block is read, so the current row comes
// from liveText() and the others from the cache. Data set events repaint rows or drop the cache,
// and reading_ mutes the events that the model's own walks could cause. rowCount_ is fetched on
// demand and kept until reset(); insertRow_ adds one row past it.
TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel() {
  if (dataSet_) dataSet_->removeObserver(this);
}

// The old data set stops notifying before the new one starts, and the callbacks already see the
// new dataSet_. Null is allowed and leaves an inactive model without rows or columns.
void TDataSetModel::SetDataSet(db::DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->removeObserver(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->addObserver(this);
  if (OnActiveChanged) OnActiveChanged(Active());
  reset();
}

void TDataSetModel::reset() {
  beginResetModel();
  // -1 means not counted yet; tableRows() asks the data set at the next need.
  rowCount_ = -1;
  blocks_.clear();
  insertRow_ = Active() && dataSet_->state() == db::DataSetState::Insert;
  endResetModel();
  // Called after endResetModel(), so that a handler asking for CurrentRow() meets the new row
  // layout.
  if (OnCurrentChanged) OnCurrentChanged();
}

void TDataSetModel::dataSetEvent(db::DataSet&, db::DataSetEvent event) {
  if (reading_) return;
  switch (event) {
    case db::DataSetEvent::Scrolled:
      if (OnCurrentChanged) OnCurrentChanged();
      break;
    case db::DataSetEvent::StateChanged: {
      // Only entering or leaving Insert changes the number of rows; other state changes just
      // repaint the current row.
      if (insertRow_ != (dataSet_->state() == db::DataSetState::Insert)) {
        followInsert();
        break;
      }
      const int row = CurrentRow();
      if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      break;
    }
    case db::DataSetEvent::Opened:
    case db::DataSetEvent::Closed:
      if (OnActiveChanged) OnActiveChanged(event == db::DataSetEvent::Opened);
      reset();
      break;
    case db::DataSetEvent::DataChanged:
      if (dataSet_->state() == db::DataSetState::Browse) {
        reset();
      } else if (const int row = CurrentRow(); row >= 0) {
        // A field of the row in edit was set: only that row shows another text, and a reset would
        // close the cell being typed and drop the texts of the other rows.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      }
      break;
  }
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Active()) return 0;
  return tableRows() + (insertRow_ ? 1 : 0);
}

int TDataSetModel::tableRows() const {
  if (rowCount_ < 0) rowCount_ = dataSet_->recordCount();
  return rowCount_;
}

// insertRow_ flips between the begin and end calls because rowCount() includes it: views must see
// the old count before and the new one after. With 10 table rows the extra row is row 10.
void TDataSetModel::followInsert() {
  const int at = tableRows();
  if (!insertRow_) {
    beginInsertRows({}, at, at);
    insertRow_ = true;
    endInsertRows();
    if (OnCurrentChanged) OnCurrentChanged();
  } else {
    // A post or a cancel re-reads the rows next.
    beginRemoveRows({}, at, at);
    insertRow_ = false;
    endRemoveRows();
  }
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Active()) return 0;
  return dataSet_->fieldCount();
}

// Tries the cheap answers first: the row being inserted, the data set's own number, then the
// bookmarks of cached blocks. Only a browsing data set is walked, since the walk moves its cursor.
// With 200 rows and 3 successful next() calls the row is 200 - 1 - 3 = 196.
int TDataSetModel::CurrentRow() {
  if (insertRow_) return tableRows();
  if (!Active() || !dataSet_->bookmark().valid()) return -1;
  if (dataSet_->recNo() >= 0) return dataSet_->recNo();
  const db::Bookmark mark = dataSet_->bookmark();
  for (auto b = blocks_.cbegin(); b != blocks_.cend(); ++b) {
    const auto at = b->marks.indexOf(mark);
    if (at >= 0) return b.key() * kBlockRows + static_cast<int>(at);
  }
  if (dataSet_->state() != db::DataSetState::Browse) return -1;
  // The rows after the current one tell its place: none after a move to the last row.
  int after = 0;
  reading_ = true;
  {
    QuietCursor quiet(*dataSet_);
    while (dataSet_->next()) ++after;
  }
  reading_ = false;
  return std::max(tableRows() - 1 - after, 0);
}

const TDataSetModel::Block& TDataSetModel::block(int number) const {
  auto it = blocks_.find(number);
  if (it == blocks_.end()) {
    // Room is made before the insertion, so the new block, whose used is still 0, cannot be picked
    // as the oldest.
    if (blocks_.size() >= kCachedBlocks) {
      auto oldest = std::min_element(blocks_.begin(), blocks_.end(),
                                     [](const Block& a, const Block& b) { return a.used < b.used; });
      blocks_.erase(oldest);
    }
    it = blocks_.insert(number, Block{});
    readBlock(number, *it);
  }
  it->used = ++useClock_;
  return *it;
}

// Fills one block; the last one may be shorter than 64 rows. With 200 rows, block 3 covers rows
// 192 to 199. Both vectors get their full size first, so rows the cursor fails to reach stay as
// empty texts and invalid positions are never indexed.
void TDataSetModel::readBlock(int number, Block& out) const {
  const int start = number * kBlockRows;
  const int end = std::min(start + kBlockRows, tableRows());
  out.rows.resize(std::max(end - start, 0));
  out.marks.resize(out.rows.size());
  if (end <= start || dataSet_->state() != db::DataSetState::Browse) return;
  const int fields = dataSet_->fieldCount();
  const auto take = [&](int row) {
    QStringList& texts = out.rows[row - start];
    texts.reserve(fields);
    for (int c = 0; c < fields; ++c) texts << FieldText(dataSet_->field(c));
    out.marks[row - start] = dataSet_->bookmark();
  };
  // A reset() during the walk would clear blocks_ and leave out dangling, so events are ignored
  // until the cursor is back on its row.
  reading_ = true;
  try {
    QuietCursor quiet(*dataSet_);
    if (end == tableRows() && start > 0) {
      // The last block is filled backwards from last(), which needs no row number to get there;
      // the first block starts from first() and the others from moveTo().
      for (int row = end - 1, on = dataSet_->last(); on && row >= start; --row, on = dataSet_->prior()) take(row);
    } else {
      bool on = start == 0 ? dataSet_->first() : dataSet_->moveTo(start);
      for (int row = start; on && row < end; ++row, on = dataSet_->next()) take(row);
    }
  } catch (const db::DbError&) {
    // A row that cannot be read (a damaged value) shows empty; the grid stays usable.
  }
  reading_ = false;
}

QString TDataSetModel::liveText(int column) const {
  try {
    return FieldText(dataSet_->field(column));
  } catch (const db::DbError&) {
    return {};
  }
}

namespace {

// Makes handler names match whatever their case. The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string UpperName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

void TDataSetModel::SetGetText(const std::string& fieldName, TGetText handler) {
  if (handler)
    getTexts_[UpperName(fieldName)] = std::move(handler);
  else
    getTexts_.erase(UpperName(fieldName));
  // Cached texts came from the former handler, and flags() lets a field with a handler no longer
  // be edited, so everything is read again.
  reset();
}

// Unlike reset(), this keeps the row count, so the view keeps its rows. If the rows were not
// counted since the last reset, no repaint is signalled.
void TDataSetModel::RefreshTexts() {
  blocks_.clear();
  const int rows = rowCount_ > 0 ? rowCount_ : 0;
  if (rows > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

QString TDataSetModel::FieldText(const db::Field& field) const {
  const auto handler = getTexts_.empty() ? getTexts_.end() : getTexts_.find(UpperName(field.name()));
  if (handler == getTexts_.end()) return QString::fromStdString(field.displayText());
  try {
    return QString::fromStdString(handler->second(field));
  } catch (...) {
    // A text that cannot be made shows an empty cell; the grid stays usable.
    return {};
  }
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !Active() || index.row() >= rowCount()) return {};
  if (role == Qt::BackgroundRole) {
    const auto color = colors_.find(index.column());
    return color == colors_.end() ? QVariant() : QVariant(*color);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // Outside Browse, reading a block would move the cursor off the row in edit, so a row whose
  // block is not cached shows empty.
  if (dataSet_->state() != db::DataSetState::Browse) {
    // The row being edited shows its pending values; other rows what was read before.
    if (const_cast<TDataSetModel*>(this)->CurrentRow() == index.row()) return liveText(index.column());
    const auto cached = blocks_.find(index.row() / kBlockRows);
    if (cached == blocks_.end()) return {};
    return cached->rows.value(index.row() % kBlockRows).value(index.column());
  }
  // Row 130 is row 2 of block 2. The value() calls give an empty text where the block holds no
  // such row or column.
  return block(index.row() / kBlockRows).rows.value(index.row() % kBlockRows).value(index.column());
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The cast keeps queries read-only, and setData() relies on it for its static_cast to db::Table.
  if (!index.isValid() || !Active() || !dataSet_->canModify() || !dynamic_cast<db::Table*>(dataSet_)) return flags;
  const db::FieldDef& def = dataSet_->fieldDefs()[static_cast<std::size_t>(index.column())];
  const bool typed =
      def.type != db::FieldType::AutoInc && def.type != db::FieldType::Bytes && def.type != db::FieldType::Blob;
  if (typed && !getTexts_.count(UpperName(def.name))) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  auto& table = static_cast<db::Table&>(*dataSet_);
  const std::string text = value.toString().toStdString();
  bool began = false;
  try {
    if (table.state() == db::DataSetState::Browse) {
      if (CurrentRow() != index.row() && !table.moveTo(index.row())) return false;
      // Compared after the move but before edit(), so leaving a cell editor without a change does
      // not put the row in edit.
      if (data(index, Qt::EditRole).toString().toStdString() == text) return true;
      table.edit();
      began = true;
    } else if (CurrentRow() != index.row()) {
      return false;  // only the row in edit takes texts
    }
    db::Field& field = table.field(index.column());
    text.empty() ? field.clear() : field.setString(text);
  } catch (const std::exception& e) {
    // Only an edit begun by this call is cancelled; one already under way keeps its other pending
    // values.
    if (began) table.cancel();  // a refused first text leaves no empty edit behind
    if (OnEditError) OnEditError(e.what());
    return false;
  }
  return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return TitleCaption(section);
}

// A caption set for the column wins, even an empty one, and stays when another data set is
// attached, since it is kept by column number.
QString TDataSetModel::TitleCaption(int column) const {
  const auto caption = captions_.find(column);
  if (caption != captions_.end()) return *caption;
  if (!Active() || column < 0 || column >= dataSet_->fieldCount()) return {};
  return QString::fromStdString(dataSet_->fieldDefs()[column].name);
}

void TDataSetModel::SetTitleCaption(int column, const QString& caption) {
  captions_[column] = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QColor TDataSetModel::ColumnColor(int column) const { return colors_.value(column); }

void TDataSetModel::SetColumnColor(int column, const QColor& color) {
  // An invalid colour removes the entry, so data() answers with no background for the column
  // again.
  if (color.isValid()) {
    colors_[column] = color;
  } else {
    colors_.remove(column);
  }
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}
