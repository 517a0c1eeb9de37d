// DrawFreeChains and DrawFreePoligons: a window search over one kind table of a layer, drawing
// only the records that the polygon network misses, in copy mode whatever the caller's mode.
#include "shapecore/free_objects_draw.h"

#include <QPainter>

#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/pulse.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

// Runs the walk in copy mode with a transparent background; a user break is a quiet end.
template <class Walk>
int InCopyMode(TPrimitives& drawer, Walk&& walk) {
  QPainter& dc = *drawer.DC();
  const QPainter::CompositionMode previous = dc.compositionMode();
  dc.setBackgroundMode(Qt::TransparentMode);
  dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
  try {
    walk();
  } catch (const EUserBreak&) {
    dc.setCompositionMode(previous);
    return 0;
  } catch (...) {
    dc.setCompositionMode(previous);
    throw;
  }
  dc.setCompositionMode(previous);
  return 0;
}

// True when no polygon of the types from `lowest` to 4 lies on the side.
bool SideEmpty(TPrimitiveCH& chain, int lowest, bool left) {
  for (int type = lowest; type <= 4; ++type) {
    const TNeighbourPGs n = chain.Get_ChainPGneighbours(type);
    if ((left ? n.Left : n.Right) != 0) return false;
  }
  return true;
}

}  // namespace

bool IsFreeChain(TPrimitiveCH& chain) {
  const int type = chain.Get_ChainType();
  if (type == 1) return SideEmpty(chain, 1, true) && SideEmpty(chain, 1, false);
  if (type >= 2 && type <= 4) return SideEmpty(chain, type, true) || SideEmpty(chain, type, false);
  return false;
}

int DrawFreeChains(TPrimitiveCH& chains, TPrimitives& drawer, const TDrawPulse& pulse,
                   TBundles& bundles, std::int32_t color, int index) {
  TLineBundle line;
  bundles.GetBundleRepr(BundleKind::kLines, index, line);
  line.Colors[0] = line.Colors[1] = line.Colors[2] = static_cast<std::uint32_t>(color);
  return InCopyMode(drawer, [&] {
    for (bool hit = chains.FindFirst(drawer.Get_WorldWind(), 0, nullptr); hit;
         hit = chains.FindNext()) {
      if (IsFreeChain(chains))
        drawer.Polyline(line, chains.Get_PointsCount(), chains.Get_PointsPtr());
      if (pulse) pulse(0);
    }
  });
}

int DrawFreePoligons(TPrimitivePG& polygons, TPrimitives& drawer, const TDrawPulse& pulse,
                     TBundles& bundles, std::int32_t color, int index) {
  TSymbolBundle marker;
  bundles.GetBundleRepr(BundleKind::kMarkers, index, marker);
  marker.Colors[0] = marker.Colors[1] = marker.Colors[2] = static_cast<std::uint32_t>(color);
  return InCopyMode(drawer, [&] {
    for (bool hit = polygons.FindFirst(drawer.Get_WorldWind(), 0, nullptr); hit;
         hit = polygons.FindNext()) {
      if (!polygons.Get_IsFormed()) drawer.Symbol(marker, 102, 0.0, polygons.Get_Pos(), 2.0);
      if (pulse) pulse(0);
    }
  });
}
