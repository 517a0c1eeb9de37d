// The texts of refused polygon forming.
#include "edkit/forming_refusals.h"

#include <algorithm>
#include <cstdio>

#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/polygon_queries.h"
#include "utils/local_array.h"

namespace forming_refusal {

namespace {

// A window run names this many markers in full; the count tells of the rest.
constexpr std::size_t kNamedMarkers = 5;

std::string Point(const TUPoint& at) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.3f, %.3f)", at.x, at.y);
  return text;
}

// The former's reason for a ring that lines cross where they have no node.
constexpr const char* kCrossingReason = "линиите се пресичат";

bool Crossing(const TRefusal& refusal) { return refusal.reason.rfind(kCrossingReason, 0) == 0; }

// A chain bounds polygons of types up to its own, so only lines of the type or above close a ring.
std::string Advice(int polygonType) {
  return "Контур от тип " + std::to_string(polygonType) + " се огражда от линии с клас " + std::to_string(polygonType) +
         " или по-висок: дочертайте или сменете класа на линиите и формирайте отново.";
}

}  // namespace

std::string WhyNoRing(TPrimitivePG& pg) {
  const int self = pg.Get_Info(), type = pg.Get_PGType();
  const TUPoint marker = pg.Get_Pos();
  TLocalArray<TPrimInfo, 0> hits;
  int smallest = 0;
  PG_Find(&pg, &marker, 0, nullptr, &smallest, &hits);
  std::string reason = "около маркера няма затворен контур от линии с клас " + std::to_string(type) + " или по-висок";
  // The hits hold the largest formed polygon first: the last one of the type is the nearest.
  for (int i = 0; i < hits.Count(); ++i) {
    const TPrimInfo& hit = hits[i];
    if (hit.Kind != prim_kind::Polygon || hit.Info == self || !pg.FindRecord(hit.Info)) continue;
    if (!pg.Get_IsFormed() || pg.Get_PGType() != type) continue;
    reason = "мястото вече е в контура с маркер в точка " + Point(pg.Get_Pos()) +
             " от същия тип, а линиите между двата маркера не го делят";
  }
  pg.FindRecord(self);
  return reason;
}

std::string MarkerText(const TRefusal& refusal) {
  return "Контурът с маркер в точка " + Point(refusal.marker) + " не е формиран: " + refusal.reason + ".\n" +
         Advice(refusal.polygonType);
}

std::string WindowText(const std::vector<TRefusal>& refusals) {
  std::string text = "Неформирани контури: " + std::to_string(refusals.size());
  for (std::size_t i = 0; i < refusals.size() && i < kNamedMarkers; ++i)
    text += "\nКонтурът с маркер в точка " + Point(refusals[i].marker) + ": " + refusals[i].reason + ".";
  if (refusals.size() > kNamedMarkers) text += "\n... и още " + std::to_string(refusals.size() - kNamedMarkers) + ".";
  // The advice of the first marker that wants each kind of mending.
  const auto ring = std::find_if(refusals.begin(), refusals.end(), [](const TRefusal& r) { return !Crossing(r); });
  if (ring != refusals.end()) text += "\n" + Advice(ring->polygonType);
  if (std::any_of(refusals.begin(), refusals.end(), Crossing))
    text +=
        "\nЛиниите, които се пресичат без възел, се разделят с \"Пресичане на линии в прозорец\"; след това "
        "формирайте отново.";
  return text;
}

}  // namespace forming_refusal
