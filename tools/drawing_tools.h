// The six drawing tools that the primitive drawer calls, and the factories that make them. Pure
// interfaces, so that the drawer links only these declarations. A tool is destroyed through `Free`.
//
// The device context is a QPainter on an image, printer or picture. Sizes are millimetres of the
// device, angles radians counter-clockwise, points device pixels; colours are 0x00BBGGRR. Every
// drawing operation returns a status (tools/status_codes.h), 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>

class QImage;
class QPainter;
class QPoint;
class QRect;

struct TBitmapInfoHeader;
struct TRgbQuad;
struct TPENDATA;

class IPen {
public:
  virtual void Free() = 0;
  // A window-system pen style (0 solid .. 6 inside frame), width in millimetres.
  virtual int DrawSimple(QPainter* dc, int style, double width, std::uint32_t color, int count,
                         const QPoint* points) = 0;
  // Line shape `shape` (0-based) of the shape file given to Set_Shapes, in three colours.
  virtual int DrawShaped(QPainter* dc, int width, const std::uint32_t* colors, int shape, int count,
                         const QPoint* points) = 0;
  // Borrows the bytes of a line-shape file; a buffer that is no shape file leaves the pen without.
  virtual void Set_Shapes(const std::uint8_t* shapes) = 0;
  virtual const std::uint8_t* Get_Shapes() = 0;
  // Lines on the painter held leave their pen on it, so that a run of lines of one pen sets it
  // once; the holder puts the painter's own state back when it lets go (nullptr). Lines on any
  // other painter put back the pen and brush they found.
  virtual void HoldPainter(QPainter* dc) = 0;

protected:
  ~IPen() = default;
};

class IText {
public:
  virtual void Free() = 0;
  // `text` is UTF-8; flags and alignment as the text bundle's.
  virtual int Draw(QPainter* dc, std::uint32_t color, double height, int flags, std::uint8_t alignment, double angle,
                   const QPoint* point, const char* text) = 0;
  virtual void Set_TextFace(const char* face) = 0;
  virtual const char* Get_TextFace() = 0;
  virtual void Set_CharSet(std::uint8_t charSet) = 0;
  virtual std::uint8_t Get_CharSet() = 0;
  // The rotated extent as a closed ring of five points.
  virtual int CalculateTextExtentPoints(QPainter* dc, double height, int flags, std::uint8_t alignment, double angle,
                                        const QPoint* point, const char* text, QPoint* out) = 0;

protected:
  ~IText() = default;
};

class ISymbol {
public:
  virtual void Free() = 0;
  virtual int Draw(QPainter* dc, double size, int count, const int* codes, const std::uint32_t* colors,
                   std::uint8_t alignment, double angle, const QPoint* point) = 0;
  virtual const char* Set_SymbolFace(const char* prefix) = 0;
  virtual const char* Get_SymbolFace() = 0;
  virtual int CalculateSymbolExtentPoints(QPainter* dc, double size, std::uint8_t alignment, double angle,
                                          const QPoint* point, int code, QPoint* out) = 0;

protected:
  ~ISymbol() = default;
};

class IBrush {
public:
  virtual void Free() = 0;
  // `partSizes` gives the point count of each of `partCount` rings laid end to end in `points`.
  virtual int DrawSimple(QPainter* dc, int style, std::uint32_t color, int pointCount, const QPoint* points,
                         int partCount, const int* partSizes) = 0;
  // Up to two families of line hatches; angles in degrees, offsets and spacings in millimetres.
  virtual int DrawHatched(QPainter* dc, int style, std::uint32_t color, int familyCount, const int* penStyles,
                          const std::uint32_t* colors, const double* angles, const double* offsets,
                          const double* spacings, int pointCount, const QPoint* points, int partCount,
                          const int* partSizes) = 0;

protected:
  ~IBrush() = default;
};

class IRaster {
public:
  virtual void Free() = 0;
  virtual int DrawBmp(QPainter* dc, const QRect& rect, const QImage* bitmap) = 0;
  // A device-independent bitmap: its header, its pixel rows and, when given, its colour table.
  virtual int DrawBits(QPainter* dc, const QRect& rect, const TBitmapInfoHeader* header, const void* bits,
                       const TRgbQuad* palette) = 0;

protected:
  ~IRaster() = default;
};

class IImageX {
public:
  virtual void Free() = 0;
  // `image` is a bitmap file ("BM") of `imageSize` bytes.
  virtual int DrawDIB(QPainter* dc, double width, double height, const QPoint* point, double angle, int flags,
                      const std::uint8_t* image, std::size_t imageSize) = 0;
  virtual int DrawHPD(QPainter* dc, double width, double height, const QPoint* point, double angle, int flags,
                      int dataSize, const void* data, int count, const TPENDATA* penData) = 0;
  virtual int CalculateImageXExtentPoints(QPainter* dc, double width, double height, const QPoint* point, double angle,
                                          int alignment, QPoint* out) = 0;
  virtual int DrawOLEObject(QPainter* dc, double width, double height, const QPoint* point, double angle, int alignment,
                            int dataSize, const void* data) = 0;

protected:
  ~IImageX() = default;
};

// Each allocates its tool; null when that fails.
IPen* Pen_Create();
IText* Text_Create();
ISymbol* Symbol_Create();
IBrush* Brush_Create();
IRaster* Raster_Create();
IImageX* ImageX_Create();
