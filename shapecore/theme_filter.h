// IThemeFilter: what map drawing asks of the map document's thematic filter. Before each record is
// drawn the filter may recolour its bundle or refuse it; before anything else it paints the
// thematic hatches of the window.
#pragma once

#include <cstdint>
#include <functional>

#include "utils/transform_helpers.h"
#include "viewkit/bundle_records.h"

class TPrimitives;

// Called after every drawn record with 0; the map view pumps its messages here and raises to stop.
using TDrawPulse = std::function<void(std::int32_t)>;

class IThemeFilter {
public:
  // Each colour operation may change the bundle; false means the record is not drawn.
  virtual bool ChainColor(int layerId, int info, int chainType, int userIndex,
                          TLineBundle& bundle) = 0;
  // `fill` (false on entry): fill the polygon with the bundle; `outline` (0 on entry): when not 0,
  // outline the polygon in that colour.
  virtual bool PolygonColor(int layerId, int info, int polygonType, int userIndex,
                            TPolygonBundle& bundle, bool& fill, std::int32_t& outline) = 0;
  virtual bool TextColor(int layerId, int info, int userIndex, TTextBundle& bundle) = 0;
  virtual bool LabelColor(int layerId, int info, int userIndex, TTextBundle& bundle) = 0;
  virtual bool SymbolColor(int layerId, int info, int userIndex, TSymbolBundle& bundle) = 0;
  virtual bool GeosetColor(int layerId, int info, int userIndex, TSymbolBundle& bundle) = 0;
  // May raise to stop the drawing.
  virtual void PaintHatches(const TUWindow& window, TPrimitives& drawer,
                            const TDrawPulse& pulse) = 0;
  virtual ~IThemeFilter() = default;
};
