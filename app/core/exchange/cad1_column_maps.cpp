// The CAD1 file's tables against the registers, one map per table in the file's table order. The
// file numbers its properties, keeps the classifications of Ordinance 5, gives a property's kind
// of ownership to each of its rights, names an owner by his number alone and has no table of
// objects (a right names one by its number) nor of localities, issuers, restrictions or easements.
// The program reads these files; it writes only their graphics.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "formatbank/cad1_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

std::vector<Spec> Cad1PropertyRows() {
  return Joined(NumberedPropertyRows(), {
                                            // The kind of ownership of the property's rights, before
                                            // and after its row.
                                            {"VIDS", pravo("VIDS"), Rule::Own},
                                            {nullptr, common("MESTNOST"), Rule::NotCarried},
                                            {nullptr, land("KAT"), Rule::NotCarried},
                                            {nullptr, land("WTYPE"), Rule::NotCarried},
                                        });
}

std::vector<Spec> Cad1RightRows() {
  return Joined(NumberedRightRows(), {
                                         {"NOMAP", pravo("COMMENT"), Rule::MikText},
                                         {nullptr, pravo("DOCAREA"), Rule::NotCarried},
                                     });
}

std::vector<Spec> Cad1PersonRows() {
  return Joined(
      {
          // The number as the file writes it, leading zeros and all.
          {"PERSON", person("Person"), Rule::Same},
          {"NAME", person("Name"), Rule::MikText},
          // A country's number, which the map does not keep: said at import.
          {"NSTATE", {}, Rule::NotCarried},
      },
      Joined(NumberedPersonRows(), {{nullptr, person("SubType"), Rule::NotCarried}}));
}

// The register tables of what the file holds: properties, their documents, rights, owners and
// streets.
std::vector<RegisterTable> Cad1RegisterTables() {
  std::vector<RegisterTable> tables;
  for (RegisterTable& r : CadastreTables())
    for (std::string_view held : {"IMOTI", "DOCS", "PRAVA", "Persons", "Ulici"})
      if (r.name == held) tables.push_back(std::move(r));
  return tables;
}

}  // namespace

const FormatMap& Cad1Map() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = Cad1Tables();
    FormatMap m{"CAD1", {}, {}};
    m.tables = {
        Table(t[cad1IMOTI], Cad1PropertyRows()),
        Table(t[cad1SOBSTVENOST], Joined(Cad1RightRows(), ObjectNotCarriedRows())),
        Table(t[cad1PERSONS], Cad1PersonRows()),
        Table(t[cad1SGRADI], NumberedBuildingRows()),
        Table(t[cad1ULIC], PlainStreetRows()),
    };
    m.exchanged = Cad1RegisterTables();
    return m;
  }();
  return map;
}

}  // namespace column_maps
