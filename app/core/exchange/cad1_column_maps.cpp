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
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {nullptr, number("EKNM"), Rule::Layer},
      {nullptr, area("GRAREA"), Rule::Own},
      {"VIDT", land("VIDT"), Rule::Code, Classifier::Ordinance5},
      {"NTP", land("NTP"), Rule::Code, Classifier::Ordinance5},
      // The kind of ownership of the property's rights, before and after its row.
      {"VIDS", pravo("VIDS"), Rule::Own},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {nullptr, common("MESTNOST"), Rule::NotCarried},
      {nullptr, land("VidT_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "VIDT по нар. №14"},
      {nullptr, land("NTP_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "NTP по нар. №14"},
      {nullptr, land("KAT"), Rule::NotCarried},
      {nullptr, land("WTYPE"), Rule::NotCarried},
      {nullptr, land("ZAKON"), Rule::NotCarried},
      {nullptr, land("VAVOD"), Rule::NotCarried},
      {nullptr, land("KVARTAL"), Rule::NotCarried},
      {nullptr, land("PARCEL"), Rule::NotCarried},
      {nullptr, land("REGDOC"), Rule::NotCarried},
      {nullptr, common("DOCAREA"), Rule::NotCarried},
      {nullptr, building("FUNC_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "FUNC по нар. №14"},
      {nullptr, building("BRPOM"), Rule::NotCarried},
      {nullptr, building("LEGAL"), Rule::NotCarried},
      {nullptr, building("LEGALZAP"), Rule::NotCarried},
      {nullptr, common("ADDRBLOK"), Rule::NotCarried},
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad1RightRows() {
  return {
      {"IDENT", pravo("IMOT_ID"), Rule::Link},
      // The object's number of a right of one.
      {"NOBEKT", number("IDENTA"), Rule::Own},
      // The owner's number, as the file writes it.
      {"PERSON", pravo("PERSON_ID"), Rule::Link},
      {"NVIDD", doc("DOCTYPE"), Rule::Code},
      {"DOCNOM", pravo("REGDOC"), Rule::Link},
      {"DOCNOM", doc("DOCNUM"), Rule::MikText},
      {"DOCDATE", doc("DOCDATE"), Rule::Same},
      {"DOCID1", pravo("CHPART"), Rule::Same},
      {"DOCID2", pravo("ZNPART"), Rule::Same},
      {"DOCTOM", doc("DOCTOM"), Rule::MikText},
      {"DOCREG", doc("DOCREG"), Rule::MikText},
      {"DOCDEL", doc("DOCDELO"), Rule::MikText},
      // The file's note is not read.
      {"NOMAP", {}, Rule::NotCarried},
      {nullptr, pravo("COMMENT"), Rule::NotCarried},
      // The table holds ownership only.
      {nullptr, pravo("PRAVOTYPE"), Rule::NotCarried},
      {nullptr, pravo("DOCAREA"), Rule::NotCarried},
      {nullptr, pravo("PROJ"), Rule::NotCarried},
      {nullptr, pravo("DOP"), Rule::NotCarried},
      {nullptr, pravo("PRIDOBIVANE"), Rule::NotCarried},
      {nullptr, pravo("VNUM"), Rule::NotCarried},
      {nullptr, pravo("DATATYPE"), Rule::NotCarried},
      {nullptr, pravo("ENDDATE"), Rule::NotCarried},
      {nullptr, pravo("ENDDOC"), Rule::NotCarried},
      {nullptr, pravo("SROK"), Rule::NotCarried},
      {nullptr, pravo("PROIZHOD"), Rule::NotCarried},
      {nullptr, pravo("REGDATE"), Rule::NotCarried},
      {nullptr, doc("EKNM"), Rule::Layer},
      {nullptr, doc("DOCCOD"), Rule::NotCarried},
      {nullptr, doc("IZDATEL"), Rule::NotCarried},
      {nullptr, doc("DOCBOOK"), Rule::NotCarried},
      {nullptr, doc("REGDATE"), Rule::NotCarried},
      {nullptr, doc("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad1PersonRows() {
  return {
      // The number as the file writes it, leading zeros and all.
      {"PERSON", person("Person"), Rule::Same},
      {"NAME", person("Name"), Rule::MikText},
      // A country's number, which the map does not keep.
      {"NSTATE", {}, Rule::NotCarried},
      {"ADDEKNM", person("Eknm"), Rule::Same},
      {"PCOD", person("Zip"), Rule::Same},
      {"NULIC", person("Ulic"), Rule::Link},
      {"ADDRNUM", person("AddrNum"), Rule::MikText},
      {"ADDRBLK", person("AddrBlok"), Rule::MikText},
      {"ADDRWH", person("AddrVhod"), Rule::MikText},
      {"ADDRET", person("AddrEt"), Rule::Same},
      {"ADDRAP", person("AddrAp"), Rule::MikText},
      {"FLAG", person("Dead"), Rule::Same},
      {nullptr, person("SubType"), Rule::NotCarried},
      {nullptr, person("Country"), Rule::NotCarried},
      {nullptr, person("FullAddr"), Rule::NotCarried},
      {nullptr, person("Tel"), Rule::NotCarried},
      {nullptr, person("Email"), Rule::NotCarried},
      {nullptr, person("Comment"), Rule::NotCarried},
      {nullptr, person("Sperson"), Rule::NotCarried},
      {nullptr, person("Firmreg"), Rule::NotCarried},
      {nullptr, person("Vnum"), Rule::NotCarried},
      {nullptr, person("Mestnost"), Rule::NotCarried},
      {nullptr, person("Proizhod"), Rule::NotCarried},
  };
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
