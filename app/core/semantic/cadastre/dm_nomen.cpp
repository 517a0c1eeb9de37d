// The nomenclature data module: codes, default EKATTE and clean references.
#include "app/core/semantic/cadastre/dm_nomen.h"

#include <string>
#include <vector>

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/next_code_counter.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"

// Keeps three nomenclature tables consistent through one set of code driven by a Register entry
// for each table: its names, its code column and the SQL that clears references to a row. The
// constructor builds the entries, and attach hangs handlers on the tables that fill missing codes,
// reset the code counter, clear references and send the change notice. Adds go through postNew and
// deletes through deleteRow, so both pass those handlers. Renumber writes by SQL, around them, and
// therefore resets, refreshes and notifies itself.
struct TdmNomen::Register {
  db::Table& table;
  const char* name;
  const char* codeColumn;
  bool hasGrao;
  // The references emptied before a delete and the count of rows that forbid it (or null):
  // program constants, never input.
  std::vector<const char*> clearStatements;
  const char* refusedWhileUsed;
  bool notifiesDelete;
};

TdmNomen::TdmNomen(CSDBase* cadaster, CadastreMapLink* map)
    : tblUlici(nullptr, "Ulici"),
      tblMestnosti(nullptr, "Mestnosti"),
      tblIzdateli(nullptr, "Izdateli"),
      cadaster_(cadaster),
      map_(map) {
  // Checked before attach, which is the first to reach through the pointer for its Database.
  if (cadaster == nullptr || cadaster->Kind != CSDBase::kCadastre)
    throw ESemanticData("Невалиден обект подаден на TdmNomen");
  streets_.reset(
      new Register{tblUlici,
                   "Ulici",
                   "CodUlic",
                   true,
                   {"UPDATE IMOTI SET ULIC = NULL WHERE ULIC = :id", "UPDATE Persons SET Ulic = NULL WHERE Ulic = :id"},
                   nullptr,
                   true});
  localities_.reset(new Register{tblMestnosti,
                                 "Mestnosti",
                                 "CodMest",
                                 false,
                                 {"UPDATE IMOTI SET MESTNOST = NULL WHERE MESTNOST = :id",
                                  "UPDATE Persons SET Mestnost = NULL WHERE Mestnost = :id"},
                                 nullptr,
                                 false});
  // An order keeps its issuer: emptying it would lose who issued the order.
  issuers_.reset(new Register{tblIzdateli,
                              "Izdateli",
                              "CodIzd",
                              false,
                              {"UPDATE DOCS SET IZDATEL = NULL WHERE IZDATEL = :id"},
                              "SELECT COUNT(*) FROM Zapovedi WHERE IZDATEL = :id",
                              false});
  // The handlers keep references to these entries; each entry sits on the heap under a unique_ptr,
  // so its address holds for the module's life.
  for (Register* r : {streets_.get(), localities_.get(), issuers_.get()}) attach(*r);
}

// Defined here, where Register is a complete type: the unique_ptr members cannot delete it from
// the header's forward declaration.
TdmNomen::~TdmNomen() = default;

semantic::NextCodeCounter& TdmNomen::counter(const Register& r) {
  return semantic::NextCodeCounter::Of(*cadaster_->Database, r.name, r.codeColumn);
}

void TdmNomen::attach(Register& r) {
  db::Table& t = r.table;
  t.beforePost = [this, &r](db::DataSet& set) {
    // Only null fields are filled, so a code or EKATTE set by postNew or typed in a grid is kept.
    // With no map, a missing EKATTE stays null.
    if (set.fieldByName(r.codeColumn).isNull())
      set.fieldByName(r.codeColumn).setInt(counter(r).Next(*cadaster_->Database));
    if (set.fieldByName("Eknm").isNull() && map_ != nullptr) set.fieldByName("Eknm").setInt(map_->MapEkatte());
  };
  t.afterPost = [this, &r](db::DataSet&) {
    // The posted code may be the caller's own and not one from the counter, so the counter is
    // reset after every post.
    counter(r).Reset();
    if (notify_) notify_(kNomenChanged);
  };
  t.beforeDelete = [this, &r](db::DataSet& set) {
    clearReferences(r, static_cast<std::int32_t>(set.fieldByName("ID").asInt()));
  };
  // Set for streets only; deleting a locality or an issuer sends no notice from here.
  if (r.notifiesDelete)
    t.afterDelete = [this](db::DataSet&) {
      if (notify_) notify_(kNomenChanged);
    };
  try {
    // The handlers are already in place, so a table that fails to open here and is opened later,
    // as Renumber does, still has them.
    t.setDatabase(cadaster_->Database);
    t.open();
  } catch (const std::exception&) {
    // A table that will not open stays closed: the grids show nothing and the adds fail.
  }
}

void TdmNomen::clearReferences(const Register& r, std::int32_t id) {
  db::Database& database = *cadaster_->Database;
  if (r.refusedWhileUsed != nullptr) {
    // The count comes before the first UPDATE, so a refused issuer keeps its references in DOCS
    // too.
    const auto uses = semantic::selectInts(database, r.refusedWhileUsed, {{"id", id}});
    if (!uses.empty() && uses.front() > 0)
      throw ESemanticData("Издателят не може да бъде изтрит: има заповеди, издадени от него.");
  }
  for (const char* statement : r.clearStatements) semantic::execSql(database, statement, {{"id", id}});
}

TdmNomen::Register& TdmNomen::registerOf(const db::Table& table) {
  // Matched by address, not by name: another db::Table object opened on "Ulici" is refused.
  for (Register* r : {streets_.get(), localities_.get(), issuers_.get()})
    if (&r->table == &table) return *r;
  throw ESemanticData("Невалидна таблица на номенклатурите");
}

void TdmNomen::Renumber(db::Table& table) {
  Register& r = registerOf(table);
  if (!table.isOpen()) table.open();
  std::vector<std::int64_t> ids;
  // All IDs are collected before any code changes; if the current order depends on the code,
  // updating during the walk could move rows under the cursor.
  for (table.first(); !table.eof(); table.next()) ids.push_back(table.fieldByName("ID").asInt());
  if (ids.empty()) return;
  // Table and column are the register's constants; the values travel as parameters.
  const std::string update = std::string("UPDATE ") + r.name + " SET " + r.codeColumn + " = :code WHERE ID = :id";
  db::Database& database = *cadaster_->Database;
  semantic::atomically(database, [&] {
    // Codes below zero are never given out, so the first pass collides with nothing.
    for (std::size_t i = 0; i < ids.size(); ++i)
      semantic::execSql(database, update, {{"code", -static_cast<std::int64_t>(i + 1)}, {"id", ids[i]}});
    // Rows holding 5, 1, 3 become -1, -2, -3 and then 1, 2, 3. Without the first pass, giving the
    // first row 1 would meet the second row's 1 if they share an EKATTE. The count runs through
    // the whole table and does not restart for each EKATTE.
    for (std::size_t i = 0; i < ids.size(); ++i)
      semantic::execSql(database, update, {{"code", static_cast<std::int64_t>(i + 1)}, {"id", ids[i]}});
  });
  // Reached only after the transaction succeeds. The SQL updates fire no table handlers, so the
  // counter, the open table and the views are brought up to date by hand.
  counter(r).Reset();
  table.refresh();
  if (notify_) notify_(kNomenChanged);
}

void TdmNomen::DeleteCurrent(db::Table& table) {
  // deleteRow fires beforeDelete, so clearReferences runs inside this transaction. A delete made
  // straight on the table gets the same clearing, but not this transaction around it.
  semantic::atomically(*cadaster_->Database, [&] { table.deleteRow(); });
}

// Sets the code and EKATTE itself, leaving beforePost nothing to fill; afterPost still resets the
// counter and notifies. The ID is read only once the row is posted.
std::int32_t TdmNomen::postNew(Register& r, std::int32_t ekatte, std::int32_t code) {
  db::Table& t = r.table;
  try {
    t.append();
    t.fieldByName("Name").setString("---");
    t.fieldByName(r.codeColumn).setInt(code);
    t.fieldByName("Eknm").setInt(ekatte);
    if (r.hasGrao) t.fieldByName("Grao").clear();
    t.post();
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  } catch (...) {
    // Takes the table out of the unfinished append before the original exception goes on to the
    // caller.
    t.cancel();
    throw;
  }
}

std::int32_t TdmNomen::addPlaceholder(Register& r, std::int32_t ekatte) {
  // The counter chooses the code and calls back to insert the row; postNew rethrows, so the
  // counter sees a failed post.
  return counter(r).InsertWithNextCode(*cadaster_->Database,
                                       [&](std::int32_t code) { return postNew(r, ekatte, code); });
}

std::int32_t TdmNomen::AddUlica(std::int32_t ekatte) { return addPlaceholder(*streets_, ekatte); }
std::int32_t TdmNomen::AddMestnost(std::int32_t ekatte) { return addPlaceholder(*localities_, ekatte); }
std::int32_t TdmNomen::AddIzdatel(std::int32_t ekatte) { return addPlaceholder(*issuers_, ekatte); }
std::int32_t TdmNomen::AddUlicaCode(std::int32_t ekatte, std::int32_t code) { return postNew(*streets_, ekatte, code); }
std::int32_t TdmNomen::AddMestnostCode(std::int32_t ekatte, std::int32_t code) {
  return postNew(*localities_, ekatte, code);
}
std::int32_t TdmNomen::AddIzdatelCode(std::int32_t ekatte, std::int32_t code) {
  return postNew(*issuers_, ekatte, code);
}

// These three only ask for a code; no row is posted.
std::int32_t TdmNomen::NextCodUlic() { return counter(*streets_).Next(*cadaster_->Database); }
std::int32_t TdmNomen::NextCodMest() { return counter(*localities_).Next(*cadaster_->Database); }
std::int32_t TdmNomen::NextCodIzd() { return counter(*issuers_).Next(*cadaster_->Database); }

std::int32_t TdmNomen::FindUlica(std::int32_t ekatte, std::int32_t code) {
  return findPair(tblUlici, "ULICIUNIQUE", ekatte, code);
}

std::int32_t TdmNomen::FindMestnost(std::int32_t ekatte, std::int32_t code) {
  return findPair(tblMestnosti, "MESTNOSTIUNIQUE", ekatte, code);
}

std::int32_t TdmNomen::FindIzdatel(std::int32_t ekatte, std::int32_t code) {
  return findPair(tblIzdateli, "IZDATELIUNIQUE", ekatte, code);
}

// Works on the live table: a hit leaves its cursor on the found row, and the earlier index is put
// back after the ID is read.
std::int32_t TdmNomen::findPair(db::Table& t, const char* index, std::int32_t ekatte, std::int32_t code) {
  const std::string previous = t.indexName();
  bool selected = false;
  for (int attempt = 0; attempt < 2 && !selected; ++attempt) {
    try {
      // The first try uses the table as it stands. The second closes and reopens it, which also
      // gives a table that was closed a chance to open.
      if (attempt > 0) {
        t.close();
        t.open();
      }
      t.setIndexName(index);
      selected = true;
    } catch (const std::exception&) {
      // Selecting the index once more on a reopened table; a second failure is "not found".
    }
  }
  if (!selected) return 0;
  const bool found = t.findKey({ekatte, code});
  const std::int32_t id = found ? static_cast<std::int32_t>(t.fieldByName("ID").asInt()) : 0;
  t.setIndexName(previous);
  return id;
}
