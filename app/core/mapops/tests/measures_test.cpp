// The measures of the measuring window, as tables of points and the texts they give.
#include <gtest/gtest.h>

#include <vector>

#include "app/core/mapops/measures.h"

namespace measures_test {

using Points = std::vector<TUPoint>;

TEST(Measures, DistanceOfTheLastTwoPoints) {
  EXPECT_TRUE(measures::Distance(Points{{1, 2}}).Dist.isEmpty());
  const measures::TDistanceTexts t = measures::Distance(Points{{100, 100}, {1, 2}, {4, 6}});
  EXPECT_EQ("5.000", t.Dist);
  // "по X:" is the difference of the world y, "по Y:" of the world x.
  EXPECT_EQ("-4.000", t.DeltaX);
  EXPECT_EQ("-3.000", t.DeltaY);
}

TEST(Measures, AngleAtTheMiddleOfTheLastThree) {
  struct Case {
    Points points;
    const char* angle;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}}, ""},
      {{{0, 0}, {1, 0}, {2, 0}}, "200.000"},
      {{{0, 0}, {2, 0}, {1, 0}}, "0.000"},
      {{{9, 9}, {0, 1}, {0, 0}, {1, 0}}, "100.000"},
      {{{0, 0}, {0, 0}, {1, 0}}, ""},
      {{{0, 0}, {1, 0}, {1, 0}}, ""},
      // Straight in national grid coordinates: the cosine computes as just below -1.
      {{{8500218.781037338, 4500459.603465738},
        {8500221.678853484, 4500459.81836279},
        {8500224.57666963, 4500460.0332598435}},
       "200.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.angle, measures::Angle(c.points)) << c.points.size();
}

TEST(Measures, AreaOfThePointsInEitherOrder) {
  EXPECT_TRUE(measures::Area(Points{{0, 0}, {10, 0}}).isEmpty());
  EXPECT_EQ("100.000", measures::Area(Points{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_EQ("100.000", measures::Area(Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ("50.000", measures::Area(Points{{8500000, 4500000}, {8500010, 4500000}, {8500010, 4500010}}));
}

TEST(Measures, MapSheetOfTheFirstPoint) {
  // Easting 8 500 000, northing 4 700 000: zone 3.
  const Points inZone{{8500000, 4700000}, {0, 0}};
  EXPECT_TRUE(measures::MapSheet(inZone, 100000).startsWith(QStringLiteral("К-3-")));
  EXPECT_TRUE(measures::MapSheet(inZone, std::nullopt).isEmpty());
  EXPECT_TRUE(measures::MapSheet(Points{{0, 0}}, 100000).isEmpty());
  EXPECT_TRUE(measures::MapSheet(Points{}, 100000).isEmpty());
}

}  // namespace measures_test
