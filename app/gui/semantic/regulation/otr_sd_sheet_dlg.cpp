// The assignment sheet.
#include "app/gui/semantic/regulation/otr_sd_sheet_dlg.h"

#include "app/core/semantic/regulation/sd_regulacia.h"
#include "platform/db/query.h"

namespace {

// Columns and widths pair up by position: "cad_id" takes kImotWidth and "area" takes kAreaWidth.
const RegImotListDesign kOtrDesign = {"OtrSDSheetDlg",
                                      "OtrSheet",
                                      "Отреждане",
                                      "Отреждания",
                                      {{"cad_id", "Имот"}, {"area", "Площ, кв. м"}},
                                      {TOtrSDSheetDlg::kImotWidth, TOtrSDSheetDlg::kAreaWidth},
                                      "Зададеният имот не е намерен на слой \"Кадастър\"",
                                      "Изтриване на отреждането на имота?"};

}  // namespace

// The base class builds the page from the design; this class supplies only the opening, adding and
// deleting of rows.
TOtrSDSheetDlg::TOtrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TRegImotListSheet(owner, hostView, document, kOtrDesign) {
  OtrSheet = GetPageControl();
}

std::unique_ptr<db::Query> TOtrSDSheetDlg::OpenRows() {
  return regulacia_.Otrejdania().QueryOtrejdaniaOfContur(conturId_);
}

// The overlap is computed from the contour's grId_, while listing and deleting go by conturId_;
// the two must not be exchanged.
void TOtrSDSheetDlg::AddImot(int imotInfo) { regulacia_.Otrejdania().AssignByIntersection(grId_, imotInfo, false, 0); }

// An assignment is identified by the contour together with the row's property.
void TOtrSDSheetDlg::DeleteRow() { regulacia_.Otrejdania().DeleteOtrejdane(conturId_, RowValue("cad_id")); }
