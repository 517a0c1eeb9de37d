// The places-to-be-added sheet.
#include "app/gui/semantic/regulation/pm_sd_sheet_dlg.h"

#include <QAction>

#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "platform/db/query.h"

namespace {

// Lists the places to be added of one contour on top of the shared property-list sheet, which
// brings the page, the grid and the add and delete controls. This class supplies the texts and
// columns, the query, the add and delete steps and one more menu action that opens the current
// place in the editor. The base reloads the list after adding and deleting, so those steps do not
// refresh it themselves.
const RegImotListDesign kDesign = {
    "PMSDSheetDlg",
    "PMSheet",
    "Придаваеми места",
    "Придаваеми места от имоти",
    {{"cad_id", "Имот"}, {"pri_num", "Номер на П.М."}, {"area", "Площ, кв. м"}},
    {TPMSDSheetDlg::kColumnWidth, TPMSDSheetDlg::kColumnWidth, TPMSDSheetDlg::kColumnWidth},
    "Зададеният имот не е намерен на слой кадастър",
    "Изтриване на придаваемото място?"};

// Made without a parent, since it is needed before the base constructor runs; the constructor body
// later hands it to the sheet.
QAction* EditAction() {
  auto* action = new QAction("&За това придаваемо място");
  action->setObjectName("EditPMAction");
  return action;
}

}  // namespace

TPMSDSheetDlg::TPMSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TRegImotListSheet(owner, hostView, document, kDesign, {EditAction()}) {
  PMSheet = GetPageControl();
  EditPMAction = ExtraActions().front();
  EditPMAction->setParent(this);
  connect(EditPMAction, &QAction::triggered, this, [this] { EditPMActionExecute(); });
}

std::unique_ptr<db::Query> TPMSDSheetDlg::OpenRows() { return regulacia_.PriMesta().QueryPriMestaOfContur(conturId_); }

// The places of the property in the contour are computed anew; a failure writes nothing.
void TPMSDSheetDlg::AddImot(int imotInfo) {
  regulacia_.PriMesta().AddPriMestaForImot(0, grId_, imotInfo, false, false);
}

void TPMSDSheetDlg::DeleteRow() {
  regulacia_.PriMesta().DeletePriMesto(RowValue("pri_num"), conturId_, RowValue("cad_id"));
}

void TPMSDSheetDlg::EditPMActionExecute() {
  if (!window_ || RowValue("cad_id") == 0) return;
  window_->ShowPriMesto(conturId_, RowValue("cad_id"), RowValue("pri_num"), RowValue("doc_id"), RowValue("status"));
}
