// The register tables of the CAD3 export, in the order of the format. In window mode each table
// writes only the rows that the written polygons reach: the land properties and buildings of the
// written polygons, the self-contained objects of the written buildings, the rights on written
// properties, their owners and the owners' representatives, the easements of a written property
// on either side, and the dictionary rows the written rows name (the publishers of the easements'
// documents among them). A row that names a row its register lacks writes empty columns for it and
// says so in the error list; a dictionary row it lacks gives the code 0. Each dictionary code is
// written once: a second name under one code is said.
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad3_export.h"
#include "app/core/export/export_rules.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"

using namespace plain_tables;

namespace {

constexpr int kNoNumber = 0;  // properties are named by text: no number to fit
constexpr std::int32_t kEmpty = formatbank::kMissingInt;

// The identifier of the parts, empty for a property the register lacks.
std::string Ident(const PropertyParts& p, bool withObject = true) {
  if (!p.Found()) return {};
  return export_rules::MakeContourId(p.M, p.I, p.N, withObject ? p.A : 0);
}
std::string Ident(const TSDImotBaseData& n, bool withBuilding, bool withObject) {
  return export_rules::MakeContourId(n.identm, n.identi, withBuilding ? n.identn : 0, withObject ? n.identa : 0);
}

// The register columns that have no place in the file.
using Lost = PlainTablePass::Lost;
// What of a building's legalising document its row leaves out: it goes with its number and issuer.
constexpr Lost kCad3LegalDocLost[] = {{"DOCCOD"}, {"DOCTYPE"}, {"DOCDATE"}, {"DOCTOM"}, {"DOCDELO"},
                                      {"DOCREG"}, {"DOCBOOK"}, {"REGDATE"}, {"COMMENT"}};

// Each owner's number, name and representative, read once: a representative is named by his
// number, and the owners with one come first.
struct Cad3Owner {
  std::string Number, Name;
  std::int32_t Representative;
};
std::map<std::int32_t, Cad3Owner> ReadCad3Owners(db::Table& rows) {
  std::map<std::int32_t, Cad3Owner> all;
  for (bool row = rows.first(); row; row = rows.next()) {
    TSDPersonData owner;
    semantic::readRow(rows, semantic::personColumns(), owner);
    all.emplace(Int(rows, "ID"), Cad3Owner{owner.person, owner.name, owner.sperson});
  }
  return all;
}

// The code of the publisher of a row's document; empty without a document.
std::int32_t Cad3Publisher(PlainTablePass& pass, PlainTablePass::Document docs) {
  return docs ? pass.Publisher(Int(*docs, "IZDATEL")).value_or(0) : kEmpty;
}

}  // namespace

void CCAD3Export::ExportProperties(PlainTablePass& pass) {
  ExportLand(pass);
  ExportObjects(pass, ExportBuildings(pass));
}

void CCAD3Export::ExportLand(PlainTablePass& pass) {
  TableStep("IMOTI", 2);
  // The file's VIDT and NTP are the classification the import reads them into (No. 14), as in CAD4.
  // CODZAP names a row of ZAPODOBR, a table this file does not hold: the property's order is said
  // as not written rather than given a code no row defines.
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  pass.Properties(kLandRows, kNoNumber, [&](db::DataSet& row, const PropertyParts&) {
    TSDImotPozemlenData land;
    mapped_row::MappedRow file =
        StoredRow(map.Table("POZEML_IMOTI"), row, land, Empty::Zero, semantic::imotNumberColumns(),
                  semantic::imotCommonColumns(), semantic::imotLandColumns());
    PutMapped(file.Set("IDENT", Ident(land, false, false))
                  .Set("MESTNOST", pass.Locality(land.mestnost).value_or(0))
                  .Set("NULIC", pass.Street(land.ulic).value_or(0))
                  .Set("CODZAP", kEmpty));
    pass.NotCarried(row, "IMOTI", map.Table("POZEML_IMOTI"));
    if (!WindowMode) return;
    pass.ExportedProperties.Add(Int(row, "ID"));
    pass.UsedLocalities.Add(land.mestnost);
    pass.UsedStreets.Add(land.ulic);
  });
}

std::vector<std::int32_t> CCAD3Export::ExportBuildings(PlainTablePass& pass) {
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  const auto street = [&](const TSDImotCommonData& property) { return pass.Street(property.ulic).value_or(0); };
  TableStep("SGRADI", 3);
  // The buildings in the order written: their objects follow in that order.
  std::vector<std::int32_t> buildings;
  {
    db::Table& docs = KeyedTable(pass.Cadastre.Docs());
    pass.Properties(kBuildingRows, kNoNumber, [&](db::DataSet& row, const PropertyParts&) {
      TSDImotSgradaData building;
      mapped_row::MappedRow file =
          StoredRow(map.Table("SGRADI"), row, building, Empty::Zero, semantic::imotNumberColumns(),
                    semantic::imotCommonColumns(), semantic::imotBuildingColumns());
      const std::int32_t id = Int(row, "ID"), legal = building.legalzap;
      const bool found = legal != 0 && pass.Find(docs, legal, RowName("Сграда", id), "документ");
      // VFUNC is the function the import reads it into (No. 14), as VIDT; the legalising document
      // goes by its number and issuer, and CODZAP (a row of ZAPODOBR) is left empty.
      PutMapped(file.Set("IDENT", Ident(building, true, false))
                    .Set("NULIC", street(building))
                    .Set("LEGALDATA", found ? Mik(docs, "DOCNUM") : std::string())
                    .Set("DOCIZD", found ? pass.Publisher(Int(docs, "IZDATEL")).value_or(0) : 0)
                    .Set("CODZAP", kEmpty));
      pass.NotCarried(row, "IMOTI", map.Table("SGRADI"));
      pass.NotCarried(found ? &docs : nullptr, kCad3LegalDocLost);
      if (!WindowMode) return;
      pass.ExportedProperties.Add(id);
      if (found) pass.UsedPublishers.Add(Int(docs, "IZDATEL"));
      pass.UsedStreets.Add(building.ulic);
      buildings.push_back(id);
    });
    pass.Cadastre.Docs().Close();
  }
  return buildings;
}

void CCAD3Export::ExportObjects(PlainTablePass& pass, const std::vector<std::int32_t>& buildings) {
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  const auto street = [&](const TSDImotCommonData& property) { return pass.Street(property.ulic).value_or(0); };
  TableStep("APARTS", 2);
  const auto object = [&](db::DataSet& row) {
    TSDImotApData apartment;
    mapped_row::MappedRow file =
        StoredRow(map.Table("APARTS"), row, apartment, Empty::Zero, semantic::imotNumberColumns(),
                  semantic::imotCommonColumns(), semantic::imotObjectColumns());
    PutMapped(file.Set("IDENT", Ident(apartment, true, true))
                  .Set("NULIC", street(apartment))
                  .Set("DOPS", OneLineMik(apartment.comment))
                  .Set("CODZAP", kEmpty));
    pass.NotCarried(row, "IMOTI", map.Table("APARTS"));
    if (!WindowMode) return;
    pass.UsedStreets.Add(apartment.ulic);
    pass.ExportedProperties.Add(Int(row, "ID"));
  };
  if (WindowMode) {
    for (const std::int32_t building : buildings) {
      // A query that fails raises: the objects are never left out unsaid.
      std::unique_ptr<db::Query> objects = pass.Cadastre.Imoti().QueryApartsOfSgradaById(building);
      for (bool row = objects->first(); row; row = objects->next()) object(*objects);
    }
    pass.ExportedProperties.Sort();
  } else {
    pass.Properties(kObjectRows, kNoNumber, [&](db::DataSet& row, const PropertyParts&) { object(row); });
  }
}

void CCAD3Export::ExportRights(PlainTablePass& pass) {
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  const auto publisher = [&](PlainTablePass::Document docs) { return Cad3Publisher(pass, docs); };

  KeyedTable(pass.Cadastre.Imoti());
  RightsAfterOwners([&](std::vector<mapped_row::MappedRow>& held) { ExportRightRows(pass, held); },
                    [&] { ExportOwners(pass); });

  // The restrictions, which the import reads back as the CAD2 one does.
  TableStep("OGRPIMO");
  pass.Restrictions(kNoNumber, [&](db::DataSet& row, const PropertyParts& p) {
    TSDOgrData restriction;
    PutMapped(
        StoredRow(map.Table("OGRPIMO"), row, restriction, Empty::Zero, semantic::ogrColumns()).Set("IDENT", Ident(p)));
    pass.NotCarried(row, "OGR", map.Table("OGRPIMO"));
  });

  TableStep("SERVITUTI");
  pass.Easements(kNoNumber, [&](db::DataSet& row, const PropertyParts& p1, const PropertyParts& p2,
                                PlainTablePass::Document docs) {
    TSDDocData document;
    mapped_row::MappedRow file = EasementRow(map.Table("SERVITUTI"), row, docs, document);
    PutMapped(file.Set("IDENT1", Ident(p1, false)).Set("IDENT2", Ident(p2, false)).Set("IZDATEL", publisher(docs)));
    pass.NotCarried(row, "SERVITUTI", map.Table("SERVITUTI"), {"REGDATE"});
    pass.DateNotCarried(row, "SERVITUTI", "REGDATE", docs);
    pass.NotCarried(docs, kEasementDocLost);
    // The file defines the publishers its easements name too.
    if (WindowMode && docs) pass.UsedPublishers.Add(Int(*docs, "IZDATEL"));
  });
  pass.Cadastre.Imoti().Close();
}

void CCAD3Export::ExportRightRows(PlainTablePass& pass, std::vector<mapped_row::MappedRow>& held) {
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  TableStep("PRAVA", 3);
  pass.Rights(kNoNumber, [&](db::DataSet& right, const PropertyParts& p, const std::string& person,
                             PlainTablePass::Document docs) {
    // The kind of ownership of the right, which the import gives the right again; an empty share,
    // area or kind of right is 0, and the notes go on one line.
    TSDPravoData record;
    mapped_row::MappedRow file = StoredRow(map.Table("PRAVA"), right, record, Empty::Missing, semantic::pravoColumns());
    const TSDDocData document = FillDocument(file, docs);
    const auto orZero = [](const auto& value) {
      return value.IsEmpty() ? std::remove_cvref_t<decltype(value.Value())>{} : value.Value();
    };
    held.push_back(file.Set("IDENT", Ident(p))
                       .Set("PERSON", person)
                       .Set("NVIDD", FileDocumentKind(pass, docs, "PRAVA"))
                       .Set("DOCID1", orZero(record.chpart))
                       .Set("DOCID2", orZero(record.znpart))
                       .Set("PARTIDA", OneLineMik(record.comment))
                       .Set("DOCIZD", Cad3Publisher(pass, docs))
                       .Set("PLDOC", orZero(record.docarea))
                       .Set("PRAVOVID", record.pravotype)
                       .Set("DOCIDENT", docs ? OneLineMik(document.comment) : std::string()));
    pass.NotCarried(right, "PRAVA", map.Table("PRAVA"), {"REGDATE"});
    pass.DateNotCarried(right, "PRAVA", "REGDATE", docs);
    if (docs) pass.NotCarried(*docs, "DOCS", map.Table("PRAVA"), {"REGDATE"});
    if (docs) pass.DateNotCarried(*docs, "DOCS", "REGDATE", docs);
    if (WindowMode && docs) pass.UsedPublishers.Add(Int(*docs, "IZDATEL"));
  });
}

void CCAD3Export::ExportOwners(PlainTablePass& pass) {
  TableStep("PERSONS", 2);
  db::Table& rows = KeyedTable(pass.Cadastre.Persons());
  const std::map<std::int32_t, Cad3Owner> all = ReadCad3Owners(rows);
  // The representative of a represented owner; none for one without, or whose representative is
  // gone (the register keeps no empty Sperson apart from 0).
  const auto representativeOf = [&](const Cad3Owner& owner) -> const Cad3Owner* {
    const auto at = owner.Representative == 0 ? all.end() : all.find(owner.Representative);
    return at == all.end() ? nullptr : &at->second;
  };
  KeySet representatives, named;
  if (WindowMode) {
    for (const auto& [id, owner] : all)
      if (representativeOf(owner) && pass.ExportedOwners.Contains(id)) representatives.Add(owner.Representative);
    representatives.Sort();
  }
  const auto written = [&](std::int32_t id) {
    return !WindowMode || pass.ExportedOwners.Contains(id) || representatives.Contains(id);
  };
  // The representatives whose numbers the written owners name.
  for (const auto& [id, owner] : all)
    if (const Cad3Owner* representative = representativeOf(owner);
        representative && written(id) && !trimmed(owner.Number).empty() && !trimmed(owner.Name).empty() &&
        !trimmed(representative->Number).empty())
      named.Add(owner.Representative);
  named.Sort();
  const column_maps::TableMap& owners = column_maps::Cad3Map().Table("PERSONS");
  const auto person = [&](db::DataSet& row, const std::string& representative) {
    const std::int32_t id = Int(row, "ID");
    if (!written(id)) return;
    if (Nameless(row)) {
      if (!pass.NamedOwners.Contains(id) && !named.Contains(id)) WarnTable(TargetLID, NamelessOwnerLost(id));
      return;
    }
    // An empty code, measure or flag is the file's zero; every owner is of the home country.
    TSDPersonData owner;
    mapped_row::MappedRow file = StoredRow(owners, row, owner, Empty::Zero, semantic::personColumns());
    const FirmParts firm = SplitFirm(owner.firmreg);
    file.Set("NSTATE", 100).Set("NULIC", pass.Street(owner.ulic).value_or(0)).Set("SPERSON", representative);
    file.Set("FIRMS", firm.S).Set("FIRMREG", firm.Reg).Set("FIRMPART", firm.Part).Set("FIRMTOM", firm.Tom);
    PutMapped(file.Set("FIRMASTR", firm.Astr));
    pass.NotCarried(row, "Persons", owners, {"Country"});
    pass.NotCarried(ForeignCountry(row), "Persons", "Country");
    if (WindowMode) pass.UsedStreets.Add(owner.ulic);
  };
  std::vector<std::int32_t> ids;
  for (const auto& [id, owner] : all) ids.push_back(id);
  const auto hasRow = [&](std::int32_t id) {
    const Cad3Owner& owner = all.at(id);
    return written(id) && !trimmed(owner.Number).empty() && !trimmed(owner.Name).empty();
  };
  const auto agentOf = [&](std::int32_t id) {
    const Cad3Owner& owner = all.at(id);
    return representativeOf(owner) && !trimmed(all.at(owner.Representative).Number).empty() ? owner.Representative : 0;
  };
  for (const std::int32_t id : export_rules::OwnerRowOrder(ids, hasRow, agentOf)) {
    Step(0, {});
    if (!rows.findKey({id})) continue;
    const Cad3Owner& owner = all.at(id);
    if (const Cad3Owner* representative = representativeOf(owner)) {
      person(rows, WinToMik(representative->Number));
      continue;
    }
    // An owner whose representative is gone is written without him rather than left out.
    if (owner.Representative != 0)
      WarnTable(TargetLID, RowName("Лице", id) + ": представител с ID = " + std::to_string(owner.Representative) +
                               " не съществува");
    person(rows, {});
  }
}

void CCAD3Export::ExportNomenclature(PlainTablePass& pass) {
  const column_maps::FormatMap& map = column_maps::Cad3Map();
  // TYPE is the street's prefix, which the import reads it into.
  ExportDictionary(pass, "ULICI", kStreets, map.Table("ULIC"));
  ExportDictionary(pass, "Mestnosti", kLocalities, map.Table("MESTNOSTI"));
  ExportDictionary(pass, "IZDATELI", kIssuers, map.Table("IZDATELI"));
}
