// Values between numbers and text, and day numbers between calendar dates.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/db/date_time.h"
#include "platform/db/db_error.h"
#include "platform/db/field_def.h"
#include "platform/db/value.h"

using db::Value;

namespace value_test {

TEST(Value, TextAndNumbers) {
  struct Case {
    Value v;
    std::string text;
    double number;
  } cases[] = {
      {Value(), "", 0.0},
      {Value(-12), "-12", -12.0},
      {Value(0.1), "0.1", 0.1},
      {Value(1e21), "1e+21", 1e21},
      {Value("  42 "), "  42 ", 42.0},
      {Value("-1.5"), "-1.5", -1.5},
      {Value("12.0"), "12.0", 12.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.asString(), c.text);
    EXPECT_DOUBLE_EQ(c.v.asDouble(), c.number) << c.text;
  }
  EXPECT_EQ(Value("12.0").asInt(), 12);
  EXPECT_EQ(Value(2.5).asInt(), 3);
  for (const char* bad : {"12a", "1,5", "--1", "12.5x"}) EXPECT_THROW(Value(bad).asDouble(), db::DbError) << bad;
  EXPECT_THROW(Value("12.5").asInt(), db::DbError);
  EXPECT_TRUE(Value("True").asBool());
  EXPECT_FALSE(Value("0").asBool());
  EXPECT_NE(Value("ab"), Value::bytes("ab"));
}

TEST(Value, ShortestRoundTripText) {
  for (double d : {0.1, 1.0 / 3.0, 123456.789, -0.0, 5e-324, 4503599627370497.0}) {
    const std::string text = db::formatDouble(d);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    EXPECT_EQ(text.find(','), std::string::npos);
  }
  EXPECT_EQ(db::formatDouble(2.5), "2.5");
}

TEST(DayNumber, CalendarDatesAndTimes) {
  struct Case {
    db::DateParts parts;
    double day;
    const char* text;
  } cases[] = {
      {{1899, 12, 30}, 0.0, "30.12.1899"},
      {{1900, 3, 1}, 61.0, "01.03.1900"},
      {{2000, 2, 29, 18, 0, 0}, 36585.75, "29.02.2000 18:00:00"},
      {{2023, 3, 15}, 45000.0, "15.03.2023"},
      {{1800, 1, 1}, -36522.0, "01.01.1800"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(db::toDayNumber(c.parts), c.day) << c.text;
    EXPECT_EQ(db::formatDayNumber(c.day, true), c.text);
    const db::DateParts back = db::fromDayNumber(c.day);
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
              c.parts.year * 10000 + c.parts.month * 100 + c.parts.day);
  }
  // Just before midnight rounds to the next day's midnight, never to 24:00:00.
  EXPECT_EQ(db::formatDayNumber(45000.0 + 86399.6 / 86400.0, true), "16.03.2023");
}

TEST(FieldList, BlanksAndEmptyParts) {
  EXPECT_EQ(db::splitFieldList("FL_ImotID; FL_Etaj"), (std::vector<std::string>{"FL_ImotID", "FL_Etaj"}));
  EXPECT_EQ(db::splitFieldList(" Info;RID;"), (std::vector<std::string>{"Info", "RID"}));
  EXPECT_TRUE(db::splitFieldList("").empty());
}

}  // namespace value_test
