// A register's columns as data: each member of a record with the column of the register's table that
// holds it, and the one read and write by which every register moves a record into a row and back.
// The registers' own tables are in cadastre_columns.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core/semantic/common/optional_field.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "utils/state_val.h"

namespace semantic {

template <class Record>
struct Column {
  std::string_view name;
  std::function<void(const db::Field&, Record&)> read;
  std::function<void(db::Field&, const Record&)> write;
  // Whether the record's value is the one a null column reads as (the type's zero): a save of what
  // the user changed leaves such a null as it is. Empty for a column whose null is a value of its own.
  std::function<bool(const Record&)> readsAsNull;
  // A column that writes another value for what its null reads as (a dictionary's none is null, yet
  // a null reads as 0) keeps such a null on every edit.
  bool nullAlwaysKept = false;
};

template <class Record>
using Columns = std::vector<Column<Record>>;

namespace column_detail {

template <class T>
inline constexpr bool kOptional = false;
template <class T>
inline constexpr bool kOptional<PartVals::StateVal<T>> = true;

// A null column reads as the type's zero, an empty text or an empty optional.
template <class T>
void readValue(const db::Field& field, T& value) {
  if constexpr (kOptional<T>)
    readOptional(field, value);
  else if constexpr (std::is_same_v<T, bool>)
    value = field.asBool();
  else if constexpr (std::is_integral_v<T>)
    value = static_cast<T>(field.asInt());
  else if constexpr (std::is_floating_point_v<T>)
    value = field.asFloat();
  else
    value = field.asString();
}

template <class T>
void writeValue(db::Field& field, const T& value) {
  if constexpr (kOptional<T>)
    setOptional(field, value);
  else
    field.set(db::Value(value));
}

}  // namespace column_detail

// The member as it is: numbers, texts, flags and dates (day numbers); an optional member's empty
// value is a null column.
template <class Record, class T>
Column<Record> column(std::string_view name, T Record::*member) {
  std::function<bool(const Record&)> readsAsNull;
  if constexpr (!column_detail::kOptional<T>) readsAsNull = [member](const Record& r) { return r.*member == T{}; };
  return {name, [member](const db::Field& f, Record& r) { column_detail::readValue(f, r.*member); },
          [member](db::Field& f, const Record& r) { column_detail::writeValue(f, r.*member); }, readsAsNull};
}

// The member's `marker` (its "none") is written as a null column; a null column reads as the type's
// zero, an empty text, which an edit writes back as the null it was.
template <class Record, class T>
Column<Record> nullFor(std::string_view name, T Record::*member, std::type_identity_t<T> marker) {
  return {name, [member](const db::Field& f, Record& r) { column_detail::readValue(f, r.*member); },
          [member, marker](db::Field& f, const Record& r) {
            if (r.*member == marker)
              f.clear();
            else
              f.set(db::Value(r.*member));
          },
          [member](const Record& r) { return r.*member == T{}; }, true};
}

// An optional member whose stored `marker`, whatever wrote it, reads as empty.
template <class Record, class T>
Column<Record> optionalUnless(std::string_view name, PartVals::StateVal<T> Record::*member,
                              std::type_identity_t<T> marker) {
  return {name,
          [member, marker](const db::Field& f, Record& r) {
            readOptional(f, r.*member);
            if (!(r.*member).IsEmpty() && (r.*member).Value() == marker) (r.*member).Clear();
          },
          [member](db::Field& f, const Record& r) { setOptional(f, r.*member); },
          {}};
}

// A zero member leaves the column as it stands: the record brings no value of its own.
template <class Record, class T>
Column<Record> keptWhenZero(std::string_view name, T Record::*member) {
  return {name,
          [member](const db::Field& f, Record& r) { column_detail::readValue(f, r.*member); },
          [member](db::Field& f, const Record& r) {
            if (r.*member != T{}) column_detail::writeValue(f, r.*member);
          },
          {}};
}

// The row's columns into the record; a record of a derived type fills its part of the table.
template <class Record>
void readRow(db::DataSet& row, const Columns<Record>& columns, std::type_identity_t<Record>& record) {
  for (const Column<Record>& c : columns) c.read(row.fieldByName(c.name), record);
}

// The record into the row, which is in the edit or insert state. An edit leaves a null column null
// where the record brings back what the null reads as, for every column when `keepNulls` (a sheet's
// save writes what the user changed, nothing else).
template <class Record>
void writeRow(db::DataSet& row, const Columns<Record>& columns, const std::type_identity_t<Record>& record,
              bool keepNulls = false) {
  const bool editing = row.state() == db::DataSetState::Edit;
  for (const Column<Record>& c : columns) {
    db::Field& field = row.fieldByName(c.name);
    if (editing && c.readsAsNull && (keepNulls || c.nullAlwaysKept) && field.isNull() && c.readsAsNull(record))
      continue;
    c.write(field, record);
  }
}

}  // namespace semantic
