// The window-free rules of the primitive properties window: angles, alignment codes, captions,
// class tracks, enabling and the reading of typed values.
#include <gtest/gtest.h>

#include <numbers>

#include "edkit/tool_windows/prim_props_rules.h"

namespace prim_props_rules_test {

using namespace prim_props;
constexpr double kPi = std::numbers::pi;
constexpr double kTiny = 1e-9;

TEST(PrimPropsAngles, RadiansAndGradsConvertBothWaysFoldedIntoOneTurn) {
  struct Case {
    double radians, grads;
  };
  // 100 grads is rotation 0: text running towards +x; a quarter turn counter-clockwise is north.
  for (const Case c : {Case{0, 100}, Case{kPi / 2, 0}, Case{-kPi / 2, 200}, Case{kPi, 300}, Case{1.23, 21.6958}}) {
    EXPECT_NEAR(c.grads, RadToGrad(c.radians), 1e-4) << c.radians;
  }
  for (const Case c : {Case{0, 100}, Case{kPi / 2, 0}, Case{kPi, 300}, Case{3 * kPi / 2, 200}, Case{kPi / 4, 50}}) {
    EXPECT_NEAR(c.radians, GradToRad(c.grads), kTiny) << c.grads;
  }
  // Angles past a turn either way fold back, as repeated subtraction would.
  EXPECT_NEAR(-300, RadToGrad(8 * kPi), kTiny);
  EXPECT_NEAR(-100, RadToGrad(3 * kPi), kTiny);
  EXPECT_NEAR(0, GradToRad(900), kTiny);
  EXPECT_NEAR(-kPi, GradToRad(1100), kTiny);
  EXPECT_NEAR(1.23, GradToRad(RadToGrad(1.23)), kTiny);
}

TEST(PrimPropsAlignment, TagsGiveTheSumOfTheHorizontalAndVerticalParts) {
  struct Case {
    int tag, code;
    const char* hint;
  };
  for (const Case c : {Case{1, 0, "Горе ляво"}, Case{2, 96, "Горе център"}, Case{3, 192, "Горе дясно"},
                       Case{4, 6, "Ляво център"}, Case{5, 102, "Център"}, Case{6, 198, "Дясно център"},
                       Case{7, 12, "Долу ляво"}, Case{8, 108, "Долу център"}, Case{9, 204, "Долу дясно"}}) {
    EXPECT_EQ(c.code, AlignCodeOfTag(c.tag)) << c.tag;
    EXPECT_STREQ(c.hint, AlignHintOfTag(c.tag)) << c.tag;
  }
  EXPECT_EQ(-1, AlignCodeOfTag(0));
  EXPECT_EQ(-1, AlignCodeOfTag(10));
  EXPECT_EQ(12, kDefaultTextAlign);
}

TEST(PrimPropsKinds, SupportedKindsPagesGroupCodesAndCaptions) {
  struct Case {
    int kind;
    bool supported;
    TPage page;
    int groupCode;
    const char* newCaption;
    const char* editCaption;
  };
  for (const Case c :
       {Case{1, true, pgChains, 201, "Нов примитив - верига", "Редактиране на примитив - верига"},
        Case{3, true, pgPolygons, 202, "Нов примитив - полигон", "Редактиране на примитив - полигон"},
        Case{4, true, pgSymbols, 203, "Нов примитив - условен знак", "Редактиране на примитив - условен знак"},
        Case{5, true, pgTexts, 204, "Нов примитив - текст", "Редактиране на примитив - текст"},
        Case{6, true, pgGeoPoints, 205, "Нов примитив - геодезична точка",
             "Редактиране на примитив - геодезична точка"},
        Case{8, true, pgPicture, 206, "Нов примитив - ", "Редактиране на примитив - "},
        Case{2, false, pgChains, 201, "Нов примитив - ", "Редактиране на примитив - "},
        Case{7, false, pgChains, 201, "Нов примитив - ", "Редактиране на примитив - "}}) {
    EXPECT_EQ(c.supported, IsSupportedPrim(c.kind)) << c.kind;
    EXPECT_EQ(c.page, PageOfKind(c.kind)) << c.kind;
    EXPECT_EQ(c.groupCode, GroupCodeOfPage(PageOfKind(c.kind))) << c.kind;
    EXPECT_EQ(QString(c.newCaption), Caption(false, c.kind)) << c.kind;
    EXPECT_EQ(QString(c.editCaption), Caption(true, c.kind)) << c.kind;
  }
}

TEST(PrimPropsClasses, TracksFollowClassCodesAndOnlyPolygonsRefuseAChange) {
  struct Case {
    int code, chainTrack;
    std::optional<int> polygonTrack;
  };
  for (const Case c : {Case{1, 1, 1}, Case{4, 4, 4}, Case{5, 5, std::nullopt}, Case{6, 6, std::nullopt},
                       Case{7, 6, std::nullopt}, Case{0, 6, std::nullopt}, Case{-3, 6, std::nullopt}}) {
    EXPECT_EQ(c.chainTrack, ChainTrackOfCode(c.code)) << c.code;
    EXPECT_EQ(c.polygonTrack, PolygonTrackOfCode(c.code)) << c.code;
  }
  for (int kind : {1, 4, 5, 6}) {
    const TEditEnabling e = EditEnabling(kind);
    EXPECT_TRUE(e.classList && e.groups && e.polygonTrack && e.change) << kind;
  }
  const TEditEnabling polygon = EditEnabling(3);
  EXPECT_FALSE(polygon.classList || polygon.groups || polygon.polygonTrack || polygon.change);
}

TEST(PrimPropsTypedValues, NumbersRotationsAndGeodeticValuesAreReadOrRefused) {
  EXPECT_EQ(std::optional<double>(1.5), TypedNumber(" 1,5 "));
  EXPECT_EQ(std::optional<double>(-2.25), TypedNumber("-2.25"));
  for (const char* bad : {"", "1.5x", "абв", "inf", "1e999"}) EXPECT_EQ(std::nullopt, TypedNumber(bad)) << bad;

  EXPECT_EQ(3, LeadingInteger("3 линии"));
  EXPECT_EQ(0, LeadingInteger("линии"));
  EXPECT_EQ(0, LeadingInteger(""));
  EXPECT_DOUBLE_EQ(1.5, LeadingNumber("1,5m"));
  EXPECT_DOUBLE_EQ(0, LeadingNumber("m"));

  EXPECT_EQ(std::optional<double>(0.0), TypedRotation("  "));
  ASSERT_TRUE(TypedRotation("0").has_value());
  EXPECT_NEAR(kPi / 2, *TypedRotation("0"), kTiny);
  EXPECT_EQ(std::nullopt, TypedRotation("десет"));

  const std::optional<TGeoValues> geo = TypedGeoValues("512,75", "3", "2");
  ASSERT_TRUE(geo.has_value());
  EXPECT_DOUBLE_EQ(512.75, geo->height);
  EXPECT_EQ(3, geo->accuracyClass);
  EXPECT_EQ(2, geo->heightClass);
  struct Bad {
    const char *height, *accuracy, *heights;
  };
  // A class is kept in a byte: 256 would be stored as another class.
  for (const Bad b :
       {Bad{"x", "1", "1"}, Bad{"1", "1.5", "1"}, Bad{"1", "1", ""}, Bad{"1", "256", "1"}, Bad{"1", "1", "-1"}}) {
    EXPECT_EQ(std::nullopt, TypedGeoValues(b.height, b.accuracy, b.heights)) << b.height << b.accuracy << b.heights;
  }
}

}  // namespace prim_props_rules_test
