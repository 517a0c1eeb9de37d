// NxString: the two empty forms, indexing at and past the terminator, resizing, appending (also a
// string to itself), trimming and assignment.
#include <gtest/gtest.h>

#include <string>

#include "rasterkit/nx_string.h"

namespace nx_string_test {

// Returns the message of the exception that indexing throws. An empty result means that nothing
// was thrown, so a comparison with "bad index" fails in that case too.
std::string BadIndexMessage(NxString& s, unsigned i) {
  try {
    s[i];
  } catch (const NxStringErr& e) {
    return e.message;
  }
  return "";
}

TEST(NxStringTest, NullAndZeroLengthTextsAreTheSameEmptyString) {
  // The two forms compare equal and both have length 0, but their pointers differ: null text gives
  // a null pointer, "" gives a buffer holding just the terminator. Code that passes the pointer on
  // must allow for both.
  NxString none(nullptr), zero("");
  EXPECT_EQ(none.len(), 0u);
  EXPECT_EQ(zero.len(), 0u);
  EXPECT_TRUE(none == zero);
  EXPECT_TRUE(zero == nullptr);
  EXPECT_TRUE(none == "");
  EXPECT_EQ(static_cast<const char*>(none), nullptr);
  ASSERT_NE(static_cast<const char*>(zero), nullptr);
  EXPECT_EQ(*static_cast<const char*>(zero), '\0');
  EXPECT_FALSE(none != zero);
  EXPECT_TRUE(NxString("ab") != "abc");
  EXPECT_TRUE(NxString("ab") != NxString("aB"));
}

TEST(NxStringTest, IndexingReachesTheTerminatorAndNoFurther) {
  NxString s("abc");
  EXPECT_EQ(s[0], 'a');
  // Index 3 equals the length and reads the terminator; 4 is the first bad index.
  EXPECT_EQ(s[3], '\0');
  EXPECT_EQ(BadIndexMessage(s, 4), "bad index");
  EXPECT_EQ(std::string(s), "abc");
  NxString none;
  // The null form has no terminator to read, so even index 0 throws.
  EXPECT_EQ(BadIndexMessage(none, 0), "bad index");
  s[1] = 'X';
  EXPECT_EQ(std::string(s), "aXc");
}

TEST(NxStringTest, SetSizeCutsReservesOrClears) {
  NxString six("abcdef");
  six.SetSize(3);
  EXPECT_EQ(std::string(six), "abc");
  NxString three("abc");
  // A size above the length changes neither length nor text. Size 0 drops the buffer and leads
  // back to the null form, while a size on a null string creates a buffer with empty text.
  three.SetSize(10);
  EXPECT_EQ(three.len(), 3u);
  EXPECT_EQ(std::string(three), "abc");
  three.SetSize(0);
  EXPECT_EQ(static_cast<const char*>(three), nullptr);
  NxString none;
  none.SetSize(4);
  ASSERT_NE(static_cast<const char*>(none), nullptr);
  EXPECT_EQ(none.len(), 0u);
}

TEST(NxStringTest, Appending) {
  NxString s("ab");
  const char* before = s;
  s += "";
  EXPECT_EQ(static_cast<const char*>(s), before);  // nothing appended, the same buffer
  s += 'c';
  EXPECT_EQ(std::string(s), "abc");
  // Appending the terminator leaves the visible text as it was.
  s += '\0';
  EXPECT_EQ(std::string(s), "abc");
  NxString twice("xy");
  // Source and destination are one buffer here, so the old text has to be readable until both
  // halves are in place.
  twice += twice;
  EXPECT_EQ(std::string(twice), "xyxy");
  NxString none;
  none += NxString("q");
  EXPECT_EQ(std::string(none), "q");
  // The left side is const and is read again below: operator+ must build a new string.
  const NxString left("file");
  EXPECT_EQ(std::string(left + ".bmp"), "file.bmp");
  EXPECT_EQ(std::string(left + NxString(".$NX")), "file.$NX");
  EXPECT_EQ(std::string(left), "file");
}

TEST(NxStringTest, Trimming) {
  NxString s("  two words ");
  s.TrimLeft();
  EXPECT_EQ(std::string(s), "two words ");
  s.TrimRight();
  EXPECT_EQ(std::string(s), "two words");
  // Both strings consist of blanks alone, so a trim from either side has to stop at the end of the
  // text. The result is empty in the buffer form, not the null one.
  for (const char* blanks : {" \t\n\v\f\r", " "}) {
    NxString left(blanks), right(blanks);
    left.TrimLeft();
    right.TrimRight();
    EXPECT_EQ(left.len(), 0u);
    EXPECT_EQ(right.len(), 0u);
    EXPECT_NE(static_cast<const char*>(left), nullptr);  // the buffer stays
  }
  NxString none;
  none.TrimLeft();
  none.TrimRight();
  EXPECT_EQ(none.len(), 0u);
}

TEST(NxStringTest, Assignment) {
  NxString s("text");
  // Assigning an empty string leaves a null pointer, even though the source was built from "" and
  // construction from "" gives a buffer.
  s = NxString("");
  EXPECT_EQ(static_cast<const char*>(s), nullptr);
  NxString t("keep");
  NxString& alias = t;
  // In a self-assignment the text must not be released before it is copied.
  t = alias;
  EXPECT_EQ(std::string(t), "keep");
  NxString copy(t);
  EXPECT_TRUE(copy == t);
  // A copy owns its own buffer, so changing one string cannot alter the other.
  EXPECT_NE(static_cast<const char*>(copy), static_cast<const char*>(t));
  // A null argument returns null and also empties the string it is called on.
  char* buffer = copy.StrDupl(nullptr);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(copy.len(), 0u);
}

}  // namespace nx_string_test
