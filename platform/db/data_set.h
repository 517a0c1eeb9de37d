// The base of tables and queries: a view of rows (order, range, filter) with a current row, the
// navigation, field access, filters, bookmarks, events and the notifications of data-aware widgets.
// Every navigation, search, count and row access sees only the rows that pass the filter text and the
// filter callback (both, while filtered is on).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace db {

class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A row of a data set, valid while the row exists (also after its key changed).
struct Bookmark {
  std::int64_t row = -1;
  bool valid() const { return row >= 0; }
  friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

enum class DataSetEvent {
  Opened,
  Closed,
  Scrolled,      // the current row changed
  DataChanged,   // rows of the view changed: a bound grid re-reads
  StateChanged,  // browse / edit / insert
};

// A data-aware widget bound to a data set. While controls are disabled no notification is sent; the
// enable that ends the outermost disable sends one DataChanged.
class DataSetObserver {
public:
  virtual ~DataSetObserver() = default;
  virtual void dataSetEvent(DataSet& dataSet, DataSetEvent event) = 0;
  // The data set is going: forget it. It no longer lists this observer, and only removeObserver
  // may still be called on it. A widget may well outlive the data set it shows (the members of a
  // dialog go before its child widgets).
  virtual void dataSetDestroyed(DataSet& dataSet) = 0;
};

class DataSet : public FieldRow {
public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  void open();
  void close();  // a pending edit or insert is cancelled
  bool isOpen() const { return state_ != DataSetState::Inactive; }
  DataSetState state() const { return state_; }

  // Navigation; each returns whether the cursor stands on a row afterwards.
  virtual bool first() = 0;
  virtual bool last() = 0;
  // next past the last row sets eof and leaves the last row current; prior from there goes to the
  // row before it. prior before the first row sets bof likewise.
  virtual bool next() = 0;
  virtual bool prior() = 0;
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty();
  virtual int recordCount() = 0;         // rows of the view
  int recNo() const { return recNo_; }   // 0-based ordinal of the current row, -1 when unknown
  virtual bool moveTo(int ordinal) = 0;  // random row of the view, for grids

  int fieldCount() const { return static_cast<int>(defs_.size()); }
  const std::vector<FieldDef>& fieldDefs() const { return defs_; }
  // DbError UnknownField outside 0..fieldCount()-1. Inline: a walk reads every field of every row.
  Field& field(int position) {
    if (position < 0 || position >= fieldCount()) unknownField(position);
    return fields_[static_cast<std::size_t>(position)];
  }
  Field& fieldByName(std::string_view name);  // case-insensitive; DbError UnknownField
  Field* findField(std::string_view name);    // nullptr when missing

  // The filter grammar: field names, integer, float and quoted-string literals, = <> < > <= >=,
  // AND OR NOT and parentheses. A new text or switch re-evaluates and goes to the first row.
  void setFilter(std::string text);  // DbError FilterSyntax on bad text
  // The same without going to the first row, which may lie far: the current row stays where it
  // passes the new text, else the cursor stands before the first row, and next() goes to it.
  void replaceFilter(std::string text);
  const std::string& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }
  // Called for each candidate row while filtered; fields read the candidate. It must not move the
  // cursor. nullptr removes it.
  void setFilterCallback(std::function<bool(DataSet&)> accept);
  const std::function<bool(DataSet&)>& filterCallback() const { return callback_; }

  Bookmark bookmark() const;
  virtual bool gotoBookmark(const Bookmark& mark) = 0;  // false, without moving, for a vanished row
  virtual void refresh() = 0;  // re-reads the view; stays on the current row when it still passes

  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return disableCount_ > 0; }
  void addObserver(DataSetObserver* observer);
  void removeObserver(DataSetObserver* observer);

  virtual bool canModify() const { return false; }

  // Events. beforeScroll comes before every change of the current row (moves, searches, inserts,
  // index, range and filter changes, refresh, close). beforePost and beforeDelete may abort by
  // raising.
  std::function<void(DataSet&)> beforeScroll, afterScroll, beforePost, afterPost, beforeDelete, afterDelete;

  // --- used by Field and BlobStream ----------------------------------------------------------------
  void setFieldValue(int position, const Value& value) override;  // DbError ReadOnly here

protected:
  virtual void doOpen() = 0;  // sets the field definitions, then positions on the first row
  virtual void doClose() = 0;
  virtual void filterChanged() = 0;  // re-evaluate and go to the first row
  // Re-evaluate keeping the current row where it passes (replaceFilter); the first row by default.
  virtual void filterReplaced() { filterChanged(); }

  void setFieldDefs(std::vector<FieldDef> defs);
  void setState(DataSetState state);
  void setPosition(bool bof, bool eof, int recNo, std::int64_t row);
  void notify(DataSetEvent event);
  void fireBeforeScroll();
  void fireAfterScroll();
  // The filter text as parsed, or nullptr when no filter text applies.
  const FilterExpression* activeFilter() const;
  bool hasCallback() const { return filtered_ && static_cast<bool>(callback_); }
  bool callbackAccepts() { return callback_(*this); }
  void requireOpen() const;
  void requireBrowse() const;  // open and neither editing nor inserting

private:
  template <class Change>
  void changeFilter(Change&& change, bool inPlace = false);
  void setFilterText(std::string text, bool inPlace);
  [[noreturn]] static void unknownField(int position);

  std::vector<FieldDef> defs_;
  std::vector<Field> fields_;  // made whole by setFieldDefs, so that the fields never move
  DataSetState state_ = DataSetState::Inactive;
  bool bof_ = true, eof_ = true;
  int recNo_ = -1;
  std::int64_t row_ = -1;
  std::string filterText_;
  std::shared_ptr<const FilterExpression> filterExpr_;
  bool filtered_ = false;
  std::function<bool(DataSet&)> callback_;
  std::vector<DataSetObserver*> observers_;
  int disableCount_ = 0;
  bool changedWhileDisabled_ = false;
};

}  // namespace db
