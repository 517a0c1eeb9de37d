// The polygon former behind the floor schemes' loads.
#include "app/shell/application/app_polygon_forming.h"

#include "app/semantic/layer_streamer.h"
#include "app/views/polygon_former.h"

void InstallPolygonForming() {
  // No progress and no error list: a scheme's markers are formed as they come.
  CLayerStreamer::SetPolygonForming([](TPrimitivePG& polygons, const TUWindow& window) {
    CPolygonFormer(nullptr, nullptr).FormPolygons(&polygons, window);
  });
}
