// The restriction sheet.
#include "app/semantic/windows/cadastre/ogr_sd_sheet_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>

#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/common/semantic_error.h"
#include "app/semantic/windows/cadastre/doc_save.h"
#include "app/semantic/windows/cadastre/ogr_group_save.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "app/shell/windows/map_view_commands.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "utils/message_box.h"

namespace {

const TEncumbranceRecordSheet::Design kOgrDesign = {
    "OgrSDSheetDlg", "OgrSheet", "Ограничения върху имот", "Ограничение връху имот", {464, 491}, "Имот", 9};

}  // namespace

TOgrSDSheetDlg::TOgrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceRecordSheet(owner, hostView, document, kOgrDesign) {
  auto* group = new QGroupBox("Ограничение", Sheet);
  group->setObjectName("grpOgr");
  TypeSelector = sheets::Selector(group, "clfOgrtype", &types_, 0.2);
  cbStatus = new QComboBox(group);
  cbStatus->setObjectName("cbStatus");
  // The item order is part of the data format: ShowOgrData uses the stored state as the index, so
  // a row with 2 shows "Отменено". New states belong at the end.
  cbStatus->addItems({"В сила", "Проектно", "Отменено"});
  dtpRegdate = encumbrance::DatePicker(group, "dtpRegdate");
  dtpEnddate = encumbrance::DatePicker(group, "dtpEnddate");
  auto* layout = new QFormLayout(group);
  layout->addRow("Тип на ограничението:", TypeSelector);
  layout->addRow("Състояние на ограничението:", cbStatus);
  layout->addRow("Дата на регистрация: ", dtpRegdate);
  layout->addRow("Дата на отмяна:", dtpEnddate);
  Assemble({group});
}

// The row is read into a local first. If GetOgr throws, the sheet still holds its previous
// restriction and mode.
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

// An ogrId_ of 0 marks a row not yet written; ShowOgrData and SaveOne both branch on it.
// StartToday is called separately because ShowOgrData does not set the date pickers for a new row.
void TOgrSDSheetDlg::LoadNewOgr(std::int32_t imotId, int ogrType) {
  groupEdit_ = groupCreate_ = false;
  ogrId_ = 0;
  imotId_ = imotId;
  regDocId_ = endDocId_ = 0;
  ogr_ = {};
  ogr_.ogrtype.Set(ogrType);
  StartToday();
  ShowOgrData();
}

void TOgrSDSheetDlg::ShowOgrData() {
  encumbrance::ShowImotHeader(Header, *cadaster_, imotId_);
  if (ogrId_ != 0) {
    ShowDocuments(regDocId_, endDocId_);
    // A row written elsewhere may lack its type or state: nothing is chosen then.
    encumbrance::SelectNumber(TypeSelector, ogr_.ogrtype.IsEmpty() ? 0 : ogr_.ogrtype.Value());
    const double today = encumbrance::Today();
    // A missing date appears as today. SaveOne writes the registration date as shown, so saving
    // such a row stores that day; the end date is stored only with the end document group checked.
    encumbrance::SetDay(dtpRegdate, ogr_.regdate.IsEmpty() ? today : ogr_.regdate.Value());
    encumbrance::SetDay(dtpEnddate, ogr_.enddate.IsEmpty() ? today : ogr_.enddate.Value());
    cbStatus->setCurrentIndex(ogr_.status.IsEmpty() ? encumbrance::kNoStatus : ogr_.status.Value());
  } else {
    ClearDocuments();
    encumbrance::SelectNumber(TypeSelector, ogr_.ogrtype.IsEmpty() ? 0 : ogr_.ogrtype.Value());
    cbStatus->setCurrentIndex(0);
  }
  acSaveUpdate();
}

// Each start clears the other flag and both Load methods clear the two, so at most one is set.
// SaveGroup relies on this when it tests groupEdit_ alone.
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

// Empties every control that GroupValues reads, so values of a restriction shown earlier cannot
// slip into a save over many properties.
void TOgrSDSheetDlg::ClearForGroup() {
  encumbrance::ClearImotHeader(Header);
  TypeSelector->UnselectClf();
  RegDoc.Clear(encumbrance::kZeroDate);
  EndDoc.Clear(encumbrance::kZeroDate);
  encumbrance::SetDay(dtpRegdate, encumbrance::kZeroDate);
  encumbrance::SetDay(dtpEnddate, encumbrance::kZeroDate);
  grpbEnddoc->SetEnable(false);
  cbStatus->setCurrentIndex(encumbrance::kNoStatus);
  acSaveUpdate();
}

encumbrance::OgrGroupValues TOgrSDSheetDlg::GroupValues() const {
  encumbrance::OgrGroupValues v;
  v.status = cbStatus->currentIndex();
  v.ogrtype = encumbrance::SelectedNumber(TypeSelector);
  v.regdate = encumbrance::Day(dtpRegdate);
  v.reg = RegDoc.Read();
  v.regSet = RegDoc.SetFields();
  v.withEnd = grpbEnddoc->Checked();
  v.end = EndDoc.Read();
  v.endSet = EndDoc.SetFields();
  v.enddate = encumbrance::Day(dtpEnddate);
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
    // Edits go into a copy, so fields without a control here keep their loaded values and a failed
    // save leaves ogr_ as it was.
    TSDOgrData ogr = ogr_;
    ogr.status = encumbrance::StatusOf(cbStatus->currentIndex());
    ogr.ogrtype.Set(encumbrance::SelectedNumber(TypeSelector));
    ogr.regdate.Set(encumbrance::Day(dtpRegdate));
    // Unchecked, the end date stays as loaded; it is not cleared.
    if (grpbEnddoc->Checked()) ogr.enddate.Set(encumbrance::Day(dtpEnddate));
    ogr.imot_id = imotId_;
    // The lambda holds the copy by reference, so the row is written with the document ids the copy
    // has when SaveWithDocuments runs it. AddOgr gives the new id, which is kept below so that a
    // second save edits the row instead of adding another.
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
  CDocViewBase* view = window ? window->Documents().GetActiveMapView() : nullptr;
  // A dynamic_cast of null is null, so no host window, no active map view and a view without map
  // commands all end in the same message.
  auto* map = dynamic_cast<MapViewCommands*>(view);
  if (!map) {
    MessageBoxes::Show(kNoSelection, "", MessageBoxes::MB_OK);
    return;
  }
  // The sheet's values are taken once, before anything is written.
  const encumbrance::OgrGroupValues values = GroupValues();
  try {
    // The selection is read at the moment of saving, not when the group mode was started, so the
    // user may change it while the sheet is open.
    const std::vector<std::int32_t> imoti = encumbrance::SelectedImoti(*cadaster_, map->Selection());
    const int written = groupEdit_ ? encumbrance::GroupEditOgr(*cadaster_, imoti, values, docsave::AskSharedDocument)
                                   : encumbrance::GroupCreateOgr(*cadaster_, imoti, values);
    MessageBoxes::Show(semantic::format(kGroupDone, written), "", MessageBoxes::MB_OK);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TOgrSDSheetDlg::AfterCancel(SheetHost& window) {
  // Group mode has no single property to return to, and imotId_ may still be that of the last one
  // loaded.
  if (!InGroupMode()) window.ShowImotOgr(imotId_);
}
