// The CAD4 file's tables against the registers, one map per table in the file's table order.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "formatbank/cad4_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

// The columns the file has and the registers do not hold, or hold for another table only.
constexpr const char* kNoRegister = nullptr;

std::vector<Spec> LandRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {nullptr, number("EKNM"), Rule::Layer},
      {nullptr, area("GRAREA"), Rule::Own},
      {"VIDT", land("VidT_n14"), Rule::Code, Classifier::Ordinance14},
      {"VIDTOLD", land("VIDT"), Rule::Code, Classifier::Ordinance5},
      {"VIDS", common("VIDS"), Rule::Same},
      {"NTP", land("NTP_n14"), Rule::Code, Classifier::Ordinance14},
      {"NTPOLD", land("NTP"), Rule::Code, Classifier::Ordinance5},
      {"MESTNOST", common("MESTNOST"), Rule::Link},
      {"PARTIDA", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"ADDRCODE", common("ULIC"), Rule::Link},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      {"KVARTAL", land("KVARTAL"), Rule::Same},
      {"PARCEL", land("PARCEL"), Rule::RomanNumeral},
      {"GODCAD", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"GODREG", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"CODZAP", land("REGDOC"), Rule::Link},
      {"ZACON", land("ZAKON"), Rule::Code},
      {"KAT", land("KAT"), Rule::Same},
      {"NVAST", land("WTYPE"), Rule::Code},
      {"VAVOD", land("VAVOD"), Rule::Same},
      {"BEG_DATE", common("REGDATE"), Rule::Same},
      {"END_DATE", common("ENDDATE"), Rule::Same},
      {nullptr, common("DOCAREA"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
  };
}

std::vector<Spec> BuildingRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {"VIDS", common("VIDS"), Rule::Same},
      {"CONST", building("CONSTR"), Rule::Same},
      {"VFUNC", building("FUNC_n14"), Rule::Code, Classifier::Ordinance14},
      {"VFUNCOLD", building("FUNC"), Rule::Code, Classifier::Ordinance5},
      {"GOD", building("GOD"), Rule::YearOfDate},
      {"PARTIDA", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      {"ET", building("ET"), Rule::Same},
      {"ET1", building("ET1"), Rule::Same},
      {"BRPOM", building("BRPOM"), Rule::Same},
      {"ADDRCODE", common("ULIC"), Rule::Link},
      {"LEGAL", building("LEGAL"), Rule::Same},
      // The legalising document is named by its number, not by a code of DOCS.
      {"LEGALDOC", building("LEGALZAP"), Rule::Link},
      {"BEG_DATE", common("REGDATE"), Rule::Same},
      {"END_DATE", common("ENDDATE"), Rule::Same},
      {nullptr, common("DOCAREA"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
  };
}

std::vector<Spec> ObjectRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {"IDENT", number("IDENTA"), Rule::Own},
      {"REM", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"PREDN", object("PREDNAZ"), Rule::Same},
      {"VIDS", common("VIDS"), Rule::Same},
      {"PARTIDA", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"ADDRCODE", common("ULIC"), Rule::Link},
      {"ADDRET", common("ADDRET"), Rule::Same},
      {"ADDRAP", common("ADDRAP"), Rule::MikText},
      {"PLDOC", common("DOCAREA"), Rule::Same},
      {"BRET", object("BRET"), Rule::Same},
      {"DOPS", common("COMMENT"), Rule::MikText},
      {"BEG_DATE", common("REGDATE"), Rule::Same},
      {"END_DATE", common("ENDDATE"), Rule::Same},
      {nullptr, building("LEGALZAP"), Rule::NotCarried},
  };
}

std::vector<Spec> RightRows() {
  return {
      {"IDENT", pravo("IMOT_ID"), Rule::Link},
      {"VIDS", pravo("VIDS"), Rule::Same},
      {"PERSON", pravo("PERSON_ID"), Rule::Link},
      {"DOCCOD", pravo("REGDOC"), Rule::Link},
      {"DOCID1", pravo("CHPART"), Rule::Same},
      {"DOCID2", pravo("ZNPART"), Rule::Same},
      {"PLDOC", pravo("DOCAREA"), Rule::Same},
      {"PTYPE", pravo("PRIDOBIVANE"), Rule::Same},
      {"PRAVOVID", pravo("PRAVOTYPE"), Rule::Same},
      // The file's term is the right's end.
      {"SROK", pravo("ENDDATE"), Rule::Same},
      {"DOCIDENT", pravo("COMMENT"), Rule::MikText},
      {"DOP", pravo("DOP"), Rule::Same},
      {"BEG_DATE", pravo("REGDATE"), Rule::Same},
      // A project owner's right is one without days.
      {"BEG_DATE", pravo("PROJ"), Rule::Own},
      {"END_DATE", pravo("ENDDATE"), Rule::Same},
      {"END_TIME", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, pravo("SROK"), Rule::NotCarried},
      {nullptr, pravo("VNUM"), Rule::NotCarried},
      {nullptr, pravo("DATATYPE"), Rule::NotCarried},
      {nullptr, pravo("ENDDOC"), Rule::NotCarried},
      {nullptr, pravo("PROIZHOD"), Rule::NotCarried},
  };
}

std::vector<Spec> PersonRows() {
  return {
      {"PERSON", person("Person"), Rule::MikText},
      {"SUBTYPE", person("SubType"), Rule::Same},
      {"NAME", person("Name"), Rule::MikText},
      {"NSTATE", person("Country"), Rule::MikText},
      {"ADDRCODE", person("Ulic"), Rule::Link},
      {"ADDR", person("FullAddr"), Rule::MikText},
      {"ADDRET", person("AddrEt"), Rule::Same},
      {"ADDRAP", person("AddrAp"), Rule::MikText},
      {"FLAG", person("Dead"), Rule::Same},
      {"SPERSON", person("Sperson"), Rule::Link},
      {"FIRMREG", person("Firmreg"), Rule::MikText},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      // The file's addresses are of its settlement.
      {nullptr, person("Eknm"), Rule::Layer},
      {nullptr, person("Tel"), Rule::NotCarried},
      {nullptr, person("Email"), Rule::NotCarried},
      {nullptr, person("Comment"), Rule::NotCarried},
      {nullptr, person("Vnum"), Rule::NotCarried},
      {nullptr, person("Mestnost"), Rule::NotCarried},
      {nullptr, person("Proizhod"), Rule::NotCarried},
  };
}

std::vector<Spec> StreetRows() {
  return {
      {"NULIC", street("CodUlic"), Rule::Same},
      {"TYPE", street("Prefix"), Rule::MikText},
      {"NAME", street("Name"), Rule::MikText},
      {"EKATTE", street("Eknm"), Rule::Same},
      {"GRAO", street("Grao"), Rule::MikText},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
  };
}

std::vector<Spec> AddressRows() {
  return {
      {"ADDRCODE", {}, Rule::Own},
      // A property's address has the map's postcode, an owner's its own.
      {"PCOD", {}, Rule::Layer},
      {"PCOD", person("Zip"), Rule::Same},
      {"NULIC", common("ULIC"), Rule::Link},
      {"NULIC", person("Ulic"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"ADDRNUM", person("AddrNum"), Rule::MikText},
      {"ADDRSUB", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {"ADDRBLK", common("ADDRBLOK"), Rule::MikText},
      {"ADDRBLK", person("AddrBlok"), Rule::MikText},
      {"ADDRWH", common("ADDRVHOD"), Rule::MikText},
      {"ADDRWH", person("AddrVhod"), Rule::MikText},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
  };
}

std::vector<Spec> LocalityRows() {
  return {
      {"MESTNOST", locality("CodMest"), Rule::Same},
      {"NAME", locality("Name"), Rule::MikText},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, locality("Eknm"), Rule::Layer},
      {nullptr, locality("Prefix"), Rule::NotCarried},
  };
}

std::vector<Spec> OrderRows() {
  return {
      // Numbered by the layer's order ids: a cadastre order's code is the file's own, as a
      // document's; a regulation order's is the user's, not carried.
      {"CODZAP", zapoved("ZAPCODE"), Rule::Own},
      {"NOMZAP", zapoved("ZAPNUM"), Rule::MikText},
      {"DATAZAP", zapoved("ZAPDATE"), Rule::Same},
      {"IZDATEL", zapoved("IZDATEL"), Rule::Link},
      {"BEG_DATE", zapoved("ZAPDATE"), Rule::Same},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, zapoved("EKNM"), Rule::Layer},
      {nullptr, zapoved("ENDDATE"), Rule::NotCarried},
      // The regulation plan's orders follow the cadastre's.
      {"NOMZAP", regZapoved("DOCNUM"), Rule::MikText},
      {"DATAZAP", regZapoved("REGDATE"), Rule::Same},
      {"IZDATEL", regZapoved("IZDATEL"), Rule::Link},
      {"BEG_DATE", regOrderDocument("DOCDATE"), Rule::Same},
      {nullptr, regZapoved("EKNM"), Rule::Layer},
      {nullptr, regZapoved("DOCCOD"), Rule::NotCarried},
      {nullptr, regOrderDocument("DOCTYPE"), Rule::NotCarried},
      {nullptr, regOrderDocument("DOCTOM"), Rule::NotCarried},
      {nullptr, regOrderDocument("DOCDELO"), Rule::NotCarried},
      {nullptr, regOrderDocument("DOCREG"), Rule::NotCarried},
      {nullptr, regOrderDocument("DOCBOOK"), Rule::NotCarried},
      {nullptr, regOrderDocument("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> IssuerRows() {
  return {
      {"DOCIZD", issuer("CodIzd"), Rule::Same},
      {"IME", issuer("Name"), Rule::MikText},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, issuer("Eknm"), Rule::Layer},
      {"DOCIZD", regIssuer("CodIzd"), Rule::Same},
      {"IME", regIssuer("Name"), Rule::MikText},
      {nullptr, regIssuer("Eknm"), Rule::Layer},
  };
}

std::vector<Spec> HistoryRows() {
  return {
      {"IDENT1", history("IMOT_ID1"), Rule::Link},
      {"IDENT2", history("IMOT_ID2"), Rule::Link},
      {"TYPE", history("HISTYPE"), Rule::Same},
      {"REGDATE", historyDay("REGDATE"), Rule::Same},
  };
}

std::vector<Spec> EasementRows() {
  return {
      {"IDENT1", servitut("IMOT_ID"), Rule::Link},     {"IDENT2", servitut("IMOT_ID1"), Rule::Link},
      {"TYPE", servitut("SERVTYPE"), Rule::Same},      {"AREA", servitut("AREA"), Rule::Same},
      {"WIDTH", servitut("WIDTH"), Rule::Same},        {"DOCCOD", servitut("REGDOC"), Rule::Link},
      {"BEG_DATE", servitut("REGDATE"), Rule::Same},   {"END_DATE", servitut("ENDDATE"), Rule::Same},
      {nullptr, servitut("ENDDOC"), Rule::NotCarried},
  };
}

std::vector<Spec> RestrictionRows() {
  return {
      {"IDENT", ogr("IMOT_ID"), Rule::Link},    {"TYPE", ogr("OGRTYPE"), Rule::Same},
      {"DOCCOD", ogr("REGDOC"), Rule::Link},    {"DOCCOD1", ogr("ENDDOC"), Rule::Link},
      {"STATUS", ogr("STATUS"), Rule::Same},    {"BEG_DATE", ogr("REGDATE"), Rule::Same},
      {"END_DATE", ogr("ENDDATE"), Rule::Same},
  };
}

std::vector<Spec> DocumentRows() {
  return {
      // The code by which the file's rows name the document: each file numbers its own, the
      // import keeps the one it read, the export writes its numbering.
      {"DOCCOD", doc("DOCCOD"), Rule::Own},        {"DOCVID", doc("DOCTYPE"), Rule::Same},
      {"DOCNOM", doc("DOCNUM"), Rule::MikText},    {"DOCDATE", doc("DOCDATE"), Rule::Same},
      {"DOCTOM", doc("DOCTOM"), Rule::MikText},    {"DOCREG", doc("DOCREG"), Rule::MikText},
      {"DOCDEL", doc("DOCDELO"), Rule::MikText},   {"DOCIZD", doc("IZDATEL"), Rule::Link},
      {"BEG_DATE", doc("REGDATE"), Rule::Same},    {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, doc("EKNM"), Rule::Layer},         {nullptr, doc("DOCBOOK"), Rule::NotCarried},
      {nullptr, doc("COMMENT"), Rule::NotCarried},
  };
}

// The rows of a table no register holds, each column with the table's reason.
std::vector<Spec> TableWithoutRegister(std::initializer_list<const char*> fields, const char* reason) {
  std::vector<Spec> rows;
  for (const char* f : fields) rows.push_back({f, {}, Rule::NotCarried, Classifier::None, reason});
  return rows;
}

std::vector<Spec> ForestPropertyRows() {
  // A subdivision names its polygon, not the properties it lies in.
  return TableWithoutRegister({"IDENT", "DL", "OTDEL", "PODOTDEL", "AREA", "BEG_DATE", "END_DATE"},
                              "картата не води горски имоти: подотделът е на своя полигон");
}

constexpr const char* kNoSoilCategories = "картата не води почвени категории";

std::vector<Spec> RegulationContourRows() {
  return {
      {"PIDENT", regContur("regnum"), Rule::Own},
      {"PIDENT", regContur("regkv"), Rule::Own},
      {"PIDENT", regContur("regpar"), Rule::Own},
      {"PIDENT", regContur("regnn"), Rule::Own},
      {"OTR", regContur("otr"), Rule::Same},
      {"NZASTR", regContur("nzastr"), Rule::Same},
      {"HZASTR", regContur("hzastr"), Rule::Same},
      {"CODZAP", regContur("regzap"), Rule::Link},
      {"BEG_DATE", regContur("regdate"), Rule::Same},
      {"END_DATE", regContur("enddate"), Rule::Same},
      {nullptr, regContur("eknm"), Rule::Layer},
      {nullptr, regContur("codmer"), Rule::NotCarried},
      {nullptr, regContur("comment"), Rule::NotCarried},
      {nullptr, regContourEnd("endzap"), Rule::NotCarried},
      {nullptr, regContourLink("grarea"), Rule::Own},
      {nullptr, regContourLink("gr_id"), Rule::Own},
  };
}

std::vector<Spec> PlaceRows() {
  return {
      {"PRIDENT", priMesto("pri_num"), Rule::Same},
      {"PIDENT", priMesto("reg_id"), Rule::Link},
      {"IIDENT", priMesto("cad_id"), Rule::Link},
      {"STATUS", priMesto("status"), Rule::Same},
      {"DOCCOD", priMesto("doc_id"), Rule::NotCarried, Classifier::None, "не е изведена във файла"},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, priMesto("eknm"), Rule::Layer},
      {nullptr, priMesto("area"), Rule::NotCarried},
  };
}

std::vector<Spec> AssignmentRows() {
  return {
      {"PIDENT", otrejdane("reg_id"), Rule::Link},
      {"IDENT", otrejdane("cad_id"), Rule::Link},
      {"BEG_DATE", {}, Rule::Own},
      {"END_DATE", {}, Rule::NotCarried, Classifier::None, kNoRegister},
      {nullptr, otrejdane("eknm"), Rule::Layer},
      {nullptr, otrejdane("masiv"), Rule::Own},
      {nullptr, otrejdane("parcel"), Rule::Own},
      {nullptr, otrejdane("area"), Rule::NotCarried},
  };
}

}  // namespace

bool Cad4UnrestoredLand(std::int32_t vidtN14, std::int32_t vidt) { return vidtN14 == 1 || vidt == 3; }

const FormatMap& Cad4Map() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = Cad4Tables();
    FormatMap m{"CAD4", {}, {}};
    m.tables = {
        Table(t[cad4POZEMLIMOTI], LandRows()),
        Table(t[cad4PRAVA], RightRows()),
        Table(t[cad4PERSONS], PersonRows()),
        Table(t[cad4SGRADI], BuildingRows()),
        Table(t[cad4APARTS], ObjectRows()),
        Table(t[cad4ULIC], StreetRows()),
        Table(t[cad4ADDRESS], AddressRows()),
        Table(t[cad4MESTNOSTI], LocalityRows()),
        Table(t[cad4ZAPOVEDI], OrderRows()),
        Table(t[cad4IZDATELI], IssuerRows()),
        Table(t[cad4HISTORY], HistoryRows()),
        Table(t[cad4SERVITUTI], EasementRows()),
        Table(t[cad4OGRPIMO], RestrictionRows()),
        Table(t[cad4DOCS], DocumentRows()),
        Table(t[cad4GORIMOTI], ForestPropertyRows()),
        Table(t[cad4PODOTDELI], SubdivisionRows(true)),
        Table(t[cad4REGCONTURI], RegulationContourRows()),
        Table(t[cad4PRIMESTA], PlaceRows()),
        Table(t[cad4OTREGDANE], AssignmentRows()),
        Table(t[cad4KATEGORIA], TableWithoutRegister({"POCHID", "KATEG", "BEG_DATE", "END_DATE"}, kNoSoilCategories)),
        Table(t[cad4IMOTKATEG],
              TableWithoutRegister({"IDENT", "POCHID", "KATEG", "PLOSHT", "BEG_DATE", "END_DATE"}, kNoSoilCategories)),
    };
    m.exchanged = CadastreTables();
    m.exchanged.push_back(ForestryTable());
    for (RegisterTable& r : RegulationTables()) m.exchanged.push_back(std::move(r));
    m.exchanged.push_back({"HISTORY", semantic::historyDayColumns()});
    m.exchanged.push_back({"RegConturi", semantic::regConturEndColumns()});
    m.exchanged.push_back({"DOCS", semantic::regOrderDocumentColumns()});
    return m;
  }();
  return map;
}

}  // namespace column_maps
