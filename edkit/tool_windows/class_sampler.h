// TClassSampler: the small drawn sample of a user-object class in a rectangle of a control, made
// with a drawer of its own: a line for a chain class, a filled square for a polygon class, the
// symbol of a symbol or geodetic-point class and the text of a text class, each with the bundle
// its class's view index selects.
#pragma once

#include <QRect>
#include <QString>

#include "viewkit/primitives.h"

class QPainter;
class TBundles;
class TLayer;

// The size factor that makes an extent of `range` fill `share` of `room`; 1 for an extent of no
// size, which no factor could stretch.
double SampleFillFactor(double room, double range, double share);

class TClassSampler {
public:
  // What the sampler borrows from a bundle set each time it is loaded: its line shapes and
  // symbol font.
  void TakeBundles(const TBundles& bundles);
  void Draw(QPainter& painter, const QRect& rect, const TBundles& bundles, TLayer& layer, int kind, int userIndex,
            const QString& text);
  TPrimitives& Drawer() { return drawer_; }

private:
  void DrawChain(const TBundles& bundles, int viewIndex, const TUWindow& shown);
  void DrawPolygon(const TBundles& bundles, int viewIndex, const TUWindow& shown);
  void DrawSymbol(const TBundles& bundles, int viewIndex, const TUWindow& shown);
  void DrawText(const TBundles& bundles, int viewIndex, const TUWindow& shown, const QString& text);

  TPrimitives drawer_;
};
