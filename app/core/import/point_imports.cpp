// The KOR and KPT imports.
#include "app/core/import/point_imports.h"

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "shapecore/geodetic_points.h"
#include "utils/missing_values.h"

namespace {

// KPT lines carry no classes.
constexpr int kKptSignClass = 5, kKptHeightClass = 5;

}  // namespace

void CKORImport::PostProcessPar() {
  const int mapZone = target_.Document.Zona;
  if (ParNzon == kMissingInt || ParNzon == mapZone) return;
  reports_.Graph(target_.Lid,
                 "Зоната на файла (" + std::to_string(ParNzon) + ") се различава от зоната на картата (" +
                     std::to_string(mapZone) + "); координатите са внесени без преобразуване",
                 CImportReports::kWarning);
}

void CKORImport::PreProcessPoints() { target_.Open(true); }

void CKORImport::PostProcess() { target_.Close(true); }

void CKORImport::PutPoint(int number, int type, int signClass, double x, double y, int heightClass, double height,
                          double mx, double my, double, double mh) {
  // A layer that could not be had passes the points over without a word.
  if (!target_.Layer) return;
  TSDGeosetData row;
  row.nomer = target_.RegisterNumber(number);
  row.mx = CPointLayerTarget::Measure(mx);
  row.my = CPointLayerTarget::Measure(my);
  row.mh = CPointLayerTarget::Measure(mh);
  target_.PutPoint(type, TGeoPoint{x, y, height}, signClass, heightClass, row, false);
}

void CKPTImport::PreProcessPoints() { target_.Open(true); }

void CKPTImport::PostProcess() { target_.Close(true); }

void CKPTImport::PutPoint(int number, int type, double x, double y, double height) {
  if (!target_.Layer) return;
  const TGeoPoint at{x, y, height == kMissingReal ? 0.0 : height};
  TSDGeosetData row;
  row.nomer = target_.RegisterNumber(number);
  target_.PutPoint(type, at, kKptSignClass, kKptHeightClass, row, true);
}
