// CRunCoincidence: an import run's coincidence index over the point table of a layer it writes,
// made with the first point and made again over a table taken anew (a table reopened may show the
// layer on another day); its copies share it. The run writes the table's points through it only.
#pragma once

#include <cstdint>
#include <memory>

#include "utils/local_array.h"

class TPointCoincidence;
class TPrimitiveGS;
struct TGeoPoint;

class CRunCoincidence {
public:
  // The index over the table.
  TPointCoincidence& Over(TPrimitiveGS& points);
  // GS_Generate over the index of the table.
  int Generate(TPrimitiveGS& points, int* info, int userIndex, const TGeoPoint& at, std::uint8_t symbolClass,
               std::uint8_t heightClass, const TLocalArray<unsigned int, 0>* visible);
  // The row was changed past the index (its dates): it is read again, into an index there is.
  void Reread(int info);
  // Let go with its table.
  void Drop() noexcept;

private:
  std::shared_ptr<TPointCoincidence> index_;
  TPrimitiveGS* table_ = nullptr;
};
