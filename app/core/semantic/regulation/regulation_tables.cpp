// The regulation tables as data. The documents and the geodetic points have the cadastre's layout.
#include "app/core/semantic/regulation/regulation_tables.h"

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/common/sd_geosets.h"

namespace semantic {
namespace {

using namespace def;

// A contour's number and its polygon each belong to one contour; a property is assigned to a
// contour once; a property may have several places to be added in one contour.
constexpr bool kUnique = true, kRepeatable = false;

std::vector<TableDef> makeTables() {
  std::vector<TableDef> t;
  t.push_back(
      table("RegConturi",
            {id(), integer("eknm"), integer("regnum"), integer("regkv"), integer("regpar"), integer("regnn"),
             date("regdate"), integer("regzap"), date("enddate"), integer("endzap"), integer("otr"), integer("nzastr"),
             integer("hzastr"), integer("codmer"), number("grarea"), alpha("comment", 40), integer("gr_id")},
            {primary(), index("IX_RegContur", "eknm;regnum;regkv;regpar;regnn", kUnique),
             index("IX_GrRegContur", "gr_id", kUnique)}));
  t.push_back(madeByUpgrade(table("RegOtrejdania",
                                  {id(), integer("eknm"), integer("reg_id"), integer("cad_id"), integer("masiv"),
                                   integer("parcel"), number("area")},
                                  {primary(), index("IX_Otrejdane", "reg_id;cad_id", kUnique)})));
  t.push_back(madeByUpgrade(table(
      "RegPriMesta",
      {id(), integer("eknm"), integer("pri_num"), integer("reg_id"), integer("cad_id"), integer("status"),
       integer("doc_id"), number("area")},
      // A new place is numbered on from the largest number.
      {primary(), index("IX_PriMesta", "reg_id;cad_id", kRepeatable), index("IX_PriNum", "pri_num", kRepeatable)})));
  t.push_back(madeByUpgrade(cadastreTable("DOCS")));
  // Issuer codes are handed out as "largest + 1" by every workstation: two must not both get one.
  t.push_back(madeByUpgrade(dictionary(table("IZDATELI", {id(), alpha("Name", 30), integer("Eknm"), integer("CodIzd")},
                                             {primary(), index("IZDATELIUNIQUE", "Eknm;CodIzd", kUnique)}))));
  t.push_back(madeByUpgrade(geosetsTable()));
  return t;
}

}  // namespace

const std::vector<TableDef>& regulationTables() {
  static const std::vector<TableDef> tables = makeTables();
  return tables;
}

const TableDef& regulationTable(std::string_view name) { return tableNamed(regulationTables(), name); }

}  // namespace semantic
