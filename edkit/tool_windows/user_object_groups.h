// The user-object groups of a layer: rows of its user-object table whose kind is the group code of a
// primitive kind, numbered by their user index and named. A class names its group and its place in
// it. The windows that offer classes read a kind's groups and one group's classes here, and show
// the class scale of chains and polygons on a track bar by the table below.
#pragma once

#include <string>
#include <vector>

class TLayer;

namespace uo_groups {

inline constexpr int kChainGroups = 201, kPolygonGroups = 202, kSymbolGroups = 203, kTextGroups = 204,
                     kGeoPointGroups = 205, kImageGroups = 206;

// 0 for a kind without groups.
int GroupCodeOfKind(int kind);

struct TGroup {
  std::string Name;
  int Number;
};
struct TGroupClass {
  std::string Name;
  int UserIndex;
  int GroupNum;  // the place inside the group
};

// The groups of the code in ascending group number.
std::vector<TGroup> ReadGroups(TLayer& layer, int groupCode);
// The classes of the kind in group `group`, by their place in it.
std::vector<TGroupClass> ReadGroupClasses(TLayer& layer, int kind, int group);

// The first group from index `from` on that holds classes, with them; the search never goes back to
// groups before `from`. -1 and no classes when there is none.
int FirstFilledGroup(TLayer& layer, int kind, const std::vector<TGroup>& groups, int from,
                     std::vector<TGroupClass>& classes);

}  // namespace uo_groups

// The class scale: the chain type (positions 1 to 6) and polygon type (1 to 4) on a track bar.
namespace class_scale {

inline constexpr int kChainPositions = 6, kPolygonPositions = 4;
inline constexpr int kDefaultPosition = 2;

int ChainTypeOfPosition(int position);
int ChainPositionOfType(int type);
// The hint of a position, "" outside the table.
const char* Hint(int position);

}  // namespace class_scale
