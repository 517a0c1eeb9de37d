// The choice of a reader: extensions, the versions of the CAD and ZEM family, refusals.
#include <gtest/gtest.h>

#include "formatbank/exchange_format.h"
#include "formatbank/tests/test_files.h"
#include "utils/exception.h"

namespace formatbank {
namespace exchange_format_test {

TEST(ExchangeFormatTest, ByExtensionAndVersion) {
  struct Case {
    const char* name;
    const char* text;
    ExchangeFormat format;
  };
  const Case cases[] = {
      {"points.KOR", "", ExchangeFormat::KOR},  // not sniffed: an empty file is no error here
      {"points.kpt", "", ExchangeFormat::KPT},
      {"register.pad", "", ExchangeFormat::PAD4},
      {"lists.rgo", "", ExchangeFormat::RGO},
      {"map.q97", "HEADER\nVERSION 2\n", ExchangeFormat::Q97},
      {"map.QMF", "BEGIN_MAP\n", ExchangeFormat::Q97},
      {"map.zem", "HEADER\nVERSION 2.00\nEND_HEADER\n", ExchangeFormat::ZEM},
      {"map1.zem", "HEADER\nVERSION 1\n", ExchangeFormat::ZEM},
      {"map4.zem", "HEADER\nVERSION 4\n", ExchangeFormat::Unknown},
      {"map.cad", "HEADER\nVERSION 4.00\n", ExchangeFormat::CAD4},
      {"map.txt", "HEADER\nVERSION 3\n", ExchangeFormat::CAD3},
      {"map1.txt", "HEADER\nVERSION 1\n", ExchangeFormat::CAD1},
      {"none.txt", "some text\n", ExchangeFormat::Unknown},
      {"five.cad", "HEADER\nVERSION 5\n", ExchangeFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseReader(test::WriteText(c.name, c.text)), c.format) << c.name;
  EXPECT_THROW(ChooseReader(test::WriteText("empty.zem", "")), Exception);
}

}  // namespace exchange_format_test
}  // namespace formatbank
