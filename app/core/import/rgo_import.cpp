// The RGO import.
#include "app/core/import/rgo_import.h"

#include "app/core/document/map_document.h"
#include "app/core/import/visible_lists.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "platform/db/query.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/visible_points.h"
#include "utils/nx_errors.h"

using formatbank::RGOVisPnt;

// The register's import mode is not needed: this import adds no rows.
void CRGOImport::PreProcessPoints() { target_.Open(false); }

void CRGOImport::PostProcess() { target_.Close(false); }

CRGOImport::Lookup CRGOImport::FindPoint(TPrimitiveGS& cursor, int number, int type, Found& found) {
  const std::string nomer = std::to_string(number);
  std::unique_ptr<db::Query> rows;
  try {
    rows = target_.Cadastre->Geosets().QueryGeosetsByNomer(nomer);
  } catch (const ESemanticData& e) {
    reports_.Sem("Грешка при търсене на г.точка №" + nomer + ": " + e.Message());
    return Lookup::Failed;
  }
  bool any = false;
  for (bool row = rows->first(); row; row = rows->next()) {
    any = true;
    if (!cursor.FindRecord(static_cast<int>(rows->fieldByName("GR_ID").asInt()))) continue;
    if (cursor.Get_UserIndex() != type) continue;
    found = {cursor.Get_Info(), cursor.Get_Pos()};
    return Lookup::Found;
  }
  return any ? Lookup::NoPoint : Lookup::NoRows;
}

void CRGOImport::PutPoint(int number, int type, std::vector<RGOVisPnt>& visible) {
  if (!target_.Layer || visible.empty()) return;
  const int lid = target_.Lid;
  Found station{};
  switch (FindPoint(*target_.Points, number, type, station)) {
    case Lookup::Found: break;
    case Lookup::NoRows: return reports_.Sem("Не е намерена г.точка №" + std::to_string(number));
    case Lookup::NoPoint: return reports_.Sem("Не е намерена г. точка №" + std::to_string(number));
    case Lookup::Failed: return;
  }
  TPrimitiveGS others(target_.Layer, true);
  TVisiblePointInfoArr entries;
  entries.SetCapacity(static_cast<std::int32_t>(visible.size()));
  std::vector<Found> joined;
  for (const RGOVisPnt& p : visible) {
    Found point{};
    const Lookup lookup = FindPoint(others, p.number, p.type, point);
    if (lookup == Lookup::Failed) continue;
    if (lookup != Lookup::Found) {
      reports_.Sem("Грешка при добавяне на г.точка с № " + std::to_string(p.number));
      continue;
    }
    const bool marked = rgo_flags::SecondColumn(p);
    entries.Add({point.info, marked ? vis_points::kMarked : vis_points::Encode(station.at, point.at)});
    if (marked) joined.push_back(point);
  }
  if (entries.Count() == 0) return;
  if (const int code = ReplaceVisiblePoints(*target_.Points, station.info, entries); code != 0)
    reports_.Graph(lid, "Грешка при запис на видимите точки на г.точка №" + std::to_string(number) + ": " +
                            Nxerrors::NxErrorMsg(code));
  ConnectVisible(station.info, station.at, joined);
}

void CRGOImport::ConnectVisible(int station, TUPoint from, const std::vector<Found>& joined) {
  TLayer& layer = *target_.Layer;
  for (const Found& point : joined) {
    if (!joined_.emplace(station, point.info).second) continue;
    const PlanePnt_st ends[] = {{from.x, from.y}, {point.at.x, point.at.y}};
    const int result = CH_Generate(layer.Get_CH(), kLineUserIndex, kLineType, ends, nullptr, 2, false, true,
                                   layer.Get_DistanceEps(), nullptr, nullptr);
    // A line there from an earlier import is the line asked for.
    if (result != engine_error::kDuplicateLine) reports_.Generated(result, target_.Lid);
  }
}
