// Polygon forming and labels: a formed polygon's labels are asked for their texts again once its
// ring is stored, alone and in a window run alike.
#include <gtest/gtest.h>

#include <string>

#include "label_fixture.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/polygon_forming.h"

using namespace label_test;

class FormingLabelsTest : public LabelFixture {
protected:
  void SetUp() override {
    LabelFixture::SetUp();
    // A polygon's label reads its area.
    map_->OnGenLBString = [](TPrimitive* owner, unsigned char, TUPoint&, unsigned&, unsigned char&,
                             double&, unsigned char&, std::string& text) {
      if (owner->Get_PrimitiveType() == 3)
        text =
            "S=" + std::to_string(static_cast<int>(static_cast<TPrimitivePG*>(owner)->Get_Area()));
    };
  }

  // A square parcel of unlabelled chains with a labelled marker inside; the marker's label Info.
  int Parcel(double x, double side) {
    Gen({P(x, 0), P(x + side, 0), P(x + side, side), P(x, side), P(x, 0)}, kPlain);
    TPrimitivePG* pg = Polygon({X0 + x + 1, Y0 + 1});
    EXPECT_EQ(0, GenerateLBs(pg));
    const std::vector<int> words = Words(pg, pg->Get_Info());
    return words.empty() ? 0 : words[0];
  }
};

TEST_F(FormingLabelsTest, AFormedPolygonsLabelReadsItsRing) {
  const int a = Parcel(0, 10), b = Parcel(20, 5);
  ASSERT_NE(0, a);
  ASSERT_NE(0, b);
  EXPECT_EQ("S=0", Label(a).Text);
  const TUWindow window{X0 - 100, Y0 - 100, X0 + 100, Y0 + 100};
  EXPECT_EQ(0, PG_QuadForming(layer_->Get_PG(), window, nullptr, {}));
  EXPECT_EQ("S=100", Label(a).Text);
  EXPECT_EQ("S=25", Label(b).Text);
  layer_->UndoUpdate();
  EXPECT_EQ("S=0", Label(a).Text);
  EXPECT_EQ(0, PG_Forming(layer_->Get_PG(), Label(a).OwnerInfo));
  EXPECT_EQ("S=100", Label(a).Text);
  EXPECT_EQ("S=0", Label(b).Text);
}
