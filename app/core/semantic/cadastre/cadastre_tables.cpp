// The cadastre tables as data. Names keep the letter case the tables have always had; the table
// layer compares them without regard to case.
#include "app/core/semantic/cadastre/cadastre_tables.h"

#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/sd_geosets.h"

namespace semantic {
namespace {

using namespace def;

// The dictionaries' indexes on (EKATTE, code) refuse a repeated pair, as their names say: codes
// are handed out as "largest + 1" by every workstation, and two of them must not both get one.
constexpr bool kDictionaryPairUnique = true;

std::vector<TableDef> makeTables() {
  std::vector<TableDef> t;
  t.push_back(table("IMOTI",
                    {id(),
                     integer("EKNM"),
                     integer("IDENTM"),
                     integer("IDENTI"),
                     integer("IDENTN"),
                     integer("IDENTA"),
                     date("REGDATE"),
                     integer("REGDOC"),
                     date("ENDDATE"),
                     integer("ENDDOC"),
                     alpha("OLDIDENT", 20),
                     integer("MESTNOST"),
                     integer("ULIC"),
                     alpha("ADDRNUM", 5),
                     alpha("ADDRBLOK", 20),
                     alpha("ADDRVHOD", 5),
                     integer("ADDRET"),
                     alpha("ADDRAP", 5),
                     alpha("FULLADDR", 40),
                     integer("VIDS"),
                     integer("DATATYPE"),
                     integer("NNTYPE"),
                     integer("PROIZHOD"),
                     number("GRAREA"),
                     number("DOCAREA"),
                     alpha("COMMENT", 90),
                     integer("GR_ID"),
                     integer("VIDT"),
                     integer("VidT_n14"),
                     integer("NTP"),
                     integer("NTP_n14"),
                     integer("KAT"),
                     integer("WTYPE"),
                     integer("ZAKON"),
                     logical("VAVOD"),
                     integer("KVARTAL"),
                     integer("PARCEL"),
                     integer("CONSTR"),
                     integer("FUNC"),
                     integer("FUNC_n14"),
                     date("GOD"),
                     integer("ET"),
                     integer("ET1"),
                     integer("BRPOM"),
                     integer("LEGAL"),
                     integer("LEGALZAP"),
                     integer("PREDNAZ"),
                     integer("BRET"),
                     integer("FLINE")},
                    {primary(), index("IMOTIUNIQUE", "EKNM;IDENTM;IDENTI;IDENTN;IDENTA", true),
                     index("GR_IMOT", "GR_ID", false, true),
                     // The register report and the district moves select by number without EKATTE.
                     index("IMOTINOMER", "IDENTM;IDENTI;IDENTN;IDENTA", false)},
                    {{"COMMENT", 40, {}}}));
  t.push_back(table("DOCS",
                    {id(), integer("EKNM"), integer("DOCCOD"), integer("DOCTYPE"), alpha("DOCNUM", 20), date("DOCDATE"),
                     alpha("DOCTOM", 12), alpha("DOCDELO", 10), alpha("DOCREG", 10), alpha("DOCBOOK", 10),
                     date("REGDATE"), integer("IZDATEL"), alpha("COMMENT", 250), integer("FLINE")},
                    {primary()}));
  t.push_back(
      dictionary(table("Izdateli", {id(), alpha("Name", 80, true), integer("Eknm", true), integer("CodIzd", true)},
                       {primary(), index("IZDATELIUNIQUE", "Eknm;CodIzd", kDictionaryPairUnique)})));
  t.push_back(dictionary(table(
      "Mestnosti", {id(), alpha("Name", 50, true), alpha("Prefix", 5), integer("Eknm", true), integer("CodMest", true)},
      {primary(), index("MESTNOSTIUNIQUE", "Eknm;CodMest", kDictionaryPairUnique)})));
  t.push_back(dictionary(table("Ulici",
                               {id(), alpha("Name", 100, true), alpha("Prefix", 10), integer("Eknm", true),
                                integer("CodUlic", true), alpha("Grao", 50)},
                               {primary(), index("ULICIUNIQUE", "Eknm;CodUlic", kDictionaryPairUnique)})));
  t.push_back(table("OGR",
                    {id(), integer("IMOT_ID"), integer("OGRTYPE"), date("REGDATE"), integer("REGDOC"), date("ENDDATE"),
                     integer("ENDDOC"), integer("STATUS"), integer("FLINE")},
                    {primary(), index("OGRUNIQUE", "IMOT_ID;OGRTYPE;REGDATE", true)}));
  t.push_back(
      table("SERVITUTI",
            {id(), integer("IMOT_ID"), integer("IMOT_ID1"), integer("SERVTYPE"), date("REGDATE"), integer("REGDOC"),
             date("ENDDATE"), integer("ENDDOC"), number("WIDTH"), number("AREA"), integer("FLINE")},
            {primary(), index("SERVUNIQUE", "IMOT_ID;IMOT_ID1;SERVTYPE;REGDATE", true)}));
  t.push_back(table("Persons",
                    {id(),
                     alpha("Person", 15, true),
                     integer("SubType"),
                     alpha("Name", 80),
                     alpha("Country", 2),
                     integer("Eknm"),
                     integer("Zip"),
                     integer("Mestnost"),
                     integer("Ulic"),
                     alpha("AddrNum", 5),
                     alpha("AddrBlok", 20),
                     alpha("AddrVhod", 5),
                     integer("AddrEt"),
                     alpha("AddrAp", 5),
                     alpha("FullAddr", 50),
                     alpha("Tel", 20),
                     alpha("Email", 40),
                     logical("Dead"),
                     alpha("Comment", 250),
                     integer("Sperson"),
                     alpha("Firmreg", 50),
                     alpha("Vnum", 10),
                     integer("Proizhod")},
                    {primary(), index("PERSONSUNIQUE", "Person", true)}));
  t.push_back(table("PRAVA",
                    {id(),
                     integer("IMOT_ID", true),
                     integer("PERSON_ID", true),
                     integer("REGDOC", true),
                     date("REGDATE", true),
                     integer("ENDDOC"),
                     date("ENDDATE"),
                     integer("PRAVOTYPE"),
                     integer("CHPART"),
                     number("ZNPART"),
                     number("DOCAREA"),
                     integer("VIDS"),
                     alpha("COMMENT", 250),
                     date("SROK"),
                     alpha("VNUM", 10),
                     integer("DATATYPE"),
                     integer("PRIDOBIVANE"),
                     integer("PROIZHOD"),
                     logical("DOP"),
                     logical("PROJ"),
                     integer("FLINE")},
                    {primary(), index("PRAVAUNIQUE", "IMOT_ID;PERSON_ID;REGDOC", true)},
                    {{"PROJ", 0, db::Value(false)}}));
  t.push_back(table("HISTORY",
                    {id(), integer("IMOT_ID1"), integer("IMOT_ID2"), integer("HISTYPE"), date("REGDATE"),
                     integer("REGDOC"), integer("ZEN")},
                    {primary(), index("HISTORYUNIQUE", "IMOT_ID1;IMOT_ID2", true)}));
  t.push_back(table("GORIMOTI",
                    {id(), integer("IMOT_ID"), integer("PODOTDELI_ID"), alpha("DL", 2), integer("OTDEL"),
                     alpha("PODOTDEL", 4), number("AREA"), integer("FLINE")},
                    {primary(), index("GORIMOTIUNIQUE", "IMOT_ID;PODOTDELI_ID", true)}));
  t.push_back(table("IMOTKATEG",
                    {id(), integer("IMOT_ID"), integer("KATEGORIA_ID"), integer("POCHIDENT"), integer("KAT"),
                     number("AREA"), integer("FLINE")},
                    {primary(), index("IMOTKATEGUNIQUE", "IMOT_ID;KATEGORIA_ID", true)}));
  t.push_back(geosetsTable());
  t.push_back(table("Floors",
                    {id(),
                     integer("FL_ImotID"),
                     integer("FL_Etaj"),
                     alpha("FL_Name", 50),
                     date("FL_BegDate"),
                     date("FL_EndDate"),
                     {"FL_Graph", db::FieldType::Blob}},
                    {primary(), index("FL_IMOT", "FL_ImotID; FL_Etaj", true)}, {}, true));
  t.push_back(table("Zapovedi",
                    {id(), integer("EKNM"), integer("ZAPCODE"), alpha("ZAPNUM", 20), date("ZAPDATE"),
                     integer("IZDATEL"), date("ENDDATE")},
                    {primary()}, {}, true));
  return t;
}

}  // namespace

const std::vector<TableDef>& cadastreTables() {
  static const std::vector<TableDef> tables = makeTables();
  return tables;
}

const TableDef& cadastreTable(std::string_view name) { return tableNamed(cadastreTables(), name); }

void createCadastreTables(const std::string& folder) { createTables(folder, cadastreTables()); }

void checkCadastreStructure(const std::string& folder) { checkStructure(folder, cadastreTables()); }

}  // namespace semantic
