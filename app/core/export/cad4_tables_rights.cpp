// The rights, persons, restrictions and easements of the CAD4 table pass: PRAVA, PERSONS, OGRPIMO
// and SERVITUTI. A row that names a row its register lacks writes empty columns for it and says so
// in the error list; it never takes the values of another row.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/mapped_row.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad4_tables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

const column_maps::TableMap& Cad4FileTable(const char* name) { return column_maps::Cad4Map().Table(name); }

}  // namespace

void CCAD4Export::ExportRightTables(Cad4TablePass& pass) {
  const TDateTime now = Now();
  const std::int32_t missing = formatbank::kMissingInt;

  TableStep("PRAVA");
  if (WindowMode) pass.PropertyRefs.Sort();
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& persons = KeyedTable(cadastre.Persons());
    db::Table& docs = KeyedTable(cadastre.Docs());
    db::Query rights(cadastre.Database, "SELECT * FROM PRAVA ORDER BY ID");
    rights.open();
    for (bool row = rights.first(); row; row = rights.next(), Step(0, {})) {
      const std::int32_t imotId = Int(rights, "IMOT_ID"), personId = Int(rights, "PERSON_ID");
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, imotId})) continue;
      if (WindowMode) pass.PersonRefs.Add({CurrentLID, personId});
      const std::string right = RowName("Право", Int(rights, "ID"));
      const auto lacks = [&](const char* kind, std::int32_t id) {
        Warn(CurrentLID, right + ": " + RowName(kind, id) + " не съществува");
      };
      std::string ident, person;
      if (imoti.findKey({imotId}))
        ident = export_rules::MakeContourId(Int(imoti, "IDENTM"), Int(imoti, "IDENTI"), Int(imoti, "IDENTN"),
                                            Int(imoti, "IDENTA"));
      else
        lacks("имот", imotId);
      if (persons.findKey({personId})) {
        person = Mik(persons, "Person");
        if (!trimmed(person).empty()) pass.NamedPersons.Add({CurrentLID, personId});
      } else {
        lacks("собственик", personId);
      }
      const std::int32_t regdoc = Int(rights, "REGDOC");
      const bool document = docs.findKey({regdoc});
      if (!document) lacks("документ", regdoc);
      if (document && WindowMode) pass.DocumentRefs.Add({CurrentLID, regdoc});
      // A document of type 0 or 9 carries no share, area nor term.
      const std::int32_t type = document ? Int(docs, "DOCTYPE") : -1;
      std::int32_t part = missing;
      double share = formatbank::kMissingReal, area = formatbank::kMissingReal;
      formatbank::TDateTime term = kEmptyDate;
      if (type != 0 && type != 9) {
        area = Real(rights, "DOCAREA");
        term = FileDate(Date(rights, "ENDDATE"));
        // A whole share 1/1 is a share the import keeps: only a right without one has none written.
        if (Real(rights, "ZNPART") != 0.0) {
          part = IsNull(rights, "CHPART") ? missing : Int(rights, "CHPART");
          share = Real(rights, "ZNPART");
        }
      }
      formatbank::TDateTime birth = kEmptyDate, death = kEmptyDate;
      if (!rights.fieldByName("PROJ").asBool()) {
        const TDateTime registered = Date(rights, "REGDATE");
        death = FileDate(export_rules::OutputDeathDate(&flags, Date(rights, "ENDDATE"), now));
        // A right of an unknown day is born on the day of the export; one that has ended keeps its
        // beginning empty instead, as a beginning after the end is refused by every reader, and its
        // end keeps it from reading as a project owner's.
        if (registered != 0 || death == kEmptyDate)
          birth = FileDate(export_rules::OutputBirthDate(&flags, registered == 0 ? now : registered));
        pass.NotCarried.Count(registered == 0 && birth != kEmptyDate, "PRAVA", "REGDATE",
                              table_fields::kBornOnExportDay);
      } else if (Date(rights, "REGDATE") != 0 || !IsNull(rights, "ENDDATE")) {
        // The missing days are what marks the right as a project owner's in the file.
        Warn(CurrentLID, right +
                             ": таблица PRAVA, колони BEG_DATE и END_DATE: датите на право на проектен"
                             " собственик не се записват във файла");
      }
      PutPRAVA(ident, Int(rights, "VIDS"), person, document ? pass.DocumentCode(CurrentLID, regdoc) : missing, part,
               share, area, IsNull(rights, "PRIDOBIVANE") ? missing : Int(rights, "PRIDOBIVANE"),
               Int(rights, "PRAVOTYPE"), term, OneLineMik(Text(rights, "COMMENT")), rights.fieldByName("DOP").asBool(),
               birth, death, kEmptyDate);
      mapped_row::CountNotCarried(pass.NotCarried, Cad4FileTable("PRAVA"), semantic::pravoColumns(), rights, "PRAVA");
    }
    SayNotCarried(pass);
    cadastre.Prava().Close();
    cadastre.Persons().Close();
  });
  ExportOwnerTable(pass);
}

void CCAD4Export::ExportOwnerTable(Cad4TablePass& pass) {
  const TDateTime now = Now();
  TableStep("PERSONS");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    cadastre.Persons().Open();
    if (WindowMode) pass.PersonRefs.Sort();
    pass.RepresentativeRefs.Clear();
    const formatbank::TDateTime birth = FileDate(export_rules::OutputBirthDate(&flags, now));
    const auto passes = [&](db::DataSet& row) {
      if (pass.WrittenPersons.count(Text(row, "Person"))) return false;
      const std::int32_t id = Int(row, "ID");
      return !WindowMode || pass.PersonRefs.Contains({CurrentLID, id}) || pass.RepresentativeRefs.Contains(id);
    };
    const column_maps::TableMap& ownerMap = Cad4FileTable("PERSONS");
    const auto write = [&](db::DataSet& row, const std::string& representative) {
      TSDPersonData owner;
      semantic::readRow(row, semantic::personColumns(), owner);
      const std::int32_t street =
          DictionaryCode(pass.StreetCodes, cadastre.Ulici(), CurrentLID, owner.ulic).value_or(0);
      mapped_row::MappedRow file(ownerMap);
      file.Fill(semantic::personColumns(), owner, row)
          .Set("ADDRCODE", pass.Addresses.CodeOf(owner.zip, street, owner.addrnum, owner.addrblok, owner.addrvhod))
          .Set("SPERSON", representative)
          .Set("BEG_DATE", birth.value);
      PutMapped(formatbank::cad4PERSONS, file);
      pass.WrittenPersons.insert(owner.person);
      pass.StreetRefs.Add({CurrentLID, owner.ulic});
      mapped_row::CountNotCarried(pass.NotCarried, ownerMap, semantic::personColumns(), owner, row, "Persons");
      // The file's addresses are of its settlement: an owner of another, or of none, comes back with it.
      pass.NotCarried.Count(trimmed(owner.eknm) != std::to_string(Document->EKNM), "Persons", "Eknm");
    };
    // The owners with a representative, by ID.
    db::Query represented(cadastre.Database,
                          "SELECT a.*, b.ID AS sperson_id, b.Person AS sperson_person FROM Persons a, Persons b"
                          " WHERE b.ID = a.Sperson ORDER BY a.ID");
    represented.open();
    if (WindowMode) {
      // The representatives of the owners written, and theirs in turn.
      std::unordered_map<std::int32_t, std::int32_t> agentOf;
      for (bool row = represented.first(); row; row = represented.next())
        agentOf[Int(represented, "ID")] = Int(represented, "sperson_id");
      std::unordered_set<std::int32_t> reached;
      for (const auto& [owner, agent] : agentOf) {
        if (!pass.PersonRefs.Contains({CurrentLID, owner})) continue;
        for (auto at = agentOf.find(owner); at != agentOf.end() && reached.insert(at->second).second;
             at = agentOf.find(at->second))
          pass.RepresentativeRefs.Add(at->second);
      }
      pass.RepresentativeRefs.Sort();
    }
    // The owners the file names: by the written rights, and as representatives of written owners.
    pass.NamedPersons.Sort();
    CAD4IntKeys representatives;
    for (bool row = represented.first(); row; row = represented.next())
      if (passes(represented) && !Nameless(represented) && !trimmed(Text(represented, "sperson_person")).empty())
        representatives.Add(Int(represented, "sperson_id"));
    representatives.Sort();
    const auto nameless = [&](db::DataSet& row) {
      if (!Nameless(row)) return false;
      const std::int32_t id = Int(row, "ID");
      if (!pass.NamedPersons.Contains({CurrentLID, id}) && !representatives.Contains(id))
        Warn(CurrentLID, NamelessOwnerLost(id));
      return true;
    };
    for (bool row = represented.first(); row; row = represented.next())
      if (passes(represented) && !nameless(represented)) write(represented, Mik(represented, "sperson_person"));
    // The persons without a representative, and those whose representative is gone.
    db::Query alone(cadastre.Database,
                    "SELECT * FROM Persons a WHERE COALESCE(a.Sperson, 0) = 0"
                    " OR NOT EXISTS (SELECT 1 FROM Persons b WHERE b.ID = a.Sperson) ORDER BY a.ID");
    alone.open();
    for (bool row = alone.first(); row; row = alone.next(), Step(0, {})) {
      if (!passes(alone) || nameless(alone)) continue;
      if (const std::int32_t agent = Int(alone, "Sperson"); agent != 0)
        Warn(CurrentLID,
             RowName("Собственик", Int(alone, "ID")) + ": " + RowName("представител", agent) + " не съществува");
      write(alone, "");
    }
    SayNotCarried(pass);
  });
}

void CCAD4Export::ExportEncumbranceTables(Cad4TablePass& pass) {
  const TDateTime now = Now();
  // The days of a row under the layer's output settings: one of no known beginning is born on the
  // day of the export.
  const auto dated = [&](mapped_row::MappedRow& file, const OptionalDate& registered, const OptionalDate& ended,
                         const LayerExportFlags& flags) {
    file.Set("BEG_DATE", export_rules::OutputBirthDate(&flags, registered.IsEmpty() ? now : registered.Value()))
        .Set("END_DATE", export_rules::OutputDeathDate(&flags, ended.IsEmpty() ? 0 : ended.Value(), now));
  };
  // The identifier of a property, empty (and said) when the register lacks it.
  const auto identOf = [&](db::Table& imoti, std::int32_t id, int parts, const std::string& row) {
    if (!imoti.findKey({id})) {
      Warn(CurrentLID, row + ": " + RowName("имот", id) + " не съществува");
      return std::string();
    }
    TSDImotBaseData number;
    semantic::readRow(imoti, semantic::imotNumberColumns(), number);
    return export_rules::MakeContourId(number.identm, number.identi, number.identn, parts > 3 ? number.identa : 0);
  };
  // The code of a document of the layer: none for no document, and for one the register lacks.
  const auto docCode = [&](db::Table& docs, std::int32_t id, const std::string& row) {
    if (id == 0) return db::Value();
    if (!docs.findKey({id})) {
      Warn(CurrentLID, row + ": " + RowName("документ", id) + " не съществува");
      return db::Value();
    }
    return db::Value(pass.DocumentCode(CurrentLID, id));
  };

  TableStep("OGRPIMO");
  const column_maps::TableMap& restrictionMap = Cad4FileTable("OGRPIMO");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& docs = KeyedTable(cadastre.Docs());
    cadastre.Ogr().Open();
    db::Query rows(cadastre.Database, "SELECT * FROM OGR ORDER BY ID");
    rows.open();
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDOgrData r;
      semantic::readRow(rows, semantic::ogrColumns(), r);
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, r.imot_id})) continue;
      const std::string name = RowName("Ограничение", Int(rows, "ID"));
      mapped_row::MappedRow file(restrictionMap);
      file.Fill(semantic::ogrColumns(), r, rows);
      // Numbered in the order of the columns, as the import meets them.
      file.Set("DOCCOD", docCode(docs, r.regdoc, name)).Set("DOCCOD1", docCode(docs, r.enddoc, name));
      file.Set("IDENT", identOf(imoti, r.imot_id, 4, name));
      dated(file, r.regdate, r.enddate, flags);
      PutMapped(formatbank::cad4OGRPIMO, file);
      if (WindowMode) {
        pass.DocumentRefs.Add({CurrentLID, r.regdoc});
        pass.DocumentRefs.Add({CurrentLID, r.enddoc});
      }
    }
    cadastre.Ogr().Close();
  });

  TableStep("SERVITUTI");
  const column_maps::TableMap& easementMap = Cad4FileTable("SERVITUTI");
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& imoti = KeyedTable(cadastre.Imoti());
    db::Table& docs = KeyedTable(cadastre.Docs());
    cadastre.Servituti().Open();
    db::Query rows(cadastre.Database, "SELECT * FROM SERVITUTI ORDER BY ID");
    rows.open();
    for (bool row = rows.first(); row; row = rows.next()) {
      TSDServData r;
      semantic::readRow(rows, semantic::servitutColumns(), r);
      // An easement between a written property and one outside the export is written.
      if (WindowMode && !pass.PropertyRefs.Contains({CurrentLID, r.imot_id}) &&
          !pass.PropertyRefs.Contains({CurrentLID, r.imot_id1}))
        continue;
      const std::string name = RowName("Сервитут", Int(rows, "ID"));
      mapped_row::MappedRow file(easementMap);
      file.Fill(semantic::servitutColumns(), r, rows);
      file.Set("IDENT1", identOf(imoti, r.imot_id, 3, name)).Set("IDENT2", identOf(imoti, r.imot_id1, 3, name));
      file.Set("DOCCOD", docCode(docs, r.regdoc, name));
      dated(file, r.regdate, r.enddate, flags);
      PutMapped(formatbank::cad4SERVITUTI, file);
      if (WindowMode) pass.DocumentRefs.Add({CurrentLID, r.regdoc});
      mapped_row::CountNotCarried(pass.NotCarried, easementMap, semantic::servitutColumns(), r, rows, "SERVITUTI");
    }
    cadastre.Servituti().Close();
    SayNotCarried(pass);
  });
}
