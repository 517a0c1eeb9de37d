// The cadastre layer of a point file.
#include "app/core/import/point_layer_target.h"

#include "app/core/document/map_document.h"
#include "app/core/import/import_rules.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "utils/missing_values.h"
#include "utils/nx_errors.h"

namespace {

constexpr TQuadWindow kWholePlane{-2147483647, -2147483647, 2147483647, 2147483647};
constexpr const char* kImportRedaction = "Импортиране на файл";

// The register of the layer, made first when the map never had the layer.
CSDCadaster* EnsuredCadastre(CMapDocument& document, int lid) {
  document.GetLayer(lid, true);
  return document.RegisterOf<CSDCadaster>(lid);
}

}  // namespace

bool CImportReports::Generated(int result, int layer) const {
  if (result == 0) return true;
  Graph(layer, Nxerrors::NxErrorMsg(result));
  return false;
}

CPointLayerTarget::CPointLayerTarget(CMapDocument& document, int lid, const CImportReports& reports)
    : Document(document), Lid(lid), Cadastre(EnsuredCadastre(document, lid)), Reports(reports) {}

CPointLayerTarget::~CPointLayerTarget() {
  // A run that never reached its end is taken back.
  if (Layer) Rollback();
}

void CPointLayerTarget::Open(bool importMode) {
  if (!Cadastre) {
    Reports.Graph(Lid, "Слоят няма кадастрален регистър на геодезичните точки");
    return;
  }
  try {
    TLayer* layer = Document.GetLayer(Lid, true);
    if (!layer) return;
    Layer = layer;
    run_.Take(*layer, Cadastre);
    layer->DirectWrite = 1;
    layer->BeginRedaction(kWholePlane, kImportRedaction);
    Points = static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
    int largest[prim_kind::kCount] = {};
    TMap::GetMaxUOIndexes(layer, largest);
    maxPointIndex_ = largest[prim_kind::GeoPoint];
    importMode_ = importMode;
    Cadastre->ImportMode = importMode;
    run_.Show(Lid);
  } catch (const Exception& e) {
    // The document's refusal, or another redaction holding part of the layer: nothing is imported.
    Rollback();
    Reports.Graph(Lid, kLayerAccessError + e.Message());
  }
}

void CPointLayerTarget::Close(bool labels) {
  if (!Layer) return;
  TMap& map = Document.Map;
  // The labels read the register, which answers them only out of the import mode.
  if (importMode_) Cadastre->ImportMode = false;
  map.UpdateExtent(false);
  if (labels) {
    const TUWindow extent = map.Get_Extent();
    Reports.Generated(QuadGenLBs(Layer, &extent, 0), Lid);
  }
  map.ClearCache(Layer);
  if (Layer->Get_InRedaction()) Layer->ApplyRedaction();
  Layer->ClosePrimTables();
  Layer->DirectWrite = 0;
  run_.Commit(map);
  for (const std::string& cut : run_.CutTexts()) Reports.Sem(cut, CImportReports::kWarning);
  Forget();
}

void CPointLayerTarget::Rollback() noexcept {
  run_.Rollback();
  Forget();
  try {
    Document.Map.ClearCache();
  } catch (...) {
    // The rows are back; the views are rebuilt when the map is opened again.
  }
}

void CPointLayerTarget::Forget() {
  Layer = nullptr;
  Points = nullptr;
  coincidence_.Drop();
  maxPointIndex_ = 0;
}

void CPointLayerTarget::PutPoint(int type, const TGeoPoint& at, int signClass, int heightClass,
                                 const TSDGeosetData& row, bool keepMeasures) {
  if (!Layer) return;
  int userIndex = type;
  if (userIndex > maxPointIndex_) {
    Reports.Graph(Lid,
                  "Невалидна стойност на потребителски индекс за геодезична точка: " + std::to_string(type) + " -> 0",
                  CImportReports::kWarning);
    userIndex = 0;
  }
  const auto symbolClass = static_cast<std::uint8_t>(signClass), heightByte = static_cast<std::uint8_t>(heightClass);
  TPointCoincidence& coincidence = coincidence_.Over(*Points);
  int info = coincidence.Find(userIndex, at);
  const bool again = info != 0;
  const TLocalArray<unsigned int, 0> noVisiblePoints;
  const int result = again ? coincidence.SetPrms(info, userIndex, at, symbolClass, heightByte)
                           : coincidence.Generate(&info, userIndex, at, symbolClass, heightByte, &noVisiblePoints);
  if (!Reports.Generated(result, Lid)) return;
  try {
    CSDGeosets& register_ = Cadastre->Geosets();
    std::int32_t id = 0;
    if (!again || !register_.FindGeosetByGrId(info, id)) {
      register_.AddGeoset(row, info);
      return;
    }
    if (keepMeasures) return;
    TSDGeosetData stored;
    register_.GetGeoset(id, stored);
    stored.mx = row.mx;
    stored.my = row.my;
    stored.mh = row.mh;
    register_.EditGeoset(id, stored);
  } catch (const ESemanticData& e) {
    Reports.Sem(e.Message());
  }
}

std::string CPointLayerTarget::RegisterNumber(int number) const {
  if (std::optional<std::string> text = import_rules::NamedPointNumber(number)) return *std::move(text);
  Reports.Graph(Lid, import_rules::GeosetNumberWarning(number), CImportReports::kWarning);
  return {};
}

OptionalDouble CPointLayerTarget::Measure(double value) {
  return value == kMissingReal ? OptionalDouble() : OptionalDouble(value);
}
