// The correspondence files of the classifier conversion: the format's edge cases as a table, the
// errors that name the file and the line, unreadable files, and the plan of one code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/gui/semantic/cadastre/clf_correspondence.h"
#include "app/tests/shell/map_document_fixture.h"

namespace clf_correspondence_test {

using clfconv::CodeStep;
using clfconv::Correspondence;

// Checks the two halves of the conversion that need no window: turning a file's text into a map
// from source code to target code, and deciding from that map what happens to one property. The
// parser is fed strings directly, first valid ones and then ones it must refuse with the file name
// and line in the error. ReadCorrespondence is then tried on real files in a temporary folder.
// PlanCode comes last and takes a ready map, so its cases do not depend on the parsing.
TEST(ClfCorrespondence, LinesMapTheirSourcesToTheFirstNumberAndTheFirstMentionWins) {
  const struct {
    const char* name;
    const char* text;
    Correspondence map;
  } cases[] = {
      {"empty file", "", {}},
      {"blank lines and blanks only", "\n   \n\t\n", {}},
      {"one rule", "14,1,2", {{1, 14}, {2, 14}}},
      {"blanks before numbers", "14, 1,\t2\n", {{1, 14}, {2, 14}}},
      {"a repeated source keeps its first target", "14,1\n15,1,2\n", {{1, 14}, {2, 15}}},
      {"a code mapped to itself", "7,7", {{7, 7}}},
      {"a line of one number defines nothing", "9\n10,3", {{3, 10}}},
      {"Windows line ends", "14,1\r\n\r\n15,2\r\n", {{1, 14}, {2, 15}}},
      {"the longest line allowed", nullptr, {}},
  };
  // A null text marks the one case that is generated, because its length follows kMaxNumbersOnLine
  // and its map is too long to write out.
  for (const auto& c : cases) {
    std::string text = c.text ? c.text : "";
    Correspondence expected = c.map;
    if (!c.text) {
      text = "1000";
      // The target 1000 counts as a number too, so the loop adds one fewer than the limit. With a
      // limit of 512 the sources are 1 to 511, and the line has exactly 512 numbers.
      for (int i = 1; i < clfconv::kMaxNumbersOnLine; ++i) {
        text += "," + std::to_string(i);
        expected.emplace(i, 1000);
      }
    }
    // The file name serves only error texts, so a valid text does not need a file behind it.
    EXPECT_EQ(clfconv::ParseCorrespondence(text, "cnvvtp14.txt"), expected) << c.name;
  }
}

TEST(ClfCorrespondence, ALineOutsideTheFormatNamesTheFileAndTheLine) {
  std::string tooLong = "1";
  for (int i = 1; i <= clfconv::kMaxNumbersOnLine; ++i) tooLong += "," + std::to_string(i);
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"a letter", "14,1\n\n15,x2", "Грешка във файл f.txt, ред 3: неразпознато число \"x2\""},
      {"a blank after a number", "14 ,1", "Грешка във файл f.txt, ред 1: неразпознато число \"14 \""},
      {"an empty item", "14,,1", "Грешка във файл f.txt, ред 1: неразпознато число \"\""},
      {"a trailing comma", "14,1,", "Грешка във файл f.txt, ред 1: неразпознато число \"\""},
      {"a number too large", "14,99999999999", "Грешка във файл f.txt, ред 1: неразпознато число \"99999999999\""},
      {"a real", "14,1.5", "Грешка във файл f.txt, ред 1: неразпознато число \"1.5\""},
      {"over 512 numbers", "1,2\n" + tooLong, "Грешка във файл f.txt, ред 2: повече от 512 числа на реда"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell_test::ThrownText([&] { clfconv::ParseCorrespondence(c.text, "f.txt"); }), c.message) << c.name;
}

TEST(ClfCorrespondence, AFileIsReadWholeAndAMissingOneIsNamed) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "clf_correspondence_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "cnvntp14.txt").string();
  // The temporary stream is closed at the end of the statement, so the whole text is in the file
  // before it is read.
  std::ofstream(path) << "20,1,2\n\n21,3\n";
  EXPECT_EQ(clfconv::ReadCorrespondence(path), (Correspondence{{1, 20}, {2, 20}, {3, 21}}));
  const std::string missing = (dir / "cnvfps14.txt").string();
  EXPECT_EQ(shell_test::ThrownText([&] { clfconv::ReadCorrespondence(missing); }),
            "Грешка при отваряне на файл " + missing);
  // A folder exists but cannot be read as a file. Some platforms let a stream open one and fail
  // only at the read, yet the message must be the same as for a missing file.
  EXPECT_EQ(shell_test::ThrownText([&] { clfconv::ReadCorrespondence(dir.string()); }),
            "Грешка при отваряне на файл " + dir.string());
  std::filesystem::remove_all(dir);
}

TEST(ClfCorrespondence, ACodeIsWrittenWhenTheDestinationIsEmptyOrEqualAndAskedOtherwise) {
  // Source 1 wants 20 and source 2 wants 21. A destination of 20 is thus equal for the first and
  // different for the second, which gives kWrite and kAsk from the same stored value.
  const Correspondence map{{1, 20}, {2, 21}};
  const struct {
    const char* name;
    std::optional<std::int32_t> source, destination;
    CodeStep step;
    std::int32_t mapped;
  } cases[] = {
      {"empty source", std::nullopt, 5, CodeStep::kNothing, 0},
      {"source not in the file", 9, std::nullopt, CodeStep::kNothing, 0},
      {"empty destination", 1, std::nullopt, CodeStep::kWrite, 20},
      {"destination already mapped", 1, 20, CodeStep::kWrite, 20},
      {"destination differs", 2, 20, CodeStep::kAsk, 21},
  };
  for (const auto& c : cases) {
    const clfconv::CodePlan plan = clfconv::PlanCode(c.source, c.destination, map);
    EXPECT_EQ(plan.step, c.step) << c.name;
    // With kNothing there is no code to write, so the value of mapped is left open and callers
    // must look at step first.
    if (c.step != CodeStep::kNothing) {
      EXPECT_EQ(plan.mapped, c.mapped) << c.name;
    }
  }
}

}  // namespace clf_correspondence_test
