// The restrictions of a property.
#include "app/gui/semantic/cadastre/ogr_imot_sd_sheet_dlg.h"

#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "platform/db/query.h"

namespace {

// Fills in a general list sheet for the restrictions of one property. The design gives
// TEncumbranceListSheet its captions, object names, type classifier and columns by position, so
// the entries must follow the order of Design's members. The overrides supply the operations:
// listing and deleting go to the cadastre's restriction register, while opening and creating are
// passed to the host window.
const TEncumbranceListSheet::Design kDesign = {
    "OgrImotSDSheetDlg",
    "OgrSheet",
    "Ограничения върху имот",
    {522, 300},
    "Ограничения за имота:",
    "gridOgr",
    "mnuOgr",
    "grpNewOgr",
    "Ново ограничение",
    "clfOgrtype",
    "Ogrtype",
    TOgrImotSDSheetDlg::kOgrTypeClassifier,
    0.35,
    "acGotoOgr",
    "За това ограничение...",
    "acNewOgr",
    "acDeleteOgr",
    "Премахване на ограничението...",
    "Тази команда перманентно премахва ограничението върху имота '%1'. Потвърдете.",
    {{"Ogrtype", "Тип на ограничението", 119},
     {"regdoctype", "Документ за регистрация", 265},
     {"Regdate", "Давност", 111}}};

}  // namespace

TOgrImotSDSheetDlg::TOgrImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceListSheet(owner, hostView, document, kDesign) {}

std::unique_ptr<db::Query> TOgrImotSDSheetDlg::OpenRows(std::int32_t imotId) {
  return cadaster_->Ogr().QueryOgrOfImot(imotId);
}
// The id here and in GoTo is that of a restriction, whereas OpenRows and New take the property's
// id.
void TOgrImotSDSheetDlg::DeleteRow(std::int32_t id) { cadaster_->Ogr().DeleteOgr(id); }
void TOgrImotSDSheetDlg::GoTo(SheetHost& window, std::int32_t id) { window.ShowOgr(id); }
void TOgrImotSDSheetDlg::New(SheetHost& window, std::int32_t imotId, int type) { window.NewOgr(imotId, type); }
