// The vertices of chains listed for numbering, and the writing of their numbers: an end vertex
// at a node is listed once and its number goes to every chain that meets there, in one update
// group of the layer per number.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "utils/coordinates.h"

class TLayer;
class TPrimitiveCH;

struct ChainPoint {
  std::int32_t Info;   // the chain
  std::int32_t Index;  // the vertex in the chain
  TUPoint Pos;
};

// One row of the list: the vertex, its position text ("y; x") and its number's text (empty for
// no number or no info array).
struct TListedVertex {
  ChainPoint point;
  QString key;
  QString number;
};

namespace chain_points {

// Free chains carry no nodes: their ends are listed whatever else ends there.
inline constexpr int kFreeChainType = 255;
// Two positions closer than this are one end point.
inline constexpr double kSamePosition = 0.001;

// The vertices of the chains in order; chains not found are skipped, and so are two-point chains
// shorter than twice the whole metres of a thousandth of the view's scale denominator.
std::vector<TListedVertex> ListChains(TLayer& layer, const std::vector<int>& infos, int viewScale);
// The given vertices as they are, those of chains not found left out.
std::vector<TListedVertex> ListPoints(TLayer& layer, const std::vector<ChainPoint>& points);

// A number cell: empty is no number (0); anything but an integer is refused (nullopt).
std::optional<int> ParseNumber(const QString& text);

// Writes the number into the vertex, or for an end vertex at a node into the same end of every
// chain meeting there, in one update group; false (nothing written) when it failed.
bool SaveNumber(TLayer& layer, const ChainPoint& point, int number);

}  // namespace chain_points
