// The owners table of a cadastre database.
#include "app/core/semantic/cadastre/sd_persons.h"

#include <cstdlib>
#include "app/core/semantic/cadastre/cadastre_columns.h"

#include "app/core/semantic/cadastre/post_code_clf.h"
#include "app/core/semantic/cadastre/sd_rechnik.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/trimmed.h"

namespace {

// Keeps the owners to whom the rights in PRAVA point by PERSON_ID. Single rows are written and
// read through the shared table after a lookup by ID, while searches, lists and the bulk delete
// run as SQL. Both writes turn a key violation into ESDPersonKeyViolation and wrap other failures,
// and the lists share one helper that returns an opened query. The left join here keeps the owners
// without a matching right, for the list and the bulk delete alike.
constexpr const char* kWithoutPrava =
    "SELECT p.* FROM Persons p LEFT JOIN PRAVA pr ON pr.PERSON_ID = p.ID WHERE pr.PERSON_ID IS NULL";

// An address part is shown unless empty or the placeholder "0" of the exchange formats.
bool shown(const std::string& part) { return !part.empty() && part != "0"; }

}  // namespace

std::int32_t CSDPersons::AddPerson(const TSDPersonData& data) {
  Open();
  try {
    return AppendRow([&](db::Table& t) {
      // Trimming serves only this test; the record goes to writeRow as it came. The throw happens
      // inside the callback, so it passes through the catch below like a failed write.
      if (trimmed(data.person).empty()) throw ESemanticData("Празно ЕГН/БУЛСТАТ на собсвеник");
      semantic::writeRow(t, semantic::personColumns(), data);
    });
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throw ESDPersonKeyViolation();
    // The owner's number stays out of the message: it may be a personal number.
    semantic::rethrowWrapped("Грешка при добавяне на нов собственик: ", semantic::SemanticFailure::Wrapped);
  }
}

void CSDPersons::EditPerson(std::int32_t id, const TSDPersonData& data) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  // Looked up before the try block, so a missing row is reported in its own words and there is no
  // edit to cancel.
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен собственик с ID = %d", id);
  try {
    t.edit();
    semantic::writeRow(t, semantic::personColumns(), data);
    t.post();
  } catch (const std::exception& error) {
    // The table is shared by the other methods, so the unfinished edit is dropped before the error
    // goes on.
    t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDPersonKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при модифициране на собственик с ID = %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDPersons::GetPerson(std::int32_t id, TSDPersonData& d) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен собственик с ID = %d", id);
  semantic::readRow(t, semantic::personColumns(), d);
}

bool CSDPersons::FindPersonByNumber(const std::string& number, std::int32_t& id) {
  Open();
  // The bound value is compared as it stands: no letter case folding, no trimming.
  const auto ids =
      semantic::selectInts(*Owner()->Database, "SELECT ID FROM Persons WHERE Person = :n ORDER BY ID", {{"n", number}});
  // With several matches the lowest ID wins; with none, id keeps the caller's value.
  if (ids.empty()) return false;
  id = static_cast<std::int32_t>(ids.front());
  return true;
}

std::unique_ptr<db::Query> CSDPersons::list(const std::string& sql, const std::string& param,
                                            const std::string& value) {
  try {
    // Opened inside the try, so that a failure to open is wrapped like a failure of the query.
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, sql);
    // An empty name means that the statement has no parameter to bind.
    if (!param.empty()) query->param(param) = value;
    query->open();
    return query;
  } catch (...) {
    semantic::rethrowWrapped("Грешка при търсене на собственици: ", semantic::SemanticFailure::Wrapped);
  }
}

std::unique_ptr<db::Query> CSDPersons::QueryPersonsWithoutPrava() { return list(kWithoutPrava, {}, {}); }

std::unique_ptr<db::Query> CSDPersons::QueryPersonsByNumber(const std::string& number) {
  return list("SELECT * FROM Persons WHERE Person = :n ORDER BY Person", "n", number);
}

std::unique_ptr<db::Query> CSDPersons::QueryPersonsByName(const std::string& text) {
  // The ESCAPE character must be the one containsPattern puts before a % or _ of the text. Both
  // sides go through UPPER, which makes the case irrelevant.
  return list("SELECT * FROM Persons WHERE UPPER(Name) LIKE UPPER(:p) ESCAPE '\\' ORDER BY Name", "p",
              semantic::containsPattern(text));
}

std::unique_ptr<db::Query> CSDPersons::QueryPersonList() {
  return list("SELECT ID, Person, Name FROM Persons ORDER BY Person, Name", {}, {});
}

int CSDPersons::DeletePersonsWithoutPrava() {
  Open();
  // A company's owner stays while the company names him: Sperson would point at nothing.
  const int deleted = semantic::execSql(
      *Owner()->Database, std::string("DELETE FROM Persons WHERE ID IN (SELECT ID FROM (") + kWithoutPrava +
                              ")) AND ID NOT IN (SELECT Sperson FROM Persons WHERE Sperson IS NOT NULL)");
  // The rows went by SQL, past the open table, which has to read them anew.
  Table().refresh();
  return deleted;
}

std::string CSDPersons::GetAddressText(const TSDPersonData& d, CSDRechnik& localities, CSDRechnik& streets,
                                       CPostCodeClf* postCodes) {
  TSDRechnikData locality, street;
  try {
    // A reference of 0 means none and leaves its record as constructed. Only ESemanticData gives
    // the empty address; other exceptions reach the caller.
    if (d.mestnost != 0) localities.GetRechnik(d.mestnost, locality);
    if (d.ulic != 0) streets.GetRechnik(d.ulic, street);
  } catch (const ESemanticData&) {
    return {};
  }
  std::string place;
  if (postCodes != nullptr) {
    // atoi gives 0 for empty or non-numeric text, which leads to the postal code. A non-zero code
    // that is not found does not fall back to it.
    const int ekatte = std::atoi(d.eknm.c_str());
    int other = 0;
    if (ekatte != 0)
      postCodes->FindByEkatte(ekatte, other, place);
    else if (d.zip != 0)
      postCodes->FindByPostCode(d.zip, other, place);
  }
  std::string text = place.empty() ? "" : place + " ";
  text += locality.prefix + locality.name + " " + street.prefix + street.name + " ";
  if (shown(d.addrnum)) text += " № " + d.addrnum;
  if (shown(d.addrblok)) text += " бл. " + d.addrblok;
  if (shown(d.addrvhod)) text += " вх. " + d.addrvhod;
  // The floor is a number, so 0 stands for none here. Number "5", block "0" and floor 3 add " № 5
  // ет. 3".
  if (d.addret != 0) text += " ет. " + std::to_string(d.addret);
  if (shown(d.addrap)) text += " ап. " + d.addrap;
  return text;
}
