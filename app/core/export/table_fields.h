// Readers of register fields by the value conventions of the exchange files, and the key searches
// through which a row finds the rows it names. Shared by the table passes of every format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/semantic/common/sd_cad_base.h"
#include "formatbank/date_time.h"
#include "formatbank/fbank_typedefs.h"
#include "platform/db/data_set.h"
#include "platform/db/table.h"
#include "utils/calendar.h"
#include "utils/mik.h"
#include "utils/trimmed.h"

namespace table_fields {

inline constexpr formatbank::TDateTime kEmptyDate{0};
inline formatbank::TDateTime FileDate(TDateTime date) { return {date}; }

// A field's integer, 0 when null.
inline std::int32_t Int(db::DataSet& row, std::string_view name) {
  return static_cast<std::int32_t>(row.fieldByName(name).asInt());
}
// A register row's ID: the key of every register's primary index, which no record carries.
inline std::int32_t RowId(db::DataSet& row) { return Int(row, "ID"); }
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

// An owner without a number or a name (a placeholder the imports make for a number they meet
// without its row) is no row of PERSONS: every import refuses it. A right or a representative that
// names its number in the file brings it back as it was; one that nothing names is said lost.
inline bool Nameless(db::DataSet& owner) {
  return trimmed(Text(owner, "Person")).empty() || trimmed(Text(owner, "Name")).empty();
}
inline std::string NamelessOwnerLost(std::int32_t id) {
  return RowName("Собственик", id) + ": няма име или номер и не е изведен в таблица PERSONS";
}

// The table of a register object on `index` ("" for the primary, in the order of the ids), every
// row, ready for key searches and walks: a filter another reader left on it is dropped, and a range
// goes with the setting of the index.
inline db::Table& KeyedTable(CSDCadBase& object, const char* index = "") {
  object.Open();
  db::Table& table = object.Table();
  if (table.filtered()) table.setFiltered(false);
  table.setIndexName(index);
  return table;
}

// Why a date is not given back: a row of no known day is born on the day of the export, and comes
// back with that day.
inline constexpr const char* kBornOnExportDay = "празна е, във файла е записан денят на експорта";
// An empty date of a row that the import takes from its document's date.
inline constexpr const char* kDayOfTheDocument = "празна е, импортът ѝ дава датата на документа";

// The register values a file has no place for: counted by table and column, and said once each
// with the number of its rows at the end of the pass. A value that is 0, empty or false is nothing
// lost.
class NotCarriedColumns {
public:
  struct Lost {
    const char* Column;
    const char* Label = nullptr;   // as said; the column's name when null
    const char* Reason = nullptr;  // why it is not written, when the format has a column for it
  };
  void Count(db::DataSet& row, const char* table, std::span<const Lost> columns) {
    for (const Lost& lost : columns) {
      const db::Field& field = row.fieldByName(lost.Column);
      if (field.isNull() || field.asString().empty() || field.asString() == "0") continue;
      Count(true, table, lost.Label ? lost.Label : lost.Column, lost.Reason);
    }
  }
  // A value the caller finds lost: one the import would not give back as it stands. Without a
  // reason the format has no place for it.
  void Count(bool lost, const char* table, const char* column, const char* reason = nullptr) {
    if (!lost) return;
    const std::string name = std::string("Таблица ") + table + ", колона " + column;
    const auto at = std::find_if(counted_.begin(), counted_.end(),
                                 [&](const Counted& said) { return said.Name == name && said.Reason == reason; });
    if (at == counted_.end())
      counted_.push_back({name, reason, 1});
    else
      ++at->Rows;
  }
  // Each column counted, in the order first met, to `warn`; then none is left.
  template <class Warn>
  void Say(const char* format, Warn&& warn) {
    for (const Counted& said : counted_)
      warn(said.Name + ": " +
           (said.Reason ? std::string(said.Reason) : std::string("форматът ") + format + " няма място за нея") +
           ", не е изведена в " + std::to_string(said.Rows) + (said.Rows == 1 ? " ред" : " реда"));
    counted_.clear();
  }

private:
  struct Counted {
    std::string Name;
    const char* Reason;
    int Rows;
  };
  std::vector<Counted> counted_;
};

}  // namespace table_fields
