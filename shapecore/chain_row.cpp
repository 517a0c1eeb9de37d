// Reading chain rows into values and the point helpers of the chain operations.
#include "shapecore/chain_row.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "layerstore/primitive_ch.h"
#include "platform/db/table.h"
#include "shapecore/engine_errors.h"

TChainRow ReadChainRow(TPrimitiveCH& ch) {
  TChainRow row;
  row.Info = ch.Get_Info();
  row.UserIndex = ch.Get_UserIndex();
  row.Type = ch.Get_ChainType();
  row.First = ch.Get_FirstPointNode();
  row.Last = ch.Get_LastPointNode();
  ch.CopyPoints(row.Points);
  const auto n = static_cast<int>(row.Points.size());
  // The stored infos are read as bytes: a chain without infos has an empty blob.
  const std::string bytes = ch.Table().field(ch_field::CHpointsInfos).value().rawText();
  if (bytes.size() >= static_cast<std::size_t>(n) * sizeof(std::int32_t) && n > 0) {
    row.Infos.resize(n);
    std::memcpy(row.Infos.data(), bytes.data(), n * sizeof(std::int32_t));
  }
  return row;
}

void FindChainOrThrow(TPrimitiveCH& ch, int info, int code) {
  if (!ch.FindRecord(info)) engine_error::Throw(code);
}

double LeavingAngle(const TUPoint& from, const TUPoint& to) {
  double a = std::atan2(to.y - from.y, to.x - from.x);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

bool SamePoint(const TUPoint& a, const TUPoint& b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}
