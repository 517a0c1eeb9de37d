// TPrimitives: the drawer through which every graphic primitive is drawn. It is the world-to-device
// transformation of a canvas, printout or picture, owns the six drawing tools, and turns a bundle
// plus world or device coordinates into calls on those tools while it is active on a painter.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/drawing_tools.h"
#include "utils/dyn_array.h"
#include "viewkit/bundle_records.h"
#include "viewkit/transformation.h"

class TPrimitives : public TTransformation {
public:
  TPrimitives();
  ~TPrimitives();
  TPrimitives(const TPrimitives&) = delete;
  TPrimitives& operator=(const TPrimitives&) = delete;

  // Saves the painter's state (error 8196 when the painter is not painting) and clips to the
  // device rectangle until Deactivate restores it. The painter keeps its composition mode, so a
  // painter in XOR mode draws every primitive in XOR.
  void Activate(QPainter* dc);
  void Deactivate();
  bool Active() const { return active_; }
  QPainter* DC() const { return dc_; }

  // The denominator of the view scale for scale-dependent sizes, 100 to 200000.
  void Set_ViewScale(int scale);
  int ViewScale() const { return viewScale_; }
  using TTransformation::Get_Scale;
  // The scale denominator on the active painter's device.
  double Get_Scale() const;

  IPen* PenTool() const { return pen_.get(); }
  IText* TextTool() const { return text_.get(); }
  ISymbol* SymbolTool() const { return symbol_.get(); }
  IBrush* BrushTool() const { return brush_.get(); }
  IRaster* RasterTool() const { return raster_.get(); }
  IImageX* ImageXTool() const { return imageX_.get(); }

  // Read by the map drawing only: objects under this many pixels are drawn without detail, and a
  // shown world width above the limit leaves the detail out.
  int MinObjectSize = 3;
  double DetailWidthLimit = 1000.0;

  // The drawing operations return the tool's status (0 for success); texts drop it.
  int Polyline(const TLineBundle& bundle, int count, const TUPoint* points);
  int DevPolyline(const TLineBundle& bundle, int count, const TDPoint* points);

  // `text` is UTF-8; `factor` scales the bundle's height.
  void Text(const TTextBundle& bundle, std::uint8_t alignment, double angle, const TUPoint& point, double factor,
            const char* text);
  void DevText(const TTextBundle& bundle, std::uint8_t alignment, double angle, const TDPoint& point, double factor,
               const char* text);
  // The rotated extent as a closed ring of five points.
  void CalculateTextExtentPoints(const TTextBundle& bundle, std::uint8_t alignment, double angle, const TUPoint& point,
                                 double factor, const char* text, TUPoint out[5]);
  int DevCalculateTextExtentPoints(const TTextBundle& bundle, std::uint8_t alignment, double angle,
                                   const TDPoint& point, double factor, const char* text, TDPoint out[5]);

  int Symbol(const TSymbolBundle& bundle, std::uint8_t alignment, double angle, const TUPoint& point, double factor);
  int DevSymbol(const TSymbolBundle& bundle, std::uint8_t alignment, double angle, const TDPoint& point, double factor);
  // Only the first layer's character decides the extent.
  void CalculateSymbolExtentPoints(const TSymbolBundle& bundle, std::uint8_t alignment, double angle,
                                   const TUPoint& point, double factor, TUPoint out[5]);
  int DevCalculateSymbolExtentPoints(const TSymbolBundle& bundle, std::uint8_t alignment, double angle,
                                     const TDPoint& point, double factor, TDPoint out[5]);

  // `partSizes` gives the point count of each of `partCount` rings laid end to end in `points`.
  int Polygon(const TPolygonBundle& bundle, int pointCount, const TUPoint* points, int partCount, const int* partSizes);
  int DevPolygon(const TPolygonBundle& bundle, int pointCount, const TDPoint* points, int partCount,
                 const int* partSizes);

  int Raster(const TUWindow& window, const TBitmapInfoHeader* header, const void* bits, const TRgbQuad* palette);
  int DevRaster(const TDRect& rect, const TBitmapInfoHeader* header, const void* bits, const TRgbQuad* palette);

  // Image kinds: 1 a bitmap file image, 3 pen data, 5 an embedded object. Flags: the low byte is
  // the alignment, 0x200 stretches, 0x800 scales width and height by the factor.
  int ImageX(double width, double height, const TUPoint& point, double angle, int flags, double factor, int kind,
             int dataSize, const void* data, int hpdCount, const TPENDATA* hpdData);
  // Any kind but 1, 3 and 5 draws nothing and returns the kind minus 5.
  int DevImageX(double width, double height, const TDPoint& point, double angle, int flags, int kind, int dataSize,
                const void* data, int hpdCount, const TPENDATA* hpdData);
  void CalculateImageXExtentPoints(double width, double height, const TUPoint& point, double angle, int flags,
                                   double factor, TUPoint out[5]);
  int DevCalculateImageXExtentPoints(double width, double height, const TDPoint& point, double angle, int flags,
                                     TDPoint out[5]);

  static constexpr int kImageScaled = 0x800;

private:
  struct FreeTool {
    template <class Tool>
    void operator()(Tool* tool) const {
      tool->Free();
    }
  };
  template <class Tool>
  using ToolPtr = std::unique_ptr<Tool, FreeTool>;

  void CheckActive() const;
  // The world points converted into the drawer's buffer, valid until the next conversion.
  const TDPoint* ToDevice(int count, const TUPoint* points);
  TDPoint ToDevice(const TUPoint& point) const;
  void ToWorld(const TDPoint device[5], TUPoint out[5]) const;

  bool active_ = false;
  QPainter* dc_ = nullptr;
  ToolPtr<IPen> pen_;
  ToolPtr<IText> text_;
  ToolPtr<ISymbol> symbol_;
  ToolPtr<IBrush> brush_;
  ToolPtr<IRaster> raster_;
  ToolPtr<IImageX> imageX_;
  TDynArray devicePoints_;  // grown to the longest list drawn, never shrunk
  int viewScale_ = 1000;
};
