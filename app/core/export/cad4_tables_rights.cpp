// The rights, persons, restrictions, easements and history of the CAD4 table pass: PERSONS, PRAVA,
// OGRPIMO, SERVITUTI and HISTORY. A row that names a row its register lacks writes empty columns
// for it and says so in the error list; it never takes the values of another row.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/export_rules.h"
#include "app/core/export/mapped_row.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad4_tables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

const column_maps::TableMap& Cad4FileTable(const char* name) { return column_maps::Cad4Map().Table(name); }

// A document of type 0 or 9 carries no share, area nor term: the format's rule, not the register's,
// so what the right holds of them is said. A whole share 1/1 is a share the import keeps: only a
// right without one has none written.
void LeaveOutWhatTheDocumentHasNot(mapped_row::MappedRow& file, const TSDPravoData& r, bool plainDocument,
                                   table_fields::NotCarriedColumns& notCarried) {
  if (plainDocument || r.znpart.IsEmpty() || r.znpart.Value() == 0.0)
    for (const char* share : {"DOCID1", "DOCID2"}) file.Set(share, db::Value());
  if (!plainDocument) return;
  for (const char* none : {"PLDOC", "SROK"}) file.Set(none, db::Value());
  constexpr const char* kPlainDocument =
      "документът на правото е от вид 0 или 9, с който файлът не дава дял, "
      "площ и срок";
  const auto held = [](const auto& value) { return !value.IsEmpty() && value.Value() != 0; };
  notCarried.Count(held(r.znpart), "PRAVA", "ZNPART", kPlainDocument);
  notCarried.Count(held(r.docarea), "PRAVA", "DOCAREA", kPlainDocument);
  notCarried.Count(!r.enddate.IsEmpty(), "PRAVA", "ENDDATE", kPlainDocument);
}

}  // namespace

void CCAD4Export::RightDays(Cad4TablePass& pass, mapped_row::MappedRow& file, const TSDPravoData& r,
                            const LayerExportFlags& flags, const std::string& right) {
  const TDateTime now = Now();
  db::Value birth, death;
  if (!r.proj) {
    death = export_rules::OutputDeathDate(&flags, r.enddate.IsEmpty() ? 0 : r.enddate.Value(), now);
    // A right of an unknown day is born on the day of the export; one that has ended keeps its
    // beginning empty instead, as a beginning after the end is refused by every reader, and its
    // end keeps it from reading as a project owner's.
    if (r.regdate != 0 || death.asDouble() == 0)
      birth = export_rules::OutputBirthDate(&flags, r.regdate == 0 ? now : r.regdate);
    pass.NotCarried.Count(r.regdate == 0 && !birth.isNull() && birth.asDouble() != 0, "PRAVA", "REGDATE",
                          table_fields::kBornOnExportDay);
  } else if (r.regdate != 0 || !r.enddate.IsEmpty()) {
    // The missing days are what marks the right as a project owner's in the file.
    WarnTable(CurrentLID, right +
                              ": таблица PRAVA, колони BEG_DATE и END_DATE: датите на право на проектен"
                              " собственик не се записват във файла");
  }
  file.Set("BEG_DATE", birth).Set("END_DATE", death);
}

void CCAD4Export::ExportRightTables(Cad4TablePass& pass) {
  // The rights after their owners: the import registers an owner at the first row that names him,
  // so owners written first come back in the order of their rows.
  std::vector<mapped_row::MappedRow> held;
  TableStep("PRAVA");
  const column_maps::TableMap& rightMap = Cad4FileTable("PRAVA");
  if (WindowMode) pass.PropertyRefs.Sort();
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& persons = KeyedTable(cadastre.Persons());
    db::Table& docs = KeyedTable(cadastre.Docs());
    // In the order of their ids, the primary index's.
    db::Table& rights = KeyedTable(cadastre.Prava());
    for (bool row = rights.first(); row; row = rights.next(), Step(0, {})) {
      TSDPravoData r;
      semantic::readRow(rights, semantic::pravoColumns(), r);
      const auto imotId = static_cast<std::int32_t>(r.imot_id);
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, imotId})) continue;
      if (WindowMode) pass.PersonRefs.Add({CurrentLID, r.person_id});
      const std::string right = RowName("Право", RowId(rights));
      const auto lacks = [&](const char* kind, std::int32_t id) {
        WarnTable(CurrentLID, right + ": " + RowName(kind, id) + " не съществува");
      };
      mapped_row::MappedRow file(rightMap);
      file.Fill(semantic::pravoColumns(), r, rights).Set("DOCIDENT", OneLineMik(r.comment));
      if (imoti.findKey({imotId})) {
        TSDImotBaseData number;
        semantic::readRow(imoti, semantic::imotNumberColumns(), number);
        file.Set("IDENT", export_rules::MakeContourId(number.identm, number.identi, number.identn, number.identa));
      } else {
        lacks("имот", imotId);
      }
      if (persons.findKey({r.person_id})) {
        TSDPersonData owner;
        semantic::readRow(persons, semantic::personColumns(), owner);
        file.Set("PERSON", WinToMik(owner.person));
        if (!trimmed(owner.person).empty()) pass.NamedPersons.Add({CurrentLID, r.person_id});
      } else {
        lacks("собственик", r.person_id);
      }
      TSDDocData document;
      const bool documented = docs.findKey({r.regdoc});
      if (documented) semantic::readRow(docs, semantic::docColumns(), document);
      if (!documented) lacks("документ", r.regdoc);
      if (documented && WindowMode) pass.DocumentRefs.Add({CurrentLID, r.regdoc});
      file.Set("DOCCOD", documented ? db::Value(pass.DocumentCode(CurrentLID, r.regdoc)) : db::Value());
      LeaveOutWhatTheDocumentHasNot(file, r, documented && (document.doctype == 0 || document.doctype == 9),
                                    pass.NotCarried);
      RightDays(pass, file, r, flags, right);
      mapped_row::CountNotCarried(pass.NotCarried, rightMap, semantic::pravoColumns(), r, rights, "PRAVA");
      held.push_back(std::move(file));
    }
    SayNotCarried(pass);
    cadastre.Prava().Close();
    cadastre.Persons().Close();
  });
  ExportOwnerTable(pass);
  for (const mapped_row::MappedRow& row : held) PutMapped(formatbank::cad4PRAVA, row);
}

namespace {

// The owners of a register: each one's number, and the representative of each owner whose
// representative is in the register.
struct OwnerAgents {
  explicit OwnerAgents(db::Table& rows) {
    // Only the owner's number and representative, by the register columns the file's carry.
    const column_maps::TableMap& map = Cad4FileTable("PERSONS");
    const semantic::Column<TSDPersonData>& number = map.Rows("PERSON").front()->column.of<TSDPersonData>();
    const semantic::Column<TSDPersonData>& agent = map.Rows("SPERSON").front()->column.of<TSDPersonData>();
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDPersonData owner;
      number.read(rows.fieldByName(number.name), owner);
      agent.read(rows.fieldByName(agent.name), owner);
      numbers.emplace(RowId(rows), owner.person);
      if (owner.sperson != 0) agentOf.emplace(RowId(rows), owner.sperson);
    }
    std::erase_if(agentOf, [&](const auto& entry) { return !numbers.count(entry.second); });
  }
  // The representatives of the owners `written` takes, and theirs in turn.
  template <class Written>
  void Reach(const Written& written, CAD4IntKeys& reached) const {
    std::unordered_set<std::int32_t> seen;
    for (const auto& [owner, agent] : agentOf) {
      if (!written(owner)) continue;
      for (auto at = agentOf.find(owner); at != agentOf.end() && seen.insert(at->second).second;
           at = agentOf.find(at->second))
        reached.Add(at->second);
    }
    reached.Sort();
  }
  // The number of the owner's representative; empty for an owner without one in the register.
  std::string AgentNumber(std::int32_t owner) const {
    const auto agent = agentOf.find(owner);
    return agent == agentOf.end() ? std::string() : numbers.at(agent->second);
  }

  std::unordered_map<std::int32_t, std::string> numbers;
  std::unordered_map<std::int32_t, std::int32_t> agentOf;
};

// An owner without a number or a name: no row of PERSONS.
bool NamelessOwner(const TSDPersonData& owner) { return trimmed(owner.person).empty() || trimmed(owner.name).empty(); }

}  // namespace

void CCAD4Export::WriteOwner(Cad4TablePass& pass, CSDCadaster& cadastre, db::DataSet& row, const TSDPersonData& owner,
                             const std::string& representative, formatbank::TDateTime birth) {
  const column_maps::TableMap& ownerMap = Cad4FileTable("PERSONS");
  const std::int32_t street = DictionaryCode(pass.StreetCodes, cadastre.Ulici(), CurrentLID, owner.ulic).value_or(0);
  // An owner without an address names no row of ADDRESS: an empty one would come back as his.
  const bool addressed = owner.zip != 0 || street != 0 || !trimmed(owner.addrnum).empty() ||
                         !trimmed(owner.addrblok).empty() || !trimmed(owner.addrvhod).empty();
  mapped_row::MappedRow file(ownerMap);
  file.Fill(semantic::personColumns(), owner, row)
      .Set("ADDRCODE", addressed ? db::Value(pass.Addresses.CodeOf(owner.zip, street, owner.addrnum, owner.addrblok,
                                                                   owner.addrvhod))
                                 : db::Value())
      .Set("SPERSON", WinToMik(representative))
      .Set("BEG_DATE", birth.value);
  PutMapped(formatbank::cad4PERSONS, file);
  pass.WrittenPersons.insert(owner.person);
  pass.StreetRefs.Add({CurrentLID, owner.ulic});
  mapped_row::CountNotCarried(pass.NotCarried, ownerMap, semantic::personColumns(), owner, row, "Persons");
  // The file's addresses are of its settlement: an owner of another, or of none, comes back with it;
  // one without an address comes back with none.
  const std::string settlement(trimmed(owner.eknm));
  pass.NotCarried.Count(addressed ? settlement != std::to_string(Document->EKNM) : !settlement.empty(), "Persons",
                        "Eknm");
}

void CCAD4Export::ExportOwnerTable(Cad4TablePass& pass) {
  const TDateTime now = Now();
  TableStep("PERSONS");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    if (WindowMode) pass.PersonRefs.Sort();
    pass.RepresentativeRefs.Clear();
    const formatbank::TDateTime birth = FileDate(export_rules::OutputBirthDate(&flags, now));
    // In the order of their ids, the primary index's.
    db::Table& rows = KeyedTable(cadastre.Persons());
    const OwnerAgents agents(rows);
    if (WindowMode)
      agents.Reach(
          [&](std::int32_t owner) {
            return pass.PersonRefs.Contains({CurrentLID, owner});
          },
          pass.RepresentativeRefs);
    const auto taken = [&](std::int32_t id) {
      return !WindowMode || pass.PersonRefs.Contains({CurrentLID, id}) || pass.RepresentativeRefs.Contains(id);
    };
    std::vector<std::int32_t> ids;
    for (bool row = rows.first(); row; row = rows.next()) ids.push_back(RowId(rows));
    const auto agentOf = [&](std::int32_t id) {
      const auto agent = agents.agentOf.find(id);
      return agent == agents.agentOf.end() || trimmed(agents.numbers.at(agent->second)).empty() ? 0 : agent->second;
    };
    const auto hasRow = [&](std::int32_t id) { return taken(id) && !trimmed(agents.numbers.at(id)).empty(); };
    // Each owner, read at his row, that the file takes and has not written yet.
    const auto each = [&](const std::vector<std::int32_t>& order, const auto& take) {
      for (const std::int32_t id : order) {
        if (!rows.findKey({id})) continue;
        TSDPersonData owner;
        semantic::readRow(rows, semantic::personColumns(), owner);
        if (!pass.WrittenPersons.count(owner.person) && taken(id)) take(id, owner);
      }
    };
    // The owners the file names: by the written rights, and as representatives of written owners.
    pass.NamedPersons.Sort();
    CAD4IntKeys representatives;
    each(ids, [&](std::int32_t id, const TSDPersonData& owner) {
      if (agents.agentOf.count(id) && !NamelessOwner(owner) && !trimmed(agents.AgentNumber(id)).empty())
        representatives.Add(owner.sperson);
    });
    representatives.Sort();
    const auto unnamed = [&](std::int32_t id, const TSDPersonData& owner) {
      if (!NamelessOwner(owner)) return false;
      if (!pass.NamedPersons.Contains({CurrentLID, id}) && !representatives.Contains(id))
        WarnTable(CurrentLID, NamelessOwnerLost(id));
      return true;
    };
    // By ID, each representative where the import registers him again: right after the first
    // owner that names him.
    each(export_rules::OwnerRowOrder(ids, hasRow, agentOf), [&](std::int32_t id, const TSDPersonData& owner) {
      Step(0, {});
      if (unnamed(id, owner)) return;
      if (owner.sperson != 0 && !agents.agentOf.count(id))
        WarnTable(CurrentLID,
                  RowName("Собственик", id) + ": " + RowName("представител", owner.sperson) + " не съществува");
      WriteOwner(pass, cadastre, rows, owner, agents.AgentNumber(id), birth);
    });
    SayNotCarried(pass);
  });
}

std::string CCAD4Export::PropertyIdent(db::Table& imoti, std::int32_t id, int parts, const std::string& row) {
  if (!imoti.findKey({id})) {
    WarnTable(CurrentLID, row + ": " + RowName("имот", id) + " не съществува");
    return {};
  }
  TSDImotBaseData number;
  semantic::readRow(imoti, semantic::imotNumberColumns(), number);
  return export_rules::MakeContourId(number.identm, number.identi, number.identn, parts > 3 ? number.identa : 0);
}

void CCAD4Export::EncumbranceDays(mapped_row::MappedRow& file, const OptionalDate& registered,
                                  const OptionalDate& ended, const LayerExportFlags& flags) {
  const TDateTime now = Now();
  file.Set("BEG_DATE", export_rules::OutputBirthDate(&flags, registered.IsEmpty() ? now : registered.Value()))
      .Set("END_DATE", export_rules::OutputDeathDate(&flags, ended.IsEmpty() ? 0 : ended.Value(), now));
}

db::Value CCAD4Export::DocumentCodeOf(Cad4TablePass& pass, db::Table& docs, std::int32_t id, const std::string& row) {
  if (id == 0) return db::Value();
  if (!docs.findKey({id})) {
    WarnTable(CurrentLID, row + ": " + RowName("документ", id) + " не съществува");
    return db::Value();
  }
  return db::Value(pass.DocumentCode(CurrentLID, id));
}

void CCAD4Export::ExportEncumbranceTables(Cad4TablePass& pass) {
  ExportRestrictions(pass);
  ExportEasements(pass);
}

void CCAD4Export::ExportRestrictions(Cad4TablePass& pass) {
  TableStep("OGRPIMO");
  const column_maps::TableMap& restrictionMap = Cad4FileTable("OGRPIMO");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& docs = KeyedTable(cadastre.Docs());
    db::Table& rows = KeyedTable(cadastre.Ogr());
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDOgrData r;
      semantic::readRow(rows, semantic::ogrColumns(), r);
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, r.imot_id})) continue;
      const std::string name = RowName("Ограничение", RowId(rows));
      mapped_row::MappedRow file(restrictionMap);
      file.Fill(semantic::ogrColumns(), r, rows);
      // Numbered in the order of the columns, as the import meets them.
      file.Set("DOCCOD", DocumentCodeOf(pass, docs, r.regdoc, name))
          .Set("DOCCOD1", DocumentCodeOf(pass, docs, r.enddoc, name));
      file.Set("IDENT", PropertyIdent(imoti, r.imot_id, 4, name));
      EncumbranceDays(file, r.regdate, r.enddate, flags);
      PutMapped(formatbank::cad4OGRPIMO, file);
      if (WindowMode) {
        pass.DocumentRefs.Add({CurrentLID, r.regdoc});
        pass.DocumentRefs.Add({CurrentLID, r.enddoc});
      }
    }
    cadastre.Ogr().Close();
  });
}

void CCAD4Export::ExportEasements(Cad4TablePass& pass) {
  TableStep("SERVITUTI");
  const column_maps::TableMap& easementMap = Cad4FileTable("SERVITUTI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& docs = KeyedTable(cadastre.Docs());
    db::Table& rows = KeyedTable(cadastre.Servituti());
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDServData r;
      semantic::readRow(rows, semantic::servitutColumns(), r);
      // An easement between a written property and one outside the export is written.
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, r.imot_id}) &&
          !pass.PropertyRefs.Contains({CurrentLID, r.imot_id1}))
        continue;
      const std::string name = RowName("Сервитут", RowId(rows));
      mapped_row::MappedRow file(easementMap);
      file.Fill(semantic::servitutColumns(), r, rows);
      file.Set("IDENT1", PropertyIdent(imoti, r.imot_id, 3, name))
          .Set("IDENT2", PropertyIdent(imoti, r.imot_id1, 3, name));
      file.Set("DOCCOD", DocumentCodeOf(pass, docs, r.regdoc, name));
      EncumbranceDays(file, r.regdate, r.enddate, flags);
      PutMapped(formatbank::cad4SERVITUTI, file);
      if (WindowMode) pass.DocumentRefs.Add({CurrentLID, r.regdoc});
      mapped_row::CountNotCarried(pass.NotCarried, easementMap, semantic::servitutColumns(), r, rows, "SERVITUTI");
    }
    cadastre.Servituti().Close();
    SayNotCarried(pass);
  });
}

void CCAD4Export::ExportHistoryTable(Cad4TablePass& pass) {
  TableStep("HISTORY");
  const column_maps::TableMap& historyMap = Cad4FileTable("HISTORY");
  ForEachTableLayer([&](int, const LayerExportFlags&, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& rows = KeyedTable(cadastre.History());
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDHistoryData h;
      semantic::readRow(rows, semantic::historyColumns(), h);
      semantic::readRow(rows, semantic::historyDayColumns(), h);
      // A step between a written property and one outside the export is written, as an easement.
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, h.imot_id1}) &&
          !pass.PropertyRefs.Contains({CurrentLID, h.imot_id2}))
        continue;
      const std::string name = RowName("Исторически запис", RowId(rows));
      const std::string first = PropertyIdent(imoti, h.imot_id1, 4, name),
                        second = PropertyIdent(imoti, h.imot_id2, 4, name);
      // A step that names no property is said, not written as one the import refuses.
      if (first.empty() || second.empty()) continue;
      mapped_row::MappedRow file(historyMap);
      file.Fill(semantic::historyColumns(), h, rows)
          .Fill(semantic::historyDayColumns(), h, rows)
          .Set("IDENT1", first)
          .Set("IDENT2", second);
      PutMapped(formatbank::cad4HISTORY, file);
    }
    cadastre.History().Close();
  });
}
