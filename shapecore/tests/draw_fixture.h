// A map with one or more layers, display bundles of known colours and a drawer active on a white
// image whose world window maps one world unit to one pixel, for drawing tests that check pixels
// at the device positions the drawer's own transformation gives.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "layerstore/tests/map_fixture.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace draw_test {

inline constexpr std::uint32_t kRed = 0x0000FF;  // window-system values, 0x00BBGGRR
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr int kSide = 200;

// The Qt colour of a window-system colour value.
inline QRgb Rgb(std::uint32_t ref) {
  return qRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

class DrawFixture : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    image_ = QImage(kSide, kSide, QImage::Format_RGB32);
    image_.fill(Qt::white);
    // Every kind's bundle 0 in red, 1-pixel lines, so that each record is found by its colour.
    int index = 0;
    bundles_.AddBundleRepr(BundleKind::kLines, TLineBundle{0, 0.0, {kRed, kRed, kRed}}, index);
    bundles_.AddBundleRepr(BundleKind::kTexts, TTextBundle{kRed, 4.0, 0}, index);
    const TSymbolBundle symbol{4.0, 1, {'X', 0, 0}, {kRed, kRed, kRed}};
    bundles_.AddBundleRepr(BundleKind::kSymbols, symbol, index);
    for (int i = 0; i < 5; ++i) bundles_.AddBundleRepr(BundleKind::kMarkers, symbol, index);
    TPolygonBundle fill = g_DefaultPolygonBundle;
    fill.Color = kRed;
    bundles_.AddBundleRepr(BundleKind::kFills, fill, index);
  }

  void TearDown() override {
    EndPaint();
    MapFixture::TearDown();
  }

  // Layers with lids 1.., each filled by its function, added to the map and opened.
  void MakeMap(const std::vector<std::function<void(map_test::Maker&)>>& fills) {
    for (std::size_t i = 0; i < fills.size(); ++i) {
      const int lid = static_cast<int>(i) + 1;
      const std::string path = MakeLayer(folder_ + "layer" + std::to_string(lid) + "/");
      map_->AddLayer(lid, "Слой " + std::to_string(lid), path);
    }
    map_->Save(folder_);
    map_->Open(folder_, 0);
    map_->Bundles = &bundles_;
    for (std::size_t i = 0; i < fills.size(); ++i)
      map_test::Fill(*map_->GetLayer(static_cast<int>(i) + 1), fills[i]);
  }

  // The drawer shows `window` on the whole image and is active on it.
  void BeginPaint(TUWindow window = {0, 0, kSide, kSide}) {
    drawer_.SetTransformation(&window, {0, 0, kSide, kSide});
    painter_ = std::make_unique<QPainter>(&image_);
    drawer_.Activate(painter_.get());
  }
  void EndPaint() {
    if (drawer_.Active()) drawer_.Deactivate();
    painter_.reset();
  }

  TDPoint Device(TUPoint p) const {
    TDPoint d;
    drawer_.WorldToDevicePnts(&p, 1, &d);
    return d;
  }
  QRgb At(TUPoint p) const {
    const TDPoint d = Device(p);
    return image_.pixel(d.X, d.Y) & 0xFFFFFF;
  }
  // Pixels of a colour inside the device square of half-side `r` around a world point.
  int CountNear(TUPoint p, int r, std::uint32_t color) const {
    const TDPoint d = Device(p);
    int n = 0;
    for (int y = std::max(0, d.Y - r); y <= std::min(kSide - 1, d.Y + r); ++y)
      for (int x = std::max(0, d.X - r); x <= std::min(kSide - 1, d.X + r); ++x)
        if ((image_.pixel(x, y) & 0xFFFFFF) == (Rgb(color) & 0xFFFFFF)) ++n;
    return n;
  }
  int CountAll(std::uint32_t color) const {
    return CountNear({kSide / 2.0, kSide / 2.0}, kSide, color);
  }

  QImage image_;
  TBundles bundles_;
  TPrimitives drawer_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace draw_test
