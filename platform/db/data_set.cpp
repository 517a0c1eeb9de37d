// What tables and queries share: state, fields, filter settings, events and observers.
#include "platform/db/data_set.h"

#include <algorithm>

#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"

namespace db {

DataSet::DataSet() = default;
DataSet::~DataSet() {
  // One by one, each taken off first: an observer told may remove or destroy another one.
  while (!observers_.empty()) {
    DataSetObserver* o = observers_.back();
    observers_.pop_back();
    o->dataSetDestroyed(*this);
  }
}

void DataSet::open() {
  if (isOpen()) return;
  doOpen();
  notify(DataSetEvent::Opened);
}

void DataSet::close() {
  if (!isOpen()) return;
  fireBeforeScroll();
  doClose();
  state_ = DataSetState::Inactive;
  bof_ = eof_ = true;
  recNo_ = -1;
  row_ = -1;
  notify(DataSetEvent::Closed);
}

bool DataSet::isEmpty() {
  requireOpen();
  return recordCount() == 0;
}

void DataSet::unknownField(int position) {
  throw DbError(DbErrorKind::UnknownField, "Няма поле с пореден номер " + std::to_string(position));
}

Field& DataSet::fieldByName(std::string_view name) {
  if (Field* f = findField(name)) return *f;
  throw DbError(DbErrorKind::UnknownField, "Полето \"" + std::string(name) + "\" не съществува");
}

Field* DataSet::findField(std::string_view name) {
  const int pos = findFieldPosition(defs_, name);
  return pos < 0 ? nullptr : &fields_[static_cast<std::size_t>(pos)];
}

// Applies a change of the filter settings; when the data set refuses it (a field the filter names
// is missing) the old settings come back, so that the settings and the rows shown never differ.
template <class Change>
void DataSet::changeFilter(Change&& change, bool inPlace) {
  auto oldText = filterText_;
  auto oldExpr = filterExpr_;
  const bool oldFiltered = filtered_;
  auto oldCallback = callback_;
  change();
  if (!isOpen()) return;
  try {
    if (inPlace)
      filterReplaced();
    else
      filterChanged();
  } catch (...) {
    filterText_ = std::move(oldText), filterExpr_ = std::move(oldExpr);
    filtered_ = oldFiltered, callback_ = std::move(oldCallback);
    filterChanged();
    throw;
  }
  notify(DataSetEvent::DataChanged);  // other rows are in the view: bound grids re-read
}

void DataSet::setFilter(std::string text) { setFilterText(std::move(text), false); }

void DataSet::replaceFilter(std::string text) { setFilterText(std::move(text), true); }

void DataSet::setFilterText(std::string text, bool inPlace) {
  auto parsed = FilterExpression::parse(text);  // a bad text changes nothing
  changeFilter(
      [&] {
        filterText_ = std::move(text);
        filterExpr_ = std::move(parsed);
      },
      inPlace);
}

void DataSet::setFiltered(bool on) {
  if (on == filtered_) return;
  changeFilter([&] { filtered_ = on; });
}

void DataSet::setFilterCallback(std::function<bool(DataSet&)> accept) {
  changeFilter([&] { callback_ = std::move(accept); });
}

const FilterExpression* DataSet::activeFilter() const { return filtered_ ? filterExpr_.get() : nullptr; }

Bookmark DataSet::bookmark() const { return Bookmark{eof_ && bof_ ? -1 : row_}; }

void DataSet::disableControls() { ++disableCount_; }

void DataSet::enableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && changedWhileDisabled_) {
    changedWhileDisabled_ = false;
    notify(DataSetEvent::DataChanged);
  }
}

void DataSet::addObserver(DataSetObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void DataSet::removeObserver(DataSetObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void DataSet::setFieldValue(int, const Value&) {
  throw DbError(DbErrorKind::ReadOnly, "Данните не могат да се променят");
}

void DataSet::setFieldDefs(std::vector<FieldDef> defs) {
  defs_ = std::move(defs);
  fields_.clear();
  fields_.reserve(defs_.size());
  for (std::size_t i = 0; i < defs_.size(); ++i) fields_.emplace_back(*this, *this, defs_[i], static_cast<int>(i));
}

void DataSet::setState(DataSetState state) {
  if (state == state_) return;
  state_ = state;
  notify(DataSetEvent::StateChanged);
}

void DataSet::setPosition(bool bof, bool eof, int recNo, std::int64_t row) {
  bof_ = bof, eof_ = eof, recNo_ = recNo, row_ = row;
}

void DataSet::notify(DataSetEvent event) {
  if (observers_.empty()) return;  // the common case of a walk in code, without widgets
  if (disableCount_ > 0) {
    changedWhileDisabled_ = true;
    return;
  }
  const auto observers = observers_;  // an observer may remove itself
  for (DataSetObserver* o : observers) o->dataSetEvent(*this, event);
}

void DataSet::fireBeforeScroll() {
  if (beforeScroll) beforeScroll(*this);
}

void DataSet::fireAfterScroll() {
  if (afterScroll) afterScroll(*this);
  notify(DataSetEvent::Scrolled);
}

void DataSet::requireOpen() const {
  if (!isOpen()) throw DbError(DbErrorKind::WrongState, "Наборът от данни не е отворен");
}

void DataSet::requireBrowse() const {
  requireOpen();
  if (state_ != DataSetState::Browse)
    throw DbError(DbErrorKind::WrongState, "Записът се редактира: запишете го или откажете промените");
}

}  // namespace db
