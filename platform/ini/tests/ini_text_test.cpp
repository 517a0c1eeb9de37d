// The line model: look-ups by name and edits that leave every other line as it was.
#include "platform/ini/ini_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "utils/exception.h"

namespace ini {
namespace ini_text_test {

// Holds the edge cases together: a section repeated in another case, a Cyrillic section and key,
// blanks around "=", a comment, an empty line and a last line without a line end.
const char* const kFile =
    "; bundles of the display\r\n"
    "[LINES]\r\n"
    "0 = 1000 0.35 FF 0 0\r\n"
    "1=0 0.18 0 0 0\r\n"
    "\r\n"
    "[Символи]\r\n"
    "Шрифт=NXSYMB\r\n"
    "[lines]\r\n"
    "0=shadowed\r\n"
    "[LAST]\r\n"
    "k=v";

// Covers lines that are neither header nor key, such as "=empty key", as well as empty text and a
// missing last line end: all must survive parsing.
TEST(IniText, TextComesBackUnchanged) {
  for (const char* text : {kFile, "", "a=b", "\n\n[x]\ny=1\n", "[s]\r\nno equals sign\r\n=empty key\r\n"})
    EXPECT_EQ(IniText(text).Text(), text);
}

TEST(IniText, LooksUpNamesWithoutCaseAndTakesTheFirstSection) {
  const IniText text(kFile);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  // Key "0" also stands in the later [lines] as "shadowed"; the first case would return that if
  // the last section won.
  const Case cases[] = {
      {"LINES", "0", "1000 0.35 FF 0 0"},  // blanks around "=" and the value are not part of it
      {"lines", "1", "0 0.18 0 0 0"},
      {"СИМВОЛИ", "шРИФТ", "NXSYMB"},  // Cyrillic names fold as well
      {"LAST", "K", "v"},              // last line without a line end
      {"LINES", "2", std::nullopt},
      {"NONE", "0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(text.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(text.Sections(), (std::vector<std::string>{"LINES", "Символи", "LAST"}));
  // Only the first copy's keys are listed; merging the copies would give "0" twice.
  EXPECT_EQ(text.Keys("Lines"), (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(text.HasSection("символи"));
  EXPECT_FALSE(text.HasSection("SHAPES"));
}

TEST(IniText, EditsTouchOnlyTheirLines) {
  struct Case {
    const char* name;
    std::function<bool(IniText&)> edit;
    bool changed;
    const char* expected;
  };
  // Section A ends in a blank line and a comment, and B in a line without an end, so an insertion
  // into either one meets its edge case.
  const char* const base = "[A]\r\nx = 1\r\n\r\n; note\r\n[B]\r\ny=2";
  // Where a line is added at the end, the expected text also gains a line end after "y=2" and
  // after the new line. Erasing A takes the blank line and the note with it, as they lie before
  // the next header.
  const Case cases[] = {
      {"same value", [](IniText& t) { return t.SetValue("a", "X", "1"); }, false, base},
      {"new value", [](IniText& t) { return t.SetValue("a", "X", "5"); }, true,
       "[A]\r\nx=5\r\n\r\n; note\r\n[B]\r\ny=2"},
      {"new key after the last key", [](IniText& t) { return t.SetValue("A", "z", "3"); }, true,
       "[A]\r\nx = 1\r\nz=3\r\n\r\n; note\r\n[B]\r\ny=2"},
      {"new key after a last line without end", [](IniText& t) { return t.SetValue("B", "w", "4"); }, true,
       "[A]\r\nx = 1\r\n\r\n; note\r\n[B]\r\ny=2\r\nw=4\r\n"},
      {"new section", [](IniText& t) { return t.SetValue("C", "k", "v"); }, true,
       "[A]\r\nx = 1\r\n\r\n; note\r\n[B]\r\ny=2\r\n[C]\r\nk=v\r\n"},
      {"erase section", [](IniText& t) { return t.EraseSection("a"); }, true, "[B]\r\ny=2"},
      {"erase missing section", [](IniText& t) { return t.EraseSection("Q"); }, false, base},
      {"delete key", [](IniText& t) { return t.DeleteKey("B", "Y"); }, true, "[A]\r\nx = 1\r\n\r\n; note\r\n[B]\r\n"},
      {"delete missing key", [](IniText& t) { return t.DeleteKey("A", "y"); }, false, base},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so no edit depends on the one before.
    IniText text(base);
    EXPECT_EQ(c.edit(text), c.changed) << c.name;
    EXPECT_EQ(text.Text(), c.expected) << c.name;
  }
}

// The first end is LF, so it replaces the CR LF default for a key added to a section and for both
// lines of a new section.
TEST(IniText, NewLinesTakeTheFilesLineEnd) {
  IniText text("[A]\nx=1\n");
  text.SetValue("A", "y", "2");
  text.SetValue("B", "z", "3");
  EXPECT_EQ(text.Text(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST(IniText, LinesEndAtCrLfCrOrLf) {
  struct Case {
    const char* name;
    const char* text;
  };
  // In the CR CR LF case the value must be "1" with no CR left on it; the second CR belongs to an
  // empty line that only Text() shows.
  const Case cases[] = {
      {"CR LF", "[S]\r\na=1\r\nb=22\r\n"}, {"bare CR", "[S]\ra=1\rb=22\r"},
      {"LF", "[S]\na=1\nb=22\n"},          {"CR CR LF after a value", "[S]\r\na=1\r\r\nb=22\r\r\n"},
      {"mixed", "[S]\ra=1\nb=22"},
  };
  for (const Case& c : cases) {
    const IniText text(c.text);
    EXPECT_EQ(text.Keys("S"), (std::vector<std::string>{"a", "b"})) << c.name;
    EXPECT_EQ(text.Value("S", "a"), "1") << c.name;
    EXPECT_EQ(text.Value("S", "b"), "22") << c.name;
    EXPECT_EQ(text.Text(), c.text) << c.name;
  }
  // Needs an object of its own because the ones in the loop are const.
  IniText cr("[S]\ra=1\r");
  cr.SetValue("S", "c", "3");
  EXPECT_EQ(cr.Text(), "[S]\ra=1\rc=3\r") << "new lines take a bare CR too";
}

// One call must remove both [LINES] and [lines]. If only the first went, HasSection would find the
// second and "shadowed" would become the value of "0".
TEST(IniText, ErasingASectionErasesEveryCopyOfIt) {
  IniText text(kFile);
  EXPECT_TRUE(text.EraseSection("LINES"));
  EXPECT_FALSE(text.HasSection("LINES"));
  // The blank line before the Cyrillic header is gone too, while the comment above the first
  // header stays because it belongs to no section.
  EXPECT_EQ(text.Text(), "; bundles of the display\r\n[Символи]\r\nШрифт=NXSYMB\r\n[LAST]\r\nk=v");
}

TEST(IniText, NamesAndValuesThatWouldBreakTheLineAreRefused) {
  EXPECT_THROW(CheckSectionName("A]B"), Exception);
  EXPECT_THROW(CheckSectionName(" "), Exception);
  EXPECT_THROW(CheckSectionName("A\nB"), Exception);
  EXPECT_THROW(CheckKeyName("a=b"), Exception);
  EXPECT_THROW(CheckKeyName(";a"), Exception);
  EXPECT_THROW(CheckKeyName("[a"), Exception);
  EXPECT_THROW(CheckKeyName(""), Exception);
  // Written out, this value would end its line and start a section X at the next read.
  EXPECT_THROW(CheckValue("1\r\n[X]"), Exception);
  EXPECT_NO_THROW(CheckSectionName("Символи"));
  EXPECT_NO_THROW(CheckKeyName("Шрифт 1"));
  // The same characters that are refused in names are allowed in a value, since Parse looks for
  // nothing more after the first "=".
  EXPECT_NO_THROW(CheckValue("a=b; [c]"));
}

}  // namespace ini_text_test
}  // namespace ini
