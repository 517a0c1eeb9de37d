// The ZEM file's tables against the registers, one map per table in the file's table order. The
// file numbers its properties by their parts, gives areas in decares, keeps the classifications
// of Ordinance 5 and has no table of objects: a right names one by its number. Most of its tables
// are of the land registers of the municipalities and have no register here. Its ownerships,
// restrictions of use and contracts are all rights, each in the table of its kind.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "formatbank/zem_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

std::vector<Spec> ZemPropertyRows() {
  return {
      {"IDENT", {}, Rule::Own},
      {"IDENTM", number("IDENTM"), Rule::Own},
      {"IDENTI", number("IDENTI"), Rule::Own},
      {"IDENTN", number("IDENTN"), Rule::Own},
      {nullptr, number("EKNM"), Rule::Layer},
      {nullptr, area("GRAREA"), Rule::Own},
      {"VIDT", land("VIDT"), Rule::Code, Classifier::Ordinance5},
      {"NTP", land("NTP"), Rule::Code, Classifier::Ordinance5},
      // The kind of ownership of the property's first right; the property's own is said when it
      // differs.
      {"VIDS", pravo("VIDS"), Rule::Own},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      {"DOCAREA", common("DOCAREA"), Rule::Decares},
      {nullptr, land("REGDOC"), Rule::NotCarried},
      {nullptr, common("ADDRBLOK"), Rule::NotCarried},
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
      Outside("IMOTI", "DATATYPE"),
      Outside("IMOTI", "ENDDOC"),
      Outside("IMOTI", "FULLADDR"),
      Outside("IMOTI", "NNTYPE"),
      Outside("IMOTI", "PROIZHOD"),
      {nullptr, land("VidT_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "VIDT по нар. №14"},
      {nullptr, land("NTP_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "NTP по нар. №14"},
      {nullptr, land("KVARTAL"), Rule::NotCarried},
      {nullptr, land("PARCEL"), Rule::NotCarried},
      // A building's, whose SGRADI row has no place for them.
      {nullptr, building("FUNC_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "FUNC по нар. №14"},
      {nullptr, building("BRPOM"), Rule::NotCarried},
      {nullptr, building("LEGAL"), Rule::NotCarried},
      {nullptr, building("LEGALZAP"), Rule::NotCarried},
      {nullptr, common("MESTNOST"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
  };
}

std::vector<Spec> ZemPersonRows() {
  return Joined(Joined(
                    {
                        {"PERSON", person("Person"), Rule::MikText},
                        {"NAME", person("Name"), Rule::MikText},
                        // A country's number, which the map does not keep.
                        {"NSTATE", {}, Rule::NotCarried},
                    },
                    OwnerAddressRows()),
                {
                    InForm(Form::QuotedCode, {"SUBTYPE", person("SubType"), Rule::Same}),
                    {"WNOMER", person("Vnum"), Rule::MikText},
                    {"ADDR", person("FullAddr"), Rule::MikText},
                    {nullptr, person("Country"), Rule::NotCarried},
                    {nullptr, person("Tel"), Rule::NotCarried},
                    {nullptr, person("Email"), Rule::NotCarried},
                    {nullptr, person("Comment"), Rule::NotCarried},
                    {nullptr, person("Sperson"), Rule::NotCarried},
                    {nullptr, person("Firmreg"), Rule::NotCarried},
                    {nullptr, person("Mestnost"), Rule::NotCarried},
                    {nullptr, person("Proizhod"), Rule::NotCarried},
                });
}

// The right's property or object, its owner and its document, as every right table of the file
// names them.
std::vector<Spec> RightKeyRows() {
  return {
      {"IDENTM", pravo("IMOT_ID"), Rule::Link},   {"IDENTI", pravo("IMOT_ID"), Rule::Link},
      {"IDENTN", pravo("IMOT_ID"), Rule::Link},   {"NOBEKT", number("IDENTA"), Rule::Own},
      {"PERSON", pravo("PERSON_ID"), Rule::Link}, {"DOCCOD", pravo("REGDOC"), Rule::Link},
  };
}

// What of a right none of the file's right tables holds: the kind of ownership of the property's
// first right stands for every right of the property.
std::vector<Spec> RightNotCarriedRows() {
  return {
      {nullptr, pravo("VIDS"), Rule::NotCarried},     {nullptr, pravo("COMMENT"), Rule::NotCarried},
      {nullptr, pravo("DOP"), Rule::NotCarried},      {nullptr, pravo("PROJ"), Rule::NotCarried},
      {nullptr, pravo("SROK"), Rule::NotCarried},     {nullptr, pravo("ENDDOC"), Rule::NotCarried},
      {nullptr, pravo("PROIZHOD"), Rule::NotCarried},
  };
}

// What an ownership row holds and a row of restriction or contract does not.
std::vector<Spec> ShareNotCarriedRows(const char* reason) {
  std::vector<Spec> rows;
  for (const char* column : {"CHPART", "ZNPART", "PRIDOBIVANE", "DATATYPE", "VNUM"})
    rows.push_back({nullptr, pravo(column), Rule::NotCarried, Classifier::None, reason});
  return rows;
}

// An ownership. A right of a kind that no table of the file gives back is written here too, its
// kind said.
std::vector<Spec> ZemRightRows() {
  return Joined(Joined(RightKeyRows(),
                       {
                           {"DOCI1", pravo("CHPART"), Rule::Same},
                           {"DOCI2", pravo("ZNPART"), Rule::Same},
                           {"DOCAREA", pravo("DOCAREA"), Rule::Decares},
                           {"DATATYPE", pravo("DATATYPE"), Rule::Same},
                           {"WNOMER", pravo("VNUM"), Rule::MikText},
                           {"PTYPE", pravo("PRIDOBIVANE"), Rule::Same},
                           {"ENDDATE", pravo("ENDDATE"), Rule::Same},
                           {"REGDATE", pravo("REGDATE"), Rule::Same},
                           {nullptr, pravo("PRAVOTYPE"), Rule::NotCarried},
                       }),
                RightNotCarriedRows());
}

// A restriction of use is a right of the types 11 to 14 on the property or its object; a right of
// no type is one of a TYPE the file has no kind for.
std::vector<Spec> ZemRestrictionRightRows() {
  return Joined(Joined(RightKeyRows(),
                       {
                           // TYPE 1 to 4 is the right type 11 to 14, a blank the type 0.
                           InForm(Form::QuotedCode, {"TYPE", pravo("PRAVOTYPE"), Rule::Own}),
                           // The term in whole years from the registration; an end on another day
                           // is said.
                           {"SROK", pravo("ENDDATE"), Rule::Own},
                           {"AREA", pravo("DOCAREA"), Rule::Decares},
                           {"REGDATE", pravo("REGDATE"), Rule::Same},
                       }),
                Joined(ShareNotCarriedRows("таблица RESTRICTIONS няма място за нея"), RightNotCarriedRows()));
}

// A contract is a right whose type its document's kind gives: 501 the type 10, 502 the type 7.
std::vector<Spec> ZemContractRows() {
  return Joined(
      Joined(RightKeyRows(),
             {
                 {"DOCCOD", pravo("PRAVOTYPE"), Rule::Own},
                 {"BEGDATE", pravo("REGDATE"), Rule::Same},
                 {"ENDDATE", pravo("ENDDATE"), Rule::Same},
                 {"AREA", pravo("DOCAREA"), Rule::Decares},
                 {"REGDATE", {}, Rule::NotCarried, Classifier::None, "вписването на договора е началото му (BEGDATE)"},
             }),
      Joined(ShareNotCarriedRows("таблица DOGOVORI няма място за нея"), RightNotCarriedRows()));
}

std::vector<Spec> ZemLandRows() {
  return {
      {"IDENTM", number("IDENTM"), Rule::Own},
      {"IDENTI", number("IDENTI"), Rule::Own},
      // A land property's building number, 0.
      {"IDENTN", number("IDENTN"), Rule::Own},
      InForm(Form::QuotedCode, {"KAT", land("KAT"), Rule::Same}),
      InForm(Form::QuotedCode, {"WTYPE", land("WTYPE"), Rule::Same}),
      {"MESTNOST", common("MESTNOST"), Rule::Link},
      {"DATATYPE", {}, Rule::NotCarried},
      {"VAVOD", land("VAVOD"), Rule::Same},
      {"REGDATE", common("REGDATE"), Rule::Same},
      {"ENDDATE", common("ENDDATE"), Rule::Same},
      // The columns of the municipal land registers hold their empty values.
      Filled({"STOJNOST", {}, Rule::NotCarried}),
      Filled({"DANOCENKA", {}, Rule::NotCarried}),
      Filled({"PREMAH", {}, Rule::NotCarried}),
      Filled({"PROM", {}, Rule::NotCarried}),
      Filled(InForm(Form::QuotedCode, {"TYPRAZP", {}, Rule::NotCarried})),
      // A blank is the law 1.
      {"ZAKON", land("ZAKON"), Rule::Own},
  };
}

std::vector<Spec> ZemDocumentRows() {
  return {
      // The register's id.
      {"DOCCOD", {}, Rule::Own},
      // Kinds 1 to 90 are held ten higher.
      {"DOCVID", doc("DOCTYPE"), Rule::Own},
      {"DOCNOM", doc("DOCNUM"), Rule::MikText},
      {"DOCDATE", doc("DOCDATE"), Rule::Same},
      {"DOCTOM", doc("DOCTOM"), Rule::MikText},
      {"DOCREG", doc("DOCREG"), Rule::MikText},
      {"DOCDEL", doc("DOCDELO"), Rule::MikText},
      InForm(Form::QuotedCode, {"DOCIZD", doc("IZDATEL"), Rule::Link}),
      {"REGDATE", doc("REGDATE"), Rule::Same},
      {nullptr, doc("EKNM"), Rule::Layer},
      {nullptr, doc("DOCCOD"), Rule::NotCarried},
      {nullptr, doc("DOCBOOK"), Rule::NotCarried},
      {nullptr, doc("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> ZemEasementRows() {
  return {
      {"IDENTM1", servitut("IMOT_ID"), Rule::Link},
      {"IDENTI1", servitut("IMOT_ID"), Rule::Link},
      {"IDENTN1", servitut("IMOT_ID"), Rule::Link},
      {"IDENTM2", servitut("IMOT_ID1"), Rule::Link},
      {"IDENTI2", servitut("IMOT_ID1"), Rule::Link},
      {"IDENTN2", servitut("IMOT_ID1"), Rule::Link},
      InForm(Form::QuotedCode, {"TYPE", servitut("SERVTYPE"), Rule::Same}),
      {"AREA", servitut("AREA"), Rule::Same},
      {"WIDTH", servitut("WIDTH"), Rule::Same},
      {"DOCCOD", servitut("REGDOC"), Rule::Link},
      {"REGDATE", servitut("REGDATE"), Rule::Same},
      {nullptr, servitut("ENDDATE"), Rule::NotCarried},
      {nullptr, servitut("ENDDOC"), Rule::NotCarried},
  };
}

std::vector<Spec> ZemRestrictionRows() {
  return {
      {"IDENTM", ogr("IMOT_ID"), Rule::Link},   {"IDENTI", ogr("IMOT_ID"), Rule::Link},
      {"IDENTN", ogr("IMOT_ID"), Rule::Link},   InForm(Form::QuotedCode, {"TYPE", ogr("OGRTYPE"), Rule::Same}),
      {"DOCCOD", ogr("REGDOC"), Rule::Link},    {"DOCCOD1", ogr("ENDDOC"), Rule::Link},
      {"STATUS", ogr("STATUS"), Rule::Same},    {"REGDATE", ogr("REGDATE"), Rule::Same},
      {"REGDATE1", ogr("ENDDATE"), Rule::Same},
  };
}

std::vector<Spec> ZemHistoryRows() {
  // The export writes no history.
  return {
      {"IDENTM1", history("IMOT_ID1"), Rule::NotCarried}, {"IDENTI1", history("IMOT_ID1"), Rule::NotCarried},
      {"IDENTN1", history("IMOT_ID1"), Rule::NotCarried}, {"IDENTM2", history("IMOT_ID2"), Rule::NotCarried},
      {"IDENTI2", history("IMOT_ID2"), Rule::NotCarried}, {"IDENTN2", history("IMOT_ID2"), Rule::NotCarried},
      {"TYPE", history("HISTYPE"), Rule::NotCarried},     {"REGDATE", {}, Rule::NotCarried},
  };
}

std::vector<Spec> ZemBuildingRows() {
  return {
      {"IDENTM", number("IDENTM"), Rule::Own},
      {"IDENTI", number("IDENTI"), Rule::Own},
      {"IDENTN", number("IDENTN"), Rule::Own},
      {"CONST", building("CONSTR"), Rule::Same},
      {"FUNC", building("FUNC"), Rule::Code, Classifier::Ordinance5},
      {"GOD", building("GOD"), Rule::YearOfDate},
      {"ET", building("ET"), Rule::Same},
      {"ET1", building("ET1"), Rule::Same},
  };
}

// A table of the municipal land registers: no register of the map holds its columns.
TableMap Unregistered(const formatbank::CadTableDef& table) {
  std::vector<Spec> rows;
  for (std::size_t i = 0; i < table.count; ++i) rows.push_back({table.fields[i].name, {}, Rule::NotCarried});
  return Table(table, rows);
}

}  // namespace

const FormatMap& ZemMap() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = ZemTables();
    FormatMap m{"ZEM", {}, {}};
    m.tables = {
        Table(t[zemIMOTI], ZemPropertyRows()),
        Table(t[zemPERSONS], ZemPersonRows()),
        Table(t[zemSOBSTVENOST], Joined(ZemRightRows(), ObjectNotCarriedRows())),
        Table(t[zemZEMIMOTI], ZemLandRows()),
        Table(t[zemDOCS], ZemDocumentRows()),
        Table(t[zemRESTRICTIONS], ZemRestrictionRightRows()),
        Table(t[zemDOGOVORI], ZemContractRows()),
        Unregistered(t[zemACTS]),
        Table(t[zemSERV], ZemEasementRows()),
        Unregistered(t[zemIPOTEKI]),
        Unregistered(t[zemTEJESTI]),
        Table(t[zemOGR], ZemRestrictionRows()),
        Table(t[zemHISTORY], ZemHistoryRows()),
        Table(t[zemMESTNOSTI], PlainLocalityRows("IME")),
        Unregistered(t[zemNISKINIVA]),
        Unregistered(t[zemPROTOCOL]),
        Unregistered(t[zemREMARKS]),
        Unregistered(t[zemDOCS1]),
        Table(t[zemIZDATELI], PlainIssuerRows()),
        Unregistered(t[zemOPERATORI]),
        Unregistered(t[zemPROTOCOL1]),
        Unregistered(t[zemDOCTYPE]),
        Table(t[zemSGRADI], ZemBuildingRows()),
        Table(t[zemULIC], PlainStreetRows()),
        Unregistered(t[zemSKICI]),
        Unregistered(t[zemPROMENI]),
        Unregistered(t[zemGORIMOTI]),
        Table(t[zemPODOTDELI], SubdivisionRows(false)),
    };
    // The file has no orders: a property's order is said as REGDOC.
    m.exchanged = CadastreTablesBut("Zapovedi");
    m.exchanged.push_back(ForestryTable());
    return m;
  }();
  return map;
}

}  // namespace column_maps
