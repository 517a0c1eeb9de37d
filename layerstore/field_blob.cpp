// Blob fields to and from item arrays, byte for byte.
#include "layerstore/field_blob.h"

#include <string>

#include "platform/db/field.h"
#include "utils/dyn_array.h"

void Field_ReadBlob(db::Field& field, TDynArray* array) {
  const std::string bytes = field.value().rawText();
  array->LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // A trailing partial item does not count.
  array->Set_Count(static_cast<int>(bytes.size() / static_cast<std::size_t>(array->ItemSize())));
}

void Field_WriteBlob(db::Field& field, TDynArray* array) {
  const auto size = static_cast<std::size_t>(array->Count()) * array->ItemSize();
  field.setBytes(size ? std::string(static_cast<const char*>(array->Memory()), size) : std::string());
}
