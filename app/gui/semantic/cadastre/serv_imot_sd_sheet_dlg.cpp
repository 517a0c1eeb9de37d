// The easements of a property.
#include "app/gui/semantic/cadastre/serv_imot_sd_sheet_dlg.h"

#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {

const TEncumbranceListSheet::Design kDesign = {
    "ServImotSDSheetDlg",
    "ServSheet",
    "Сервитути за имот",
    {530, 326},
    "Сервитути за имота:",
    "gridServ",
    "mnuServ",
    "grpNewServ",
    "Нов сервитут",
    "clfServtype",
    "Servtype",
    TServImotSDSheetDlg::kServTypeClassifier,
    0.2,
    "acGotoServ",
    "За този сервитут...",
    "acNewServ",
    "acDeleteServ",
    "Премахване на сервитута...",
    "Тази команда перманентно премахва сервитута върху имота '%1'. Потвърдете.",
    {{"imot_id1", "Подчинен имот", 81},
     {"Servtype", "Тип на сервитута", 96},
     {"regdoctype", "Документ за регистрация", 231},
     {"Regdate", "Давност", 86}}};

}  // namespace

TServImotSDSheetDlg::TServImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceListSheet(owner, hostView, document, kDesign) {}

std::unique_ptr<db::Query> TServImotSDSheetDlg::OpenRows(std::int32_t imotId) {
  return cadaster_->Servituti().QueryServitutiOfImot(imotId);
}
void TServImotSDSheetDlg::DeleteRow(std::int32_t id) { cadaster_->Servituti().DeleteServitut(id); }
void TServImotSDSheetDlg::GoTo(SheetHost& window, std::int32_t id) { window.ShowServ(id); }
void TServImotSDSheetDlg::New(SheetHost& window, std::int32_t imotId, int type) { window.NewServ(imotId, type); }

void TServImotSDSheetDlg::SetOwnFieldTexts() {
  // The subordinate property's number; a missing row shows an empty cell.
  Grid->Model()->SetGetText("imot_id1", [this](const db::Field& field) -> std::string {
    if (field.isNull()) return {};
    const std::int64_t id = field.asInt();
    if (imotCache_.key != id) {
      imotCache_.key.reset();
      TSDImotBaseData number;
      cadaster_->Imoti().GetImotBase(static_cast<std::int32_t>(id), number);
      imotCache_.text = ImotNumber::ImotNumberToStr(number);
      imotCache_.key = id;
    }
    return imotCache_.text;
  });
}
