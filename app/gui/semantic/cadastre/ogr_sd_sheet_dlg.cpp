// The restriction sheet.
#include "app/gui/semantic/cadastre/ogr_sd_sheet_dlg.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/doc_save.h"
#include "app/gui/semantic/cadastre/ogr_group_save.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/map_view_commands.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "utils/message_box.h"

namespace {

const TEncumbranceRecordSheet::Design kOgrDesign = {
    "OgrSDSheetDlg", "OgrSheet", "Ограничения върху имот", "Ограничение върху имот", {464, 491}, "Имот", 9};

}  // namespace

TOgrSDSheetDlg::TOgrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceRecordSheet(owner, hostView, document, kOgrDesign) {
  auto* group = new QGroupBox("Ограничение", Sheet);
  group->setObjectName("grpOgr");
  fields_.Make("ogr", group, [this](OgrField) { return &types_; });
  fields_.AddRows(new QFormLayout(group), "ogr");
  Assemble({group});
}

std::array<QDateEdit*, 2> TOgrSDSheetDlg::DatePickers() const {
  return {fields_.ControlAs<QDateEdit>(OgrField::kRegdate), fields_.ControlAs<QDateEdit>(OgrField::kEnddate)};
}

void TOgrSDSheetDlg::LoadOgr(std::int32_t ogrId) {
  TSDOgrData ogr;
  cadaster_->Ogr().GetOgr(ogrId, ogr);
  groupEdit_ = groupCreate_ = false;
  ogrId_ = ogrId;
  ogr_ = ogr;
  imotId_ = ogr.imot_id;
  regDocId_ = ogr.regdoc;
  endDocId_ = ogr.enddoc;
  ShowOgrData();
}

void TOgrSDSheetDlg::LoadNewOgr(std::int32_t imotId, int ogrType) {
  groupEdit_ = groupCreate_ = false;
  ogrId_ = 0;
  imotId_ = imotId;
  regDocId_ = endDocId_ = 0;
  ogr_ = {};
  ogr_.ogrtype.Set(ogrType);
  ogr_.status.Set(0);  // in force
  StartToday();
  ShowOgrData();
}

void TOgrSDSheetDlg::ShowOgrData() {
  encumbrance::ShowImotHeader(Header, *cadaster_, imotId_);
  // A row written elsewhere may lack its type, state or dates: nothing is chosen then, and the
  // pickers show today.
  fields_.Clear();
  fields_.Show(ogr_);
  if (ogrId_ != 0)
    ShowDocuments(regDocId_, endDocId_);
  else
    ClearDocuments();
  acSaveUpdate();
}

void TOgrSDSheetDlg::StartGroupEdit() {
  groupEdit_ = true;
  groupCreate_ = false;
  ClearForGroup();
}

void TOgrSDSheetDlg::StartGroupCreate() {
  groupCreate_ = true;
  groupEdit_ = false;
  ClearForGroup();
}

void TOgrSDSheetDlg::ClearForGroup() {
  encumbrance::ClearImotHeader(Header);
  fields_.Clear();
  RegDoc.Clear(encumbrance::kZeroDate);
  EndDoc.Clear(encumbrance::kZeroDate);
  for (QDateEdit* picker : DatePickers()) encumbrance::SetDay(picker, encumbrance::kZeroDate);
  grpbEnddoc->SetEnable(false);
  acSaveUpdate();
}

encumbrance::OgrGroupValues TOgrSDSheetDlg::GroupValues() const {
  // In a group mode nothing chosen, no state and the zero date set nothing.
  TSDOgrData ogr;
  fields_.ReadAll(ogr);
  encumbrance::OgrGroupValues v;
  v.status = ogr.status.IsEmpty() ? encumbrance::kNoStatus : ogr.status.Value();
  v.ogrtype = ogr.ogrtype.Value();
  v.regdate = ogr.regdate.Value();
  v.reg = RegDoc.Read();
  v.regSet = RegDoc.SetFields();
  v.withEnd = grpbEnddoc->Checked();
  v.end = EndDoc.Read();
  v.endSet = EndDoc.SetFields();
  v.enddate = ogr.enddate.Value();
  return v;
}

void TOgrSDSheetDlg::Save() {
  if (InGroupMode())
    SaveGroup();
  else
    SaveOne();
}

void TOgrSDSheetDlg::SaveOne() {
  try {
    TSDOgrData ogr = ogr_;
    fields_.ReadAll(ogr);
    // The end date belongs to the cancellation document.
    if (!grpbEnddoc->Checked()) ogr.enddate = ogr_.enddate;
    ogr.imot_id = imotId_;
    const std::int32_t id = SaveWithDocuments(ogrId_, ogr.regdoc, ogr.enddoc, [&] {
      if (ogrId_ == 0) return cadaster_->Ogr().AddOgr(ogr);
      cadaster_->Ogr().EditOgr(ogrId_, ogr);
      return ogrId_;
    });
    // Only a save that went through changes what the sheet holds.
    ogrId_ = id;
    ogr_ = ogr;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TOgrSDSheetDlg::SaveGroup() {
  SheetHost* window = Window();
  MapViewCommands* map = window ? window->ActiveMapCommands() : nullptr;
  if (!map) {
    MessageBoxes::Show(kNoSelection, "", MessageBoxes::MB_OK);
    return;
  }
  // The sheet's values are taken once, before anything is written.
  const encumbrance::OgrGroupValues values = GroupValues();
  try {
    const std::vector<std::int32_t> imoti = encumbrance::SelectedImoti(*cadaster_, map->Selection());
    const int written = groupEdit_ ? encumbrance::GroupEditOgr(*cadaster_, imoti, values, docsave::AskSharedDocument)
                                   : encumbrance::GroupCreateOgr(*cadaster_, imoti, values);
    MessageBoxes::Show(semantic::format(kGroupDone, written), "", MessageBoxes::MB_OK);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TOgrSDSheetDlg::AfterCancel(SheetHost& window) {
  if (!InGroupMode()) window.ShowImotOgr(imotId_);
}
