// The rights table of a cadastre database.
#include "app/core/semantic/cadastre/sd_prava.h"

#include <cmath>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Stores the rights on properties and decides whether a new or changed right can stand beside
// those already there. The test gathers the stored rights of the same property and type that
// overlap in time, then grades them by their shares; adding and editing run it before they write,
// and refuse a grade the caller has not accepted. The test uses the shared query and the row
// writes use the shared table, while deletes and lists run statements of their own. A delete also
// removes registration documents left unused, in the same transaction.
std::int32_t toInt32(const db::Field& f) { return static_cast<std::int32_t>(f.asInt()); }

// Dates are compared by calendar day.
double day(double date) { return std::floor(date); }
// Casting makes the stored side a whole day, to match the bounds that check() passes through
// day(). Without it a time of day could decide whether two rights touch.
constexpr const char* kStoredEnd = "CAST(ENDDATE AS INTEGER)";
constexpr const char* kStoredStart = "CAST(REGDATE AS INTEGER)";

// A right may end on the day it begins: start 45000.9 and end 45000.2 both count as day 45000 and
// pass. An empty end date passes too.
void checkDates(const TSDPravoData& d) {
  if (!d.enddate.IsEmpty() && day(d.enddate.Value()) < day(d.regdate))
    throw ESemanticData("Невалидна дата за край на правото!");
}

constexpr const char* kPravaColumns =
    "SELECT pr.ID AS id, pr.PERSON_ID AS person_id, pr.REGDOC AS regdoc, p.Name AS PersonName, p.SubType AS SubType,"
    " pr.REGDATE AS RegDate, pr.ENDDATE AS EndDate, pr.SROK AS PravoSrok, pr.PRAVOTYPE AS PravoType,"
    " pr.VIDS AS VidSobstvenost, pr.CHPART AS ChPart, pr.ZNPART AS ZnPart, d.DOCTYPE AS DocType,"
    " d.DOCNUM AS DocNomer, d.DOCTOM AS DocTom, d.DOCDELO AS DocDelo, d.DOCREG AS DocReg, d.DOCBOOK AS DocBook,"
    " d.DOCDATE AS DocDate, pr.ENDDATE AS DocEndDate, pr.REGDATE AS DocRegDate, d.IZDATEL AS izdatel_id";
// Inner joins: a right whose owner or document row is missing drops out of the list, although the
// conflict check still counts it.
constexpr const char* kWithOwnerAndDoc =
    " FROM PRAVA pr JOIN Persons p ON p.ID = pr.PERSON_ID JOIN DOCS d ON d.ID = pr.REGDOC WHERE pr.IMOT_ID = :imot";
// Every right of the property, as the conflict check counts them: one whose owner or document is
// missing (an import may leave one so) comes with those columns empty.
constexpr const char* kWithOwnerOrDocMissing =
    " FROM PRAVA pr LEFT JOIN Persons p ON p.ID = pr.PERSON_ID LEFT JOIN DOCS d ON d.ID = pr.REGDOC"
    " WHERE pr.IMOT_ID = :imot";
// The ID comes last so that rights of equal type and date keep a fixed order.
constexpr const char* kRightsOrder = " ORDER BY pr.PRAVOTYPE, pr.REGDATE, pr.ID";

}  // namespace

// --- the test --------------------------------------------------------------------------------------

std::uint8_t CSDPrava::check(const TSDPravoData& d, std::optional<std::int32_t> editedId) {
  // A project right never conflicts, whichever side it is on: a tested one returns here, and
  // stored ones are filtered out below, where a NULL PROJ counts as 0.
  if (d.proj) return kNoOverlap;
  Open();
  // A stored right without an end date is open towards the future: it overlaps every right that
  // does not end before it begins. A right ended on the day the tested one begins counts, except
  // in the test of a changed right without end date.
  std::string sql =
      "SELECT ID, CHPART, ZNPART FROM PRAVA WHERE IMOT_ID = :imot AND PRAVOTYPE = :type AND COALESCE(PROJ, 0) = 0";
  semantic::SqlParams params = {
      {"imot", static_cast<std::int64_t>(d.imot_id)}, {"type", d.pravotype}, {"reg", day(d.regdate)}};
  // For a stored right that ends on day 100 and a tested one that begins on day 100, >= counts an
  // overlap and > does not.
  const char* endsAfterStart = editedId && d.enddate.IsEmpty() ? " > :reg" : " >= :reg";
  sql += std::string(" AND (ENDDATE IS NULL OR ") + kStoredEnd + endsAfterStart + ")";
  // A stored right beginning on the tested right's last day still overlaps: with an end on day
  // 120, a start on 120 counts and one on 121 does not. Without an end date there is no upper
  // bound.
  if (!d.enddate.IsEmpty()) {
    sql += std::string(" AND ") + kStoredStart + " <= :end";
    params.emplace_back("end", day(d.enddate.Value()));
  }
  // A changed right would otherwise be found as overlapping its own stored row.
  if (editedId) {
    sql += " AND ID <> :id";
    params.emplace_back("id", *editedId);
  }
  db::Query& q = Query();
  q.close();
  q.setSql(sql + " ORDER BY ID");
  for (const auto& [name, value] : params) q.param(name) = value;
  q.open();
  // The query is shared by the object, so it is closed on every way out, the throws in the loop
  // included.
  struct Closer {
    db::Query& q;
    ~Closer() { q.close(); }
  } closer{q};

  if (q.isEmpty()) return kNoOverlap;
  // Without a complete share there is nothing to add up, so any overlap is a conflict. The loop
  // applies the same rule to the stored rights.
  if (d.chpart.IsEmpty() || d.znpart.IsEmpty()) return kConflict;
  if (d.znpart.Value() == 0) {
    if (!editedId) return kNoOverlap;
    throw ESemanticData("Невалидна идеална част на правото: знаменателят е 0.");
  }
  const double part = d.chpart.Value() / d.znpart.Value();
  // A new right to the whole, such as 1/1 or 3/3, conflicts with any overlapping right without
  // summing. An edited one goes on to the sum: 1/1 beside a stored 1/4 is over by 0.25.
  if (!editedId && part == 1) return kConflict;
  double sum = 0;
  for (q.first(); !q.eof(); q.next()) {
    if (q.fieldByName("CHPART").isNull() || q.fieldByName("ZNPART").isNull()) return kConflict;
    const double denominator = q.fieldByName("ZNPART").asFloat();
    if (denominator == 0)
      throw ESemanticData::Fmt("Невалидна идеална част на право с ID = %d: знаменателят е 0.",
                               toInt32(q.fieldByName("ID")));
    sum += q.fieldByName("CHPART").asFloat() / denominator;
  }
  // The tolerance absorbs the rounding of fractions. Stored 1/3 and 1/3 with a tested 1/3 come to
  // about 0 over the whole, which is co-ownership; a tested 1/2 is about 0.17 over, which is
  // compared with the tolerance.
  return sum + part - 1 > kPartTolerance ? kPartsExceed : kCoOwnership;
}

std::uint8_t CSDPrava::CheckNewPravo(const TSDPravoData& d) { return check(d, std::nullopt); }

std::uint8_t CSDPrava::CheckEditedPravo(std::int32_t id, const TSDPravoData& d) { return check(d, id); }

// --- writing and reading ---------------------------------------------------------------------------

std::int32_t CSDPrava::AddPravo(const TSDPravoData& d, std::uint8_t accepted, std::uint8_t* tested) {
  checkDates(d);
  const std::uint8_t result = CheckNewPravo(d);
  // `accepted` holds one bit per result: 1u << kCoOwnership lets co-ownership through and still
  // refuses a conflict. No overlap needs no bit, so 0 accepts only that.
  if (result != kNoOverlap && (accepted & (1u << result)) == 0)
    throw ESemanticData("Новото право е в конфликт с вече съществуващи.");
  // Set once the result is accepted but before the row is written; after a refusal the caller's
  // value is unchanged.
  if (tested) *tested = result;
  // A project right is not tested, which opens the table for the others.
  Open();
  try {
    return AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::pravoColumns(), d); });
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throw ESDPravoKeyViolation();
    semantic::rethrowWrapped("Грешка при добавяне на ново право: ", semantic::SemanticFailure::Wrapped);
  }
}

void CSDPrava::EditPravo(std::int32_t id, const TSDPravoData& d, std::uint8_t accepted, bool keepNulls) {
  checkDates(d);
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  // A missing row is reported before the test, so an unknown ID does not come out as a conflict.
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерено право с ID = %d", id);
  const std::uint8_t result = CheckEditedPravo(id, d);
  if (result != kNoOverlap && (accepted & (1u << result)) == 0)
    throw ESemanticData("Редакцията е в конфликт с други права.");
  try {
    // The test ran in between and may have touched the shared table, so the row is found again to
    // make sure that edit() works on this one.
    if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерено право с ID = %d", id);
    t.edit();
    semantic::writeRow(t, semantic::pravoColumns(), d, keepNulls);
    t.post();
  } catch (const std::exception& error) {
    t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDPravoKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при модифициране на право с ID = %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDPrava::GetPravo(std::int32_t id, TSDPravoData& d) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерено право с ID = %d", id);
  semantic::readRow(t, semantic::pravoColumns(), d);
}

// --- deleting ----------------------------------------------------------------------------------------

void CSDPrava::DeletePravo(std::int32_t id) {
  Open();
  db::Database& database = *Owner()->Database;
  try {
    semantic::atomically(database, [&] {
      // Read before the delete, since afterwards no row tells which document the right had.
      const auto regdoc = semantic::selectInts(database, "SELECT REGDOC FROM PRAVA WHERE ID = :id", {{"id", id}});
      // No row deleted means an unknown ID; throwing inside the transaction abandons it before any
      // document is considered.
      if (semantic::execSql(database, "DELETE FROM PRAVA WHERE ID = :id", {{"id", id}}) == 0)
        throw ESemanticData::Fmt("Не е намерено право с ID = %d", id);
      // The end document stays: it may end other rights of the same deed.
      CSDDocs::DeleteUnused(database, regdoc);
    });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при изтриване на право с ID = %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
  // Reached only after success: the delete went past the open table, which must drop the row from
  // its view.
  Table().refresh();
}

void CSDPrava::DeletePravaOfImot(std::uint32_t imotId) {
  Open();
  db::Database& database = *Owner()->Database;
  // The unsigned ID is widened to 64 bits, so that a value above 2147483647 is not bound as a
  // negative number.
  const semantic::SqlParams imot = {{"imot", static_cast<std::int64_t>(imotId)}};
  try {
    semantic::atomically(database, [&] {
      const auto regdocs =
          semantic::selectInts(database, "SELECT DISTINCT REGDOC FROM PRAVA WHERE IMOT_ID = :imot", imot);
      // Unlike DeletePravo, deleting nothing is no error here: a property may have no rights.
      semantic::execSql(database, "DELETE FROM PRAVA WHERE IMOT_ID = :imot", imot);
      // Counted after the rights went: a document of two rights of this property goes too.
      CSDDocs::DeleteUnused(database, regdocs);
    });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при изтриване на права за имот с ID = %u: ", imotId),
                             semantic::SemanticFailure::Wrapped);
  }
  Table().refresh();
}

// --- lists -----------------------------------------------------------------------------------------

std::unique_ptr<db::Query> CSDPrava::listOfImot(std::string sql, std::uint32_t imotId,
                                                std::optional<std::int32_t> pravotype) {
  try {
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, std::move(sql));
    query->param("imot") = static_cast<std::int64_t>(imotId);
    // Must go together with the statement: a type is passed exactly when the SQL contains :type.
    if (pravotype) query->param("type") = *pravotype;
    query->open();
    return query;
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при търсене на правата на имот с ID = %u: ", imotId),
                             semantic::SemanticFailure::Wrapped);
  }
}

std::unique_ptr<db::Query> CSDPrava::QueryPravaOfImot(std::uint32_t imotId) {
  return listOfImot(std::string(kPravaColumns) + kWithOwnerAndDoc + kRightsOrder, imotId, std::nullopt);
}

std::unique_ptr<db::Query> CSDPrava::QueryAllPravaOfImot(std::uint32_t imotId) {
  return listOfImot(std::string(kPravaColumns) + kWithOwnerOrDocMissing + kRightsOrder, imotId, std::nullopt);
}

std::unique_ptr<db::Query> CSDPrava::QueryPravaOfImotByType(std::uint32_t imotId, std::int32_t pravotype) {
  return listOfImot(std::string(kPravaColumns) + kWithOwnerAndDoc + " AND pr.PRAVOTYPE = :type" + kRightsOrder, imotId,
                    pravotype);
}

std::int32_t CSDPrava::FindPravo(std::uint32_t imotId, std::int32_t personId, std::int32_t regdoc) {
  db::Query q(Owner()->Database,
              "SELECT ID FROM PRAVA WHERE IMOT_ID = :imot AND PERSON_ID = :person AND REGDOC = :doc");
  q.param("imot") = static_cast<long long>(imotId);
  q.param("person") = personId;
  q.param("doc") = regdoc;
  q.open();
  // 0 means that no right matches. Several matches have no set order, so callers cannot count on
  // which of them is returned. Failures are not wrapped here, unlike in the lists.
  return q.first() ? static_cast<std::int32_t>(q.field(0).asInt()) : 0;
}

std::unique_ptr<db::Query> CSDPrava::QueryOwnersOfImot(std::uint32_t imotId) {
  // One row for each right, so an owner with two rights appears twice. DOCS is not joined, so a
  // right with a missing document is still listed. The alias pr is needed by kRightsOrder.
  return listOfImot(std::string("SELECT pr.PERSON_ID AS person_id, pr.REGDATE AS RegDate, pr.PRAVOTYPE AS PravoType,"
                                " p.Name AS PersonName FROM PRAVA pr JOIN Persons p ON p.ID = pr.PERSON_ID"
                                " WHERE pr.IMOT_ID = :imot") +
                        kRightsOrder,
                    imotId, std::nullopt);
}
