// The CAD3 file's tables against the registers, one map per table in the file's table order. The
// file names a right's and an easement's document by its columns, not by a code of its own.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "formatbank/cad3_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

const char* const kNo5Vidt = "VIDT по нар. №5";
const char* const kNo5Ntp = "NTP по нар. №5";
const char* const kNo5Func = "FUNC по нар. №5";

std::vector<Spec> Cad3LandRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {nullptr, number("EKNM"), Rule::Layer},
      {nullptr, area("GRAREA"), Rule::Own},
      // The file's classifications are those of Ordinance 14, as in CAD4.
      {"VIDT", land("VidT_n14"), Rule::Code, Classifier::Ordinance14},
      {"NTP", land("NTP_n14"), Rule::Code, Classifier::Ordinance14},
      {"MESTNOST", common("MESTNOST"), Rule::Link},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      // A row of ZAPODOBR, which the file does not hold: the order is said as not written.
      {"CODZAP", {}, Rule::NotCarried},
      {"ZACON", land("ZAKON"), Rule::Code},
      {nullptr, land("VIDT"), Rule::NotCarried, Classifier::None, nullptr, nullptr, kNo5Vidt},
      {nullptr, land("NTP"), Rule::NotCarried, Classifier::None, nullptr, nullptr, kNo5Ntp},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {nullptr, land("KAT"), Rule::NotCarried},
      {nullptr, land("WTYPE"), Rule::NotCarried},
      {nullptr, land("VAVOD"), Rule::NotCarried},
      {nullptr, land("KVARTAL"), Rule::NotCarried},
      {nullptr, land("PARCEL"), Rule::NotCarried},
      {nullptr, land("REGDOC"), Rule::NotCarried},
      {nullptr, common("DOCAREA"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
      // A land property's address ends with its number, and it has no note.
      {nullptr, common("ADDRBLOK"), Rule::NotCarried},
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3RightRows() {
  return {
      {"IDENT", pravo("IMOT_ID"), Rule::Link},
      {"VIDS", pravo("VIDS"), Rule::Same},
      {"PERSON", pravo("PERSON_ID"), Rule::Link},
      // The document's kind by the file's classifier.
      {"NVIDD", doc("DOCTYPE"), Rule::Code},
      {"DOCNOM", pravo("REGDOC"), Rule::Link},
      {"DOCNOM", doc("DOCNUM"), Rule::MikText},
      {"DOCDATE", doc("DOCDATE"), Rule::Same},
      {"DOCID1", pravo("CHPART"), Rule::Same},
      {"DOCID2", pravo("ZNPART"), Rule::Same},
      // The right's note, on one line.
      {"PARTIDA", pravo("COMMENT"), Rule::MikText},
      {"DOCTOM", doc("DOCTOM"), Rule::MikText},
      {"DOCREG", doc("DOCREG"), Rule::MikText},
      {"DOCDEL", doc("DOCDELO"), Rule::MikText},
      {"DOCIZD", doc("IZDATEL"), Rule::Link},
      {"PLDOC", pravo("DOCAREA"), Rule::Same},
      {"PRAVOVID", pravo("PRAVOTYPE"), Rule::Same},
      {"SROK", pravo("ENDDATE"), Rule::Same},
      {"DOCIDENT", doc("COMMENT"), Rule::MikText},
      {nullptr, pravo("PROJ"), Rule::NotCarried},
      {nullptr, pravo("DOP"), Rule::NotCarried},
      {nullptr, pravo("PRIDOBIVANE"), Rule::NotCarried},
      {nullptr, pravo("VNUM"), Rule::NotCarried},
      {nullptr, pravo("DATATYPE"), Rule::NotCarried},
      {nullptr, pravo("ENDDOC"), Rule::NotCarried},
      {nullptr, pravo("SROK"), Rule::NotCarried},
      {nullptr, pravo("PROIZHOD"), Rule::NotCarried},
      {nullptr, pravo("REGDATE"), Rule::NotCarried},
      {nullptr, doc("EKNM"), Rule::Layer},
      {nullptr, doc("DOCCOD"), Rule::NotCarried},
      {nullptr, doc("DOCBOOK"), Rule::NotCarried},
      {nullptr, doc("REGDATE"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3PersonRows() {
  return Joined(Joined(
                    {
                        {"PERSON", person("Person"), Rule::MikText},
                        {"SUBTYPE", person("SubType"), Rule::Same},
                        {"NAME", person("Name"), Rule::MikText},
                        // The number of Bulgaria: another country is said as not written.
                        {"NSTATE", person("Country"), Rule::Own},
                    },
                    OwnerAddressRows()),
                {
                    {"SPERSON", person("Sperson"), Rule::Link},
                    // The firm's registration, split into its parts.
                    {"FIRMS", person("Firmreg"), Rule::Own},
                    {"FIRMREG", person("Firmreg"), Rule::Own},
                    {"FIRMPART", person("Firmreg"), Rule::Own},
                    {"FIRMTOM", person("Firmreg"), Rule::Own},
                    {"FIRMASTR", person("Firmreg"), Rule::Own},
                    {nullptr, person("Country"), Rule::NotCarried},
                    {nullptr, person("FullAddr"), Rule::NotCarried},
                    {nullptr, person("Tel"), Rule::NotCarried},
                    {nullptr, person("Email"), Rule::NotCarried},
                    {nullptr, person("Comment"), Rule::NotCarried},
                    {nullptr, person("Vnum"), Rule::NotCarried},
                    {nullptr, person("Mestnost"), Rule::NotCarried},
                    {nullptr, person("Proizhod"), Rule::NotCarried},
                });
}

std::vector<Spec> Cad3BuildingRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {"CONST", building("CONSTR"), Rule::Same},
      {"VFUNC", building("FUNC_n14"), Rule::Code, Classifier::Ordinance14},
      {"GOD", building("GOD"), Rule::Same},
      {"ET", building("ET"), Rule::Same},
      {"ET1", building("ET1"), Rule::Same},
      {"BRPOM", building("BRPOM"), Rule::Same},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"ADDRBLK", common("ADDRBLOK"), Rule::MikText},
      {"LEGAL", building("LEGAL"), Rule::Same},
      // The legalising document by its number and issuer.
      {"LEGALDATA", building("LEGALZAP"), Rule::Link},
      {"DOCIZD", building("LEGALZAP"), Rule::Link},
      {"CODZAP", {}, Rule::NotCarried},
      {nullptr, building("FUNC"), Rule::NotCarried, Classifier::None, nullptr, nullptr, kNo5Func},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {nullptr, common("OLDIDENT"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
      // A building's address ends with its block, and it has no note.
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
      {nullptr, doc("DOCTYPE"), Rule::NotCarried},
      {nullptr, doc("DOCDATE"), Rule::NotCarried},
      {nullptr, doc("DOCTOM"), Rule::NotCarried},
      {nullptr, doc("DOCDELO"), Rule::NotCarried},
      {nullptr, doc("DOCREG"), Rule::NotCarried},
      {nullptr, doc("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3OrderRows() {
  // The export writes no order: a property's order is said as REGDOC.
  return {
      {"CODZAP", zapoved("ZAPCODE"), Rule::NotCarried},  {"NOMZAP", zapoved("ZAPNUM"), Rule::NotCarried},
      {"DATAZAP", zapoved("ZAPDATE"), Rule::NotCarried}, {"IZDATEL", zapoved("IZDATEL"), Rule::NotCarried},
      {nullptr, zapoved("EKNM"), Rule::Layer},           {nullptr, zapoved("ENDDATE"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3RestrictionRows() {
  return {
      {"IDENT", ogr("IMOT_ID"), Rule::Link},       {"OGRP", ogr("OGRTYPE"), Rule::Same},
      {nullptr, ogr("REGDATE"), Rule::NotCarried}, {nullptr, ogr("REGDOC"), Rule::NotCarried},
      {nullptr, ogr("ENDDATE"), Rule::NotCarried}, {nullptr, ogr("ENDDOC"), Rule::NotCarried},
      {nullptr, ogr("STATUS"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3EasementRows() {
  return {
      {"IDENT1", servitut("IMOT_ID"), Rule::Link},     {"IDENT2", servitut("IMOT_ID1"), Rule::Link},
      {"TYPE", servitut("SERVTYPE"), Rule::Same},      {"AREA", servitut("AREA"), Rule::Same},
      {"WIDTH", servitut("WIDTH"), Rule::Same},        {"NOMDOC", servitut("REGDOC"), Rule::Link},
      {"NOMDOC", doc("DOCNUM"), Rule::MikText},        {"DATEDOC", doc("DOCDATE"), Rule::Same},
      {"IZDATEL", doc("IZDATEL"), Rule::Link},         {nullptr, servitut("ENDDATE"), Rule::NotCarried},
      {nullptr, servitut("ENDDOC"), Rule::NotCarried}, {nullptr, servitut("REGDATE"), Rule::NotCarried},
  };
}

std::vector<Spec> Cad3ObjectRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {"IDENT", number("IDENTA"), Rule::Own},
      {"PREDN", object("PREDNAZ"), Rule::Same},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"ADDRBLK", common("ADDRBLOK"), Rule::MikText},
      {"ADDRWH", common("ADDRVHOD"), Rule::MikText},
      {"ADDRET", common("ADDRET"), Rule::Same},
      {"ADDRAP", common("ADDRAP"), Rule::MikText},
      {"PLDOC", common("DOCAREA"), Rule::Same},
      {"BRET", object("BRET"), Rule::Same},
      {"DOPS", common("COMMENT"), Rule::MikText},
      {"CODZAP", {}, Rule::NotCarried},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {nullptr, building("LEGALZAP"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
  };
}

}  // namespace

const FormatMap& Cad3Map() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = Cad3Tables();
    FormatMap m{"CAD3", {}, {}};
    m.tables = {
        Table(t[cad3POZEMLIMOTI], Cad3LandRows()),
        Table(t[cad3PRAVA], Cad3RightRows()),
        Table(t[cad3PERSONS], Cad3PersonRows()),
        Table(t[cad3SGRADI], Cad3BuildingRows()),
        Table(t[cad3ULIC], PlainStreetRows()),
        Table(t[cad3MESTNOSTI], PlainLocalityRows("NAME")),
        Table(t[cad3ZAPODOBR], Cad3OrderRows()),
        Table(t[cad3IZDATELI], PlainIssuerRows()),
        Table(t[cad3OGRPIMO], Cad3RestrictionRows()),
        Table(t[cad3SERVITUTI], Cad3EasementRows()),
        // The file's cadastral districts have no register.
        Table(t[cad3CADRAJON], NoRegisterRows({"NOMRAJON", "SCALE", "IMERAJON", "CODZAP"})),
        Table(t[cad3APARTS], Cad3ObjectRows()),
    };
    // The file has no history.
    m.exchanged = CadastreTablesBut("HISTORY");
    return m;
  }();
  return map;
}

}  // namespace column_maps
