// TBmpCache: the off-screen picture of a canvas. The map is drawn into it once; repaints, locator
// echoes and input aids copy it to the window instead of drawing the map again.
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <optional>

#include "utils/transform_helpers.h"

class TPaintPanel;

class TBmpCache {
public:
  explicit TBmpCache(TPaintPanel* panel);
  ~TBmpCache();
  TBmpCache(const TBmpCache&) = delete;
  TBmpCache& operator=(const TBmpCache&) = delete;

  // Follows the panel's client size; a picture up to about twice as large as needed is kept.
  // Nothing while the painter is held.
  void Resize();
  // The painter on the picture, shared by nested calls until the matching ReleaseDC.
  QPainter* GetDC();
  // The last release ends the painter and marks the picture as drawn.
  void ReleaseDC();
  // Clears the whole picture (or a rectangle, right and bottom edges included) for redrawing.
  void Invalidate();
  void InvalidateRect(const TDRect& rect);
  // Copies the client area inside the bevels to the window.
  void BitBlt();
  // Draws over the picture without marking it as drawn: the echo of the locators.
  void PaintOver(const std::function<void(QPainter&)>& draw);
  // Inverts the colours of an area without marking the picture as drawn: the same pixels as white
  // drawn over it in XOR, without the painter, which hands a tall thin figure to threads row by
  // row.
  void Invert(const QRegion& area);

  // A part of the picture drawn again: between the two calls the painter and the picture are a
  // copy of it whose rectangle is cleared, so that the drawing may reach past the rectangle with
  // its clip and its hatches as a whole drawing has them; EndPart copies the rectangle back.
  // With the painter held, the part is cleared and drawn in place.
  void BeginPart(const QRect& rect);
  void EndPart();

  bool Invalid() const { return invalid_; }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool HasBitmap() const { return !image_.isNull(); }
  const QImage& Image() const { return image_; }
  // The picture the window shows: the one before the part while a part is drawn.
  const QImage& Shown() const { return part_ ? spare_ : image_; }

private:
  TPaintPanel* panel_;
  bool invalid_ = false;
  QImage image_;
  // The picture while a part of it is drawn, else the scratch of the next part; and that part.
  QImage spare_;
  std::optional<QRect> part_;
  std::optional<QPainter> painter_;
  int useCount_ = 0;
};
