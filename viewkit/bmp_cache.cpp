// The canvas's off-screen picture: a QImage and the one painter that may be open on it.
#include "viewkit/bmp_cache.h"

#include "utils/assertion.h"
#include "viewkit/paint_panel.h"

// Keeps a panel's picture in memory and lends out one counted painter for it. Clearing marks the
// picture invalid, and the last ReleaseDC marks it drawn. Each drawing method first looks at the
// use count, because a QImage takes only one active painter: while it is held they draw through
// it, otherwise they open their own or touch the pixels directly. BeginPart and EndPart redraw a
// rectangle on a second image and swap the two.
TBmpCache::TBmpCache(TPaintPanel* panel) : panel_(panel) { NX_ASSERT(panel != nullptr); }

TBmpCache::~TBmpCache() {
  if (useCount_ > 0) painter_.reset();
}

void TBmpCache::Resize() {
  if (useCount_ > 0) return;
  const int w = panel_->width(), h = panel_->height();
  // A picture 1000 wide is kept for widths from 500 to 1000, which spares a new allocation at each
  // small change of size.
  const bool keep = !image_.isNull() && w <= image_.width() && image_.width() / 2 <= w && h <= image_.height() &&
                    image_.height() / 2 <= h;
  if (keep) return;
  // At least 1 × 1, since an image without extent is null and GetDC asserts against that.
  image_ = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  Invalidate();
}

QPainter* TBmpCache::GetDC() {
  NX_ASSERT(!image_.isNull());
  if (useCount_++ == 0) painter_.emplace(&image_);
  return &*painter_;
}

void TBmpCache::ReleaseDC() {
  NX_ASSERT(useCount_ > 0);
  if (--useCount_ > 0) return;
  painter_.reset();
  invalid_ = false;
}

void TBmpCache::Invalidate() {
  if (image_.isNull()) return;
  InvalidateRect(TDRect{0, 0, image_.width(), image_.height()});
}

void TBmpCache::InvalidateRect(const TDRect& rect) {
  const QRect r(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom));
  PaintOver([&](QPainter& p) { p.fillRect(r, panel_->Color); });
  invalid_ = true;
}

void TBmpCache::PaintOver(const std::function<void(QPainter&)>& draw) {
  if (image_.isNull()) return;
  if (useCount_ > 0) {
    // Saved and restored so that the pen, clip or mode set by draw does not leak into the holder's
    // drawing.
    painter_->save();
    draw(*painter_);
    painter_->restore();
    return;
  }
  QPainter p(&image_);
  draw(p);
}

void TBmpCache::Invert(const QRegion& area) {
  if (image_.isNull()) return;
  if (useCount_ > 0) {
    PaintOver([&](QPainter& p) {
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      for (const QRect& r : area) p.fillRect(r, Qt::white);
    });
    return;
  }
  // Cut to the image, as the loops write to the rows without any bounds check.
  for (const QRect& r : area& image_.rect())
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) row[x] ^= 0x00FFFFFF;
    }
}

void TBmpCache::BeginPart(const QRect& rect) {
  NX_ASSERT(!part_);
  if (image_.isNull()) return;
  if (useCount_ > 0) {
    InvalidateRect(TDRect{rect.left(), rect.top(), rect.right(), rect.bottom()});
    return;
  }
  // The scratch is kept from part to part; the window shows the picture meanwhile (Shown), so
  // what the drawing leaves of the scratch around the part is never seen.
  if (spare_.size() != image_.size() || spare_.format() != image_.format())
    spare_ = QImage(image_.size(), image_.format());
  // From here image_ is the scratch and spare_ the finished picture.
  image_.swap(spare_);
  part_ = rect & image_.rect();
  InvalidateRect(TDRect{part_->left(), part_->top(), part_->right(), part_->bottom()});
}

void TBmpCache::EndPart() {
  if (!part_) return;
  NX_ASSERT(useCount_ == 0);
  const QRect r = *part_;
  part_.reset();
  {
    // Only the rectangle goes back into the finished picture, which the swap then makes current
    // again.
    QPainter p(&spare_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.topLeft(), image_, r);
  }
  image_.swap(spare_);
}

void TBmpCache::BitBlt() { panel_->UpdateArea(panel_->Get_ClientRect()); }
