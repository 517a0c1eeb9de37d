// TLayerCreatePrms: the parameters of a new layer. A caller that gives none gets those of the
// map's first layer, or these defaults when the map has no layer yet.
#pragma once

#include "app/core/document/layer_kind_table.h"

struct TLayerCreatePrms {
  int Scale = kDefaultLayerScale;
  double DistanceEps = 0.001;
  double ColinearEps = 0.001;
  int ScanDPI = kDefaultScanResolution;  // along x and y
  int ColorsCount = kDefaultRasterColorCount;
};
