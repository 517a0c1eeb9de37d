#include "app/core/import/sem_common_import.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "app/core/import/import_rules.h"
#include "app/core/semantic/cadastre/dmh_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "utils/mik.h"
#include "utils/missing_values.h"

namespace {

constexpr int kWarning = 1, kError = 2;

std::string Format(const char* format, long long value, const std::string& text = std::string()) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, value, text.c_str());
  return buffer;
}

std::string Converted(const std::string& text) {
  std::string converted = import_rules::TrimmedIdent(text);
  MikToWin(converted);
  return converted;
}

// The row of a code in one database's table, in edit mode: the mapped row, or a new one where the
// code has none there yet.
void OpenRow(db::Table& table, std::int32_t id, const char* missingFormat) {
  if (id == 0) return table.append();
  if (!table.locate({"ID"}, {db::Value(static_cast<long long>(id))})) throw ESemanticData(Format(missingFormat, id));
  table.edit();
}

}  // namespace

std::unordered_map<int, std::int32_t> RowsByCode(const std::shared_ptr<db::Database>& database,
                                                 const std::string& table, const std::string& codeColumn, int ekatte) {
  db::Query rows(database, "SELECT " + codeColumn + ", MIN(ID) FROM " + table + " WHERE EKNM = " +
                               std::to_string(ekatte) + " AND " + codeColumn + " IS NOT NULL GROUP BY " + codeColumn);
  rows.open();
  std::unordered_map<int, std::int32_t> found;
  for (bool row = rows.first(); row; row = rows.next())
    found.emplace(static_cast<int>(rows.field(0).asInt()), static_cast<std::int32_t>(rows.field(1).asInt()));
  return found;
}

CSemNomenclature::CSemNomenclature(CSDCadaster* target, Report report) : report_(std::move(report)) {
  Attach(kTarget, target);
}

CSemNomenclature::~CSemNomenclature() = default;

void CSemNomenclature::Attach(Base base, CSDCadaster* cadastre) {
  Holder& holder = holders_[base];
  if (holder.data || !cadastre) return;
  holder.cadastre = cadastre;
  holder.data = std::make_unique<DMH_Cadaster>(cadastre, nullptr);
}

template <class Each>
void CSemNomenclature::ForEachHolder(Each&& each) {
  for (int base = kTarget; base < kBases; ++base)
    if (holders_[base].data) each(base, *holders_[base].data);
}

void CSemNomenclature::ImportUlica(int code, const std::string& type, const std::string& name, int ekatte,
                                   const std::string& grao, int fileEkatte) {
  if (!HasTarget()) return;
  std::string street, prefix;
  // The exports write the code in MIK, as every text: kept untrimmed, it is converted back.
  std::string graoCode = grao;
  MikToWin(graoCode);
  TNomenIds known;
  bool mapped = false;
  try {
    street = Converted(name);
    prefix = Converted(type);
    if (street.empty()) {
      report_(Format("Празно име на улица с код %lld", code), kWarning);
      street = "Незададено име";
    }
    mapped = streets_.Find(code) != CodeMap::EmptyItem();
    known = *streets_.Find(code);
    // A street the map holds already (the same file again, a later delivery) is that row.
    if (known.Target() == 0)
      ForEachHolder([&](int base, DMH_Cadaster& data) {
        known.ids[base] = data.Nomen().FindUlica(ekatte != 0 ? ekatte : fileEkatte, code);
      });
  } catch (const std::exception&) {
    report_("Неочаквана грешка при импорт на улица", kWarning);
    return;
  }
  std::vector<db::Table*> opened;
  const auto cancelAll = [&] {
    for (db::Table* table : opened) table->cancel();
  };
  try {
    TNomenIds written = known;
    ForEachHolder([&](int base, DMH_Cadaster& data) {
      db::Table& table = data.Nomen().tblUlici;
      OpenRow(table, known.ids[base], "Невалиден ID на улица в картата на съответствие: %lld");
      opened.push_back(&table);
    });
    const bool noEkatte = opened.front()->fieldByName("Eknm").asInt() == 0;
    for (db::Table* table : opened) {
      table->fieldByName("Prefix").setString(prefix);
      table->fieldByName("Name").setString(street);
      if (graoCode.empty())
        table->fieldByName("Grao").clear();
      else
        table->fieldByName("Grao").setString(graoCode);
      table->fieldByName("CodUlic").setInt(code);
      if (noEkatte) table->fieldByName("Eknm").setInt(ekatte != 0 ? ekatte : fileEkatte);
    }
    std::size_t posted = 0;
    ForEachHolder([&](int base, DMH_Cadaster&) {
      db::Table& table = *opened[posted++];
      table.post();
      written.ids[base] = static_cast<std::int32_t>(table.fieldByName("ID").asInt());
    });
    if (!mapped)
      streets_.Add(code, written);
    else
      *streets_.Find(code) = written;
  } catch (const db::DbEngineError& e) {
    cancelAll();
    if (e.firstCode() == db::engine_code::kKeyViolation)
      report_(Format("Вече съществува улица с номер %lld", code), kError);
    else
      report_(Format("Грешка при добавяне на улица с номер %lld: %s", code, e.Message()), kError);
  } catch (const std::exception& e) {
    cancelAll();
    report_(e.what(), kError);
  }
}

void CSemNomenclature::ImportNamed(Named kind, int code, const std::string& name, int fileEkatte, bool blanksAreAName) {
  if (!HasTarget()) return;
  CodeMap& map = kind == Named::Mestnost ? localities_ : issuers_;
  const TNomenIds known = *map.Find(code);
  const TNomenIds written = WriteNamed(kind, known, code, name, fileEkatte, false, blanksAreAName);
  if (known.Target() == 0 && written.Target() != 0) map.Add(code, written);
}

TNomenIds CSemNomenclature::WriteNamed(Named kind, const TNomenIds& known, OptionalInt code, const std::string& name,
                                       int fileEkatte, bool everyDatabase, bool blanksAreAName) {
  if (!HasTarget()) return known;
  const bool locality = kind == Named::Mestnost;
  if ((blanksAreAName ? name : import_rules::TrimmedIdent(name)).empty()) {
    report_(locality ? "Празно име на местност." : "Празно име на издател.", kError);
    return known;
  }
  std::string converted = name;
  MikToWin(converted);
  std::vector<std::pair<int, db::Table*>> opened;
  try {
    ForEachHolder([&](int base, DMH_Cadaster& data) {
      if (base != kTarget && !everyDatabase) return;
      // A row the database holds already for the code is the row, not one more.
      std::int32_t id = known.ids[base];
      if (id == 0 && !code.IsEmpty())
        id = locality ? data.Nomen().FindMestnost(fileEkatte, code.Value())
                      : data.Nomen().FindIzdatel(fileEkatte, code.Value());
      db::Table& table = locality ? data.Nomen().tblMestnosti : data.Nomen().tblIzdateli;
      opened.emplace_back(base, &table);
      OpenRow(table, id,
              locality ? "Невалиден ID на местност в картата на съответствие: %lld"
                       : "Невалиден ID на издател в картата на съответствие: %lld");
    });
    for (const auto& [base, table] : opened) {
      table->fieldByName("Name").setString(converted);
      if (!code.IsEmpty()) table->fieldByName(locality ? "CodMest" : "CodIzd").setInt(code.Value());
      table->fieldByName("Eknm").setInt(fileEkatte);
    }
    TNomenIds written = known;
    for (const auto& [base, table] : opened) {
      table->post();
      written.ids[base] = static_cast<std::int32_t>(table->fieldByName("ID").asInt());
    }
    return written;
  } catch (const std::exception& e) {
    for (const auto& [base, table] : opened) table->cancel();
    report_(e.what(), kError);
    return known;
  }
}

TNomenIds CSemNomenclature::AddPlaceholders(OptionalInt code, int ekatte, const std::string& conflict, AddCode addCode,
                                            AddNext addNext, FindCode find) {
  TNomenIds ids;
  bool refused = false;
  ForEachHolder([&](int base, DMH_Cadaster& data) {
    if (code.IsEmpty()) return;
    try {
      ids.ids[base] = (data.Nomen().*addCode)(ekatte, code.Value());
    } catch (const std::exception&) {
      // The existing row of the code is the one the file means: the map holds it already.
      ids.ids[base] = (data.Nomen().*find)(ekatte, code.Value());
      refused = refused || ids.ids[base] == 0;
    }
  });
  // A code that is no number is renumbered as one that is taken.
  if ((refused || code.IsEmpty()) && !conflict.empty()) report_(conflict, kWarning);
  // Each database that took no row with the code takes one with its next free code, so that
  // none is left without the row the others have.
  ForEachHolder([&](int base, DMH_Cadaster& data) {
    if (ids.ids[base] == 0) ids.ids[base] = (data.Nomen().*addNext)(ekatte);
  });
  return ids;
}

TNomenIds CSemNomenclature::NewPlaceholder(Named kind, OptionalInt code, int ekatte, const std::string& conflict) {
  if (!HasTarget()) return {};
  if (kind == Named::Mestnost)
    return AddPlaceholders(code, ekatte, conflict, &TdmNomen::AddMestnostCode, &TdmNomen::AddMestnost,
                           &TdmNomen::FindMestnost);
  return AddPlaceholders(code, ekatte, conflict, &TdmNomen::AddIzdatelCode, &TdmNomen::AddIzdatel,
                         &TdmNomen::FindIzdatel);
}

std::int32_t CSemNomenclature::Placeholder(CodeMap& map, int code, int ekatte, const char* conflictFormat,
                                           AddCode addCode, AddNext addNext, FindCode find) {
  if (code == kMissingInt || !HasTarget()) return 0;
  if (const TNomenIds* known = map.Find(code); known != CodeMap::EmptyItem()) return known->Target();
  const TNomenIds ids = AddPlaceholders(code, ekatte, Format(conflictFormat, code), addCode, addNext, find);
  map.Add(code, ids);
  return ids.Target();
}

std::int32_t CSemNomenclature::GetUlicaId(int code, int ekatte) {
  return Placeholder(streets_, code, ekatte, "Конфликт с номера на улица %lld - преномерирана.",
                     &TdmNomen::AddUlicaCode, &TdmNomen::AddUlica, &TdmNomen::FindUlica);
}

std::int32_t CSemNomenclature::GetMestnostId(int code, int ekatte) {
  return Placeholder(localities_, code, ekatte, "Конфликт с номера на местност %lld - преномерирана.",
                     &TdmNomen::AddMestnostCode, &TdmNomen::AddMestnost, &TdmNomen::FindMestnost);
}

std::int32_t CSemNomenclature::GetIzdatelId(int code, int ekatte) {
  return Placeholder(issuers_, code, ekatte, "Конфликт с номера на издател %lld - преномериран.",
                     &TdmNomen::AddIzdatelCode, &TdmNomen::AddIzdatel, &TdmNomen::FindIzdatel);
}

std::int32_t CSemNomenclature::NamedIzdatel(const std::string& name, int ekatte) {
  if (!HasTarget()) return 0;
  // The issuer of an earlier import of the file, or one the user made, is met, not made again.
  db::Query held(holders_[kTarget].cadastre->Database,
                 "SELECT ID FROM Izdateli WHERE Name = :name AND Eknm = :ekatte ORDER BY ID LIMIT 1");
  held.param("name") = db::Value(name);
  held.param("ekatte") = db::Value(static_cast<long long>(ekatte));
  held.open();
  if (held.first()) return static_cast<std::int32_t>(held.field(0).asInt());
  TdmNomen& nomen = holders_[kTarget].data->Nomen();
  const std::int32_t id = nomen.AddIzdatel(ekatte);
  db::Table& table = nomen.tblIzdateli;
  try {
    OpenRow(table, id, "Невалиден ID на издател в картата на съответствие: %lld");
    table.fieldByName("Name").setString(name);
    table.fieldByName("Eknm").setInt(ekatte);
    table.post();
  } catch (const std::exception&) {
    table.cancel();
    throw;
  }
  return id;
}

TdmNomen* CSemNomenclature::NomenOf(Base base) { return holders_[base].data ? &holders_[base].data->Nomen() : nullptr; }

std::int32_t CSemNomenclature::GetPersonId(const std::string& egn) { return GetPersonIds(egn).Target(); }

TNomenIds CSemNomenclature::GetPersonIds(const std::string& egn) {
  if (!HasTarget()) return {};
  if (const TNomenIds* known = persons_.Find(egn); known != persons_.EmptyItem()) return *known;
  TSDPersonData record;
  record.person = egn;
  TNomenIds ids;
  bool reported = false;
  for (int base = kTarget; base < kBases; ++base) {
    CSDCadaster* cadastre = holders_[base].cadastre;
    if (!cadastre) continue;
    try {
      ids.ids[base] = cadastre->Persons().AddPerson(record);
    } catch (const ESDPersonKeyViolation&) {
      if (!reported)
        report_(
            "Вече съществува собственик с ЕГН/БУЛСТАТ " + egn + ". Данните ще се въведат за съществуващия собственик",
            kError);
      reported = true;
      if (!cadastre->Persons().FindPersonByNumber(egn, ids.ids[base]))
        throw ESemanticData("Грешка при търсене на собственик с ЕГН/БУЛСТАТ " + egn + ".");
    }
  }
  persons_.Add(egn, ids);
  return ids;
}
