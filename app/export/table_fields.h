// Readers of register fields by the value conventions of the exchange files, and the key searches
// through which a row finds the rows it names. Shared by the table passes of every format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/semantic/cadastre/sd_cad_base.h"
#include "formatbank/date_time.h"
#include "formatbank/fbank_typedefs.h"
#include "platform/db/data_set.h"
#include "platform/db/table.h"
#include "utils/calendar.h"
#include "utils/mik.h"

namespace table_fields {

inline constexpr formatbank::TDateTime kEmptyDate{0};
inline formatbank::TDateTime FileDate(TDateTime date) { return {date}; }

// A field's integer, 0 when null.
inline std::int32_t Int(db::DataSet& row, std::string_view name) {
  return static_cast<std::int32_t>(row.fieldByName(name).asInt());
}
inline bool IsNull(db::DataSet& row, std::string_view name) { return row.fieldByName(name).isNull(); }
// The writer's missing value for 0.
inline std::int32_t NonZero(std::int32_t value) { return value == 0 ? formatbank::kMissingInt : value; }
inline std::int32_t NonZero(db::DataSet& row, std::string_view name) { return NonZero(Int(row, name)); }
// A field's integer, the writer's missing value when null.
inline std::int32_t IntOrMissing(db::DataSet& row, std::string_view name) {
  return IsNull(row, name) ? formatbank::kMissingInt : Int(row, name);
}
inline double Real(db::DataSet& row, std::string_view name) { return row.fieldByName(name).asFloat(); }
// A field's real, the writer's missing value when null.
inline double RealOrMissing(db::DataSet& row, std::string_view name) {
  return IsNull(row, name) ? formatbank::kMissingReal : Real(row, name);
}
// A date, the zero date when null.
inline TDateTime Date(db::DataSet& row, std::string_view name) { return row.fieldByName(name).asDate(); }
inline std::string Text(db::DataSet& row, std::string_view name) { return row.fieldByName(name).asString(); }
// A text in the code page of the file.
inline std::string Mik(db::DataSet& row, std::string_view name) { return WinToMik(Text(row, name)); }
// The text with each carriage return and line feed made a blank, in the code page of the file.
inline std::string OneLineMik(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return WinToMik(text);
}
inline formatbank::TDateTime DateOf(db::DataSet& row, std::string_view name) { return FileDate(Date(row, name)); }
// An integer as a decimal text, "0" when null.
inline std::string Decimal(db::DataSet& row, std::string_view name) { return std::to_string(Int(row, name)); }

// "Право с ID = 2": a row of a register named for a warning.
inline std::string RowName(const char* kind, std::int32_t id) {
  return std::string(kind) + " с ID = " + std::to_string(id);
}

// The table of a register object on its primary index, ready for key searches.
inline db::Table& KeyedTable(CSDCadBase& object) {
  object.Open();
  db::Table& table = object.Table();
  table.setIndexName("");
  return table;
}

}  // namespace table_fields
