// The cadastre tables of the CAD2 export: IMOTI, PERSONS, SOBSTVENOST (the owners before the
// rights that name them), ZEMIMOTI, SGRADI, OGRPIMO, SERVITUTI, and last the streets and
// localities. In window mode each step writes only the rows that the written polygons reach, the
// rights of the self-contained objects of the written buildings among them, and a code a row
// names is one the file defines. A row that names a row its register lacks writes empty columns
// for it and says so in the error list.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad2_export.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "platform/db/query.h"

using namespace plain_tables;

namespace {

constexpr int kDigits = ExportTraits<formatbank::TCAD2Writer>::kNumberDigits;

// The denominator of a share, cut to its whole part; none when it is empty.
std::int32_t Denominator(db::DataSet& row) {
  const double share = Real(row, "ZNPART");
  if (IsNull(row, "ZNPART") || share == formatbank::kMissingReal) return formatbank::kMissingInt;
  return static_cast<std::int32_t>(share);
}

}  // namespace

void CCAD2Export::ExportProperties(PlainTablePass& pass) {
  TableStep("IMOTI");
  const column_maps::TableMap& map = column_maps::Cad2Map().Table("IMOTI");
  pass.Properties(kPropertyRows, kDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotPozemlenData property;
    mapped_row::MappedRow file =
        StoredRow(map, row, property, Empty::Missing, semantic::imotCommonColumns(), semantic::imotLandColumns());
    file.Set("IDENT", p.Number)
        .Set("MESTNOST", OrMissing(pass.Locality(property.mestnost)))
        .Set("NULIC", OrMissing(pass.Street(property.ulic)));
    PutMapped(file);
    pass.NotCarried(row, "IMOTI", map);
    if (!WindowMode) return;
    const std::int32_t id = Int(row, "ID");
    pass.ExportedProperties.Add(id);
    pass.UsedLocalities.Add(property.mestnost);
    pass.UsedStreets.Add(property.ulic);
    // The rights of a building's self-contained objects are written with it.
    if (p.N == 0) return;
    std::unique_ptr<db::Query> objects = pass.Cadastre.Imoti().QueryApartsOfSgradaById(id);
    for (bool object = objects && objects->first(); object; object = objects->next())
      pass.ExportedProperties.Add(Int(*objects, "ID"));
  });
  pass.ExportedProperties.Sort();
  // The file has no table of self-contained objects: a right names one by its number alone.
  pass.Properties(kObjectRows, kDigits, [&](db::DataSet& row, const PropertyParts&) {
    pass.NotCarried(row, "IMOTI", column_maps::Cad2Map().Table("SOBSTVENOST"));
  });
}

void CCAD2Export::ExportOwnership(PlainTablePass& pass) {
  RightsAfterOwners([&](std::vector<mapped_row::MappedRow>& held) { ExportRights(pass, held); },
                    [&] { ExportOwners(pass); });
}

void CCAD2Export::ExportRights(PlainTablePass& pass, std::vector<mapped_row::MappedRow>& held) {
  TableStep("SOBSTVENOST");
  const column_maps::TableMap& rights = column_maps::Cad2Map().Table("SOBSTVENOST");
  pass.Rights(
      kDigits,
      [&](db::DataSet& right, const PropertyParts& p, const std::string& person, PlainTablePass::Document docs) {
        TSDPravoData record;
        mapped_row::MappedRow file = StoredRow(rights, right, record, Empty::Missing, semantic::pravoColumns());
        FillDocument(file, docs);
        file.Set("IDENT", p.Number)
            .Set("NOBEKT", p.A)
            .Set("PERSON", person)
            .Set("NVIDD", FileDocumentKind(pass, docs, "SOBSTVENOST"))
            .Set("DOCID2", Denominator(right))
            .Set("NOMAP", OneLineMik(record.comment));
        held.push_back(std::move(file));
        // SOBSTVENOST holds ownership only: its import reads every right as one.
        pass.NotCarried(Int(right, "PRAVOTYPE") > 1, "PRAVA", "PRAVOTYPE");
        pass.NotCarried(right, "PRAVA", rights, {"PRAVOTYPE", "REGDATE"});
        pass.DateNotCarried(right, "PRAVA", "REGDATE", docs);
        if (docs) pass.NotCarried(*docs, "DOCS", rights);
      },
      PlainTablePass::InForce{Now(), "CAD2", "SOBSTVENOST"});
}

void CCAD2Export::ExportOwners(PlainTablePass& pass) {
  TableStep("PERSONS");
  const column_maps::TableMap& owners = column_maps::Cad2Map().Table("PERSONS");
  pass.Owners([&](db::DataSet& owner) {
    // Every owner is of the home country: its number. No floor or mark of death is the file's
    // zero, which the import reads as none.
    TSDPersonData person;
    PutMapped(StoredRow(owners, owner, person, Empty::Missing, semantic::personColumns())
                  .Set("NSTATE", 100)
                  .Set("ADDRET", person.addret)
                  .Set("FLAG", person.dead)
                  .Set("NULIC", OrMissing(pass.Street(person.ulic))));
    pass.NotCarried(owner, "Persons", owners, {"Country"});
    pass.NotCarried(ForeignCountry(owner), "Persons", "Country");
  });
}

void CCAD2Export::ExportKinds(PlainTablePass& pass) {
  TableStep("ZEMIMOTI");
  const column_maps::FormatMap& format = column_maps::Cad2Map();
  pass.Properties(kLandRows, kDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotPozemlenData land;
    PutMapped(StoredRow(format.Table("ZEMIMOTI"), row, land, Empty::Missing, semantic::imotLandColumns())
                  .Set("IDENT", p.Number));
  });
  TableStep("SGRADI");
  pass.Properties(kBuildingRows, kDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotSgradaData building;
    PutMapped(StoredRow(format.Table("SGRADI"), row, building, Empty::Missing, semantic::imotBuildingColumns())
                  .Set("IDENT", p.Number));
  });
}

void CCAD2Export::ExportEncumbrances(PlainTablePass& pass) {
  CSDCadaster& cadastre = pass.Cadastre;
  const column_maps::FormatMap& format = column_maps::Cad2Map();
  TableStep("OGRPIMO");
  pass.Restrictions(kDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDOgrData restriction;
    PutMapped(StoredRow(format.Table("OGRPIMO"), row, restriction, Empty::Zero, semantic::ogrColumns())
                  .Set("IDENT", p.Number));
    pass.NotCarried(row, "OGR", format.Table("OGRPIMO"));
  });
  TableStep("SERVITUTI");
  pass.Easements(
      kDigits, [&](db::DataSet& row, const PropertyParts& p1, const PropertyParts& p2, PlainTablePass::Document docs) {
        TSDDocData document;
        mapped_row::MappedRow file = EasementRow(format.Table("SERVITUTI"), row, docs, document);
        PutMapped(file.Set("IDENT1", p1.Number)
                      .Set("IDENT2", p2.Number)
                      .Set("IZDATEL", docs ? IssuerText(cadastre.Izdateli(), document.izdatel) : std::string()));
        pass.NotCarried(row, "SERVITUTI", format.Table("SERVITUTI"), {"REGDATE"});
        pass.DateNotCarried(row, "SERVITUTI", "REGDATE", docs);
        pass.NotCarried(docs, kEasementDocLost);
      });
}

void CCAD2Export::ExportNomenclature(PlainTablePass& pass) {
  // Every row of a table, of every settlement in it, or in window mode those used; each code once.
  const column_maps::FormatMap& map = column_maps::Cad2Map();
  ExportDictionary(pass, "ULICI", kStreets, map.Table("ULIC"));
  ExportDictionary(pass, "MESTNOSTI", kLocalities, map.Table("MESTNOSTI"));
}
