// The Q97 import.
#include "app/core/import/q97_import.h"

#include <charconv>
#include <memory>
#include <system_error>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/import_rules.h"
#include "app/core/import/polygon_area_hook.h"
#include "app/core/import/q97_codes.h"
#include "app/core/import/visible_lists.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_former.h"
#include "shapecore/row_edit.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/mik.h"
#include "utils/missing_values.h"
#include "utils/nx_errors.h"

namespace {

using q97_codes::LayerOfType;

constexpr TQuadWindow kQ97WholePlane{-2147483647, -2147483647, 2147483647, 2147483647};
constexpr const char* kQ97Redaction = "Импортиране на файл";
constexpr const char* kFormingRedaction = "Формиране на контури";
constexpr const char* kLayerAccessError = "Грешка при достъп до слоя: ";
constexpr int kCadastreKind = 1, kRegulationKind = 3;
constexpr int kLastLineClass = 4, kUnsplitZeroClass = 255, kDefaultLineClass = 2, kPlainLineType = 5;
constexpr double kTextTurn = 1.570796;
constexpr std::uint8_t kSignAlignment = 102, kTextAlignment = 0, kNoDecoration = 0;
constexpr std::uint8_t kSinglePointClass = 5;
constexpr int kInnerContour = 1, kInnerPolygonType = 2, kOuterPolygonType = 1;

int KindOf(int lid) {
  const int row = GetLayerKindIndex(lid);
  return row < 0 ? -1 : LayerKindTable[static_cast<std::size_t>(row)].kindCode;
}

// The number of a point as the messages name it: none for 0 and for a missing number.
std::string PointNumber(int number) { return import_rules::GeosetNumber(number).value_or(std::to_string(number)); }

OptionalDouble Measure(double value) { return value == kMissingReal ? OptionalDouble() : OptionalDouble(value); }

template <class Table>
Table* TableOf(TLayer& layer, int kind) {
  return static_cast<Table*>(layer.Get_Prim(kind));
}

}  // namespace

CQ97Import::CQ97Import(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                       CMapDocument* document, int targetLID, const TImportFilters* filter, bool intersect)
    : TBaseQ97Reader(file, progress, errors),
      document_(document),
      reports_(errors, *this),
      filter_(filter),
      targetLid_(targetLID),
      intersect_(intersect),
      ekatte_(document->EKNM) {
  document_->GetLayer(targetLid_, true);
  targetSD_ = document_->RegisterOf<CSDCadaster>(targetLid_);
  regulationSD_ = document_->RegisterOf<CSDRegulacia>(kRegulationLid);
}

CQ97Import::~CQ97Import() {
  if (!run_.Finished()) Rollback();
}

void CQ97Import::Execute() {
  try {
    TBaseQ97Reader::Execute();
  } catch (...) {
    Rollback();
    throw;
  }
}

void CQ97Import::Rollback() noexcept {
  run_.Rollback();
  layers_.clear();
  try {
    document_->Map.ClearCache();
    document_->Map.UpdateExtent(false);
  } catch (...) {
    // The rows are back; the views are rebuilt when the map is opened again.
  }
}

// --- layers ---------------------------------------------------------------------------------------

CQ97Import::ImportLayer* CQ97Import::Open(int lid) {
  TLayer* layer = nullptr;
  try {
    layer = document_->GetLayer(lid, true);
  } catch (const EMapDocument& e) {
    reports_.Graph(lid, kLayerAccessError + e.Message());
    return nullptr;
  }
  if (!layer) return nullptr;
  CSDBase* semantic = lid == targetLid_       ? static_cast<CSDBase*>(targetSD_)
                      : lid == kRegulationLid ? static_cast<CSDBase*>(regulationSD_)
                                              : nullptr;
  run_.Take(*layer, semantic);
  ImportLayer& opened = layers_[lid];
  opened.layer = layer;
  opened.lid = lid;
  opened.kind = KindOf(lid);
  opened_.push_back(lid);
  layer->DirectWrite = 1;
  // Another redaction on the layer refuses the import whole.
  layer->BeginRedaction(kQ97WholePlane, kQ97Redaction);
  TMap::GetMaxUOIndexes(layer, opened.maxUserIndexes);
  if (semantic) semantic->ImportMode = true;
  run_.Show(lid);
  return &opened;
}

void CQ97Import::PreProcessLayer() {
  targetTried_ = true;
  Open(targetLid_);
}

CQ97Import::ImportLayer* CQ97Import::Admitted(int layerType, int kindFlag) {
  int lid = 0;
  switch (q97_codes::LayerOf(layerType)) {
    case LayerOfType::Target: lid = targetLid_; break;
    case LayerOfType::Regulation: lid = kRegulationLid; break;
    case LayerOfType::Utility: lid = kConduitsLid; break;
    case LayerOfType::None: return nullptr;
  }
  // The filter is asked before the layer is opened: a layer whose records it holds back all stays
  // out of the import.
  if (!filter_->Flag(kindFlag)) return nullptr;
  const int kind = KindOf(lid);
  if (kind == kCadastreKind && !filter_->Cadaster) return nullptr;
  if (kind == kRegulationKind && !filter_->Regulacia) return nullptr;
  if (const auto it = layers_.find(lid); it != layers_.end()) return &it->second;
  // The target is taken once, at the start; the other layers are tried again at each record.
  return lid == targetLid_ && targetTried_ ? nullptr : Open(lid);
}

int CQ97Import::Checked(ImportLayer& layer, int kind, int userIndex, const char* kindName) const {
  if (userIndex <= layer.maxUserIndexes[kind]) return userIndex;
  reports_.Graph(layer.lid, import_rules::UserIndexWarning(kindName, userIndex), CImportReports::kWarning);
  return 0;
}

int CQ97Import::LineClassOfUserObject(int userIndex, int layerType, ImportLayer& layer) const {
  if (layerType == kPlainLineType) return 0;
  TUserObjects* classes = layer.layer->Get_UO();
  if (!classes->FindRecord(prim_kind::Chain, userIndex)) return kDefaultLineClass;
  const std::string code = classes->Get_Code();
  int lineClass = kDefaultLineClass;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), lineClass);
  return error == std::errc() && end == code.data() + code.size() ? lineClass : kDefaultLineClass;
}

void CQ97Import::SetDates(ImportLayer& layer, TPrimitive& table, int info, formatbank::TDateTime birth,
                          formatbank::TDateTime death) {
  if (birth == formatbank::kNullDate && death == formatbank::kNullDate) return;
  const int result = table.FindRecord(info)
                         ? RunOperation(*layer.layer, GroupRule::Always, engine_error::kFailed, &table,
                                        [&] {
                                          EditRow(table, [&] {
                                            if (birth != formatbank::kNullDate) table.Set_BirthDate(birth.value);
                                            if (death != formatbank::kNullDate) table.Set_DeathDate(death.value);
                                          });
                                          return 0;
                                        })
                         : engine_error::kMissingRecord;
  if (result != 0)
    reports_.Graph(layer.lid, "Датите на обекта не са записани: " + Nxerrors::NxErrorMsg(result),
                   CImportReports::kWarning);
}

// --- records --------------------------------------------------------------------------------------

void CQ97Import::PutLINE(int, int code, int lineClass, int, double, double, formatbank::TDateTime birth,
                         formatbank::TDateTime death, int layerType, int count, const formatbank::Q97Point* points) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kLines);
  if (!layer) return;
  int userIndex = q97_codes::LineUserIndex(code, layerType);
  if (lineClass == kMissingInt) lineClass = LineClassOfUserObject(userIndex, layerType, *layer);
  if (lineClass < 0 || lineClass > kLastLineClass) {
    reports_.Graph(layer->lid, "Невалиден клас на линия с клас " + std::to_string(lineClass), CImportReports::kWarning);
    return;
  }
  if (!filter_->Flag(TImportFilters::kFirstLineClass + lineClass)) return;
  userIndex = Checked(*layer, prim_kind::Chain, userIndex, import_rules::kLineKind);
  std::vector<PlanePnt_st> vertices(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = {points[i].x + RefX, points[i].y + RefY};
  TLayer& target = *layer->layer;
  TPrimitiveCH* chains = target.Get_CH();
  std::uint32_t* made = nullptr;
  std::int32_t madeCount = 0;
  const int result =
      CH_Generate(chains, static_cast<std::int16_t>(userIndex),
                  static_cast<std::uint8_t>(lineClass == 0 ? kUnsplitZeroClass : lineClass), vertices.data(), nullptr,
                  count, intersect_, true, target.Get_DistanceEps(), &made, &madeCount);
  const std::unique_ptr<std::uint32_t[]> owned(made);
  if (!reports_.Generated(result, layer->lid)) return;
  for (std::int32_t i = 0; i < madeCount; ++i) SetDates(*layer, *chains, static_cast<int>(made[i]), birth, death);
}

void CQ97Import::PutTEXT(int, double x, double y, int textType, int, int, double, double, double, double angle, int,
                         int, int, formatbank::TDateTime birth, formatbank::TDateTime death, int layerType,
                         const std::string& text) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kTexts);
  if (!layer) return;
  const int userIndex = Checked(*layer, prim_kind::Text, q97_codes::TextUserIndex(textType), import_rules::kTextKind);
  std::string converted = text;
  MikToWin(converted);
  TLayer& target = *layer->layer;
  if (layer->textsStale) {
    // A point or polygon written since leaves the text table's cursor where it cannot insert.
    target.ClosePrimTable(prim_kind::Text);
    layer->textsStale = false;
  }
  auto* texts = TableOf<TPrimitiveTX>(target, prim_kind::Text);
  const TUPoint at{x + RefX, y + RefY};
  int info = 0;
  if (!reports_.Generated(TX_Generate(texts, &info, userIndex, &at, converted.c_str(), angle - kTextTurn,
                                      kTextAlignment, kNoDecoration),
                          layer->lid))
    return;
  SetDates(*layer, *texts, info, birth, death);
}

void CQ97Import::PutSIGN(int, int code, double x, double y, double angle, formatbank::TDateTime birth,
                         formatbank::TDateTime death, int layerType) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kSigns);
  if (!layer) return;
  const int userIndex = Checked(*layer, prim_kind::Symbol, q97_codes::SignUserIndex(code), import_rules::kSignKind);
  auto* signs = TableOf<TPrimitiveSB>(*layer->layer, prim_kind::Symbol);
  const TUPoint at{x + RefX, y + RefY};
  int info = 0;
  if (!reports_.Generated(SB_Generate(signs, &info, userIndex, &at, angle, kSignAlignment), layer->lid)) return;
  SetDates(*layer, *signs, info, birth, death);
}

void CQ97Import::PutMARKER(int prefix, int district, int property, int building, int contourKind, double x, double y,
                           formatbank::TDateTime birth, formatbank::TDateTime death, int layerType) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kContures);
  if (!layer) return;
  const bool inner = contourKind == kInnerContour;
  const int byKind = layer->kind == kCadastreKind     ? (inner ? 0 : 1)
                     : layer->kind == kRegulationKind ? (inner ? 5 : 6)
                                                      : 0;
  const int userIndex = Checked(*layer, prim_kind::Polygon, byKind, import_rules::kContourKind);
  const int polygonType = inner ? kInnerPolygonType : kOuterPolygonType;
  TPrimitivePG* polygons = layer->layer->Get_PG();
  const TUPoint at{x + RefX, y + RefY};
  int info = 0;
  if (!reports_.Generated(PG_Generate(polygons, &info, userIndex, &at, static_cast<char>(polygonType)), layer->lid))
    return;
  layer->textsStale = true;
  SetDates(*layer, *polygons, info, birth, death);
  try {
    if (layer->kind == kCadastreKind && targetSD_) {
      TSDImotCommonData row;
      row.eknm = ekatte_;
      row.identm = district;
      row.identi = property;
      row.identn = building;
      row.pgtype = polygonType;
      targetSD_->Imoti().AddImot(row, info);
    } else if (layer->kind == kRegulationKind && regulationSD_) {
      TSDRegConturiData contour;
      contour.eknm = ekatte_;
      contour.regnum = prefix;
      contour.regkv = district;
      contour.regpar = property;
      contour.regnn = building;
      regulationSD_->Conturi().AddContur(contour, info);
    }
  } catch (const ESemanticData& e) {
    reports_.Sem(e.Message());
  }
}

void CQ97Import::PutV(int number, int, double x, double y, formatbank::TDateTime birth, formatbank::TDateTime death,
                      int layerType) {
  PutSinglePoint(number, q97_codes::kVPointUserIndex, x, y, 0, birth, death, layerType);
}

void CQ97Import::PutTERENT(int number, double x, double y, double height, formatbank::TDateTime birth,
                           formatbank::TDateTime death, int layerType) {
  PutSinglePoint(number, q97_codes::kTerrainUserIndex, x, y, height, birth, death, layerType);
}

void CQ97Import::PutSinglePoint(int number, int userIndex, double x, double y, double height,
                                formatbank::TDateTime birth, formatbank::TDateTime death, int layerType) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kPoints);
  if (!layer) return;
  const TGeoPoint at{x + RefX, y + RefY, height};
  const TLocalArray<unsigned int, 0> noVisiblePoints;
  int info = 0;
  if (!GeneratePoint(*layer, &info, userIndex, at, kSinglePointClass, kSinglePointClass, &noVisiblePoints, birth,
                     death))
    return;
  TSDGeosetData row;
  row.nomer = RegisterNumber(layer->lid, number);
  AddRegisterRow(*layer, info, row);
}

std::string CQ97Import::RegisterNumber(int lid, int number) {
  if (std::optional<std::string> text = import_rules::GeosetNumber(number)) return *std::move(text);
  reports_.Graph(lid, import_rules::GeosetNumberWarning(number), CImportReports::kWarning);
  return {};
}

TPointCoincidence& CQ97Import::Coincidence(ImportLayer& layer, TPrimitiveGS*& points) {
  points = TableOf<TPrimitiveGS>(*layer.layer, prim_kind::GeoPoint);
  return layer.coincidence.Over(*points);
}

bool CQ97Import::GeneratePoint(ImportLayer& layer, int* info, int userIndex, const TGeoPoint& at, int pointClass,
                               int heightClass, const TLocalArray<unsigned int, 0>* visible,
                               formatbank::TDateTime birth, formatbank::TDateTime death) {
  TPrimitiveGS* points = nullptr;
  TPointCoincidence& coincidence = Coincidence(layer, points);
  if (!reports_.Generated(coincidence.Generate(info, userIndex, at, static_cast<std::uint8_t>(pointClass),
                                               static_cast<std::uint8_t>(heightClass), visible),
                          layer.lid))
    return false;
  layer.textsStale = true;
  SetDates(layer, *points, *info, birth, death);
  coincidence.Reread(*info);
  return true;
}

void CQ97Import::AddRegisterRow(ImportLayer& layer, int info, const TSDGeosetData& row) {
  CSDGeosets* points = layer.kind == kCadastreKind && targetSD_         ? &targetSD_->Geosets()
                       : layer.kind == kRegulationKind && regulationSD_ ? &regulationSD_->Geosets()
                                                                        : nullptr;
  if (!points) return;
  try {
    points->AddGeoset(row, info);
  } catch (const ESemanticData& e) {
    reports_.Sem(e.Message());
  }
}

int CQ97Import::FindPoint(const PointKey& key) const {
  const auto it = pointIndex_.find(key);
  return it == pointIndex_.end() ? 0 : it->second;
}

void CQ97Import::PutGEO(int number, int code, int pointClass, int heightClass, double x, double y, double height,
                        double mx, double my, double mh, formatbank::TDateTime birth, formatbank::TDateTime death,
                        int layerType, std::vector<int>& visiblePoints) {
  ImportLayer* layer = Admitted(layerType, TImportFilters::kPoints);
  if (!layer) return;
  const int fileClass = q97_codes::PointUserIndex(code);
  const int userIndex = Checked(*layer, prim_kind::GeoPoint, fileClass, import_rules::kPointKind);
  TSDGeosetData row;
  row.nomer = RegisterNumber(layer->lid, number);
  row.mx = Measure(mx);
  row.my = Measure(my);
  row.mh = Measure(mh);
  std::vector<CVisPoint> seen;
  seen.reserve(visiblePoints.size());
  TLocalArray<unsigned int, 0> known;
  known.SetCapacity(static_cast<std::int32_t>(visiblePoints.size()));
  for (const int value : visiblePoints) {
    const CVisPoint point{value % q97_codes::kVisiblePointCodeFactor,
                          q97_codes::PointUserIndex(value / q97_codes::kVisiblePointCodeFactor), 0, layer->lid};
    seen.push_back(point);
    seen.back().record = FindPoint({point.number, point.userIndex, point.lid});
    if (seen.back().record) known.Add(static_cast<unsigned>(seen.back().record));
  }
  const bool allKnown = known.Count() == static_cast<std::int32_t>(seen.size());
  if (!allKnown) known.SetCount(0);
  const TGeoPoint at{x + RefX, y + RefY, height};
  int info = 0;
  if (!GeneratePoint(*layer, &info, userIndex, at, pointClass, heightClass, &known, birth, death)) return;
  // A point merged into one that still waits for its points joins its list to the one there.
  std::map<int, Pending>& waiting = pending_[layer->lid];
  const auto there = waiting.find(info);
  if (there != waiting.end()) {
    there->second.points.insert(there->second.points.end(), seen.begin(), seen.end());
  } else if (!allKnown) {
    waiting.emplace(info, Pending{number, std::move(seen)});
  }
  // Indexed by the class the file gives it, which its viewers name, also when the layer lacks it.
  pointIndex_.try_emplace({number, fileClass, layer->lid}, info);
  AddRegisterRow(*layer, info, row);
}

// --- the end ----------------------------------------------------------------------------------------

void CQ97Import::ResolveVisiblePoints(ImportLayer& layer) {
  const auto waiting = pending_.find(layer.lid);
  if (waiting == pending_.end()) return;
  auto* points = TableOf<TPrimitiveGS>(*layer.layer, prim_kind::GeoPoint);
  for (const auto& [info, pending] : waiting->second) {
    TVisiblePointInfoArr list;
    list.SetCapacity(static_cast<std::int32_t>(pending.points.size()));
    for (const CVisPoint& point : pending.points) {
      const int record = point.record ? point.record : FindPoint({point.number, point.userIndex, point.lid});
      if (record) {
        list.Add({record, 0.0});
        continue;
      }
      reports_.Graph(layer.lid,
                     "Видимата точка №" + std::to_string(point.number) + " (клас " + std::to_string(point.userIndex) +
                         ") на г.точка №" + PointNumber(pending.viewerNumber) + " не е намерена в слоя",
                     CImportReports::kWarning);
    }
    if (list.Count() == 0) continue;
    if (const int code = ReplaceVisiblePoints(*points, info, list); code != 0)
      reports_.Graph(layer.lid, "Грешка при запис на видимите точки на г.точка №" + PointNumber(pending.viewerNumber) +
                                    ": " + Nxerrors::NxErrorMsg(code));
  }
}

void CQ97Import::CloseImportLayer(ImportLayer& layer) {
  layer.coincidence.Drop();
  TLayer& target = *layer.layer;
  if (target.Get_InRedaction()) target.ApplyRedaction();
  target.ClosePrimTables();
  target.DirectWrite = 0;
}

void CQ97Import::PostProcessLayer() {
  for (const int lid : {targetLid_, kRegulationLid, kConduitsLid}) {
    const auto it = layers_.find(lid);
    if (it == layers_.end()) continue;
    if (lid == targetLid_ && targetSD_) targetSD_->ImportMode = false;
    if (lid == kRegulationLid && regulationSD_) regulationSD_->ImportMode = false;
    ResolveVisiblePoints(it->second);
    CloseImportLayer(it->second);
  }
}

bool CQ97Import::FormContours(ImportLayer& layer) {
  TMap& map = document_->Map;
  const TUWindow window = map.Get_Extent();
  if (TLayer::IsEmptyExtent(window)) return true;
  TLayer& target = *layer.layer;
  target.DirectWrite = 1;
  target.BeginRedaction(TLayer::WindToQuad(window), kFormingRedaction);
  CPolygonFormer former(progress_, nullptr);
  bool wrongDatabaseReported = false;
  former.SetPolygonFormed([&](TPrimitivePG* polygon) {
    try {
      polygon_area_hook::OnPolygonFormed(*document_, polygon);
    } catch (const polygon_area_hook::EWrongDatabase& e) {
      if (!wrongDatabaseReported) reports_.Graph(layer.lid, e.Message());
      wrongDatabaseReported = true;
    }
  });
  const int result = former.FormPolygons(target.Get_PG(), window);
  if (result == CPolygonFormer::kStopped) return false;
  if (result != CPolygonFormer::kDone)
    reports_.Graph(layer.lid, "Контурите на слой " + std::to_string(layer.lid) + " не бяха формирани");
  map.ClearCache(&target);
  reports_.Generated(QuadGenLBs(&target, &window, 0), layer.lid);
  if (target.Get_InRedaction()) target.ApplyRedaction();
  target.DirectWrite = 0;
  target.ClosePrimTables();
  return true;
}

void CQ97Import::PostProcess() {
  TMap& map = document_->Map;
  map.ClearCache();
  map.UpdateExtent(false);
  const auto stopped = [&] { return progress_ && progress_->IsStopped(); };
  if (stopped()) return Rollback();
  if (progress_ && !opened_.empty()) progress_->SetMessage(kFormingRedaction);
  for (const int lid : opened_) {
    const auto it = layers_.find(lid);
    if (it == layers_.end()) continue;
    if (!FormContours(it->second) || stopped()) return Rollback();
  }
  run_.Commit(map);
  for (const std::string& cut : run_.CutTexts()) reports_.Sem(cut, CImportReports::kWarning);
}
