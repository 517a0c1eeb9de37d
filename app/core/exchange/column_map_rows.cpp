// The rows the column maps are written in, the register columns by register, and the register
// tables the formats exchange.
#include "app/core/exchange/column_map_rows.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/core/semantic/regulation/regulation_columns.h"

namespace column_maps {

namespace map_rows {

TableMap Table(const formatbank::CadTableDef& table, const std::vector<Spec>& rows) {
  TableMap map{&table, {}};
  for (const Spec& spec : rows) {
    ColumnRow row{nullptr,           spec.column.column, spec.rule,  spec.classifier, spec.reason,
                  spec.column.table, spec.unmodelled,    spec.label, spec.form,       spec.filled};
    if (spec.field) row.field = &table.fields[map.FieldIndex(spec.field)];
    map.rows.push_back(row);
  }
  return map;
}

Spec InForm(Form form, Spec row) {
  row.form = form;
  return row;
}

Spec Filled(Spec row) {
  row.filled = true;
  return row;
}

std::vector<Spec> NoRegisterRows(std::initializer_list<const char*> fields) {
  std::vector<Spec> rows;
  for (const char* f : fields) rows.push_back({f, {}, Rule::NotCarried});
  return rows;
}

namespace {

template <class Record>
Named Of(const char* table, const semantic::Columns<Record>& columns, std::string_view name) {
  return {RegisterColumn(columns, name), table};
}

}  // namespace

Named number(std::string_view n) { return Of("IMOTI", semantic::imotNumberColumns(), n); }
Named area(std::string_view n) { return Of("IMOTI", semantic::imotAreaColumns(), n); }
Named common(std::string_view n) { return Of("IMOTI", semantic::imotCommonColumns(), n); }
Named land(std::string_view n) { return Of("IMOTI", semantic::imotLandColumns(), n); }
Named building(std::string_view n) { return Of("IMOTI", semantic::imotBuildingColumns(), n); }
Named object(std::string_view n) { return Of("IMOTI", semantic::imotObjectColumns(), n); }
Named doc(std::string_view n) { return Of("DOCS", semantic::docColumns(), n); }
Named ogr(std::string_view n) { return Of("OGR", semantic::ogrColumns(), n); }
Named servitut(std::string_view n) { return Of("SERVITUTI", semantic::servitutColumns(), n); }
Named person(std::string_view n) { return Of("Persons", semantic::personColumns(), n); }
Named pravo(std::string_view n) { return Of("PRAVA", semantic::pravoColumns(), n); }
Named zapoved(std::string_view n) { return Of("Zapovedi", semantic::zapovedColumns(), n); }
Named history(std::string_view n) { return Of("HISTORY", semantic::historyColumns(), n); }
Named historyDay(std::string_view n) { return Of("HISTORY", semantic::historyDayColumns(), n); }
Named locality(std::string_view n) { return Of("Mestnosti", semantic::localityColumns(), n); }
Named street(std::string_view n) { return Of("Ulici", semantic::streetColumns(), n); }
Named issuer(std::string_view n) { return Of("Izdateli", semantic::issuerColumns(), n); }
Named podotdel(std::string_view n) { return Of("PODOTDELI", semantic::podotdelColumns(), n); }
Named regContur(std::string_view n) { return Of("RegConturi", semantic::regConturColumns(), n); }
Named regContourLink(std::string_view n) { return Of("RegConturi", semantic::regConturLinkColumns(), n); }
Named regContourEnd(std::string_view n) { return Of("RegConturi", semantic::regConturEndColumns(), n); }
Named otrejdane(std::string_view n) { return Of("RegOtrejdania", semantic::otrejdaneColumns(), n); }
Named priMesto(std::string_view n) { return Of("RegPriMesta", semantic::priMestoColumns(), n); }
Named regZapoved(std::string_view n) { return Of("DOCS", semantic::regZapovedColumns(), n); }
Named regOrderDocument(std::string_view n) { return Of("DOCS", semantic::regOrderDocumentColumns(), n); }
Named regIssuer(std::string_view n) { return Of("IZDATELI", semantic::regIssuerColumns(), n); }

std::vector<RegisterTable> CadastreTables() {
  return {{"IMOTI", semantic::imotNumberColumns()},   {"IMOTI", semantic::imotAreaColumns()},
          {"IMOTI", semantic::imotCommonColumns()},   {"IMOTI", semantic::imotLandColumns()},
          {"IMOTI", semantic::imotBuildingColumns()}, {"IMOTI", semantic::imotObjectColumns()},
          {"DOCS", semantic::docColumns()},           {"OGR", semantic::ogrColumns()},
          {"SERVITUTI", semantic::servitutColumns()}, {"Persons", semantic::personColumns()},
          {"PRAVA", semantic::pravoColumns()},        {"Zapovedi", semantic::zapovedColumns()},
          {"HISTORY", semantic::historyColumns()},    {"Mestnosti", semantic::localityColumns()},
          {"Ulici", semantic::streetColumns()},       {"Izdateli", semantic::issuerColumns()}};
}

Spec Outside(const char* table, const char* column) {
  return {nullptr, {{}, table}, Rule::NotCarried, Classifier::None, nullptr, column};
}

std::vector<RegisterTable> CadastreTablesBut(std::string_view left) {
  std::vector<RegisterTable> tables;
  for (RegisterTable& r : CadastreTables())
    if (r.name != left) tables.push_back(std::move(r));
  return tables;
}

std::vector<Spec> Joined(std::vector<Spec> first, const std::vector<Spec>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<Spec> PlainStreetRows() {
  return {
      {"NULIC", street("CodUlic"), Rule::Same},    {"TYPE", street("Prefix"), Rule::MikText},
      {"NAME", street("Name"), Rule::MikText},     {nullptr, street("Eknm"), Rule::Layer},
      {nullptr, street("Grao"), Rule::NotCarried},
  };
}

std::vector<Spec> PlainLocalityRows(const char* name) {
  return {
      {"MESTNOST", locality("CodMest"), Rule::Same},
      {name, locality("Name"), Rule::MikText},
      {nullptr, locality("Eknm"), Rule::Layer},
      {nullptr, locality("Prefix"), Rule::NotCarried},
  };
}

std::vector<Spec> PlainIssuerRows() {
  return {
      {"DOCIZD", issuer("CodIzd"), Rule::Same},
      {"IME", issuer("Name"), Rule::MikText},
      {nullptr, issuer("Eknm"), Rule::Layer},
  };
}

std::vector<Spec> ObjectNotCarriedRows() {
  // The right that names an object keeps its number, nothing else of it.
  return {
      {nullptr, object("PREDNAZ"), Rule::NotCarried},
      {nullptr, common("VIDS"), Rule::NotCarried},
      {nullptr, common("MESTNOST"), Rule::NotCarried},
      {nullptr, common("ULIC"), Rule::NotCarried},
      {nullptr, common("ADDRNUM"), Rule::NotCarried},
      {nullptr, common("ADDRBLOK"), Rule::NotCarried},
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
      Outside("IMOTI", "FULLADDR"),
      {nullptr, common("DOCAREA"), Rule::NotCarried},
      {nullptr, object("BRET"), Rule::NotCarried},
      {nullptr, common("OLDIDENT"), Rule::NotCarried},
      {nullptr, building("LEGALZAP"), Rule::NotCarried},
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, land("REGDOC"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
      Outside("IMOTI", "ENDDOC"),
      Outside("IMOTI", "DATATYPE"),
      {nullptr, common("COMMENT"), Rule::NotCarried},
  };
}

std::vector<Spec> NumberedPropertyRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {nullptr, number("EKNM"), Rule::Layer},
      {nullptr, area("GRAREA"), Rule::Own},
      {"VIDT", land("VIDT"), Rule::Code, Classifier::Ordinance5},
      {"NTP", land("NTP"), Rule::Code, Classifier::Ordinance5},
      {"NULIC", common("ULIC"), Rule::Link},
      {"ADDRNUM", common("ADDRNUM"), Rule::MikText},
      {"NOMER1", common("OLDIDENT"), Rule::MikText},
      {nullptr, land("VidT_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "VIDT по нар. №14"},
      {nullptr, land("NTP_n14"), Rule::NotCarried, Classifier::None, nullptr, nullptr, "NTP по нар. №14"},
      {nullptr, common("VIDS"), Rule::NotCarried},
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
      {nullptr, common("REGDATE"), Rule::NotCarried},
      {nullptr, common("ENDDATE"), Rule::NotCarried},
      {nullptr, common("COMMENT"), Rule::NotCarried},
      // Nor are a land property's or a building's entrance, floor and apartment.
      {nullptr, common("ADDRVHOD"), Rule::NotCarried},
      {nullptr, common("ADDRET"), Rule::NotCarried},
      {nullptr, common("ADDRAP"), Rule::NotCarried},
  };
}

std::vector<Spec> NumberedRightRows() {
  return {
      {"IDENT", pravo("IMOT_ID"), Rule::Link},
      // The object's number of a right of one.
      {"NOBEKT", number("IDENTA"), Rule::Own},
      {"PERSON", pravo("PERSON_ID"), Rule::Link},
      {"NVIDD", doc("DOCTYPE"), Rule::Code},
      {"DOCNOM", pravo("REGDOC"), Rule::Link},
      {"DOCNOM", doc("DOCNUM"), Rule::MikText},
      {"DOCDATE", doc("DOCDATE"), Rule::Same},
      {"DOCID1", pravo("CHPART"), Rule::Same},
      // The denominator, cut to its whole part.
      {"DOCID2", pravo("ZNPART"), Rule::Same},
      {"DOCTOM", doc("DOCTOM"), Rule::MikText},
      {"DOCREG", doc("DOCREG"), Rule::MikText},
      {"DOCDEL", doc("DOCDELO"), Rule::MikText},
      // The table holds ownership only.
      {nullptr, pravo("PRAVOTYPE"), Rule::NotCarried},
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

std::vector<Spec> OwnerAddressRows() {
  return {
      InForm(Form::Eknm, {"ADDEKNM", person("Eknm"), Rule::Same}),
      {"PCOD", person("Zip"), Rule::Same},
      {"NULIC", person("Ulic"), Rule::Link},
      {"ADDRNUM", person("AddrNum"), Rule::MikText},
      {"ADDRBLK", person("AddrBlok"), Rule::MikText},
      {"ADDRWH", person("AddrVhod"), Rule::MikText},
      {"ADDRET", person("AddrEt"), Rule::Same},
      {"ADDRAP", person("AddrAp"), Rule::MikText},
      {"FLAG", person("Dead"), Rule::Same},
  };
}

std::vector<Spec> NumberedPersonRows() {
  return Joined(OwnerAddressRows(), {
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
                                    });
}

std::vector<Spec> NumberedBuildingRows() {
  return {
      {"IDENT", number("IDENTM"), Rule::Own},
      {"IDENT", number("IDENTI"), Rule::Own},
      {"IDENT", number("IDENTN"), Rule::Own},
      {"CONST", building("CONSTR"), Rule::Same},
      {"VFUNC", building("FUNC"), Rule::Code, Classifier::Ordinance5},
      {"GOD", building("GOD"), Rule::Same},
      {"ET", building("ET"), Rule::Same},
      {"ET1", building("ET1"), Rule::Same},
  };
}

std::vector<Spec> SubdivisionRows(bool fileDates) {
  return {
      // The polygon's number.
      {"IDENT", {}, Rule::Own},
      {"DL", podotdel("DL"), Rule::MikText},
      {"OTDEL", podotdel("OTDEL"), Rule::Same},
      {"PODOTDEL", podotdel("PODOTDEL"), Rule::MikText},
      {"VT", podotdel("VT"), Rule::Same},
      {"VIDGORA", podotdel("VIDGORA"), Rule::Same},
      {"VIDPOD", podotdel("VIDPOD"), Rule::Same},
      {"PROIZHOD", podotdel("PROIZHOD"), Rule::Same},
      {"PREDNA", podotdel("PREDNA"), Rule::Same},
      {"DVID", podotdel("DVID"), Rule::Same},
      {"WASR", podotdel("WASR"), Rule::Same},
      {"WISO", podotdel("WISO"), Rule::Same},
      {"DIAM", podotdel("DIAM"), Rule::Same},
      {"ZAPAS", podotdel("ZAPAS"), Rule::Same},
      {"DOCAREA", podotdel("DOCAREA"), Rule::Same},
      // The file's days of a subdivision are not read back.
      {fileDates ? "BEG_DATE" : nullptr, podotdel("REGDATE"), Rule::NotCarried},
      {fileDates ? "END_DATE" : nullptr, podotdel("ENDDATE"), Rule::NotCarried},
      {nullptr, podotdel("grarea"), Rule::Own},
  };
}

RegisterTable ForestryTable() { return {"PODOTDELI", semantic::podotdelColumns()}; }

std::vector<RegisterTable> RegulationTables() {
  return {{"RegConturi", semantic::regConturColumns()},    {"RegConturi", semantic::regConturLinkColumns()},
          {"RegOtrejdania", semantic::otrejdaneColumns()}, {"RegPriMesta", semantic::priMestoColumns()},
          {"DOCS", semantic::regZapovedColumns()},         {"IZDATELI", semantic::regIssuerColumns()}};
}

}  // namespace map_rows

}  // namespace column_maps
