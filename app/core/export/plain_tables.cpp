#include "app/core/export/plain_tables.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/core/export/export_flags.h"
#include "app/core/export/export_rules.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/dmh_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/sd_otrejdania.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/cad_document_kind.h"
#include "formatbank/date_time.h"
#include "utils/trimmed.h"

namespace plain_tables {

namespace {

constexpr const char* kNoDatabase = "Липсва SemanticDataObject за този слой";

CSDCadaster& CheckedCadastre(CMapDocument& document, int lid) {
  const CSDBase* sd = document.RegisterOf(lid);
  if (!sd) throw EMapDocument(kNoDatabase);
  if (sd->Kind != CSDBase::kCadastre)
    throw EMapDocument::Format("Невалиден LID = %u за кадастрален слой.", static_cast<unsigned>(lid));
  auto* cadastre = document.RegisterOf<CSDCadaster>(lid);
  if (!cadastre) throw EMapDocument(kNoDatabase);
  return *cadastre;
}

std::optional<std::int32_t> CodeOf(db::Table& table, const char* column, std::int32_t id) {
  if (!table.isOpen() || !table.findKey({id})) return std::nullopt;
  return Int(table, column);
}

}  // namespace

std::int32_t FileDocumentKind(PlainTablePass& pass, db::DataSet* docs, const char* table) {
  if (!docs || IsNull(*docs, "DOCTYPE")) return formatbank::kMissingInt;
  const std::int32_t kind = Int(*docs, "DOCTYPE");
  if (formatbank::FileHoldsDocumentKind(kind)) return formatbank::FileDocumentKind(kind);
  if (pass.Hooks.Warn)
    pass.Hooks.Warn(std::string("Таблица ") + table + ", колона NVIDD: вид на документ " + std::to_string(kind) +
                    " не може да се запише във файла (ще се прочете като " +
                    std::to_string(formatbank::RegisterDocumentKind(kind)) + ")");
  return kind;
}

PropertyParts PartsOf(db::DataSet& row, int digits) {
  PropertyParts p{Int(row, "IDENTM"), Int(row, "IDENTI"), Int(row, "IDENTN"), Int(row, "IDENTA")};
  if (digits > 0) p.Number = static_cast<std::int32_t>(export_rules::WrittenPropertyNumber(p.M, p.I, p.N, digits));
  return p;
}

PlainTablePass::PlainTablePass(CMapDocument& document, int lid, PassHooks hooks)
    : Cadastre(CheckedCadastre(document, lid)),
      Holder(std::make_unique<DMH_Cadaster>(&Cadastre, Cadastre.MapLink())),
      Hooks(std::move(hooks)) {
  for (db::Table* table : {&Holder->Nomen().tblUlici, &Holder->Nomen().tblMestnosti, &Holder->Nomen().tblIzdateli})
    if (table->isOpen()) table->setIndexName("");
}

PlainTablePass::~PlainTablePass() = default;

void PlainTablePass::NotCarried(db::DataSet& row, const char* table, std::span<const Lost> columns) {
  notCarried_.Count(row, table, columns);
}

void PlainTablePass::NotCarried(bool lost, const char* table, const char* column, const char* reason) {
  notCarried_.Count(lost, table, column, reason);
}

void PlainTablePass::NotCarried(db::DataSet& row, const char* table, const column_maps::TableMap& map,
                                std::initializer_list<std::string_view> judged) {
  for (const column_maps::ColumnRow* lost : map.NotCarriedColumns()) {
    if (lost->registerTable == nullptr || std::string_view(lost->registerTable) != table) continue;
    const std::string column(lost->unmodelled ? std::string_view(lost->unmodelled) : lost->column.name());
    if (column.empty() || std::find(judged.begin(), judged.end(), column) != judged.end()) continue;
    const Lost one{column.c_str(), lost->label, lost->reason};
    notCarried_.Count(row, table, std::span<const Lost>(&one, 1));
  }
}

void PlainTablePass::DateNotCarried(db::DataSet& row, const char* table, const char* column, Document docs) {
  const db::Field& date = row.fieldByName(column);
  const db::Field* given = docs ? &docs->fieldByName("DOCDATE") : nullptr;
  // A day 0 is none, as every other check of a lost value takes it.
  const auto none = [](const db::Field& day) { return day.isNull() || day.asDate() == 0; };
  if (none(date)) return NotCarried(given && !none(*given), table, column, kDayOfTheDocument);
  NotCarried(!given || given->isNull() || std::floor(given->asDate()) != std::floor(date.asDate()), table, column);
}

void PlainTablePass::SayNotCarried(const char* format) {
  notCarried_.Say(format, [&](const std::string& line) {
    if (Hooks.Warn) Hooks.Warn(line);
  });
}

bool PlainTablePass::Find(db::Table& table, std::int32_t id, const std::string& row, const char* kind) {
  if (table.findKey({id})) return true;
  Hooks.Warn(row + ": " + RowName(kind, id) + " не съществува");
  return false;
}

PropertyParts PlainTablePass::Property(db::Table& imoti, std::int32_t id, const std::string& row, int digits) {
  return Find(imoti, id, row, "имот") ? PartsOf(imoti, digits) : PropertyParts{};
}

std::optional<std::int32_t> PlainTablePass::Street(std::int32_t id) {
  return CodeOf(Holder->Nomen().tblUlici, "CodUlic", id);
}
std::optional<std::int32_t> PlainTablePass::Locality(std::int32_t id) {
  return CodeOf(Holder->Nomen().tblMestnosti, "CodMest", id);
}
std::optional<std::int32_t> PlainTablePass::Publisher(std::int32_t id) {
  return CodeOf(Holder->Nomen().tblIzdateli, "CodIzd", id);
}

PlainTablePass::Document PlainTablePass::DocumentOf(db::Table& docs, std::int32_t id, const std::string& row) {
  if (id == 0 || !Find(docs, id, row, "документ")) return nullptr;
  if (Hooks.WindowMode) ExportedDocuments.Add(id);
  return &docs;
}

void ForEachPlacedProperty(CSDRegulacia& regulation,
                           const std::function<void(std::int32_t contour, std::int32_t property)>& visit) {
  db::Table& places = KeyedTable(regulation.PriMesta());
  for (bool row = places.first(); row; row = places.next()) {
    TSDPriMestoData place;
    semantic::readRow(places, semantic::priMestoColumns(), place);
    visit(place.reg_id, place.cad_id);
  }
  db::Table& assignments = KeyedTable(regulation.Otrejdania());
  for (bool row = assignments.first(); row; row = assignments.next()) {
    TSDOtrejdaneData assignment;
    semantic::readRow(assignments, semantic::otrejdaneColumns(), assignment);
    visit(assignment.reg_id, assignment.cad_id);
  }
}

namespace {

bool OfKind(PropertyRows kind, const PropertyParts& p) {
  switch (kind) {
    case PropertyRows::Numbered: return p.A == 0 && p.I != 0;
    case PropertyRows::Land: return p.A == 0 && p.N == 0 && p.I != 0;
    case PropertyRows::Buildings: return p.A == 0 && p.N != 0;
    case PropertyRows::Objects: return p.A != 0;
  }
  return false;
}

}  // namespace

void PlainTablePass::Properties(PropertyRows kind, int digits,
                                const std::function<void(db::DataSet&, const PropertyParts&)>& write) {
  db::Table& rows = KeyedTable(Cadastre.Imoti(), "IMOTIUNIQUE");
  for (bool row = rows.first(); row; row = rows.next()) {
    const PropertyParts parts = PartsOf(rows, 0);
    if (!OfKind(kind, parts)) continue;
    if (!Hooks.WindowMode || Hooks.Drawn(Int(rows, "GR_ID"))) write(rows, PartsOf(rows, digits));
    Hooks.Tick();
  }
  // The register's own readers search by id.
  rows.setIndexName("");
}

void PlainTablePass::Rights(
    int digits, const std::function<void(db::DataSet&, const PropertyParts&, const std::string&, Document)>& write,
    std::optional<InForce> inForce) {
  db::Table& imoti = KeyedTable(Cadastre.Imoti());
  db::Table& persons = KeyedTable(Cadastre.Persons());
  db::Table& docs = KeyedTable(Cadastre.Docs());
  db::Table& rights = KeyedTable(Cadastre.Prava());
  for (bool row = rights.first(); row; row = rights.next(), Hooks.Tick()) {
    TSDPravoData right;
    semantic::readRow(rights, semantic::pravoColumns(), right);
    const auto imotId = static_cast<std::int32_t>(right.imot_id);
    if (Hooks.WindowMode && !ExportedProperties.Contains(imotId)) continue;
    const std::string name = RowName("Право", Int(rights, "ID"));
    if (inForce && !right.enddate.IsEmpty() && std::floor(right.enddate.Value()) < std::floor(inForce->Day)) {
      Hooks.Warn(name + ": прекратено на " + formatbank::FormatDate({right.enddate.Value()}) +
                 ", не е изведено в таблица " + inForce->Table + ": форматът " + inForce->Format +
                 " няма място за края на право");
      continue;
    }
    const PropertyParts property = Property(imoti, imotId, name, digits);
    std::string person;
    if (Find(persons, right.person_id, name, "собственик")) {
      TSDPersonData owner;
      semantic::readRow(persons, semantic::personColumns(), owner);
      person = WinToMik(owner.person);
      if (Hooks.WindowMode) ExportedOwners.Add(right.person_id);
      if (!trimmed(person).empty()) NamedOwners.Add(right.person_id);
    }
    write(rights, property, person, DocumentOf(docs, right.regdoc, name));
  }
  Cadastre.Prava().Close();
  Cadastre.Persons().Close();
  Cadastre.Docs().Close();
  ExportedOwners.Sort();
  NamedOwners.Sort();
}

void PlainTablePass::Owners(const std::function<void(db::DataSet&)>& write) {
  db::Table& owners = KeyedTable(Cadastre.Persons());
  for (bool row = owners.first(); row; row = owners.next(), Hooks.Tick()) {
    const std::int32_t id = Int(owners, "ID");
    if (Hooks.WindowMode && !ExportedOwners.Contains(id)) continue;
    if (Nameless(owners)) {
      if (!NamedOwners.Contains(id)) Hooks.Warn(NamelessOwnerLost(id));
      continue;
    }
    write(owners);
    TSDPersonData owner;
    semantic::readRow(owners, semantic::personColumns(), owner);
    if (Hooks.WindowMode) UsedStreets.Add(owner.ulic);
  }
}

void PlainTablePass::Easements(
    int digits, const std::function<void(db::DataSet&, const PropertyParts&, const PropertyParts&, Document)>& write) {
  db::Table& imoti = KeyedTable(Cadastre.Imoti());
  db::Table& docs = KeyedTable(Cadastre.Docs());
  db::Table& rows = KeyedTable(Cadastre.Servituti());
  for (bool row = rows.first(); row; row = rows.next(), Hooks.Tick()) {
    TSDServData easement;
    semantic::readRow(rows, semantic::servitutColumns(), easement);
    // An easement between a written property and one outside the window is written.
    if (Hooks.WindowMode && !ExportedProperties.Contains(easement.imot_id) &&
        !ExportedProperties.Contains(easement.imot_id1))
      continue;
    const std::string name = RowName("Сервитут", Int(rows, "ID"));
    const PropertyParts p1 = Property(imoti, easement.imot_id, name, digits);
    const PropertyParts p2 = Property(imoti, easement.imot_id1, name, digits);
    write(rows, p1, p2, DocumentOf(docs, easement.regdoc, name));
  }
  Cadastre.Docs().Close();
  Cadastre.Servituti().Close();
  ExportedDocuments.Sort();
}

void PlainTablePass::Restrictions(int digits, const std::function<void(db::DataSet&, const PropertyParts&)>& write) {
  db::Table& imoti = KeyedTable(Cadastre.Imoti());
  db::Table& rows = KeyedTable(Cadastre.Ogr());
  for (bool row = rows.first(); row; row = rows.next(), Hooks.Tick()) {
    TSDOgrData restriction;
    semantic::readRow(rows, semantic::ogrColumns(), restriction);
    if (Hooks.WindowMode && !ExportedProperties.Contains(restriction.imot_id)) continue;
    write(rows, Property(imoti, restriction.imot_id, RowName("Ограничение", Int(rows, "ID")), digits));
  }
  Cadastre.Ogr().Close();
}

const Dictionary kStreets{"Ulici", &CSDCadaster::Ulici,         "ULICIUNIQUE", &semantic::streetColumns,
                          "Улица", &PlainTablePass::UsedStreets};
const Dictionary kLocalities{"Mestnosti", &CSDCadaster::Mestnosti,        "MESTNOSTIUNIQUE", &semantic::localityColumns,
                             "Местност",  &PlainTablePass::UsedLocalities};
const Dictionary kIssuers{"Izdateli", &CSDCadaster::Izdateli,         "IZDATELIUNIQUE", &semantic::issuerColumns,
                          "Издател",  &PlainTablePass::UsedPublishers};

void ForEachEntry(PlainTablePass& pass, const Dictionary& dictionary,
                  const std::function<void(const TSDRechnikData&, db::DataSet&)>& write) {
  db::Table& rows = KeyedTable((pass.Cadastre.*dictionary.Register)(), dictionary.CodeIndex);
  ForEachUsed(rows, pass.*dictionary.Used, pass.Hooks.WindowMode, [&](db::DataSet& row) {
    TSDRechnikData entry;
    semantic::readRow(row, dictionary.Columns(), entry);
    write(entry, row);
  });
  rows.setIndexName("");
}

std::string IssuerText(CSDRechnik& dictionary, std::int32_t id) {
  try {
    TSDRechnikData entry;
    dictionary.GetRechnik(id, entry);
    // An issuer is his name alone: the register holds no prefix of an issuer, and the import takes
    // the whole text for the name.
    return WinToMik(entry.name);
  } catch (const ESDRechnikMissing&) {
    return {};
  }
}

const std::string& FirmOf(const CMapDocument& document) {
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  const auto firm = std::find(names.begin(), names.end(), std::string_view("Фирма")) - names.begin();
  return document.UserAttributes[static_cast<std::size_t>(firm)];
}

double HeaderCorner(double corner, std::int32_t origin) {
  return 10 * static_cast<std::int32_t>(corner * 0.1) - origin + 20;
}

void ForEachSubCompartment(CMapDocument& document, int lid, const std::function<bool(std::int32_t grId)>& wanted,
                           const std::function<void(std::int32_t grId, const TSDPodotdelData&)>& write) {
  auto* leso = document.RegisterOf<CSDLeso>(lid);
  if (!leso || !leso->Database) return;
  // The ids and polygons first: a sub-compartment is read by a key search of the same table.
  std::vector<std::pair<std::int32_t, std::int32_t>> wantedRows;
  db::Table& rows = KeyedTable(leso->Podotdeli());
  for (bool row = rows.first(); row; row = rows.next())
    if (const std::int32_t grId = Int(rows, "GR_ID"); wanted(grId)) wantedRows.emplace_back(Int(rows, "ID"), grId);
  for (const auto& [id, grId] : wantedRows) {
    TSDPodotdelData d;
    leso->Podotdeli().GetPodotdel(id, d);
    write(grId, d);
  }
}

CSDRegulacia* OpenRegulation(CMapDocument& document) {
  auto* regulation = document.RegisterOf<CSDRegulacia>(kRegulationLid);
  if (!regulation) return nullptr;
  try {
    regulation->Conturi().Open();
  } catch (const ESemanticData&) {
    return nullptr;
  }
  return regulation;
}

}  // namespace plain_tables
