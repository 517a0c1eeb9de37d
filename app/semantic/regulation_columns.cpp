// The regulation registers' column tables. Column names keep the letter case of regulation_tables.cpp.
#include "app/semantic/regulation_columns.h"

namespace semantic {

using Contur = TSDRegConturiData;

// Maps column names to the members of a regulation contour, in two lists that together cover its
// fifteen fields: thirteen here, the area and gr_id in the other. A field added to the record must
// also be entered in one of them.
const Columns<Contur>& regConturColumns() {
  static const Columns<Contur> columns = {
      column("eknm", &Contur::eknm),       column("regnum", &Contur::regnum), column("regkv", &Contur::regkv),
      column("regpar", &Contur::regpar),   column("regnn", &Contur::regnn),   column("regdate", &Contur::regdate),
      column("regzap", &Contur::regzap),   column("enddate", &Contur::enddate), column("otr", &Contur::otr),
      column("nzastr", &Contur::nzastr),   column("hzastr", &Contur::hzastr), column("codmer", &Contur::codmer),
      column("comment", &Contur::comment)};
  return columns;
}

// The list is built once, on the first call, so the returned reference stays valid for later use.
const Columns<Contur>& regConturLinkColumns() {
  static const Columns<Contur> columns = {column("grarea", &Contur::grarea), column("gr_id", &Contur::gr_id)};
  return columns;
}

}  // namespace semantic
