// The input aids' fixture.
#include "aid_fixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "viewkit/bundle_records.h"

namespace aid_test {

void AidFixture::SetUp() {
  EditFixture::SetUp();
  const TSymbolBundle marker{4.0, 1, {'X', 0, 0}, {kMarkerColour, kMarkerColour, kMarkerColour}};
  bundles_.SetBundleRepr(BundleKind::kMarkers, 2, marker);
  tools = std::make_unique<CIATools>(&canvas, &bundles_);
  auto drawMap = canvas.OnDraw;
  canvas.OnDraw = [this, drawMap](TPrimitives& drawer, const TUWindow* update) {
    drawMap(drawer, update);
    tools->Paint();
  };
  canvas.Redraw();
}

void AidFixture::TearDown() {
  locator.Stop();
  canvas.OnDraw = nullptr;
  tools.reset();
  EditFixture::TearDown();
}

void AidFixture::Start(const std::vector<TUPoint>& given, TUPoint k) {
  locator.SetFMedia(&canvas);
  locator.Count = kCapacity;
  locator.Start(nullptr, points);
  for (const TUPoint& p : given) locator.SetNextPoint(p);
  locator.SetUPos(k.x, k.y, false);
}

void AidFixture::Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

int AidFixture::ColourAround(const TUPoint& at, std::uint32_t colour, int half) {
  const QImage picture = Picture();
  const QPoint centre = Pixel(at.x, at.y);
  const QRgb wanted = draw_test::Rgb(colour);
  int n = 0;
  for (int y = std::max(0, centre.y() - half); y <= std::min(picture.height() - 1, centre.y() + half); ++y)
    for (int x = std::max(0, centre.x() - half); x <= std::min(picture.width() - 1, centre.x() + half); ++x)
      n += (picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
  return n;
}

void AidFixture::ExpectLast(const TUPoint& want, std::size_t count) const {
  const std::vector<TUPoint> given = Given();
  ASSERT_EQ(given.size(), count);
  EXPECT_NEAR(given.back().x, want.x, kShown);
  EXPECT_NEAR(given.back().y, want.y, kShown);
}

}  // namespace aid_test
