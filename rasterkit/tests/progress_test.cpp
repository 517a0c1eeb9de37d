// The progress channel: what the host receives for an operation, a stop at the first report, a
// null host, the text and a fill that the host stops half-way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "rasterkit/raii_system_func.h"

namespace progress_test {

using namespace raster_test;

// One call to Pulse flattened into plain values. A null record is kept as percent 0 and empty
// text, so hasRecord is what tells a start or end from a real report of 0.
struct Message {
  int state;
  bool hasRecord;
  int percent;
  std::string text;
  bool operator==(const Message&) const = default;
};

class Host : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    messages.push_back({state, info != nullptr, info ? info->Percent : 0, info ? info->Text : ""});
    // Calls without a record do not advance the count, so the start message never uses up a
    // report. The first report counts as 1, which keeps the default of -1 from ever matching.
    if (info && ++reports == stopAtReport) info->Stop = 1;
    return 0;
  }
  std::vector<Message> messages;
  int reports = 0;
  int stopAtReport = -1;
};

TEST(ProgressTest, StartReportsHundredAndEnd) {
  Host host;
  {
    // The inner block destroys progress before the check, because the 100 and the end message are
    // sent on destruction.
    RAII_SystemFunc progress(&host);
    progress(10);
    progress(60, "Завъртане");
    progress(99);
  }
  // The 99 was reported without a text and still carries the text of the report before it.
  const std::vector<Message> expected = {{psStart, false, 0, ""},
                                         {psProgress, true, 10, ""},
                                         {psProgress, true, 60, "Завъртане"},
                                         {psProgress, true, 99, "Завъртане"},
                                         {psProgress, true, 100, "Завъртане"},
                                         {psEnd, false, 0, ""}};
  EXPECT_EQ(host.messages, expected);
}

TEST(ProgressTest, StopAtTheFirstReportRaisesAndStillEnds) {
  Host host;
  host.stopAtReport = 1;
  bool stopped = false;
  try {
    // The host is declared outside the try block, so it is still alive when unwinding destroys
    // progress, and the last messages arrive before the handler runs.
    RAII_SystemFunc progress(&host);
    progress(5);
  } catch (const EUserBreak& e) {
    stopped = true;
    EXPECT_EQ(e.Message(), "");
    EXPECT_EQ(e.HelpContext(), 0);
  }
  EXPECT_TRUE(stopped);
  ASSERT_EQ(host.messages.size(), 4u);  // start, the stopped report, 100 (swallowed), end
  EXPECT_EQ(host.messages[2].percent, 100);
  EXPECT_EQ(host.messages.back().state, psEnd);
}

TEST(ProgressTest, NullHostSendsNothingAndNeverRaises) {
  RAII_SystemFunc progress(nullptr);
  for (unsigned p = 0; p <= 100; p += 25) EXPECT_NO_THROW(progress(p, "x"));
}

TEST(ProgressTest, TextOfTwoHundredFiftyFiveCharactersArrivesWhole) {
  Host host;
  const std::string text(255, 'z');
  {
    RAII_SystemFunc progress(&host);
    progress(1, text.c_str());
  }
  EXPECT_EQ(host.messages[1].text, text);
  const std::string longer(300, 'y');
  Host cut;
  {
    RAII_SystemFunc progress(&cut);
    progress(1, longer.c_str());
  }
  EXPECT_EQ(cut.messages[1].text, longer.substr(0, 255));
}

TEST(ProgressTest, PercentOfRowsUsesTheSinglePrecisionStep) {
  // 100 / 97 in single precision times 97 falls short of 100.
  EXPECT_EQ(RAII_SystemFunc::Percent(97, RAII_SystemFunc::Step(97)), 99u);
  EXPECT_EQ(RAII_SystemFunc::Percent(3, RAII_SystemFunc::Step(3)), 100u);
  EXPECT_EQ(RAII_SystemFunc::Percent(1, RAII_SystemFunc::Step(4)), 25u);
}

TEST(ProgressTest, FillStoppedByTheHostKeepsItsRowsAndTheNextFillRunsAgain) {
  auto bitmap = InMemory(8, 4, 10);
  bitmap->SetDIBpixels(Pixel_un::FromIndex(0), 0, 0, 0, 0, 0);
  Host host;
  host.stopAtReport = 3;
  // The host is attached after the clearing fill, whose reports would otherwise use up the count.
  // The stop then falls on the third row's report, when rows 0 to 2 already hold 7.
  bitmap->SetSystemPrms(&host);
  EXPECT_THROW(bitmap->SetDIBpixels(Pixel_un::FromIndex(7), 0, 0, 0, 0, 0), EUserBreak);
  for (std::uint32_t row = 0; row < 10; ++row) EXPECT_EQ(bitmap->GetPixel(row, 2).Index(), row < 3 ? 7 : 0) << row;
  EXPECT_EQ(host.messages.back().state, psEnd);
  // Clearing the messages leaves the report count as it is, already at 3 or more, so the second
  // fill cannot reach the stop again.
  host.messages.clear();
  EXPECT_NO_THROW(bitmap->SetDIBpixels(Pixel_un::FromIndex(9), 0, 0, 0, 0, 0));
  EXPECT_EQ(bitmap->GetPixel(9, 3).Index(), 9);
  EXPECT_EQ(host.messages.size(), 13u);  // start, ten rows, 100, end
}

}  // namespace progress_test
