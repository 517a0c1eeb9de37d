// Snapshots of primitives: reading the common fields and a chain's points into owned arrays.
#include "shapecore/primitive_info.h"

#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_row.h"

namespace {

// An owned copy of count items, null for none.
template <class T>
std::unique_ptr<T[]> CopyOf(const T* items, std::int32_t count) {
  // The guard also keeps a negative count away from the cast to size_t below, where -1 would turn
  // into a huge array size.
  if (items == nullptr || count <= 0) return nullptr;
  auto copy = std::make_unique<T[]>(static_cast<std::size_t>(count));
  std::copy(items, items + count, copy.get());
  return copy;
}

}  // namespace

// Takes every value from the row the cursor stands on and does not position it, so the caller must
// have found the record first. Both prim and its Layer are dereferenced unchecked.
PrimitiveInfo::PrimitiveInfo(TPrimitive* prim)
    : LayerID(prim->Layer->LID),
      Kind(prim->Get_PrimitiveType()),
      Info(prim->Get_Info()),
      Window(prim->Get_Window()),
      UserIndex(prim->Get_UserIndex()),
      BirthDate(prim->Get_BirthDate()),
      DeathDate(prim->Get_DeathDate()) {}

// The base reads the common fields and the body then reads the geometry through the same cursor,
// so both parts describe one chain only if the cursor stays on its row.
ChainInfo::ChainInfo(TPrimitiveCH* ch) : PrimitiveInfo(ch) {
  const TChainRow row = ReadChainRow(*ch);
  Type = static_cast<std::uint8_t>(row.Type);
  PointsCount = static_cast<std::int32_t>(row.Points.size());
  Points = CopyOf(row.Points.data(), PointsCount);
  PointsInfosCount = static_cast<std::int32_t>(row.Infos.size());
  PointsInfos = CopyOf(row.Infos.data(), PointsInfosCount);
}

// Members are initialised in the order the class declares them, Points before PointsCount, so the
// copies take their sizes from other and not from this object's own counts.
ChainInfo::ChainInfo(const ChainInfo& other)
    : PrimitiveInfo(other),
      Type(other.Type),
      Points(CopyOf(other.Points.get(), other.PointsCount)),
      PointsCount(other.PointsCount),
      PointsInfos(CopyOf(other.PointsInfos.get(), other.PointsInfosCount)),
      PointsInfosCount(other.PointsInfosCount) {}

ChainInfo& ChainInfo::operator=(const ChainInfo& other) {
  if (this == &other) return *this;
  // Copies first, so that a failed allocation leaves this snapshot whole.
  auto points = CopyOf(other.Points.get(), other.PointsCount);
  auto infos = CopyOf(other.PointsInfos.get(), other.PointsInfosCount);
  PrimitiveInfo::operator=(other);
  Type = other.Type;
  // The move frees the array held until now, so a pointer taken earlier from Points.get() is dead
  // after an assignment.
  Points = std::move(points);
  PointsCount = other.PointsCount;
  PointsInfos = std::move(infos);
  PointsInfosCount = other.PointsInfosCount;
  return *this;
}
