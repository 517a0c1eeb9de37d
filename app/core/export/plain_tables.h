// What the ZEM and CAD2 table passes share: the checked cadastre database of the target layer and
// the pass's holder of nomenclature tables, the key sets of window mode, the number parts of a
// property row, the walks of the register tables whose key searches name a missing row in the
// error list, the header values; with the CAD4 export, the regulation gate and the walk over the
// forest sub-compartments.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_table_keys.h"
#include "app/core/export/mapped_row.h"
#include "app/core/export/table_fields.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "platform/db/table.h"
#include "utils/state_val.h"

class CMapDocument;
class CSDCadBase;
class CSDCadaster;
class CSDRechnik;
class CSDRegulacia;
class DMH_Cadaster;
struct TSDPodotdelData;

namespace plain_tables {

using namespace table_fields;
using KeySet = CAD4IntKeys;

// The rows of IMOTI, walked in the order of its unique index: land properties and buildings, land
// properties alone, buildings alone, self-contained objects.
enum class PropertyRows : std::uint8_t { Numbered, Land, Buildings, Objects };
inline constexpr PropertyRows kPropertyRows = PropertyRows::Numbered;
inline constexpr PropertyRows kLandRows = PropertyRows::Land;
inline constexpr PropertyRows kBuildingRows = PropertyRows::Buildings;
inline constexpr PropertyRows kObjectRows = PropertyRows::Objects;

// Calls visit(contour, property) for each place and assignment of the plan: the contour it lies in
// and the property it names.
void ForEachPlacedProperty(CSDRegulacia& regulation,
                           const std::function<void(std::int32_t contour, std::int32_t property)>& visit);

// Calls write(row) for each row of the table, or in window mode for those whose ID is used.
template <class Write>
void ForEachUsed(db::Table& rows, KeySet& used, bool windowMode, Write write) {
  used.Sort();
  for (bool row = rows.first(); row; row = rows.next())
    if (!windowMode || used.Contains(Int(rows, "ID"))) write(rows);
}

// The number parts of a property row and its number, which must fit `digits` (refused with an
// exception naming the property otherwise); no number for 0 digits (the files that name
// properties by text).
struct PropertyParts {
  std::int32_t M = formatbank::kMissingInt, I = formatbank::kMissingInt, N = formatbank::kMissingInt;
  std::int32_t A = formatbank::kMissingInt;
  std::int32_t Number = formatbank::kMissingInt;  // fits an int: 9 digits at most
  // False for the parts of a property the register lacks.
  bool Found() const { return M != formatbank::kMissingInt; }
};
PropertyParts PartsOf(db::DataSet& row, int digits);

// What the pass asks of its exporter.
struct PassHooks {
  bool WindowMode = false;
  // Whether the polygon of that Info of the target layer was written.
  std::function<bool(std::int32_t grId)> Drawn;
  std::function<void(const std::string&)> Warn;
  // Called once a row, for the progress window.
  std::function<void()> Tick;
};

struct PlainTablePass {
  // The cadastre database of the layer: EMapDocument "Липсва SemanticDataObject за този слой"
  // without one, "Невалиден LID = %u за кадастрален слой." for a database of another kind.
  PlainTablePass(CMapDocument& document, int lid, PassHooks hooks);
  ~PlainTablePass();
  PlainTablePass(const PlainTablePass&) = delete;
  PlainTablePass& operator=(const PlainTablePass&) = delete;

  // Whether the key search found the row; a miss is said, naming both rows.
  bool Find(db::Table& table, std::int32_t id, const std::string& row, const char* kind);
  // The property's number parts, all missing (and said) when the register lacks it.
  PropertyParts Property(db::Table& imoti, std::int32_t id, const std::string& row, int digits);
  // The codes of nomenclature rows by ID; none for a row the table lacks.
  std::optional<std::int32_t> Street(std::int32_t id);
  std::optional<std::int32_t> Locality(std::int32_t id);
  std::optional<std::int32_t> Publisher(std::int32_t id);

  // The walks of the steps. A document the row names is passed as the DOCS table on its row, null
  // for none and for one the register lacks.
  using Document = db::Table*;
  // The IMOTI rows of the kind, in window mode those whose polygon was written.
  void Properties(PropertyRows kind, int digits, const std::function<void(db::DataSet&, const PropertyParts&)>& write);
  // The rights by ID, in window mode those of the written properties; their owners and documents
  // go into ExportedOwners and ExportedDocuments. With `inForce` (for a file without the end of a
  // right) a right that ended before its day is left out and said: it would come back current.
  struct InForce {
    TDateTime Day;
    const char* Format;
    const char* Table;
  };
  void Rights(int digits,
              const std::function<void(db::DataSet&, const PropertyParts&, const std::string& person, Document)>& write,
              std::optional<InForce> inForce = std::nullopt);
  // The owners by ID, in window mode those of the written rights; their streets go into UsedStreets.
  // An owner without a name or number is left out, and said unless a written right names it.
  void Owners(const std::function<void(db::DataSet&)>& write);
  // The restrictions by ID, in window mode those of the written properties.
  void Restrictions(int digits, const std::function<void(db::DataSet&, const PropertyParts&)>& write);
  // The easements by ID, in window mode those of a written property on either side; their
  // documents go into ExportedDocuments.
  void Easements(int digits,
                 const std::function<void(db::DataSet&, const PropertyParts&, const PropertyParts&, Document)>& write);

  // A register value the file has no place for: counted by its table and column, each said once
  // with the number of its rows by SayNotCarried at the end of the pass. A value that is 0, empty
  // or false is nothing lost.
  using Lost = table_fields::NotCarriedColumns::Lost;
  void NotCarried(db::DataSet& row, const char* table, std::span<const Lost> columns);
  // The same for a value the caller finds lost: one the import would not give back as it stands;
  // `reason` says why where the format has a column for it.
  void NotCarried(bool lost, const char* table, const char* column, const char* reason = nullptr);
  // The columns of the register's `table` that the file table's map has no place for, read from
  // `row` by name; those `judged` the caller counts by a test of its own.
  void NotCarried(db::DataSet& row, const char* table, const column_maps::TableMap& map,
                  std::initializer_list<std::string_view> judged = {});
  // The columns of the document a row names, none for no document.
  void NotCarried(Document docs, std::span<const Lost> columns) {
    if (docs) NotCarried(*docs, "DOCS", columns);
  }
  // A date of a row that the import takes from its document's date: lost when the two differ.
  void DateNotCarried(db::DataSet& row, const char* table, const char* column, Document docs);
  void SayNotCarried(const char* format);

  CSDCadaster& Cadastre;
  std::unique_ptr<DMH_Cadaster> Holder;
  PassHooks Hooks;
  KeySet ExportedProperties, UsedStreets, ExportedOwners, ExportedDocuments, UsedLocalities, UsedPublishers;
  // The owners the written rights name, in every mode.
  KeySet NamedOwners;
  KeySet ExportedPlanContours, UsedOrders;

  // The document of that ID on the keyed DOCS table, null for 0 and for one it lacks (said as a
  // document of the row); in window mode it goes into ExportedDocuments.
  Document DocumentOf(db::Table& docs, std::int32_t id, const std::string& row);

private:
  // "table, column" as said -> rows, in the order first met.
  table_fields::NotCarriedColumns notCarried_;
};

// A row of a file table filled through the table's map from the record of `row`, read by each of
// the register's column tables `columns`, each value as the register stores it and an empty one
// written as `empty` says.
using Empty = mapped_row::MappedRow::Empty;
template <class Record, class... Columns>
mapped_row::MappedRow StoredRow(const column_maps::TableMap& map, db::DataSet& row, Record& record, Empty empty,
                                const Columns&... columns) {
  (semantic::readRow(row, columns, record), ...);
  mapped_row::MappedRow file(map);
  (file.FillAsStored(columns, record, row, empty), ...);
  return file;
}

// The document a row names, filled into the row's file row as the register stores it; an empty
// record for none.
inline TSDDocData FillDocument(mapped_row::MappedRow& file, PlainTablePass::Document docs) {
  TSDDocData document;
  if (!docs) return document;
  semantic::readRow(*docs, semantic::docColumns(), document);
  file.FillAsStored(semantic::docColumns(), document, *docs);
  return document;
}

// What the CAD2 and CAD3 files leave out of an easement's document, which goes with its number,
// date and issuer.
inline constexpr PlainTablePass::Lost kEasementDocLost[] = {{"DOCCOD"}, {"DOCTYPE"}, {"DOCTOM"},  {"DOCDELO"},
                                                            {"DOCREG"}, {"DOCBOOK"}, {"REGDATE"}, {"COMMENT"}};

// A code, the writer's missing value for none.
// A dictionary of the layer: its table, the column of its codes, the columns of its records, its
// entries as the error list names them and the pass's key set of those the written rows use.
struct Dictionary {
  const char* Table;
  // The register of its entries and the index of its codes by settlement.
  CSDRechnik& (CSDCadaster::*Register)();
  const char* CodeIndex;
  const semantic::Columns<TSDRechnikData>& (*Columns)();
  const char* Kind;
  KeySet PlainTablePass::*Used;
};
extern const Dictionary kStreets, kLocalities, kIssuers;

// Each entry of the dictionary, of every settlement in it, in the order of EKATTE and code; in
// window mode those whose ID is used.
void ForEachEntry(PlainTablePass& pass, const Dictionary& dictionary,
                  const std::function<void(const TSDRechnikData&, db::DataSet&)>& write);

// An owner's country the imports of these files do not give back: they take every owner for "BG".
inline bool ForeignCountry(db::DataSet& owner) {
  const std::string country = owner.fieldByName("Country").asString();
  return !country.empty() && country != "BG";
}

inline std::int32_t OrMissing(const std::optional<std::int32_t>& code) {
  return code.value_or(formatbank::kMissingInt);
}

// The kind of the document of a DOCS row as the CAD2 and CAD3 files number it (their 21 to 85 are
// the register's 11 to 75); none for no row. A kind the files cannot hold is written as it is and
// said, naming the table and the column.
std::int32_t FileDocumentKind(PlainTablePass& pass, db::DataSet* docs, const char* table);

// The text of an issuer: its name, in the code page of the file; empty for an issuer the
// dictionary lacks.
std::string IssuerText(CSDRechnik& dictionary, std::int32_t id);

// The header of both formats: the firm attribute of the map; the upper corner of the header
// window, 20 m beyond the map's, cut down to tens.
const std::string& FirmOf(const CMapDocument& document);
double HeaderCorner(double corner, std::int32_t origin);

// Each sub-compartment of the layer's forestry database in ID order with the Info of its
// polygon, those that `wanted` takes; none without the database. A range or filter left on the
// table is dropped, as by every walk.
void ForEachSubCompartment(CMapDocument& document, int lid, const std::function<bool(std::int32_t grId)>& wanted,
                           const std::function<void(std::int32_t grId, const TSDPodotdelData&)>& write);
// An optional code or measure of a sub-compartment: the writer's missing value when empty, a
// measure cut to its whole part.
inline std::int32_t OrMissing(const PartVals::StateVal<std::int32_t>& value) {
  return value.IsEmpty() ? formatbank::kMissingInt : value.Value();
}
inline std::int32_t TruncatedOrMissing(const PartVals::StateVal<double>& value) {
  return value.IsEmpty() ? formatbank::kMissingInt : static_cast<std::int32_t>(value.Value());
}
inline double RealOrMissing(const PartVals::StateVal<double>& value) {
  return value.IsEmpty() ? formatbank::kMissingReal : value.Value();
}

// An easement's file row: its register values (an empty area is 0, an empty width empty) and
// those of its document, whose record goes into `document`.
inline mapped_row::MappedRow EasementRow(const column_maps::TableMap& map, db::DataSet& row,
                                         PlainTablePass::Document docs, TSDDocData& document) {
  TSDServData easement;
  mapped_row::MappedRow file = StoredRow(map, row, easement, Empty::Zero, semantic::servitutColumns());
  document = FillDocument(file, docs);
  file.Set("WIDTH", RealOrMissing(easement.width));
  return file;
}

// The regulation database with its contour table open; none without one or when the table cannot
// be opened (the regulation tables are then left out without a word).
CSDRegulacia* OpenRegulation(CMapDocument& document);

}  // namespace plain_tables
