// The program's semantic databases per layer kind and its default layers.
#include "app/application/app_map_document.h"

#include "app/application/app_document_prompts.h"
#include "app/application/app_floors_prompts.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_base_cap.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"

namespace {

constexpr int kCadastreLids[] = {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid};
// Layers without registers of their own.
constexpr int kPlainLids[] = {kConduitsLid, kBuildingPlanLid, kDrawingsLid};

// The program's prompts hold no state: one serves every document, and outlives each.
DocumentPrompts& ProgramPrompts() {
  static AppDocumentPrompts prompts;
  return prompts;
}

AppFloorsPrompts& ProgramFloorsPrompts() {
  static AppFloorsPrompts prompts;
  return prompts;
}

// The user-object templates of a floor-scheme layer.
constexpr int kFloorSchemeTemplate = 20;

}  // namespace

_CAppMapDocument::_CAppMapDocument(CConfig& config, DocumentListener* listener)
    : CMapDocument(config, listener, ProgramPrompts()) {}

void _CAppMapDocument::CreateServices() {
  if (const MapReportsMaker& make = GetMapReportsMaker()) Reports = make(*this);
}

CSDReportServicesImp* _CAppMapDocument::ReportServices() const { return Reports ? Reports->Services() : nullptr; }

void _CAppMapDocument::CreateSDObjects() {
  // Each cadastre database reads and labels the polygons and points of its own layer.
  for (const int lid : kCadastreLids) {
    auto cadastre = std::make_unique<CSDCadaster>(ReportServices(), CadastreLink(lid));
    cadastre->Floors().SetPrompts(&ProgramFloorsPrompts());
    SetRegister(lid, std::move(cadastre));
  }
  SetRegister(kRegulationLid,
              std::make_unique<CSDRegulacia>(ReportServices(), CadastreLink(kRegulationLid), &regulationLink_));
  SetRegister(kForestryLid, std::make_unique<CSDLeso>(ReportServices(), CadastreLink(kForestryLid)));
  for (const int lid : kPlainLids) SetRegister(lid, std::make_unique<CSDBase_Cap>());
  RegisterOf(kDrawingsLid)->InternalOnly = true;
}

void _CAppMapDocument::SetCadastreWindows(CadastreWindows* windows) {
  for (const int lid : kCadastreLids)
    if (auto* cadastre = RegisterOf<CSDCadaster>(lid)) cadastre->SetWindows(windows);
}

void _CAppMapDocument::SetRegulationWindows(RegulationWindows* windows) {
  if (auto* regulation = RegisterOf<CSDRegulacia>(kRegulationLid)) regulation->SetWindows(windows);
}

void _CAppMapDocument::SetLesoWindows(LesoWindows* windows) {
  if (auto* leso = RegisterOf<CSDLeso>(kForestryLid)) leso->SetWindows(windows);
}

void _CAppMapDocument::SetFloorsDialogs(FloorsDialogs* dialogs) { ProgramFloorsPrompts().SetDialogs(dialogs); }

void _CAppMapDocument::CreateDefaultLayers(const TLayerCreatePrms* prms) {
  CreateKindLayer(kCadastreLid, prms);
  for (const TLayerKind& kind : LayerKindTable)
    if (RegisterOf(kind.lid)) Map.AddLayer(kind.lid, kind.name, Path + kind.folder);
}

void _CAppMapDocument::SyncCurrentSD() {
  // Raises for a current layer without a database, as the callers expect.
  const CSDBase* sd = GetCurrentSD();
  const int lid = CurrentLID();
  // Contours first: a point keeps its row whatever became of the polygons.
  if (auto* regulation = RegisterOf<CSDRegulacia>(lid))
    return regulation->EndTransaction(LayerPrimitiveLookup(sd->Number));
  // Sub-compartments, then the forestry layer's points.
  if (auto* leso = RegisterOf<CSDLeso>(lid)) return leso->EndTransaction(LayerPrimitiveLookup(sd->Number));
  if (auto* scheme = RegisterOf<CSDFloorsObject>(lid)) {
    scheme->SaveScheme();
    return;
  }
  if (auto* cadastre = RegisterOf<CSDCadaster>(lid)) cadastre->EndTransaction(LayerPrimitiveLookup(lid));
}

TLayer* _CAppMapDocument::GetFloorsLayer(int floorId) {
  // Asked from the cadastre or from one of its open schemes; raises without a current register.
  GetCurrentSD();
  auto* scheme = RegisterOf<CSDFloorsObject>(CurrentLID());
  auto* owner = scheme ? &scheme->Cadaster() : RegisterOf<CSDCadaster>(CurrentLID());
  if (!owner) return nullptr;
  CSDCadaster& cadastre = *owner;
  for (const int lid : TempLayers) {
    const auto* open = RegisterOf<const CSDFloorsObject>(lid);
    if (open && open->FloorId() == floorId) return SetCurrentLayer(lid, true) ? Map.GetLayer(lid) : nullptr;
  }
  TSDFloorData floor;
  cadastre.Floors().GetFloor(floorId, floor);
  const std::string number = cadastre.numberText(floor.ImotID);
  const std::string folder =
      std::string(LayerKindTable[cadastre.Number].folder) + number + "_" + std::to_string(floor.Etaj);
  TLayer* layer =
      CreateLayer(number + " " + floor.Name, folder, -1, kFloorSchemeTemplate, nullptr, nullptr, true, true);
  if (!layer) return nullptr;
  auto made = std::make_unique<CSDFloorsObject>(layer->LID, floor.ImotID, floorId, Map, cadastre,
                                                &ProgramFloorsPrompts(), ReportServices());
  CSDFloorsObject& loaded = *made;
  SetRegister(layer->LID, std::move(made));
  loaded.LoadScheme();
  return SetCurrentLayer(layer->LID, true) ? layer : nullptr;
}
