// The cadastre's windows in the program.
#include "app/gui/semantic/cadastre/cadastre_forms.h"

#include <QApplication>
#include <QToolBar>

#include <functional>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/cadastre/cadastre_specific_dlg.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/floors/floor_skica_params_dlg.h"
#include "app/gui/semantic/floors/floors_sheets.h"
#include "app/gui/semantic/floors/new_sgrada_dlg.h"
#include "app/gui/semantic/forestry/leso_sdv.h"
#include "app/gui/semantic/regulation/regulation_forms.h"
#include "app/gui/shell/shell_windows.h"
#include "layerstore/prim_kind.h"

TCadastreForms::TCadastreForms() = default;
TCadastreForms::~TCadastreForms() = default;

bool TCadastreForms::EnterImot(CSDCadaster& database, const CadastrePrimitive& polygon) {
  try {
    TImotSDDlg dialog(QApplication::activeWindow(), polygon, database);
    return dialog.exec() == QDialog::Accepted;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return false;
  }
}

bool TCadastreForms::EnterGeoset(CSDCadaster&, const CadastrePrimitive& point, int layerId) {
  return EnterGeosetRecord(documents_ ? documents_->Document.get() : nullptr, point, layerId);
}

QWidget* TCadastreForms::GeosetEditor(CSDCadaster&, const CadastrePrimitive& point, int layerId, QWidget* current) {
  return GeosetRecordEditor(documents_ ? documents_->Document.get() : nullptr, point, layerId, current);
}

void TCadastreForms::ShowImot(CSDCadaster&, std::int32_t imotId) {
  if (!SemanticDataViewWnd && documents_ && documents_->Frame) documents_->Frame->OpenSDView();
  if (SemanticDataViewWnd) SemanticDataViewWnd->ShowImot(imotId);
}

QToolBar* TCadastreForms::CadastreToolbar(CSDCadaster& database) {
  std::unique_ptr<TCadastreSpecificDlg>& form = specific_[&database];
  if (!form) form = std::make_unique<TCadastreSpecificDlg>(nullptr, database);
  return form->tbtCad;
}

TCadastreSpecificDlg* TCadastreForms::SpecificForm(CSDCadaster& database) const {
  const auto found = specific_.find(&database);
  return found == specific_.end() ? nullptr : found->second.get();
}

TFloorsSearchSheetDlg* TCadastreForms::FloorsSearch(CSDCadaster& database) {
  if (!documents_) return nullptr;
  std::unique_ptr<TFloorsSearchSheetDlg>& sheet = floorsSearch_[&database];
  // Without an owner: the dialog outlives the windows it is shown over, and goes with its database.
  if (!sheet) sheet = std::make_unique<TFloorsSearchSheetDlg>(nullptr, database, *documents_);
  return sheet.get();
}

std::optional<int> TCadastreForms::ShowFloorsSheet(CSDCadaster& database) {
  TFloorsSearchSheetDlg* sheet = FloorsSearch(database);
  if (!sheet) return std::nullopt;
  return sheet->exec();
}

void TCadastreForms::RunNewSgradaWizard(CSDCadaster& database) {
  if (!documents_) return;
  TNewSgradaDlg wizard(QApplication::activeWindow(), database, *documents_);
  wizard.Execute();
}

void TCadastreForms::DatabaseClosing(CSDCadaster& database) {
  specific_.erase(&database);
  floorsSearch_.erase(&database);
}

FloorsPrompts::ApartmentEntry TCadastreForms::EnterApartment(int polygonInfo) {
  FloorsPrompts::ApartmentEntry entry;
  auto* scheme = documents_ && documents_->Document
                     ? documents_->Document->RegisterOf<CSDFloorsObject>(documents_->Document->CurrentLID())
                     : nullptr;
  if (!scheme) return entry;
  CadastrePrimitive polygon;
  polygon.kind = prim_kind::Polygon;
  polygon.polygonType = CSDFloorsObject::kApartmentType;
  polygon.info = polygonInfo;
  try {
    TImotSDDlg dialog(QApplication::activeWindow(), polygon, scheme->Cadaster(), scheme);
    dialog.AllowDuplicates = true;
    const int result = dialog.exec();
    if (result == QDialog::Accepted && dialog.NewId() != 0) {
      entry.result = FloorsPrompts::ApartmentEntry::Result::Created;
      entry.createdId = dialog.NewId();
    } else if (result == TImotSDDlg::kResultDuplicate) {
      entry.result = FloorsPrompts::ApartmentEntry::Result::Exists;
      entry.number = dialog.EnteredNumber();
    }
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
  return entry;
}

std::optional<FloorSkicaParams> TCadastreForms::AskSkicaParams(const std::vector<std::string>& floorNames) {
  QStringList names;
  for (const std::string& name : floorNames) names << QString::fromStdString(name);
  FloorSkicaParams params;
  TFloorSkicaParamsDlg dialog(QApplication::activeWindow(), &names, params);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return params;
}

void RegisterCadastreWindows(ShellWindows& windows, CDocManager& documents, TCadastreForms& forms) {
  forms.SetDocuments(&documents);
  windows.Register(Windows::kCadastreWindows,
                   std::function<CadastreWindows*()>([&forms] { return static_cast<CadastreWindows*>(&forms); }));
  windows.Register(Windows::kFloorsDialogs,
                   std::function<FloorsDialogs*()>([&forms] { return static_cast<FloorsDialogs*>(&forms); }));
  windows.Register(Windows::kSemanticView, std::function<QWidget*(CMapDocument&)>([&documents](CMapDocument& document) {
                     const int kind = document.GetCurrentSD()->Kind;
                     if (kind == CSDBase::kRegulation) return OpenRegulationView(document, documents);
                     if (kind == CSDBase::kForestry) return OpenLesoView(document, documents);
                     if (SemanticDataViewWnd) return static_cast<QWidget*>(SemanticDataViewWnd);
                     // A layer whose database has no data window opens nothing.
                     if (kind != CSDBase::kCadastre && kind != CSDBase::kFloorScheme)
                       return static_cast<QWidget*>(nullptr);
                     try {
                       return static_cast<QWidget*>(new TSemanticDataViewWnd(nullptr, document, documents));
                     } catch (const ESemanticData& e) {
                       ShowErrorBox(e, kSeverityError);
                       return static_cast<QWidget*>(nullptr);
                     }
                   }));
}
