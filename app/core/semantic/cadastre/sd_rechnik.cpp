// The dictionaries of a cadastre database.
#include "app/core/semantic/cadastre/sd_rechnik.h"

#include <span>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/common/sd_base.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

const char* tableOfKind(std::uint8_t kind) {
  switch (kind) {
    case CSDRechnik::kLocalities: return "Mestnosti";
    case CSDRechnik::kStreets: return "Ulici";
    case CSDRechnik::kIssuers: return "Izdateli";
    default: return "";
  }
}

const semantic::Columns<TSDRechnikData>& columnsOfKind(std::uint8_t kind) {
  switch (kind) {
    case CSDRechnik::kLocalities: return semantic::localityColumns();
    case CSDRechnik::kStreets: return semantic::streetColumns();
    default: return semantic::issuerColumns();
  }
}

// The register columns that refer to a dictionary's entries: program constants, never input.
struct Reference {
  const char* table;
  const char* column;
};
constexpr Reference kLocalityRefs[] = {{"IMOTI", "MESTNOST"}, {"Persons", "Mestnost"}};
constexpr Reference kStreetRefs[] = {{"IMOTI", "ULIC"}, {"Persons", "Ulic"}};
constexpr Reference kIssuerRefs[] = {{"DOCS", "IZDATEL"}};

}  // namespace

CSDRechnik::CSDRechnik(CSDBase* owner, std::uint8_t kind) : CSDCadBase(owner, tableOfKind(kind)), kind_(kind) {}

CSDRechnik::~CSDRechnik() = default;

const semantic::Columns<TSDRechnikData>& CSDRechnik::RowColumns() const { return columnsOfKind(kind_); }

void CSDRechnik::GetRechnik(std::int32_t id, TSDRechnikData& data) {
  Open();
  try {
    db::Table& t = Table();
    if (!t.findKey({id})) throw ESDRechnikMissing();
    semantic::readRow(t, RowColumns(), data);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данни от речник %d с ID = %d: ", kind_, id));
  }
}

std::int32_t CSDRechnik::AddRechnik(const TSDRechnikData& data) {
  Open();
  db::Table& t = Table();
  try {
    t.append();
    semantic::writeRow(t, RowColumns(), data);
    t.post();
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  } catch (const std::exception& error) {
    if (t.state() == db::DataSetState::Insert) t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDRechnikViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне в речник %d: ", kind_),
                             semantic::SemanticFailure::Wrapped);
  }
}

std::int32_t CSDRechnik::GetUsageCount(std::uint32_t id) {
  Open();
  try {
    std::span<const Reference> refs;
    if (kind_ == kLocalities)
      refs = kLocalityRefs;
    else if (kind_ == kStreets)
      refs = kStreetRefs;
    else
      refs = kIssuerRefs;
    std::int32_t count = 0;
    for (const Reference& ref : refs) {
      db::Query q(Owner()->Database,
                  std::string("SELECT COUNT(*) AS N FROM ") + ref.table + " WHERE " + ref.column + " = :id");
      q.param("id") = static_cast<std::int64_t>(id);
      q.open();
      count += static_cast<std::int32_t>(q.fieldByName("N").asInt());
    }
    return count;
  } catch (...) {
    semantic::rethrowWrapped(
        semantic::format("Грешка при преброяване на елементи от речник %d с ID = %u: ", kind_, id));
  }
}

void CSDRechnik::OpenList() {
  list_ =
      std::make_unique<db::Query>(Owner()->Database, std::string("SELECT * FROM ") + TableName() + " ORDER BY Name");
  list_->open();
}

bool CSDRechnik::NextInList(std::int32_t& id, TSDRechnikData& data) {
  if (!list_ || !list_->isOpen() || list_->isEmpty() || list_->eof()) return false;
  try {
    id = static_cast<std::int32_t>(list_->fieldByName("ID").asInt());
    semantic::readRow(*list_, RowColumns(), data);
    list_->next();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
