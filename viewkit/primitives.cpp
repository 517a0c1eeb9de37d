// The primitive drawer: converts world points through its transformation into one reusable buffer
// and hands bundles and device points to the drawing tools.
#include "viewkit/primitives.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "tools/status_codes.h"
#include "utils/assertion.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "viewkit/viewkit_errors.h"

namespace {

// The tools take Qt points; a device point is the same pair of 32-bit integers, x first, so a
// converted list is handed over without a copy.
static_assert(sizeof(QPoint) == sizeof(TDPoint) && std::is_standard_layout_v<QPoint>);
// Only views the caller's list in place, so the result lives no longer than that list; for a list
// from ToDevice, that is until the next conversion.
const QPoint* AsQPoints(const TDPoint* points) { return reinterpret_cast<const QPoint*>(points); }
QPoint AsQPoint(const TDPoint& p) { return QPoint(p.X, p.Y); }

// Turns a tool's closed five-point extent ring back into the drawer's own points, item by item.
void FromQPoints(const QPoint in[5], TDPoint out[5]) {
  for (int i = 0; i < 5; ++i) out[i] = TDPoint{in[i].x(), in[i].y()};
}

// Turns a null from a tool factory into an exception, so that a constructed drawer has all its
// tools and the methods below can call them without a null test.
template <class Tool>
Tool* Made(Tool* tool) {
  if (tool == nullptr) throw std::bad_alloc();
  return tool;
}

}  // namespace

// When one factory fails, the tools made before it are already held by their ToolPtr members,
// whose deleter frees them while the exception leaves the constructor.
TPrimitives::TPrimitives()
    : pen_(Made(Pen_Create())),
      text_(Made(Text_Create())),
      symbol_(Made(Symbol_Create())),
      brush_(Made(Brush_Create())),
      raster_(Made(Raster_Create())),
      imageX_(Made(ImageX_Create())),
      devicePoints_(sizeof(TDPoint), 0) {}

// The ToolPtr members release the tools through Free rather than delete, in reverse order of
// declaration.
TPrimitives::~TPrimitives() = default;

// Opens the drawing session that the Dev methods need. The checks come before save, so a refused
// painter keeps its state and the drawer stays inactive. Each successful call pushes one painter
// state, which Deactivate pops.
void TPrimitives::Activate(QPainter* dc) {
  NX_ASSERT(dc != nullptr);
  NX_ASSERT(Get_IsSetTransformation());
  if (!dc->isActive()) Nxerrors::NxThrowError(ViewkitErrors::kCannotSaveDeviceState);
  dc->save();
  const TDRect r = Get_DeviceRect();
  // Right and Bottom are exclusive: Left 0 and Right 100 give a clip 100 pixels wide, columns 0 to
  // 99. ReplaceClip sets aside a clip the caller had set, until restore brings it back. The
  // rectangle is read once here, so a later change of the device rectangle does not move the clip.
  dc->setClipRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Qt::ReplaceClip);
  dc_ = dc;
  active_ = true;
  // The saved state is put back on deactivation, so lines may leave their pen on the painter.
  pen_->HoldPainter(dc);
}

// The pen lets go of the painter before its state is restored. Clearing dc_ keeps save and restore
// paired: a second call finds it null and restores nothing.
void TPrimitives::Deactivate() {
  active_ = false;
  pen_->HoldPainter(nullptr);
  if (dc_ != nullptr) dc_->restore();
  dc_ = nullptr;
}

// The stored value stays within 100 to 200000, because the initial 1000 is in range and a refused
// value throws before the assignment: 100 is taken, 99 throws and the old scale remains.
void TPrimitives::Set_ViewScale(int scale) {
  if (scale == viewScale_) return;
  if (scale < 100 || scale > 200000) throw Exception("VIEWKITErr:Bad view scale!");
  viewScale_ = scale;
}

double TPrimitives::Get_Scale() const {
  // Without an active painter dc_ is null and there is no device to measure.
  CheckActive();
  return Get_Scale(*dc_->device());
}

// Guards the methods that use dc_, which is set only between Activate and Deactivate. The world
// versions reach this check through their Dev counterparts, after converting the coordinates.
void TPrimitives::CheckActive() const { NX_ASSERT(active_); }

const TDPoint* TPrimitives::ToDevice(int count, const TUPoint* points) {
  NX_ASSERT(count >= 0);
  // Count serves as the high-water mark: lists of 10, 4 and 10 points make the buffer grow once,
  // and the list of 4 just uses its start. Growing may move the memory, so the pointer is fetched
  // afterwards.
  if (count > devicePoints_.Count()) devicePoints_.Set_Count(count);
  auto* out = static_cast<TDPoint*>(devicePoints_.Memory());
  WorldToDevicePnts(points, count, out);
  return out;
}

// Converts through a local variable instead of the shared buffer, so a list converted earlier
// stays intact.
TDPoint TPrimitives::ToDevice(const TUPoint& point) const {
  TDPoint d;
  WorldToDevicePnts(&point, 1, &d);
  return d;
}

void TPrimitives::ToWorld(const TDPoint device[5], TUPoint out[5]) const { DeviceToWorldPnts(device, 5, out); }

// The converted list lies in the shared buffer; DevPolyline must be done with it before another
// list is converted.
int TPrimitives::Polyline(const TLineBundle& bundle, int count, const TUPoint* points) {
  return DevPolyline(bundle, count, ToDevice(count, points));
}

int TPrimitives::DevPolyline(const TLineBundle& bundle, int count, const TDPoint* points) {
  CheckActive();
  // A shaped line takes the whole colour table and its width cut to an integer, with the shape bit
  // removed from the style. A plain line uses the first colour only and keeps the fractional
  // width.
  if (bundle.Style & kShapedLineStyle) {
    const int code = pen_->DrawShaped(dc_, static_cast<int>(bundle.Width), bundle.Colors,
                                      bundle.Style & ~kShapedLineStyle, count, AsQPoints(points));
    // Without its shape (no shape file, or one that lacks it) the line is drawn solid, not lost.
    if (code != tools::kShapesNotInitialized && code != tools::kBadShapeIndex) return code;
    // Only the two shape errors lead here; any other status, success included, has already been
    // returned. Style 0 replaces the bundle's style.
    return pen_->DrawSimple(dc_, 0, bundle.Width, bundle.Colors[0], count, AsQPoints(points));
  }
  return pen_->DrawSimple(dc_, bundle.Style, bundle.Width, bundle.Colors[0], count, AsQPoints(points));
}

void TPrimitives::Text(const TTextBundle& bundle, std::uint8_t alignment, double angle, const TUPoint& point,
                       double factor, const char* text) {
  DevText(bundle, alignment, angle, ToDevice(point), factor, text);
}

void TPrimitives::DevText(const TTextBundle& bundle, std::uint8_t alignment, double angle, const TDPoint& point,
                          double factor, const char* text) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  // The factor is applied here, once, so world and device callers both pass the unscaled bundle
  // height.
  text_->Draw(dc_, bundle.Color, bundle.Height * factor, bundle.Flags, alignment, angle, &p, text);
}

// Goes from world to device, measures there and converts the ring back, so the result depends on
// the current transformation and needs an active painter. The tool's status is dropped.
void TPrimitives::CalculateTextExtentPoints(const TTextBundle& bundle, std::uint8_t alignment, double angle,
                                            const TUPoint& point, double factor, const char* text, TUPoint out[5]) {
  TDPoint device[5];
  DevCalculateTextExtentPoints(bundle, alignment, angle, ToDevice(point), factor, text, device);
  ToWorld(device, out);
}

int TPrimitives::DevCalculateTextExtentPoints(const TTextBundle& bundle, std::uint8_t alignment, double angle,
                                              const TDPoint& point, double factor, const char* text, TDPoint out[5]) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  // QPoint starts as (0, 0), so corners that the tool does not fill come out as zeros, not as
  // random values.
  QPoint ring[5];
  const int status =
      text_->CalculateTextExtentPoints(dc_, bundle.Height * factor, bundle.Flags, alignment, angle, &p, text, ring);
  FromQPoints(ring, out);
  return status;
}

int TPrimitives::Symbol(const TSymbolBundle& bundle, std::uint8_t alignment, double angle, const TUPoint& point,
                        double factor) {
  return DevSymbol(bundle, alignment, angle, ToDevice(point), factor);
}

int TPrimitives::DevSymbol(const TSymbolBundle& bundle, std::uint8_t alignment, double angle, const TDPoint& point,
                           double factor) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  // All layers go to the tool in one call, with Codes and Colors as parallel lists of Count
  // entries and one common size.
  return symbol_->Draw(dc_, bundle.Size * factor, bundle.Count, bundle.Codes, bundle.Colors, alignment, angle, &p);
}

void TPrimitives::CalculateSymbolExtentPoints(const TSymbolBundle& bundle, std::uint8_t alignment, double angle,
                                              const TUPoint& point, double factor, TUPoint out[5]) {
  TDPoint device[5];
  DevCalculateSymbolExtentPoints(bundle, alignment, angle, ToDevice(point), factor, device);
  ToWorld(device, out);
}

int TPrimitives::DevCalculateSymbolExtentPoints(const TSymbolBundle& bundle, std::uint8_t alignment, double angle,
                                                const TDPoint& point, double factor, TDPoint out[5]) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  QPoint ring[5];
  // Takes the same scaled size, alignment and angle as DevSymbol, so that the extent belongs to
  // the symbol as drawn.
  const int status =
      symbol_->CalculateSymbolExtentPoints(dc_, bundle.Size * factor, alignment, angle, &p, bundle.Codes[0], ring);
  FromQPoints(ring, out);
  return status;
}

int TPrimitives::Polygon(const TPolygonBundle& bundle, int pointCount, const TUPoint* points, int partCount,
                         const int* partSizes) {
  return DevPolygon(bundle, pointCount, ToDevice(pointCount, points), partCount, partSizes);
}

int TPrimitives::DevPolygon(const TPolygonBundle& bundle, int pointCount, const TDPoint* points, int partCount,
                            const int* partSizes) {
  CheckActive();
  // The hatch bit alone is not enough: with a HatchCount of 0 the polygon goes to DrawSimple, its
  // style passed on unchanged.
  if ((bundle.Style & kHatchedFillStyle) && bundle.HatchCount > 0)
    return brush_->DrawHatched(dc_, bundle.Style, bundle.Color, bundle.HatchCount, bundle.HatchPenStyles,
                               bundle.HatchColors, bundle.HatchAngles, bundle.HatchOffsets, bundle.HatchSpacings,
                               pointCount, AsQPoints(points), partCount, partSizes);
  return brush_->DrawSimple(dc_, bundle.Style, bundle.Color, pointCount, AsQPoints(points), partCount, partSizes);
}

int TPrimitives::Raster(const TUWindow& window, const TBitmapInfoHeader* header, const void* bits,
                        const TRgbQuad* palette) {
  TDRect rect;
  // The window is converted as a whole into a device rectangle, without the shared point buffer.
  WorldToDeviceWind(window, rect);
  return DevRaster(rect, header, bits, palette);
}

int TPrimitives::DevRaster(const TDRect& rect, const TBitmapInfoHeader* header, const void* bits,
                           const TRgbQuad* palette) {
  CheckActive();
  // QRect takes a width and a height: Left 10 and Right 60 give 50 pixels, columns 10 to 59.
  const QRect r(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
  return raster_->DrawBits(dc_, r, header, bits, palette);
}

namespace {

// Bit 0x800 scales the size by the factor, rounded to whole millimetres, halves to even.
void ScaleImageSize(int flags, double factor, double& width, double& height) {
  // Without the flag the size stays as given, fractions included. With it and a factor of 0.5, a
  // width of 5 becomes 2.5 and then 2, while 7 becomes 3.5 and then 4.
  if (!(flags & TPrimitives::kImageScaled)) return;
  width = std::nearbyint(width * factor);
  height = std::nearbyint(height * factor);
}

}  // namespace

int TPrimitives::ImageX(double width, double height, const TUPoint& point, double angle, int flags, double factor,
                        int kind, int dataSize, const void* data, int hpdCount, const TPENDATA* hpdData) {
  const TDPoint p = ToDevice(point);
  // Scaling must happen here, since DevImageX has no factor and takes the size as final. The flags
  // go on with the scale bit still set.
  ScaleImageSize(flags, factor, width, height);
  return DevImageX(width, height, p, angle, flags, kind, dataSize, data, hpdCount, hpdData);
}

int TPrimitives::DevImageX(double width, double height, const TDPoint& point, double angle, int flags, int kind,
                           int dataSize, const void* data, int hpdCount, const TPENDATA* hpdData) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  // The kind selects the tool call and how data is read; hpdCount and hpdData matter for kind 3
  // only.
  switch (kind) {
    case 1:
      // A negative size reads as an empty image, never as a huge one.
      return imageX_->DrawDIB(dc_, width, height, &p, angle, flags, static_cast<const std::uint8_t*>(data),
                              static_cast<std::size_t>(std::max(dataSize, 0)));
    case 3: return imageX_->DrawHPD(dc_, width, height, &p, angle, flags, dataSize, data, hpdCount, hpdData);
    case 5: return imageX_->DrawOLEObject(dc_, width, height, &p, angle, flags, dataSize, data);
    // Never 0, as kind 5 is handled above, so an unknown kind cannot pass for success: kind 2
    // gives -3 and kind 7 gives 2.
    default: return kind - 5;
  }
}

void TPrimitives::CalculateImageXExtentPoints(double width, double height, const TUPoint& point, double angle,
                                              int flags, double factor, TUPoint out[5]) {
  const TDPoint p = ToDevice(point);
  // The same scaling as in ImageX, so the extent matches the image drawn with equal arguments.
  ScaleImageSize(flags, factor, width, height);
  TDPoint device[5];
  DevCalculateImageXExtentPoints(width, height, p, angle, flags, device);
  ToWorld(device, out);
}

int TPrimitives::DevCalculateImageXExtentPoints(double width, double height, const TDPoint& point, double angle,
                                                int flags, TDPoint out[5]) {
  CheckActive();
  const QPoint p = AsQPoint(point);
  QPoint ring[5];
  // The kind of image plays no part: the ring follows from size, point, angle and flags alone.
  const int status = imageX_->CalculateImageXExtentPoints(dc_, width, height, &p, angle, flags, ring);
  FromQPoints(ring, out);
  return status;
}
