// The RGO export.
#include "app/core/import/rgo_export.h"

#include <charconv>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/import/rgo_import.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "formatbank/point_name.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/visible_points.h"

namespace {

constexpr int kDone = 100;
constexpr int kRgoExportErrorSeverity = 2;

}  // namespace

CRGOExport::CRGOExport(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                       CMapDocument* document, TLayer* layer, bool useFilters)
    : TBaseRGOWriter(file, progress, errors),
      document_(document),
      layer_(layer),
      useFilters_(useFilters),
      errors_(errors) {}

bool CRGOExport::Execute(const TUWindow* window) {
  try {
    if (ProgressManager) ProgressManager->SetCaption(kCaption);
    if (!layer_) throw Exception("Не е избран слой за извеждане на RGO файл");
    const int lid = layer_->LID;
    auto* cadastre = document_->RegisterOf<CSDCadaster>(lid);
    if (!cadastre) throw Exception("Слой " + std::to_string(lid) + " не е кадастрален: RGO файл не е изведен");
    PutHEADER(std::to_string(document_->EKNM));
    TUWindow area = window ? *window : document_->Map.Get_Extent();
    area = {area.XMin - kWindowMargin, area.YMin - kWindowMargin, area.XMax + kWindowMargin, area.YMax + kWindowMargin};
    if (!WriteStations(cadastre->Geosets(), area)) {
      Discard();
      return false;
    }
    if (ProgressManager) ProgressManager->SetProgress(kDone);
    SaveFile();
    return true;
  } catch (...) {
    Discard();
    throw;
  }
}

std::optional<int> CRGOExport::NumberOf(CSDGeosets& register_, int info, int type) {
  std::int32_t id = 0;
  TSDGeosetData row;
  if (!register_.FindGeosetByGrId(info, id) || !register_.GetGeoset(id, row)) {
    ReportOnce(info, "Г.точка " + std::to_string(info) + " няма ред в регистъра и не е изведена");
    return std::nullopt;
  }
  int number = 0;
  const char* end = row.nomer.data() + row.nomer.size();
  const auto [stop, error] = std::from_chars(row.nomer.data(), end, number);
  if (error != std::errc() || stop != end || number < 0) {
    ReportOnce(info, "Номерът \"" + row.nomer + "\" на г.точка " + std::to_string(info) +
                         " не е цяло число и точката не е изведена");
    return std::nullopt;
  }
  // The import looks the point up by the number's decimal text.
  if (std::to_string(number) != row.nomer) {
    ReportOnce(info, "Номерът \"" + row.nomer + "\" на г.точка " + std::to_string(info) + " се записва като " +
                         std::to_string(number) +
                         ", с който не може да бъде намерена обратно, и точката не е изведена");
    return std::nullopt;
  }
  if (formatbank::TypeToString(type).empty()) {
    ReportOnce(info, "Г.точка №" + row.nomer + " (" + std::to_string(info) + "): клас " + std::to_string(type) +
                         " няма код във формата RGO и точката не е изведена");
    return std::nullopt;
  }
  const auto [named, first] = named_.try_emplace({number, type}, info);
  if (!first && named->second != info && reported_.insert(info).second)
    Report("Г.точки " + std::to_string(named->second) + " и " + std::to_string(info) + " имат един и същ номер " +
           row.nomer + " и клас " + std::to_string(type) + ": при въвеждане се намира само едната от тях");
  return number;
}

void CRGOExport::ReportOnce(int info, const std::string& text) {
  if (reported_.insert(info).second) Report(text);
}

void CRGOExport::Report(const std::string& text) {
  if (errors_) errors_->AddGraphError(0, 0, layer_->LID, text, kRgoExportErrorSeverity);
}

bool CRGOExport::WriteStations(CSDGeosets& register_, const TUWindow& window) {
  TPrimitiveGS* stations = static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint));
  TPrimitiveGS visible(layer_, true);
  const TBits* hidden = nullptr;
  if (useFilters_) {
    TLayerItem* item = document_->Map.GetLayerItem(layer_->LID);
    TPrimitiveItem* kind = item ? item->GetPrimitiveByType(prim_kind::GeoPoint) : nullptr;
    hidden = kind ? kind->UOMask.get() : nullptr;
  }
  TFind search;
  for (bool found = search.FindFirst(stations, window, 0, hidden); found; found = search.FindNext()) {
    const int station = stations->Get_Info();
    const int stationType = stations->Get_UserIndex();
    TVisiblePointInfoArr entries;
    GS_GetVisPnts(stations, 0, &entries);
    std::vector<formatbank::RGOVisPnt> points;
    for (int i = 0; i < static_cast<int>(entries.Count()); ++i) {
      const TVisiblePointInfo& entry = entries[i];
      if (!visible.FindRecord(entry.Info)) continue;
      const int type = visible.Get_UserIndex();
      if (const std::optional<int> number = NumberOf(register_, entry.Info, type))
        points.push_back(rgo_flags::ByColumns(*number, type, true, entry.Value == vis_points::kMarked));
    }
    if (!points.empty()) {
      if (const std::optional<int> number = NumberOf(register_, station, stationType))
        PutPOINT(static_cast<unsigned>(*number), stationType, points);
    }
    if (!ProgressManager) continue;
    ProgressManager->Pulse();
    if (ProgressManager->IsStopped()) return false;
  }
  return true;
}
