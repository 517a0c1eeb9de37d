// PrimitiveInfo and ChainInfo: value snapshots of one primitive's common fields, and of a chain's
// class and geometry, that stay valid after the table cursor they were taken from moves or closes.
#pragma once

#include <cstdint>
#include <memory>

#include "utils/transform_helpers.h"

class TPrimitive;
class TPrimitiveCH;

class PrimitiveInfo {
public:
  // The common fields of the cursor's current row.
  explicit PrimitiveInfo(TPrimitive* prim);
  PrimitiveInfo(const PrimitiveInfo&) = default;
  PrimitiveInfo& operator=(const PrimitiveInfo&) = default;
  virtual ~PrimitiveInfo() = default;

  std::int32_t LayerID;
  std::int32_t Kind;  // the cursor's primitive type: a label is 0
  std::int32_t Info;
  TUWindow Window;
  std::int32_t UserIndex;
  double BirthDate;
  double DeathDate;
};

class ChainInfo : public PrimitiveInfo {
public:
  explicit ChainInfo(TPrimitiveCH* ch);
  ChainInfo(const ChainInfo& other);
  ChainInfo& operator=(const ChainInfo& other);
  ~ChainInfo() override = default;

  std::uint8_t Type;
  std::unique_ptr<TUPoint[]> Points;  // null when the chain has no points
  std::int32_t PointsCount = 0;
  std::unique_ptr<std::int32_t[]> PointsInfos;  // null when the chain stores none
  std::int32_t PointsInfosCount = 0;
};
