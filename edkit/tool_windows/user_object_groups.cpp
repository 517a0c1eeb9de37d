// Groups and classes read from the user-object table, and the class scale.
#include "edkit/tool_windows/user_object_groups.h"

#include <algorithm>

#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"

namespace uo_groups {

int GroupCodeOfKind(int kind) {
  switch (kind) {
    case prim_kind::Chain: return kChainGroups;
    case prim_kind::Polygon: return kPolygonGroups;
    case prim_kind::Symbol: return kSymbolGroups;
    case prim_kind::Text: return kTextGroups;
    case prim_kind::GeoPoint: return kGeoPointGroups;
    case prim_kind::Image: return kImageGroups;
    default: return 0;
  }
}

namespace {

// Walks the rows of one kind in primary-key order. A cursor of its own: the layer's shared one may
// stand on another index.
template <class Visit>
void WalkKind(TLayer& layer, int kind, Visit visit) {
  TUserObjects uo(&layer);
  for (bool row = uo.FindFirst(kind); row && uo.Get_PrimitiveType() == kind; row = uo.Next()) visit(uo);
}

}  // namespace

std::vector<TGroup> ReadGroups(TLayer& layer, int groupCode) {
  std::vector<TGroup> groups;
  WalkKind(layer, groupCode, [&](TUserObjects& uo) { groups.push_back({uo.Get_Name(), uo.Get_UserIndex()}); });
  return groups;
}

std::vector<TGroupClass> ReadGroupClasses(TLayer& layer, int kind, int group) {
  std::vector<TGroupClass> classes;
  WalkKind(layer, kind, [&](TUserObjects& uo) {
    if (uo.Get_Group() == group) classes.push_back({uo.Get_Name(), uo.Get_UserIndex(), uo.Get_GroupNum()});
  });
  std::stable_sort(classes.begin(), classes.end(),
                   [](const TGroupClass& a, const TGroupClass& b) { return a.GroupNum < b.GroupNum; });
  return classes;
}

int FirstFilledGroup(TLayer& layer, int kind, const std::vector<TGroup>& groups, int from,
                     std::vector<TGroupClass>& classes) {
  classes.clear();
  for (int i = std::max(from, 0); i < static_cast<int>(groups.size()); ++i) {
    classes = ReadGroupClasses(layer, kind, groups[static_cast<std::size_t>(i)].Number);
    if (!classes.empty()) return i;
  }
  return -1;
}

}  // namespace uo_groups

namespace class_scale {
namespace {

struct TStep {
  int chainType;
  const char* hint;
};
// Positions 5 and 6 are the free lines, stored with the two highest chain types.
constexpr TStep kSteps[kChainPositions] = {
    {1, "Ниско ниво (1)"},
    {2, "Имот (2)"},
    {3, "Квартал (3)"},
    {4, "Населено място (4)"},
    {254, "Линия с възли в краищата (0)"},
    {255, "Свободна линия без възли (0)"},
};

bool OnScale(int position) { return position >= 1 && position <= kChainPositions; }

}  // namespace

int ChainTypeOfPosition(int position) { return OnScale(position) ? kSteps[position - 1].chainType : position; }

int ChainPositionOfType(int type) {
  for (int position = 1; position <= kChainPositions; ++position)
    if (kSteps[position - 1].chainType == type) return position;
  return type;
}

const char* Hint(int position) { return OnScale(position) ? kSteps[position - 1].hint : ""; }

}  // namespace class_scale
