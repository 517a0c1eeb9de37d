// The regulation registers' column tables. Column names keep the letter case of regulation_tables.cpp.
#include "app/core/semantic/regulation/regulation_columns.h"

namespace semantic {

using Contur = TSDRegConturiData;

// Each entry ties a column name to the record member it holds, so a wrong pair would put a value
// in the wrong column. The list is a function-local static: it is built on the first call and the
// returned reference stays valid afterwards. The members grarea, gr_id and endzap are left to the
// two lists below.
const Columns<Contur>& regConturColumns() {
  static const Columns<Contur> columns = {
      column("eknm", &Contur::eknm),      column("regnum", &Contur::regnum),   column("regkv", &Contur::regkv),
      column("regpar", &Contur::regpar),  column("regnn", &Contur::regnn),     column("regdate", &Contur::regdate),
      column("regzap", &Contur::regzap),  column("enddate", &Contur::enddate), column("otr", &Contur::otr),
      column("nzastr", &Contur::nzastr),  column("hzastr", &Contur::hzastr),   column("codmer", &Contur::codmer),
      column("comment", &Contur::comment)};
  return columns;
}

// Kept apart so that a caller can write the contour's data without touching its area or its link
// to the polygon.
const Columns<Contur>& regConturLinkColumns() {
  static const Columns<Contur> columns = {column("grarea", &Contur::grarea), column("gr_id", &Contur::gr_id)};
  return columns;
}

// The last argument of nullFor is the value that stands for none: an endzap of 0 is stored as
// null, while 17 is stored as 17.
const Columns<Contur>& regConturEndColumns() {
  static const Columns<Contur> columns = {nullFor("endzap", &Contur::endzap, 0)};
  return columns;
}

// The row ties a contour, by reg_id, to a cadastre property, by cad_id.
const Columns<TSDOtrejdaneData>& otrejdaneColumns() {
  using D = TSDOtrejdaneData;
  static const Columns<D> columns = {column("eknm", &D::eknm),     column("reg_id", &D::reg_id),
                                     column("cad_id", &D::cad_id), column("masiv", &D::masiv),
                                     column("parcel", &D::parcel), column("area", &D::area)};
  return columns;
}

// Shares reg_id, cad_id and area with the assignments above, but adds its own number, status and
// document.
const Columns<TSDPriMestoData>& priMestoColumns() {
  using D = TSDPriMestoData;
  static const Columns<D> columns = {column("eknm", &D::eknm),     column("pri_num", &D::pri_num),
                                     column("reg_id", &D::reg_id), column("cad_id", &D::cad_id),
                                     column("status", &D::status), column("doc_id", &D::doc_id),
                                     column("area", &D::area)};
  return columns;
}

// Covers only part of TSDZapovedData; the remaining DOCS columns are in regOrderDocumentColumns,
// so a new column belongs in just one of the two.
const Columns<TSDZapovedData>& regZapovedColumns() {
  using D = TSDZapovedData;
  static const Columns<D> columns = {column("EKNM", &D::eknm), column("DOCCOD", &D::doccod),
                                     column("DOCNUM", &D::docnum), column("REGDATE", &D::regdate),
                                     column("IZDATEL", &D::izdatel)};
  return columns;
}

// The value for none follows the member's type: 0 for the document type, 0.0 for the date and an
// empty string for the texts. A date of 0.0 is thus stored as null, not as a real day.
const Columns<TSDZapovedData>& regOrderDocumentColumns() {
  using D = TSDZapovedData;
  static const Columns<D> columns = {nullFor("DOCTYPE", &D::doctype, 0), nullFor("DOCDATE", &D::docdate, 0.0),
                                     nullFor("DOCTOM", &D::doctom, ""),  nullFor("DOCDELO", &D::docdelo, ""),
                                     nullFor("DOCREG", &D::docreg, ""),  nullFor("DOCBOOK", &D::docbook, ""),
                                     nullFor("COMMENT", &D::comment, "")};
  return columns;
}

// Only the code has a value for none: 0 becomes null, 5 stays 5. A null CodIzd is also what
// TdmRegNomen fills with the next free code when a row is posted through its table.
const Columns<TSDRechnikData>& regIssuerColumns() {
  using D = TSDRechnikData;
  static const Columns<D> columns = {column("Eknm", &D::eknm), nullFor("CodIzd", &D::code, 0),
                                     column("Name", &D::name)};
  return columns;
}

}  // namespace semantic
