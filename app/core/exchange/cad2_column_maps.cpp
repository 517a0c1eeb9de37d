// The CAD2 file's tables against the registers, one map per table in the file's table order. The
// file numbers its properties, keeps the classifications of Ordinance 5, has no table of objects
// (a right names one by its number) and names issuers by their names.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "formatbank/cad2_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

const char* const kRegulationDocs = "DOCS на регулацията";

Named planOrder(std::string_view name) { return {regZapoved(name).column, kRegulationDocs}; }

std::vector<Spec> Cad2PropertyRows() {
  return Joined(NumberedPropertyRows(), {{"MESTNOST", common("MESTNOST"), Rule::Link}});
}

std::vector<Spec> Cad2RightRows() {
  return Joined(NumberedRightRows(), {
                                         {"VIDS", pravo("VIDS"), Rule::Same},
                                         {"NOMAP", pravo("COMMENT"), Rule::MikText},
                                         {"PLDOC", pravo("DOCAREA"), Rule::Same},
                                     });
}

std::vector<Spec> Cad2PersonRows() {
  return Joined(
      {
          {"PERSON", person("Person"), Rule::MikText},
          {"SUBTYPE", person("SubType"), Rule::Same},
          {"NAME", person("Name"), Rule::MikText},
          {"NSTATE", person("Country"), Rule::Own},
      },
      NumberedPersonRows());
}

std::vector<Spec> Cad2LandRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"KATEG", land("KAT"), Rule::Same},
      {"NVAST", land("WTYPE"), Rule::Same},
  };
}

std::vector<Spec> Cad2RestrictionRows() {
  return {
      {"IDENT", ogr("IMOT_ID"), Rule::Link},       {"OGRP", ogr("OGRTYPE"), Rule::Same},
      {nullptr, ogr("REGDATE"), Rule::NotCarried}, {nullptr, ogr("REGDOC"), Rule::NotCarried},
      {nullptr, ogr("ENDDATE"), Rule::NotCarried}, {nullptr, ogr("ENDDOC"), Rule::NotCarried},
      {nullptr, ogr("STATUS"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad2EasementRows() {
  return {
      {"IDENT1", servitut("IMOT_ID"), Rule::Link},
      {"IDENT2", servitut("IMOT_ID1"), Rule::Link},
      {"TYPE", servitut("SERVTYPE"), Rule::Same},
      {"AREA", servitut("AREA"), Rule::Same},
      {"WIDTH", servitut("WIDTH"), Rule::Same},
      {"NOMDOC", servitut("REGDOC"), Rule::Link},
      {"NOMDOC", doc("DOCNUM"), Rule::MikText},
      {"DATEDOC", doc("DOCDATE"), Rule::Same},
      // The issuer by name.
      {"IZDATEL", doc("IZDATEL"), Rule::Link},
      {"IZDATEL", issuer("Name"), Rule::MikText},
      {nullptr, issuer("CodIzd"), Rule::NotCarried},
      {nullptr, issuer("Eknm"), Rule::Layer},
      {nullptr, servitut("ENDDATE"), Rule::NotCarried},
      {nullptr, servitut("ENDDOC"), Rule::NotCarried},
      {nullptr, servitut("REGDATE"), Rule::NotCarried},
      {nullptr, doc("DOCTYPE"), Rule::NotCarried},
      {nullptr, doc("DOCTOM"), Rule::NotCarried},
      {nullptr, doc("DOCDELO"), Rule::NotCarried},
      {nullptr, doc("DOCREG"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad2ContourRows() {
  return {
      {"PIDENT", regContur("regnum"), Rule::Own},
      {"PIDENT", regContur("regkv"), Rule::Own},
      {"PIDENT", regContur("regpar"), Rule::Own},
      {"PIDENT", regContur("regnn"), Rule::Own},
      {"OTR", regContur("otr"), Rule::Same},
      {"NZASTR", regContur("nzastr"), Rule::Same},
      {"HZASTR", regContur("hzastr"), Rule::Same},
      {"IDCODMER", regContur("codmer"), Rule::Same},
      {"CODZAP", regContur("regzap"), Rule::Link},
      {nullptr, regContur("eknm"), Rule::Layer},
      {nullptr, regContur("regdate"), Rule::NotCarried},
      {nullptr, regContur("enddate"), Rule::NotCarried},
      {nullptr, regContur("comment"), Rule::NotCarried},
      Outside("RegConturi", "endzap"),
      {nullptr, regContourLink("grarea"), Rule::Own},
      {nullptr, regContourLink("gr_id"), Rule::Own},
  };
}

std::vector<Spec> Cad2OrderRows() {
  return {
      {"CODZAP", {}, Rule::Own},
      {"NOMZAP", planOrder("DOCNUM"), Rule::MikText},
      {"DATAZAP", planOrder("REGDATE"), Rule::Same},
      {"IZDATEL", planOrder("IZDATEL"), Rule::Link},
      {"IZDATEL", regIssuer("Name"), Rule::MikText},
      {nullptr, regIssuer("CodIzd"), Rule::NotCarried},
      {nullptr, regIssuer("Eknm"), Rule::Layer},
      {nullptr, planOrder("EKNM"), Rule::Layer},
      {nullptr, planOrder("DOCCOD"), Rule::NotCarried},
      Outside(kRegulationDocs, "DOCTYPE"),
      Outside(kRegulationDocs, "DOCDATE"),
      Outside(kRegulationDocs, "DOCTOM"),
      Outside(kRegulationDocs, "DOCDELO"),
      Outside(kRegulationDocs, "DOCREG"),
      Outside(kRegulationDocs, "DOCBOOK"),
      Outside(kRegulationDocs, "COMMENT"),
      // The cadastre's orders are not written: a property's order is said as REGDOC.
      {nullptr, zapoved("EKNM"), Rule::NotCarried},
      {nullptr, zapoved("ZAPCODE"), Rule::NotCarried},
      {nullptr, zapoved("ZAPNUM"), Rule::NotCarried},
      {nullptr, zapoved("ZAPDATE"), Rule::NotCarried},
      {nullptr, zapoved("IZDATEL"), Rule::NotCarried},
      {nullptr, zapoved("ENDDATE"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad2PlaceRows() {
  return {
      {"PRIDENT", priMesto("pri_num"), Rule::Same}, {"PIDENT", priMesto("reg_id"), Rule::Link},
      {"IIDENT", priMesto("cad_id"), Rule::Link},   {"STATUS", priMesto("status"), Rule::Same},
      {"NOMDOC", priMesto("doc_id"), Rule::Link},   {"NOMDOC", doc("DOCNUM"), Rule::MikText},
      {"DATEDOC", doc("DOCDATE"), Rule::Same},      {"IZDATEL", doc("IZDATEL"), Rule::Link},
      {nullptr, priMesto("eknm"), Rule::Layer},     {nullptr, priMesto("area"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad2AssignmentRows() {
  return {
      {"PIDENT", otrejdane("reg_id"), Rule::Link},      {"IDENT", otrejdane("cad_id"), Rule::Link},
      {nullptr, otrejdane("eknm"), Rule::Layer},        {nullptr, otrejdane("masiv"), Rule::NotCarried},
      {nullptr, otrejdane("parcel"), Rule::NotCarried}, {nullptr, otrejdane("area"), Rule::NotCarried},
  };
}

}  // namespace

const FormatMap& Cad2Map() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = Cad2Tables();
    FormatMap m{"CAD2", {}, {}};
    m.tables = {
        Table(t[cad2IMOTI], Cad2PropertyRows()),
        Table(t[cad2SOBSTVENOST], Joined(Cad2RightRows(), ObjectNotCarriedRows())),
        Table(t[cad2PERSONS], Cad2PersonRows()),
        Table(t[cad2SGRADI], NumberedBuildingRows()),
        Table(t[cad2ULIC], PlainStreetRows()),
        Table(t[cad2ZEMIMOTI], Cad2LandRows()),
        Table(t[cad2OGRPIMO], Cad2RestrictionRows()),
        Table(t[cad2SERVITUTI], Cad2EasementRows()),
        Table(t[cad2MESTNOSTI], PlainLocalityRows("NAME")),
        // The districts, the measures' names and the sections have no register.
        Table(t[cad2CADRAJON], NoRegisterRows({"NOMRAJON", "SCALE", "IMERAJON", "CODZAP"})),
        Table(t[cad2REGCONTURI], Cad2ContourRows()),
        Table(t[cad2CODMER], NoRegisterRows({"IDCODMER", "IMEMER"})),
        Table(t[cad2ZAPOVEDI], Cad2OrderRows()),
        Table(t[cad2PRIMESTA], Cad2PlaceRows()),
        Table(t[cad2REGRAJON], NoRegisterRows({"NOMRAJON", "SCALE", "IMERAJON", "CODZAP"})),
        Table(t[cad2OTREGDANE], Cad2AssignmentRows()),
        Table(t[cad2SECHENIA], NoRegisterRows({"PIDENT", "IDENT", "PLOSHT"})),
        Table(t[cad2KATEGORIA], NoRegisterRows({"POCHID", "KATEG"})),
        Table(t[cad2IMOTKATEG], NoRegisterRows({"IDENT", "POCHID", "KATEG", "PLOSHT"})),
    };
    m.exchanged = CadastreTablesBut("HISTORY");
    for (RegisterTable& r : RegulationTables()) m.exchanged.push_back(std::move(r));
    return m;
  }();
  return map;
}

}  // namespace column_maps
