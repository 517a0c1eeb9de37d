// Optional values of the semantic records and the table columns they live in: an empty value is
// an empty column and an empty column reads back as an empty value.
#pragma once

#include <type_traits>

#include "platform/db/field.h"
#include "utils/state_val.h"

namespace semantic {

template <class T>
void setOptional(db::Field& field, const PartVals::StateVal<T>& value) {
  if (value.IsEmpty())
    field.clear();
  else
    field.set(db::Value(value.Value()));
}

template <class T>
void readOptional(const db::Field& field, PartVals::StateVal<T>& value) {
  if (field.isNull())
    value.Clear();
  else if constexpr (std::is_integral_v<T>)
    value.Set(static_cast<T>(field.asInt()));
  else
    value.Set(field.asFloat());
}

}  // namespace semantic
