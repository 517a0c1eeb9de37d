// The nomenclature and owner codes of an exchange file against the cadastral databases an import
// writes: the target, and the history and project databases once the import opened them. A code
// met first in a reference gets a placeholder row, which the code's own row fills later; a code
// that clashes with an existing row is renumbered with a warning. Each database gives a row its
// own identifier, and each is kept: a row is never looked up in one database by another's ID.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/core/base/containers/hash_storage.h"
#include "app/core/semantic/cadastre/imot_records.h"

class CSDCadaster;
class DMH_Cadaster;
class TdmNomen;
namespace db {
class Database;
}

// The rows of a register table of one settlement by their code, the first row of each code: a
// second import of a file meets the documents and orders of the first instead of making them anew.
std::unordered_map<int, std::int32_t> RowsByCode(const std::shared_ptr<db::Database>& database,
                                                 const std::string& table, const std::string& codeColumn, int ekatte);

// The identifiers of one file code in the three databases; 0 where a database is not written.
struct TNomenIds {
  std::int32_t ids[3] = {0, 0, 0};
  std::int32_t Target() const { return ids[0]; }
};

class CSemNomenclature {
public:
  // Which database of the import.
  enum Base { kTarget = 0, kHistory = 1, kProject = 2, kBases = 3 };
  enum class Named { Mestnost, Izdatel };
  // A report on the row being read: its text and severity (1 warning, 2 error).
  using Report = std::function<void(const std::string& text, int severity)>;

  CSemNomenclature(CSDCadaster* target, Report report);
  ~CSemNomenclature();

  // The history or project database from now on; a second call keeps the first.
  void Attach(Base base, CSDCadaster* cadastre);
  bool HasTarget() const { return static_cast<bool>(holders_[kTarget].data); }

  // One street row of the file, written to every database; `ekatte` 0 takes `fileEkatte`.
  void ImportUlica(int code, const std::string& type, const std::string& name, int ekatte, const std::string& grao,
                   int fileEkatte);
  // One locality or issuer row of the file, written to the target database only. A name of blanks
  // is empty unless `blanksAreAName`.
  void ImportNamed(Named kind, int code, const std::string& name, int fileEkatte, bool blanksAreAName = false);
  // One locality or issuer row into the rows `known` names, new rows where it names none, in the
  // target or in every database; a null code leaves the code of the row as it is (a new row then
  // fails, its code being required). The identifiers written, or `known`, reported, on a failure.
  TNomenIds WriteNamed(Named kind, const TNomenIds& known, OptionalInt code, const std::string& name, int fileEkatte,
                       bool everyDatabase, bool blanksAreAName = false);
  // A placeholder locality or issuer "---" in every database: with the code where it is given and
  // free, else with the next free code, reported with `conflict` (when not empty).
  TNomenIds NewPlaceholder(Named kind, OptionalInt code, int ekatte, const std::string& conflict);

  // The target's identifier of a file code, a placeholder made on its first use; 0 for the
  // reader's missing number.
  std::int32_t GetUlicaId(int code, int ekatte);
  std::int32_t GetMestnostId(int code, int ekatte);
  std::int32_t GetIzdatelId(int code, int ekatte);
  std::int32_t GetPersonId(const std::string& egn);
  // The target's issuer of that name (converted) and settlement, else a new one with the next free
  // code; for files that name their issuers by text.
  std::int32_t NamedIzdatel(const std::string& name, int ekatte);
  // Every database's identifiers of an owner, a placeholder made on its first use.
  TNomenIds GetPersonIds(const std::string& egn);

  // The database attached as that base and its nomenclature; null where none is.
  CSDCadaster* CadastreOf(Base base) const { return holders_[base].cadastre; }
  TdmNomen* NomenOf(Base base);

  // Every database's identifiers of a street code the map holds; all 0 for one it does not.
  TNomenIds UlicaIds(int code) { return *streets_.Find(code); }

private:
  struct Holder {
    CSDCadaster* cadastre = nullptr;
    std::unique_ptr<DMH_Cadaster> data;
  };
  using CodeMap = CHashStorage<TNomenIds, int>;

  using AddCode = std::int32_t (TdmNomen::*)(std::int32_t, std::int32_t);
  using AddNext = std::int32_t (TdmNomen::*)(std::int32_t);
  // `find` gives the row a database holds already for the pair (EKATTE, code), 0 when none.
  using FindCode = std::int32_t (TdmNomen::*)(std::int32_t, std::int32_t);
  std::int32_t Placeholder(CodeMap& map, int code, int ekatte, const char* conflictFormat, AddCode addCode,
                           AddNext addNext, FindCode find);
  TNomenIds AddPlaceholders(OptionalInt code, int ekatte, const std::string& conflict, AddCode addCode, AddNext addNext,
                            FindCode find);
  template <class Each>
  void ForEachHolder(Each&& each);

  Holder holders_[kBases];
  Report report_;
  CodeMap streets_{4093}, localities_{4093}, issuers_{4093};
  CHashStorage<TNomenIds, std::string> persons_{101};
};
