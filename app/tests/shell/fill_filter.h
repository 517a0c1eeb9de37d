// A display filter for drawing tests that keeps every bundle and fills polygons or not.
#pragma once

#include "shapecore/theme_filter.h"

class FixedFillFilter : public IThemeFilter {
public:
  explicit FixedFillFilter(bool fill) : fill_(fill) {}
  bool ChainColor(int, int, int, int, TLineBundle&) override { return true; }
  bool PolygonColor(int, int, int, int, TPolygonBundle&, bool& fill, std::int32_t&) override {
    fill = fill_;
    return true;
  }
  bool TextColor(int, int, int, TTextBundle&) override { return true; }
  bool LabelColor(int, int, int, TTextBundle&) override { return true; }
  bool SymbolColor(int, int, int, TSymbolBundle&) override { return true; }
  bool GeosetColor(int, int, int, TSymbolBundle&) override { return true; }
  void PaintHatches(const TUWindow&, TPrimitives&, const TDrawPulse&) override {}

private:
  bool fill_;
};
