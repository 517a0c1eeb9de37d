// A field of a data set's current row, addressed by position or name. Reads see the pending row
// while editing or inserting and the candidate row inside a filter callback. Setters work only in
// the edit and insert states; they cut texts to the field size and refuse numbers out of range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace db {

class DataSet;

// What a field reads and sets through: the current row of its data set. The value read stays
// valid until the cursor moves or the field is set; a walk reads every field of every row, so no
// copy is made.
class FieldRow {
public:
  virtual const Value& fieldValue(int position) = 0;
  virtual void setFieldValue(int position, const Value& value) = 0;

protected:
  ~FieldRow() = default;
};

class Field {
public:
  // The data set is the row's.
  Field(DataSet& dataSet, FieldRow& row, const FieldDef& def, int position)
      : dataSet_(&dataSet), row_(&row), def_(&def), position_(position) {}

  const std::string& name() const { return def_->name; }
  FieldType type() const { return def_->type; }
  int size() const { return def_->size; }
  bool required() const { return def_->required; }
  int position() const { return position_; }
  DataSet& dataSet() const { return *dataSet_; }

  Value value() const;
  bool isNull() const;
  std::int64_t asInt() const;
  double asFloat() const;
  bool asBool() const;
  double asDate() const;         // day number
  std::string asString() const;  // numbers as decimal text; a Bytes field as its bytes
  std::string asBytes() const;   // a Bytes field gives `size` bytes, null ones as zeros
  // The grids' default text: null -> ""; integers decimal; floats shortest round-trip with '.';
  // booleans "True"/"False"; dates "dd.mm.yyyy", date-times add " hh:nn:ss" unless midnight.
  std::string displayText() const;

  void set(const Value& v);  // converted to the field type; text is parsed for number fields
  void setInt(std::int64_t v) { set(Value(v)); }
  void setFloat(double v) { set(Value(v)); }
  void setBool(bool v) { set(Value(v)); }
  void setDate(double dayNumber) { set(Value(dayNumber)); }
  void setString(std::string_view text) { set(Value(text)); }
  void setBytes(std::string bytes) { set(Value::bytes(std::move(bytes))); }
  void clear() { set(Value()); }

private:
  DataSet* dataSet_;
  FieldRow* row_;
  const FieldDef* def_;
  int position_;
};

}  // namespace db
