// The rules of the right sheet's save without the sheet: the number edits read as numbers, and
// what the save does with each result of the test of a right.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/gui/semantic/cadastre/pravo_record.h"
#include "utils/message_box.h"

namespace pravo_record_test {

// Each text goes through both readers, because they accept different sets: "1.5" and "1e3" read
// only as a real, while a comma, trailing letters, an inner space, "inf" and "nan" fail in both.
TEST(PravoRecordTest, NumbersTakeOnlyThePointAsDecimalSeparator) {
  struct Case {
    const char* text;
    bool integer, real;
    // Compared only where the matching flag is true, so the 0 in rejected rows is a filler. In the
    // blank rows it is unused too, since an empty optional is expected there.
    double value;  // of the real; the integer's is the same when it reads
  };
  const Case cases[] = {
      {"", true, true, 0},       {"  ", true, true, 0},    {"12", true, true, 12},
      {" 12 ", true, true, 12},  {"-3", true, true, -3},   {"+3", true, true, 3},
      {"1.5", false, true, 1.5}, {"1,5", false, false, 0}, {"1e3", false, true, 1000},
      {"12a", false, false, 0},  {"inf", false, false, 0}, {"nan", false, false, 0},
      {"+-1", false, false, 0},  {"1 2", false, false, 0}, {"99999999999", false, true, 99999999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 7, a value that no row expects, shows that a successful read really stores its
    // result; a blank text has to clear the 7, not leave it.
    OptionalInt integer(7);
    OptionalDouble real(7.0);
    EXPECT_EQ(pravo::ReadInteger(c.text, integer), c.integer);
    EXPECT_EQ(pravo::ReadReal(c.text, real), c.real);
    // Blank text is a successful read that gives no value, so "" and "  " must yield an empty
    // optional, not 0.
    const bool empty = std::string(c.text).find_first_not_of(' ') == std::string::npos;
    if (c.integer) {
      EXPECT_EQ(integer, empty ? OptionalInt() : OptionalInt(static_cast<int>(c.value)));
    }
    if (c.real) {
      EXPECT_EQ(real, empty ? OptionalDouble() : OptionalDouble(c.value));
    }
  }
  // In binary doubles 0.1 + 0.2 is slightly more than 0.3, so the text must be rounded to fewer
  // digits than the double holds.
  EXPECT_EQ(pravo::GeneralText(0.1 + 0.2), "0.3");
  EXPECT_EQ(pravo::GeneralText(120.25), "120.25");
  EXPECT_EQ(pravo::GeneralText(1e20), "1e+20");
}

TEST(PravoRecordTest, TheFirstBadNumberStopsTheReadingInTheEditsOrder) {
  using F = pravo::NumberFault;
  struct Case {
    const char *ch, *zn, *area;
    F fault;
  };
  // In the second row all three texts are bad and only the first is reported, which fixes the
  // order as ch, zn, area. A row with three empty texts is no fault.
  for (const Case c :
       {Case{"1", "2", "3.5", F::kNone}, Case{"x", "y", "z", F::kChPart}, Case{"1", "y", "z", F::kZnPart},
        Case{"1", "2", "3,5", F::kDocarea}, Case{"", "", "", F::kNone}}) {
    TSDPravoData right;
    EXPECT_EQ(pravo::ReadNumbers(c.ch, c.zn, c.area, right), c.fault) << c.ch << " " << c.zn << " " << c.area;
  }
  TSDPravoData right;
  // Asserted, not just expected, because the field checks below mean nothing if the reading
  // stopped early.
  ASSERT_EQ(pravo::ReadNumbers("1", "4", "", right), F::kNone);
  EXPECT_EQ(right.chpart, OptionalInt(1));
  EXPECT_EQ(right.znpart, OptionalDouble(4.0));
  EXPECT_TRUE(right.docarea.IsEmpty());

  const TSDPravoData fresh = pravo::NewPravo(5, 6);
  EXPECT_EQ(fresh.imot_id, 5u);
  EXPECT_EQ(fresh.person_id, 6);
  EXPECT_EQ(fresh.enddoc, OptionalInt(0)) << "a new right's end document is 0, not none";
  EXPECT_TRUE(fresh.enddate.IsEmpty());
  EXPECT_TRUE(fresh.pridobivane.IsEmpty());
}

TEST(PravoRecordTest, EachTestResultHasItsQuestionOrMessageAndAnswer) {
  using K = pravo::CheckReply::Kind;
  constexpr int kYesNo = MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION;
  struct Case {
    std::uint8_t code;
    bool newRight;
    K kind;
    const char* text;
    const char* caption;
    int flags;
  };
  const Case cases[] = {
      {CSDPrava::kNoOverlap, true, K::kWrite, nullptr, nullptr, 0},
      {CSDPrava::kNoOverlap, false, K::kWrite, nullptr, nullptr, 0},
      {CSDPrava::kCoOwnership, true, K::kAsk, "Новото право се въвежда като съсобственост?", "Потвърждение", kYesNo},
      {CSDPrava::kCoOwnership, false, K::kAsk, "Правото е съсобственост?", "Потвърждение", kYesNo},
      {CSDPrava::kConflict, true, K::kAsk, "Новото право е в конфликт със съществуващи! Да бъде ли въведено?",
       "Внимание", kYesNo},
      {CSDPrava::kConflict, false, K::kAsk, "Новото право е в конфликт със съществуващи! Да бъде ли въведено?",
       "Внимание", kYesNo},
      {CSDPrava::kPartsExceed, true, K::kRefuse, "Идеалните части на правата за този имот надвишават единица!",
       "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING},
      {CSDPrava::kPartsExceed, false, K::kRefuse, "Идеалните части на правата за този имот надвишават единица!",
       "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING},
  };
  std::vector<std::string> shown;
  int answer = MessageBoxes::IDYES;
  const MessageBoxes::Presenter previous =
      MessageBoxes::SetPresenter([&](const std::string& text, const std::string&, int) {
        shown.push_back(text);
        return answer;
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.newRight ? " new" : " edited"));
    const pravo::CheckReply reply = pravo::ReplyToCheck(c.code, c.newRight);
    EXPECT_EQ(reply.kind, c.kind);
    // Two null pointers compare equal here, but null and "" do not, so a kWrite reply must carry
    // no text at all.
    EXPECT_STREQ(reply.text, c.text);
    EXPECT_STREQ(reply.caption, c.caption);
    EXPECT_EQ(reply.flags, c.flags);
    for (const int a : {MessageBoxes::IDYES, MessageBoxes::IDNO}) {
      answer = a;
      shown.clear();
      // kWrite passes whatever the answer is, kAsk passes only on IDYES, and kRefuse fails even
      // when the presenter returns IDYES.
      EXPECT_EQ(pravo::Answer(reply), c.kind == K::kWrite || (c.kind == K::kAsk && a == MessageBoxes::IDYES));
      // The list is cleared before each answer, so this counts the boxes of one call: none for
      // kWrite, exactly one otherwise.
      EXPECT_EQ(shown.size(), c.kind == K::kWrite ? 0u : 1u);
    }
  }
  // The presenter outlives the test unless put back. The checks above are all non-fatal, so a
  // failed one still reaches this line.
  MessageBoxes::SetPresenter(previous);
}

}  // namespace pravo_record_test
