// The RGO reader and writer: stations and their visible points, the faults of a station block,
// the writer's bytes against a golden file, and the round trip with its losses by design.
#include <gtest/gtest.h>

#include <filesystem>

#include "formatbank/base_rgo_writer.h"
#include "formatbank/tests/point_recorders.h"
#include "utils/exception.h"

namespace formatbank {
namespace rgo_test {

using Lines = std::vector<std::string>;
using test::RgoRecorder;

struct RgoCase {
  const char* name;
  const char* body;  // the lines after the header text, from line 2
  Lines stations;
  Lines errors;
};

class RgoReaderTest : public testing::TestWithParam<RgoCase> {};

TEST_P(RgoReaderTest, CallbacksAndErrors) {
  const RgoCase& c = GetParam();
  const auto run = test::RunOn<RgoRecorder>(test::WriteText("read.rgo", std::string("S header\n") + c.body));
  EXPECT_EQ(run.events, test::Framed({"PreProcess", "PreProcessPoints"}, c.stations));
  EXPECT_EQ(run.errors, c.errors);
}

const RgoCase kCases[] = {
    {"StationWithPoints", "S\tTT15\nN\tHP7\t1\t1\nN\tтт8\t0\t1\n", {"S 15 2 [7 25 T T; 8 2 T F]"}, {}},
    {"CaptionsBeforeTheFirstStation", "Станция Точка\nN TT1 1 1\nS TT2\n", {"S 2 2 []"}, {}},
    {"StationAfterStation", "S TT1\nS TT2\nN PT3 0 0\n", {"S 1 2 []", "S 2 2 [3 12 F F]"}, {}},
    {"OneFlagAddsNothing", "S TT1\nN TT2 1\nN\nN TT3 5 -1\n", {"S 1 2 [3 2 T T]"}, {}},
    {"WordFlagIsFalse", "S TT1\nN TT2 yes 1.0\n", {"S 1 2 [2 2 F F]"}, {}},
    // Mended: a station without a type code or number is reported, not dropped silently.
    {"StationWithoutCode", "S 15\nN TT2 1 1\nS TT3\n", {"S 3 2 []"}, {"103 2:3/2"}},
    {"StationWithoutName", "S\nN TT2 1 1\n", {}, {"142 3:1/2"}},
    {"LastLineStationAlone", "S", {}, {"142 3:1/2"}},
    // Lines of a block that are no visible points: said, and the station still delivered.
    {"OtherLinesInABlock", "S TT1\nX 5\nN 7 1 1\nN TT2 1 0\n", {"S 1 2 [2 2 F T]"}, {"105 3:1/1", "103 4:3/1"}},
};

INSTANTIATE_TEST_SUITE_P(Stations, RgoReaderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RgoCase>& info) { return std::string(info.param.name); });

TEST(RgoReaderTest, MikCodesAndTheFirstLine) {
  // The first line is never a station; тт and нр in MIK.
  const auto run = test::RunOn<RgoRecorder>(test::WriteBytes("mik.rgo",
                                                             "S TT9\r\nS\t\xB2\xB2"
                                                             "15\r\nN\t\x8D\x90"
                                                             "7\t1\t1\r\n"));
  EXPECT_EQ(run.events,
            (Lines{"PreProcess", "PreProcessPoints", "S 15 2 [7 25 T T]", "PostProcessPoints", "PostProcess"}));
}

// Writes the stations of the round trip: every type of the writer's table and one outside it.
void WriteStations(TBaseRGOWriter& w) {
  w.PutHEADER("Видимости");
  w.PutPOINT(15, 2, {{7, 25, true, true}, {8, 12, false, true}});
  w.PutPOINT(16, 12, {{1, 9, true, false}, {2, 10, false, false}, {3, 15, true, true}});
  w.PutPOINT(17, 21, {{4, 24, false, true}, {5, 3, true, true}});
  w.PutPOINT(18, 3, {});
}

TEST(RgoWriterTest, BytesMatchTheGoldenFile) {
  const std::string path = test::TempPath("written.rgo");
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    WriteStations(w);
    w.SaveFile();
  }
  EXPECT_EQ(test::ReadBytes(path), test::ReadBytes(test::DataPath("stations.rgo")));
  // A station of type 2, number 15, and a point of type 25, number 7, both flags set: the code of
  // 25 is the reader's НР, not the lower-case нр no reader takes for 25.
  const std::string head =
      "\xC2\xE8\xE4\xE8\xEC\xEE\xF1\xF2\xE8\r\nS\t\xB2\xB2"
      "15\r\nN\t\x8D\x90"
      "7\t1\t1\r\n";
  EXPECT_EQ(test::ReadBytes(path).substr(0, head.size()), head);
}

TEST(RgoWriterTest, ReadBackKeepsEveryTypeOfTheWritersTable) {
  const std::string path = test::TempPath("round.rgo");
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    WriteStations(w);
  }
  const auto run = test::RunOn<RgoRecorder>(path);
  // Every type of the table comes back as itself; a type outside the table is written without a
  // code: its station is reported and dropped, its visible point dropped.
  EXPECT_EQ(run.events,
            (Lines{"PreProcess", "PreProcessPoints", "S 15 2 [7 25 T T; 8 12 F T]",
                   "S 16 12 [1 9 T F; 2 10 F F; 3 15 T T]", "S 17 21 [4 24 F T]", "PostProcessPoints", "PostProcess"}));
  EXPECT_EQ(run.errors, (Lines{"103 11:3/1", "103 12:3/2"}));
}

TEST(RgoWriterTest, SavesOnceUnlessChangedAgain) {
  const std::string path = test::TempPath("saved.rgo");
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    w.PutHEADER("h");
    w.SaveFile();
    test::WriteBytes("saved.rgo", "other");
  }
  EXPECT_EQ(test::ReadBytes(path), "other");
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    w.PutHEADER("h");
    w.SaveFile();
    w.PutPOINT(1, 2, {});
  }
  EXPECT_EQ(test::ReadBytes(path),
            "h\r\nS\t\xB2\xB2"
            "1\r\n");
  // PutHEADER starts the file anew.
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    w.PutPOINT(1, 2, {});
    w.PutHEADER("x");
  }
  EXPECT_EQ(test::ReadBytes(path), "x\r\n");
  // Discarded lines reach no file; lines put after it are saved again.
  const std::string dropped = test::TempPath("dropped.rgo");
  {
    TBaseRGOWriter w(dropped, nullptr, nullptr);
    w.PutHEADER("h");
    w.Discard();
  }
  EXPECT_FALSE(std::filesystem::exists(dropped));
  {
    TBaseRGOWriter w(dropped, nullptr, nullptr);
    w.PutHEADER("h");
    w.Discard();
    w.PutHEADER("y");
  }
  EXPECT_EQ(test::ReadBytes(dropped), "y\r\n");
}

TEST(RgoWriterTest, UnwritableFileAndUnwritableTextThrow) {
  const std::string path = test::TempPath("no-such-folder/x.rgo");
  const auto save = [&] {
    TBaseRGOWriter w(path, nullptr, nullptr);
    w.PutHEADER("h");
    w.SaveFile();
  };
  EXPECT_THROW(save(), Exception);
  // Unsaved, the destructor tries again and throws.
  EXPECT_THROW(TBaseRGOWriter(path, nullptr, nullptr), Exception);
  // A header that Windows-1251 cannot hold is refused at once; the lines before it stay.
  const std::string kept = test::TempPath("kept.rgo");
  {
    TBaseRGOWriter w(kept, nullptr, nullptr);
    w.PutHEADER("h");
    EXPECT_THROW(w.PutHEADER("Ω"), Exception);
  }
  EXPECT_EQ(test::ReadBytes(kept), "h\r\n");
}

}  // namespace rgo_test
}  // namespace formatbank
