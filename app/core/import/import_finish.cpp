// The end of an import run.
#include "app/core/import/import_finish.h"

#include <cstdio>

#include "app/core/document/map_document.h"
#include "app/core/import/polygon_area_hook.h"
#include "app/core/import/unlisted_codes.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/sd_base.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/db_error.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_former.h"

void CImportFinish::FinishRun() {
  if (StopRequested()) return CancelImport();
  FinishSideLayer(HistoryLayer, true);
  FinishSideLayer(ProjectLayer, true);
  FinishSideLayer(AuxiliaryLayer, false);
  Map->ClearCache();
  Map->UpdateExtent(false);
  if (RunStopped() || StopRequested()) return CancelImport();
  for (const int lid : OpenedLayers) {
    if (TLayer* layer = Document->GetLayer(lid, true)) FinishLayer(*layer);
    if (RunStopped()) return CancelImport();
  }
  Run.Commit(*Map);
  // Only a run that went through names them.
  for (const std::string& cut : Run.CutTexts()) SemError(cut, kWarningSeverity);
  ReportUnlistedCodes();
}

void CImportFinish::ReportUnlistedCodes() {
  CUnlistedCodes unlisted(CadastreClf());
  try {
    for (const auto& [cadastre, heldUpTo] : RowsBeforeRun) unlisted.Check(*cadastre, heldUpTo, MetImots[cadastre]);
  } catch (const std::exception& e) {
    Run.ThrowIfBroken();
    SemError("Кодовете на имотите не са проверени по класификатора: " + FailureText(e), kWarningSeverity);
    return;
  }
  for (const std::string& warning : unlisted.Warnings()) TableError(CUnlistedCodes::kTable, warning, kWarningSeverity);
}

void CImportFinish::FinishSideLayer(TLayer*& layer, bool finish) {
  if (!layer) return;
  if (layer->Get_InRedaction()) layer->ApplyRedaction();
  if (finish) FinishLayer(*layer);
  if (RunStopped()) return;
  layer->ClosePrimTables();
  layer->DirectWrite = 0;
  layer = nullptr;
}

void CImportFinish::FinishLayer(TLayer& layer) {
  layer.DirectWrite = 1;
  CSDBase* semantic = SemanticOf(layer.LID);
  try {
    if (FormContours) FormLayerContours(layer);
    if (!RunStopped()) LabelLayer(layer, semantic);
  } catch (const std::exception& e) {
    GraphError(layer.LID, "Грешка при завършване на слой " + std::to_string(layer.LID) + ": " + FailureText(e),
               kErrorSeverity);
  }
  // A stop takes the whole import back; the layer is let go with the others.
  if (RunStopped()) return;
  if (layer.Get_InRedaction()) layer.ApplyRedaction();
  layer.DirectWrite = 0;
  layer.ClosePrimTables();
  if (semantic) semantic->NoOwnerLabels = false;
  GivePulsesBack(layer);
}

void CImportFinish::FormLayerContours(TLayer& layer) {
  Progress(kFormingRedaction);
  layer.BeginRedaction(kSideQuad, kFormingRedaction);
  CPolygonFormer former(ProgressOfRun, nullptr);
  bool wrongDatabaseReported = false;
  former.SetPolygonFormed([&](TPrimitivePG* polygon) {
    try {
      OnPolygonFormed(polygon);
    } catch (const polygon_area_hook::EWrongDatabase& e) {
      if (!wrongDatabaseReported) GraphError(layer.LID, e.Message(), kErrorSeverity);
      wrongDatabaseReported = true;
    }
  });
  std::map<int, std::string>& reasons = UnformedReasons[layer.LID];
  former.SetPolygonRefused([&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
  const TUWindow window = TLayer::QuadToWind(kSideQuad);
  if (former.FormPolygons(layer.Get_PG(), window) == CPolygonFormer::kStopped) {
    StopRun();
    return;
  }
  Progress(kNestingMessage);
  former.SetSurroundingPolygons(layer.Get_PG(), window);
  ReportUnformed(layer);
}

void CImportFinish::ReportUnformed(TLayer& layer) {
  TPrimitivePG* polygons = layer.Get_PG();
  for (const int info : PolygonLabelLists[layer.LID]) {
    if (!polygons->FindRecord(info) || polygons->Get_IsFormed()) continue;
    const TUPoint at = polygons->Get_Pos();
    char text[128];
    std::snprintf(text, sizeof text, "Контурът с маркер в точка (%.3f, %.3f) не е формиран", at.x, at.y);
    const auto& reasons = UnformedReasons[layer.LID];
    const auto why = reasons.find(info);
    GraphError(layer.LID, why == reasons.end() ? std::string(text) : std::string(text) + ": " + why->second,
               kWarningSeverity);
  }
}

void CImportFinish::LabelLayer(TLayer& layer, CSDBase* semantic) {
  if (ProgressOfRun) ProgressOfRun->SetProgress(0);
  Progress(kLabelsRedaction);
  if (!layer.Get_InRedaction()) layer.BeginRedaction(kSideQuad, kLabelsRedaction);
  if (semantic) semantic->NoOwnerLabels = true;
  LabelOwners(layer, PolygonLabelLists[layer.LID], layer.Get_PG());
  if (!RunStopped()) LabelOwners(layer, PointLabelLists[layer.LID], layer.Get_Prim(prim_kind::GeoPoint));
  Map->ClearCache(&layer);
}

void CImportFinish::LabelOwners(TLayer& layer, const std::vector<int>& infos, TPrimitive* owners) {
  if (ProgressOfRun) ProgressOfRun->SetInterval(0, static_cast<int>(infos.size()));
  for (const int info : infos) {
    if (owners->FindRecord(info)) LabelOwner(layer, owners, info);
    if (!ProgressOfRun) continue;
    ProgressOfRun->IncProgress(1);
    if (StopRequested()) return;
  }
}

void CImportFinish::LabelOwner(TLayer& layer, TPrimitive* owner, int info) {
  try {
    Generated(GenerateLBs(owner), layer.LID);
  } catch (const db::DbError&) {
    throw;
  } catch (const std::exception& e) {
    GraphError(layer.LID, "Грешка при надписване на обект " + std::to_string(info) + ": " + FailureText(e),
               kErrorSeverity);
  }
}

void CImportFinish::CancelImport() noexcept {
  Run.Rollback();
  ForgetCurrentLayer();
  HistoryLayer = ProjectLayer = AuxiliaryLayer = nullptr;
  try {
    for (const auto& [lid, receiver] : SavedPulseHandles)
      if (TLayer* layer = Map->GetLayer(lid)) layer->SetPulseHandle(receiver);
    Map->ClearCache();
    Map->UpdateExtent(false);
  } catch (...) {
    // The rows are back; the views are rebuilt when the map is opened again.
  }
}
