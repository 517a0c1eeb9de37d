// The writers' output: reals as printf writes them, a text larger than the buffer moved on to the
// file beside the target and saved whole, saves after a save, and failures that leave the target
// as it was and nothing beside it.
#include "formatbank/writer_output.h"
#include "utils/atomic_save.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "formatbank/tests/test_files.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "utils/exception.h"

namespace formatbank {
namespace writer_output_test {

std::string Fixed(double value, int decimals) {
  char text[400];
  return std::string(text, FormatFixed(text, value, decimals));
}

std::string Reference(double value, int decimals) {
  char text[400];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(WriterOutputTest, RealsAreWrittenAsPrintfWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      {0.0625, 3, "0.062"},  // an exact tie goes to the even digit
      {0.0005, 3, "0.001"},  // just above the tie in binary
      {2.675, 2, "2.67"},    // just below it
      {-0.0001, 3, "-0.000"},
      {-0.0, 3, "-0.000"},
      {4500000.125, 3, "4500000.125"},
      {-1.5, 3, "-1.500"},
      {0.5, 0, "0"},
      {1.5, 0, "2"},
      {0.004, 2, "0.00"},
      {100000000.0, 3, "100000000.000"},
      {4503599627.370497, 3, "4503599627.370"},  // beyond the integer path
      {1e300, 3, nullptr},
      {inf, 3, "inf"},
      {-inf, 3, "-inf"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Fixed(c.value, c.decimals), c.expected ? c.expected : Reference(c.value, c.decimals));
  }
  EXPECT_EQ(Fixed(std::nan(""), 3), Reference(std::nan(""), 3));
}

TEST(WriterOutputTest, RealsOfEveryMagnitudeMatchTheReference) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-6, 14), decimals(0, 6), millimetres(0, 1 << 30);
  for (int i = 0; i < 200000; ++i) {
    // Random reals, and coordinates of whole millimetres and eighths of them, where ties lie.
    const double value = i % 2 ? mantissa(random) * std::pow(10.0, exponent(random))
                               : 4500000 + millimetres(random) / (i % 4 ? 1000.0 : 8000.0);
    const int places = decimals(random);
    ASSERT_EQ(Fixed(value, places), Reference(value, places)) << value << " to " << places;
  }
}

// Each count of places before the point takes its own path: both sides of every power of ten, and
// fractions that round across it.
TEST(WriterOutputTest, RealsOfEveryWholeLengthMatchTheReference) {
  std::vector<double> values = {0.0, -0.0, kMissingReal, -kMissingReal};
  for (double ten = 1; ten < 1e15; ten *= 10)
    for (const double whole : {ten - 1, ten})
      for (const double fraction : {0.0, 0.0004, 0.0005, 0.0006, 0.001, 0.125, 0.9994, 0.9995, 0.9996})
        values.insert(values.end(), {whole + fraction, -(whole + fraction)});
  for (const double v : values) EXPECT_EQ(Fixed(v, 3), Reference(v, 3)) << v;
}

TEST(WriterOutputTest, IntegersOfEveryLength) {
  std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max(), -1, 4294967295, 4294967296};
  for (std::int64_t ten = 1;; ten *= 10) {
    values.insert(values.end(), {ten - 1, ten, ten + 1, -ten, 2 * ten + 7});
    if (ten == 1000000000000000000) break;  // the last power below the largest value
  }
  TWriterOutput out;
  std::string expected;
  for (std::int64_t v : values) {
    out.Int(v).Char(' ');
    expected += std::to_string(v) + ' ';
  }
  EXPECT_EQ(out.Pending(), expected);
}

// Quotes and backslashes at every place of texts of every length around the word sizes the
// scan of the quoted form goes by, and with Cyrillic before them.
TEST(WriterOutputTest, QuotedTextsEscapeEveryQuoteAndBackslash) {
  TWriterOutput out;
  std::string expected;
  for (const std::string prefix : {"", "щ"}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        for (const char special : {'"', '\\', 'x'}) {
          std::string text = prefix + std::string(length, 'a');
          if (at < length) text[prefix.size() + at] = special;
          std::string quoted = "\"";
          for (const char c : text) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
          {
            TWriterOutput::Entry entry(out);
            entry.Quoted(text).EndLine();
          }
          expected += cp1251::encode(quoted + "\"") + "\r\n";
        }
      }
    }
  }
  EXPECT_EQ(out.Pending(), expected);
}

// A text of several buffers, with Cyrillic, one entry holding a CR LF of its own.
std::string FillLarge(TWriterOutput& out, int lines) {
  std::string expected;
  for (int i = 0; i < lines; ++i) {
    out.Text("Ред ").Int(i).Char(' ').Fixed(i / 8.0, 3).Text("\r\n").Date(TDateTime{40000.0 + i % 3});
    out.EndLine();
    expected += cp1251::encode("Ред " + std::to_string(i) + ' ' + Reference(i / 8.0, 3) + "\r\n");
    expected += "0" + std::to_string(i % 3 + 6) + ".07.2009\r\n";
  }
  return expected;
}

TEST(WriterOutputTest, LargeTextReachesTheTargetOnlyWhenSavedAndWhole) {
  const std::string path = test::TempPath("large.txt");
  std::filesystem::remove(path);
  TWriterOutput out(path);
  const std::string expected = FillLarge(out, 20000);
  ASSERT_GT(expected.size(), 1u << 19);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(out.size(), 20000u);
  const std::vector<std::string> lines = out.Lines();
  ASSERT_EQ(lines.size(), 40000u);
  EXPECT_EQ(lines[39998], "Ред 19999 2499.875");
  EXPECT_EQ(lines[39999], "07.07.2009");
  out.Save();
  EXPECT_EQ(test::ReadBytes(path), expected);
  EXPECT_TRUE(atomic_save::TempsOf(path).empty());
}

TEST(WriterOutputTest, SaveAfterASaveWritesEverything) {
  for (int more : {1, 20000}) {  // within the buffer and beyond it
    SCOPED_TRACE(more);
    const std::string path = test::TempPath("twice.txt");
    TWriterOutput out(path);
    out.push_back("първи");
    out.Save();
    std::string expected = cp1251::encode("първи\r\n");
    expected += FillLarge(out, more);
    EXPECT_EQ(out.Lines().front(), "първи");
    out.Save();
    EXPECT_EQ(test::ReadBytes(path), expected);
    EXPECT_TRUE(atomic_save::TempsOf(path).empty());
  }
}

TEST(WriterOutputTest, FailedSaveLeavesTheTargetAsItWasAndNothingBesideIt) {
  const std::string path = test::TempPath("kept.txt");
  struct FailureCase {
    const char* name;
    std::string target;
    int before, after;  // lines before and after the faulty entry
  };
  const FailureCase cases[] = {
      {"EncodingInTheBuffer", path, 1, 1},
      {"EncodingAfterTheFirstBuffer", path, 20000, 1},
      {"EncodingBeforeMoreBuffers", path, 1, 20000},
      {"NoFolderInTheBuffer", test::TempPath("no-such-folder/x.txt"), 1, 0},
      {"NoFolderBeyondTheBuffer", test::TempPath("no-such-folder/x.txt"), 20000, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes("kept.txt", "old");
    {
      TWriterOutput out(c.target);
      FillLarge(out, c.before);
      if (c.target == path) out.push_back("λ");
      FillLarge(out, c.after);
      try {
        out.Save();
        ADD_FAILURE() << "saved";
      } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.target), std::string::npos) << e.what();
      }
      EXPECT_THROW(out.Save(), Exception);  // an incomplete text is never saved later
      EXPECT_TRUE(atomic_save::TempsOf(c.target).empty());
    }
    EXPECT_EQ(test::ReadBytes(path), "old");
  }
}

// A disk that fills up under the text: the save says so, naming the file, and the target stays.
TEST(WriterOutputTest, AFullDiskFailsTheSaveWithItsReason) {
  const db_faults::SmallTmpfs small(test::TempPath("small"), 128);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const std::string target = (small.path() / "map.cad").string();
  std::ofstream(target, std::ios::binary) << "old";
  {
    TWriterOutput out(target);
    FillLarge(out, 20000);
    try {
      out.Save();
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), "Няма свободно място на диска: файлът " + target + " не може да се запише.");
    }
  }
  EXPECT_TRUE(atomic_save::TempsOf(target).empty());
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(WriterOutputTest, TextNeverSavedLeavesNothingBehind) {
  const std::string path = test::TempPath("dropped.txt");
  {
    TWriterOutput out(path);
    FillLarge(out, 20000);
    EXPECT_FALSE(atomic_save::TempsOf(path).empty());
  }
  EXPECT_TRUE(atomic_save::TempsOf(path).empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace writer_output_test
}  // namespace formatbank
