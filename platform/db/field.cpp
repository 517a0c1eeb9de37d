// Typed reads of a field and the grids' default display text.
#include "platform/db/field.h"

#include "platform/db/date_time.h"

namespace db {

Value Field::value() const { return row_->fieldValue(position_); }
bool Field::isNull() const { return row_->fieldValue(position_).isNull(); }
std::int64_t Field::asInt() const { return row_->fieldValue(position_).asInt(); }
double Field::asFloat() const { return row_->fieldValue(position_).asDouble(); }
bool Field::asBool() const { return row_->fieldValue(position_).asBool(); }
double Field::asDate() const { return row_->fieldValue(position_).asDouble(); }

std::string Field::asString() const {
  if (type() == FieldType::Bytes) return asBytes();
  return row_->fieldValue(position_).asString();
}

std::string Field::asBytes() const {
  std::string bytes = row_->fieldValue(position_).rawText();
  if (type() == FieldType::Bytes) bytes.resize(static_cast<std::size_t>(size()), '\0');
  return bytes;
}

std::string Field::displayText() const {
  const Value& v = row_->fieldValue(position_);
  if (v.isNull()) return {};
  switch (type()) {
    // Shown to the user, so in the program's language; the stored value stays a number.
    case FieldType::Boolean: return v.asBool() ? "Да" : "Не";
    case FieldType::Date: return formatDayNumber(v.asDouble(), false);
    case FieldType::DateTime: return formatDayNumber(v.asDouble(), true);
    case FieldType::Float: return formatDouble(v.asDouble());
    default: return v.asString();
  }
}

void Field::set(const Value& v) { row_->setFieldValue(position_, v); }

}  // namespace db
