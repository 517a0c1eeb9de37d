// The extents of a run's rows in a grid of square cells: an extent is listed in each cell it
// covers, a window looks in the cells it covers.
#include "layerstore/run_extents.h"

#include <cmath>

namespace {

constexpr double kCell = 64;
// An extent or a window over more cells than this is met otherwise: extents one by one, windows by
// a plain "may".
constexpr std::int64_t kMostCells = 64;
// Round-off: the searches compare points within their tolerance in their own way.
constexpr double kSlack = 1e-6;

std::uint64_t Key(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

bool Meet(const TUWindow& a, const TUWindow& b) {
  return a.XMin <= b.XMax + kSlack && b.XMin <= a.XMax + kSlack && a.YMin <= b.YMax + kSlack &&
         b.YMin <= a.YMax + kSlack;
}

}  // namespace

TRunExtents::TCells TRunExtents::CellsOf(const TUWindow& w) {
  const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); };
  return {cell(w.XMin - kSlack), cell(w.YMin - kSlack), cell(w.XMax + kSlack),
          cell(w.YMax + kSlack)};
}

void TRunExtents::Add(const TUWindow& extent) {
  const TCells c = CellsOf(extent);
  if ((c.X1 - c.X0 + 1) * (c.Y1 - c.Y0 + 1) > kMostCells) {
    wide_.push_back(extent);
    return;
  }
  for (std::int64_t x = c.X0; x <= c.X1; ++x)
    for (std::int64_t y = c.Y0; y <= c.Y1; ++y) cells_[Key(x, y)].push_back(extent);
}

bool TRunExtents::MayMeet(const TUWindow& window) const {
  if (!std::isfinite(window.XMin) || !std::isfinite(window.YMin) || !std::isfinite(window.XMax) ||
      !std::isfinite(window.YMax))
    return true;
  for (const TUWindow& e : wide_)
    if (Meet(e, window)) return true;
  const TCells c = CellsOf(window);
  if ((c.X1 - c.X0 + 1) * (c.Y1 - c.Y0 + 1) > kMostCells) return !cells_.empty();
  for (std::int64_t x = c.X0; x <= c.X1; ++x)
    for (std::int64_t y = c.Y0; y <= c.Y1; ++y) {
      const auto it = cells_.find(Key(x, y));
      if (it == cells_.end()) continue;
      for (const TUWindow& e : it->second)
        if (Meet(e, window)) return true;
    }
  return false;
}
