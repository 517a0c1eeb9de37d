// The checks of the map attributes dialog without its window: which edit refuses OK and how, what
// is stored into the attribute record before a refusal, and the lists of a new layer's parameters.
#include <gtest/gtest.h>

#include "app/core/base/config/base_map_attr.h"
#include "app/gui/shell/map_props_checks.h"

namespace map_props_checks_test {

using Reaction = TMapPropsRefusal::Reaction;

// Texts that pass every check.
TMapPropsTexts Good() { return {"Ново село", "12345", "0.001", "0.001", "5800", "7"}; }

// Each Find function gives the position of a value in its list, or -1 when the list lacks it. Zero
// is a real entry and not a marker for "none": scale 0 stands first, as free, and colour count 0
// stands fourth, as 16 million colours.
TEST(MapPropsLists, ValuesAndTheirTexts) {
  EXPECT_EQ(FindMapScaleIndex(0), 0);
  EXPECT_EQ(FindMapScaleIndex(1000), 5);
  EXPECT_EQ(FindMapScaleIndex(100000), 11);
  EXPECT_EQ(FindMapScaleIndex(3000), -1);
  EXPECT_EQ(FindMapColorCountIndex(256), 2);
  EXPECT_EQ(FindMapColorCountIndex(0), 3);
  EXPECT_EQ(FindMapColorCountIndex(8), -1);
  EXPECT_EQ(FindMapScanDpiIndex(75), 0);
  EXPECT_EQ(FindMapScanDpiIndex(200), 3);
  EXPECT_EQ(FindMapScanDpiIndex(250), -1);
  EXPECT_EQ(MapScaleText(0), "свободен");
  EXPECT_EQ(MapScaleText(25000), "1 : 25000");
  EXPECT_EQ(MapColorCountText(0), "16 млн.");
  EXPECT_EQ(MapColorCountText(2), "2 цвята");
  EXPECT_EQ(MapScanDpiText(600), "600 dpi");
}

// The checks answer with a variant that holds either a refusal or an optional pair of tolerances,
// so the test opens it in two steps.
TEST(MapPropsChecks, GoodTextsAreStoredAndGiveTheTolerances) {
  CBaseMapAttr attributes;
  TMapPropsTexts texts = Good();
  // This is the least tolerance accepted; the table of refusals below turns down 9.9e-8. The
  // collinearity takes the greatest, 1.5, with spaces around it that must not count.
  texts.DistEps = "1e-7";
  texts.ColEps = " 1.5 ";
  const auto checked = CheckMapProps(texts, attributes);
  const auto* tolerances = std::get_if<std::optional<TMapPropsTolerances>>(&checked);
  // A refusal would make this pointer null, so the test has to stop here before it looks into the
  // optional.
  ASSERT_NE(tolerances, nullptr);
  ASSERT_TRUE(tolerances->has_value());
  // Exact equality holds because the text and the literal both give the double nearest to the same
  // decimal number.
  EXPECT_EQ((*tolerances)->Distance, 1e-7);
  EXPECT_EQ((*tolerances)->Colinear, 1.5);
  EXPECT_EQ(attributes.Name, "Ново село");
  EXPECT_EQ(attributes.EKNM, 12345);
  EXPECT_EQ(attributes.PostCode, "5800");
  EXPECT_EQ(attributes.Zona, 7);
}

// Each case spoils one text of good ones; the refusal and what was stored by then.
TEST(MapPropsChecks, RefusalsInTheirOrder) {
  struct Case {
    const char* what;
    // A pointer to member lets each row name the text it spoils, while all the others keep their
    // good values.
    std::string TMapPropsTexts::*text;
    const char* value;
    TMapPropsEdit edit;
    Reaction how;
    const char* message;
    // False where the refusal comes before anything is written. Only the conversion of the code to
    // a number comes after the storing, so the rows with "00000" and "12a" are the ones with true.
    bool stored;  // name, postcode and zone already in the record
  };
  using T = TMapPropsTexts;
  using E = TMapPropsEdit;
  // One edit can be refused in two ways. An empty code gets a notice before anything is stored,
  // but "00000" is emptied with a beep after the storing. Zone 4 is a number outside the valid set
  // and gets a box, while "x" is no number at all. The "nan" rows matter because NaN compares
  // false with both limits, so a check that only looks for values too small or too great would let
  // it pass.
  const Case cases[] = {
      {"no name", &T::Name, "", E::Name, Reaction::Notice, "Моля въведете име на обекта.", false},
      {"no code", &T::Code, "", E::Code, Reaction::Notice, "Моля въведете код на обекта.", false},
      {"distance 0", &T::DistEps, "0", E::DistEps, Reaction::Beep, "", false},
      {"distance no number", &T::DistEps, "abc", E::DistEps, Reaction::Beep, "", false},
      {"distance empty", &T::DistEps, "", E::DistEps, Reaction::Beep, "", false},
      {"distance below the least", &T::DistEps, "9.9e-8", E::DistEps, Reaction::Beep, "", false},
      {"distance above the greatest", &T::DistEps, "1.5000001", E::DistEps, Reaction::Beep, "", false},
      {"distance negative", &T::DistEps, "-0.001", E::DistEps, Reaction::Beep, "", false},
      {"distance not a number", &T::DistEps, "nan", E::DistEps, Reaction::Beep, "", false},
      {"distance infinite", &T::DistEps, "inf", E::DistEps, Reaction::Beep, "", false},
      {"collinearity 0", &T::ColEps, "0", E::ColEps, Reaction::Beep, "", false},
      {"collinearity no number", &T::ColEps, "abc", E::ColEps, Reaction::Beep, "", false},
      {"collinearity not a number", &T::ColEps, "nan", E::ColEps, Reaction::Beep, "", false},
      {"postcode of two digits", &T::PostCode, "58", E::PostCode, Reaction::Beep, "", false},
      {"postcode with a letter", &T::PostCode, "58a0", E::PostCode, Reaction::Beep, "", false},
      {"zone 4", &T::Zona, "4", E::Zona, Reaction::ErrorBox,
       "Невалиден номер на зона на обекта: 4. Валидни зони: 0, 3, 5, 7 и 9.", false},
      {"zone no integer", &T::Zona, "x", E::Zona, Reaction::EmptyAndBeep, "", false},
      {"code of five zeros", &T::Code, "00000", E::Code, Reaction::EmptyAndBeep, "", true},
      {"code no integer", &T::Code, "12a", E::Code, Reaction::EmptyAndBeep, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBaseMapAttr attributes;
    // Differs from the 7 of the good texts, so an untouched zone can be told from a stored one.
    attributes.Zona = 5;
    TMapPropsTexts texts = Good();
    texts.*c.text = c.value;
    const auto checked = CheckMapProps(texts, attributes);
    const auto* refusal = std::get_if<TMapPropsRefusal>(&checked);
    // Ends the whole test and not just this case, since the pointer is dereferenced right below.
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->Edit, c.edit);
    EXPECT_EQ(refusal->How, c.how);
    EXPECT_EQ(refusal->Text, c.message);
    EXPECT_EQ(attributes.Name, c.stored ? "Ново село" : "");
    EXPECT_EQ(attributes.PostCode, c.stored ? "5800" : "");
    EXPECT_EQ(attributes.Zona, c.stored ? 7 : 5);
    // Holds for every row, the stored ones too: the code's number enters the record only once it
    // has passed, after the name, postcode and zone.
    EXPECT_EQ(attributes.EKNM, 0);
  }
}

TEST(MapPropsChecks, ZoneTexts) {
  // An empty zone is allowed and means 0, and spaces around the digit are ignored.
  const std::pair<const char*, int> cases[] = {{"", 0}, {"3", 3}, {"9", 9}, {" 5 ", 5}};
  for (const auto& [text, zone] : cases) {
    SCOPED_TRACE(text);
    CBaseMapAttr attributes;
    // None of the expected zones is 7, so a match proves that the check wrote the field, the 0 of
    // the empty text included.
    attributes.Zona = 7;
    TMapPropsTexts texts = Good();
    texts.Zona = text;
    ASSERT_FALSE(std::holds_alternative<TMapPropsRefusal>(CheckMapProps(texts, attributes)));
    EXPECT_EQ(attributes.Zona, zone);
  }
}

// An open map only shows its layers' tolerances: texts that would be refused for new layers pass.
TEST(MapPropsChecks, TolerancesOfAnOpenMapAreNotChecked) {
  CBaseMapAttr attributes;
  TMapPropsTexts texts = Good();
  // With new layers, an empty distance is refused with a beep, as the table above shows.
  texts.DistEps = texts.ColEps = "";
  texts.NewLayers = false;
  const auto checked = CheckMapProps(texts, attributes);
  const auto* tolerances = std::get_if<std::optional<TMapPropsTolerances>>(&checked);
  ASSERT_NE(tolerances, nullptr);
  // The variant still holds the optional, only without a value. That is how a caller tells
  // "passed, no layer to make" from a refusal.
  EXPECT_FALSE(tolerances->has_value());
  // The code is stored last, so its presence shows that the checks ran to their end.
  EXPECT_EQ(attributes.EKNM, 12345);
}

}  // namespace map_props_checks_test
