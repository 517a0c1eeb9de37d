// The quads of the spatial index.
#include "layerstore/table_owner.h"

#include "layerstore/quad_trunc.h"

TQuadWindow TTableOwner::WindToQuad(const TUWindow w) {
  // TruncToQuad stops one short of either end of the 32-bit range, which leaves room for the 1
  // taken or added here.
  const auto lower = [](double v) { return v > 0 ? TruncToQuad(v) : TruncToQuad(v) - 1; };
  const auto upper = [](double v) { return v > 0 ? TruncToQuad(v) + 1 : TruncToQuad(v); };
  return {lower(w.XMin), lower(w.YMin), upper(w.XMax), upper(w.YMax)};
}

TUWindow TTableOwner::QuadToWind(const TQuadWindow q) {
  return {static_cast<double>(q.XMin), static_cast<double>(q.YMin), static_cast<double>(q.XMax),
          static_cast<double>(q.YMax)};
}
