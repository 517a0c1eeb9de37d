// DrawCrosses and DrawSheets: the grid spacing follows the view scale S (crosses every 100 units at
// 1:1000, 1000 at 1:10000 to 1:50000, 2000 at 1:100000; sheets of S/2, or 0.4 S from 1:25000 on).
#include "shapecore/map_grid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "shapecore/engine_errors.h"
#include "utils/exception.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

// Draws a map's reference grid: long sheet lines and single cross symbols, both spaced by the
// drawer's view scale. Both entry points run their work through Guarded, which turns a standard
// exception into an error code. Sheets reads the view scale from the drawer itself, so DrawCrosses
// can reuse it for another sheet size by changing that scale for a moment and putting it back.
bool IsSheetScale(int scale) {
  static constexpr int kScales[] = {1000, 2000, 5000, 10000, 25000, 50000, 100000};
  return std::find(std::begin(kScales), std::end(kScales), scale) != std::end(kScales);
}

// Only exceptions derived from std::exception become a code; others pass through to the caller.
template <class F>
int Guarded(F&& draw) {
  try {
    draw();
    return 0;
  } catch (const std::exception&) {
    return engine_error::kFailed;
  }
}

// The first multiple of p above `from`, as integer remainders (which keep the dividend's sign) give
// it.
long long FirstLine(double from, long long p) {
  // For 1234 and p 500 the remainder is 234, the offset 266 and the result 1500. For 1000 the
  // remainder is 0 and the offset 500, which is reset to 0 so that the line at 1000 itself is
  // kept. The added 0.1 lets 999.95 count as 1000.
  const long long start = static_cast<long long>(std::trunc(from + 0.1));
  long long offset = p - start % p;
  if (offset == p) offset = 0;
  return start + offset;
}

void Sheets(const TUWindow& window, TPrimitives& drawer, TBundles& bundles, int index,
            std::int32_t color) {
  const int scale = drawer.ViewScale();
  if (!IsSheetScale(scale)) return;
  // At 1:5000 a sheet is 2500 units wide, at 1:25000 it is 10000.
  const double size = scale >= 25000 ? scale * 0.4 : scale * 0.5;
  const long long p = static_cast<long long>(std::trunc(size + 0.1));
  TLineBundle line;
  bundles.GetBundleRepr(BundleKind::kLines, index, line);
  if (color != -1)
    line.Colors[0] = line.Colors[1] = line.Colors[2] = static_cast<std::uint32_t>(color);
  const TUWindow view = drawer.Get_WorldWind();
  // Each line is cut to the overlap of the two windows.
  const double bottom = std::max(window.YMin, view.YMin), top = std::min(window.YMax, view.YMax);
  const double left = std::max(window.XMin, view.XMin), right = std::min(window.XMax, view.XMax);
  // Counting starts at the given window, not at the view, so lines before the view are stepped
  // over and the loop ends at the nearer right edge.
  for (double x = static_cast<double>(FirstLine(window.XMin, p));
       x <= view.XMax && x <= window.XMax; x += size) {
    if (x < view.XMin) continue;
    const TUPoint ends[2] = {{x, bottom}, {x, top}};
    drawer.Polyline(line, 2, ends);
  }
  for (double y = static_cast<double>(FirstLine(window.YMin, p));
       y <= view.YMax && y <= window.YMax; y += size) {
    if (y < view.YMin) continue;
    const TUPoint ends[2] = {{left, y}, {right, y}};
    drawer.Polyline(line, 2, ends);
  }
}

}  // namespace

int DrawSheets(TUWindow window, TPrimitives& drawer, TBundles& bundles, int index,
               std::int32_t color) {
  return Guarded([&] { Sheets(window, drawer, bundles, index, color); });
}

int DrawCrosses(TPrimitives& drawer, TBundles& bundles, int index, std::int32_t color) {
  return Guarded([&] {
    const int scale = drawer.ViewScale();
    if (scale > 100000) return;
    const double f = scale >= 50000 ? 0.02 : scale >= 25000 ? 0.04 : 0.1;
    const long long spacing = static_cast<long long>(std::trunc(scale * f));
    // Scales below 10 truncate to a spacing of 0, which would divide by zero below and never
    // advance the loops.
    if (spacing <= 0) return;
    const TUWindow view = drawer.Get_WorldWind();
    if (scale == 25000) {
      // The 1:5000 sheets show through the 1:25000 crosses.
      drawer.Set_ViewScale(5000);
      // Sheets is called directly, not through DrawSheets, so an error reaches the outer Guarded;
      // the handler first puts the view scale back, as the drawer outlives this call.
      try {
        Sheets(view, drawer, bundles, index, color);
      } catch (...) {
        drawer.Set_ViewScale(25000);
        throw;
      }
      drawer.Set_ViewScale(25000);
    }
    double factor = scale / drawer.Get_Scale();
    if (scale >= 25000) factor /= 2;
    TSymbolBundle cross;
    bundles.GetBundleRepr(BundleKind::kSymbols, index, cross);
    if (color != -1)
      cross.Colors[0] = cross.Colors[1] = cross.Colors[2] = static_cast<std::uint32_t>(color);
    drawer.DC()->setBackgroundMode(Qt::TransparentMode);
    // Integer division drops the remainder towards zero: with spacing 100, 1234 starts at 1200,
    // just outside the view, and -1234 at -1200, the first cross inside it.
    const long long x0 = static_cast<long long>(std::trunc(view.XMin)) / spacing * spacing;
    const long long y0 = static_cast<long long>(std::trunc(view.YMin)) / spacing * spacing;
    for (long long x = x0; x < view.XMax; x += spacing)
      for (long long y = y0; y < view.YMax; y += spacing)
        drawer.Symbol(cross, 102, 0.0, {static_cast<double>(x), static_cast<double>(y)}, factor);
  });
}
