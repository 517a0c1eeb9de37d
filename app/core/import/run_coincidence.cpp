// The coincidence index of an import run.
#include "app/core/import/run_coincidence.h"

#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"

TPointCoincidence& CRunCoincidence::Over(TPrimitiveGS& points) {
  if (!index_ || table_ != &points) {
    index_ = std::make_shared<TPointCoincidence>(points);
    table_ = &points;
  }
  return *index_;
}

int CRunCoincidence::Generate(TPrimitiveGS& points, int* info, int userIndex, const TGeoPoint& at,
                              std::uint8_t symbolClass, std::uint8_t heightClass,
                              const TLocalArray<unsigned int, 0>* visible) {
  return Over(points).Generate(info, userIndex, at, symbolClass, heightClass, visible);
}

void CRunCoincidence::Reread(int info) {
  if (index_) index_->Reread(info);
}

void CRunCoincidence::Drop() noexcept {
  index_.reset();
  table_ = nullptr;
}
