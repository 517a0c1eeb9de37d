// "Layer.bin" and the run's claim on a disk that fails: every write and sync a run makes of them
// fails in turn, once and from then on, with EIO and ENOSPC. The run fails with the one sentence of
// the cause naming the file and never hands a number out twice, nor lets another handle draw one it
// handed out; given back with the disk well again it leaves the file as before. The counters go up
// to the rows that a power cut left above them, and a slot whose session is gone names its holder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/tests/layer_fixture.h"
#include "platform/filefaults/file_faults.h"
#include "utils/exception.h"

namespace layer_info_faults_test {

namespace fs = std::filesystem;

struct Fault {
  file_faults::Calls calls;
  int error;
  bool persistent;
  const char* sentence;
};
const Fault kFaults[] = {
    {file_faults::Calls::Writes, EIO, false, "Грешка при запис на диска: файлът "},
    {file_faults::Calls::Writes, ENOSPC, true, "Няма свободно място на диска: файлът "},
    {file_faults::Calls::Syncs, EIO, true, "Грешка при запис на диска: файлът "},
    {file_faults::Calls::Syncs, ENOSPC, false, "Няма свободно място на диска: файлът "},
};

class LayerInfoFaults : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("layer-faults-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    static const bool leftOut = [] {
      file_faults::leaveOut(reinterpret_cast<const void*>(&sqlite3_libversion));
      return true;
    }();
    ASSERT_TRUE(leftOut);
    file_faults::watch(folder_);
  }
  void TearDown() override {
    file_faults::disarm();
    file_faults::watch({});
    fs::remove_all(folder_);
  }
  std::string Folder() const { return folder_.string() + "/"; }
  std::string Bytes() const {
    std::ifstream in(Folder() + "Layer.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The words of the file that are not zero, "offset=value" each.
  static std::string Words(const std::string& bytes) {
    std::string words;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
      if (v) words += " " + std::to_string(at) + "=" + std::to_string(v);
    }
    return words;
  }
  int Claims() const {
    int claims = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
      claims += entry.path().extension() == ".run";
    return claims;
  }

  fs::path folder_;
};

// The numbers a run hands out: 150 of kind 2 under the held lock (three let-goes), 3 of kind 5 and
// 2 history numbers one by one, a width raised; then the counters made lasting. The draws that went
// through land in `drawn`; the first failure is thrown on.
void DrawARun(TLayerInfoFile& run, std::vector<int>& drawn) {
  run.Mark();
  run.Hold(true);
  int value = 0;
  for (int i = 0; i < 150; ++i) {
    run.NextInfo(2, value);
    drawn.push_back(value);
    if (i % 50 == 0) {
      run.NextInfo(5, value);
      drawn.push_back(1000 + value);
      run.NextHSinfo(value);
      drawn.push_back(2000 + value);
    }
  }
  run.Set_MaxDx(2, 40);
  run.Release();
  run.Sync();
}

TEST_F(LayerInfoFaults, AFailedWriteOrSyncFailsTheRunAndNoNumberIsHandedOutTwice) {
  TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());
  const std::string before = Bytes();
  std::map<file_faults::Calls, int> calls;
  {
    file_faults::Scope scope;
    TLayerInfoFile run(Folder().c_str());
    std::vector<int> drawn;
    DrawARun(run, drawn);
    for (const file_faults::Calls kind : file_faults::kKinds)
      calls[kind] = file_faults::count(kind);
    run.GiveBack();
    ASSERT_EQ(before, Bytes());
  }
  int swept = 0;
  for (const Fault& fault : kFaults) {
    const int total = calls[fault.calls];
    ASSERT_GT(total, 0);
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(fault.calls)) + " " +
                   std::to_string(fault.error) + " at " + std::to_string(n) + " of " +
                   std::to_string(total));
      ++swept;
      std::vector<int> drawn;
      std::string failure;
      TLayerInfoFile run(Folder().c_str());
      file_faults::arm(fault.calls, n, fault.error, fault.persistent);
      try {
        DrawARun(run, drawn);
      } catch (const Exception& e) {
        failure = e.Message();
      }
      ASSERT_TRUE(file_faults::fired());
      // Never success: the run fails at the call, with the cause and the file.
      EXPECT_EQ(0u, failure.find(fault.sentence)) << failure;
      EXPECT_NE(std::string::npos, failure.find(Folder() + "Layer.bin")) << failure;
      EXPECT_EQ(drawn.size(), std::set<int>(drawn.begin(), drawn.end()).size())
          << "a number handed out twice";
      // The run stays failed: no draw after the failure, whatever the disk does now.
      int value = 0;
      EXPECT_THROW(run.NextInfo(2, value), Exception);
      EXPECT_THROW(run.ThrowIfBroken(), Exception);
      // Another handle draws no number the failed run handed out while the run's rows may stand.
      int otherDrew = 0;
      {
        TLayerInfoFile other(Folder().c_str());
        other.Set_LockTimeout(std::chrono::milliseconds(20));
        try {
          other.NextInfo(2, otherDrew);
          EXPECT_EQ(0, std::count(drawn.begin(), drawn.end(), otherDrew)) << otherDrew;
        } catch (const Exception&) {
          // The counter the run could not write stays locked.
        }
      }
      // Given back while the disk still fails, the run gives back at the next mark.
      try {
        run.GiveBack();
      } catch (const Exception&) {
        EXPECT_TRUE(fault.persistent);
      }
      file_faults::disarm();
      run.Mark();
      run.Keep();
      EXPECT_EQ(0, Claims());
      // All given back but the other handle's one number of kind 2, which stays drawn past the
      // run's. The run's width stays too then: another may have written an object as wide.
      std::string expected = before;
      expected[TLayerInfoFile::InfoCounterOffset(2)] = static_cast<char>(otherDrew);
      const std::string bytes = Bytes();
      const int width = TLayerInfoFile::InfoCounterOffset(2) + 4;
      if (otherDrew) {
        EXPECT_TRUE(bytes[width] == 0 || bytes[width] == 40);
        expected[width] = bytes[width];
      }
      EXPECT_EQ(Words(expected), Words(bytes));
      std::ofstream(Folder() + "Layer.bin", std::ios::binary | std::ios::trunc) << before;
    }
  }
  std::cout << "calls swept " << swept << "\n";
}

// Counters that a power cut left behind the rows rise to them at the open, lastingly; a counter
// at or past its rows, or one a live drawer holds, stays.
TEST_F(LayerInfoFaults, CountersBehindTheRowsRiseToThem) {
  TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());
  TLayerInfoFile file(Folder().c_str());
  int value = 0;
  for (int i = 0; i < 7; ++i) file.NextInfo(3, value);
  const std::vector<std::int32_t> rows = {500, 0, 5, 0, 9, 0, 0, 0, 200};
  {
    // Kind 5 is locked by another handle drawing.
    const int fd = open((Folder() + "Layer.bin").c_str(), O_RDWR);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = TLayerInfoFile::InfoCounterOffset(5);
    range.l_len = 4;
    ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &range));
    file_faults::Scope scope;
    EXPECT_EQ(
        2, file.RaiseToRows([&](int counter) { return rows[static_cast<std::size_t>(counter)]; }));
    EXPECT_EQ(1, file_faults::count(file_faults::Calls::Syncs));
    close(fd);
  }
  EXPECT_EQ(500, file.Get_MaxInfo(1));
  EXPECT_EQ(7, file.Get_MaxInfo(3));
  EXPECT_EQ(0, file.Get_MaxInfo(5));
  EXPECT_EQ(200, file.Get_HS_MaxInfo());
  file.NextInfo(1, value);
  EXPECT_EQ(501, value);
  file_faults::arm(file_faults::Calls::Writes, 1, EIO, true);
  std::string failure;
  try {
    file.RaiseToRows([](int) { return 1000; });
  } catch (const Exception& e) {
    failure = e.Message();
  }
  EXPECT_EQ(0u, failure.find("Грешка при запис на диска: файлът " + Folder() + "Layer.bin"))
      << failure;
}

// A layer whose quad is held by a session no one has open (its workstation died) refuses the
// redaction naming that session's computer and user and the repair; an open session's refusal is
// the plain one. A slot whose release failed is freed by the next redaction of this workstation.
TEST_F(LayerInfoFaults, ASlotLeftBehindIsNamedOrFreedAgain) {
  const std::string layerFolder = Folder() + "layer/";
  layer_test::CreateLayerFolder(layerFolder);
  TLayer layer(layerFolder.c_str(), 0);
  const TQuadWindow q{10, 10, 20, 20};
  // The refusal of a redaction of q, told with the code of every refusal.
  const auto refusal = [&] {
    std::string message;
    try {
      layer.BeginRedaction(q, "");
    } catch (const Exception& e) {
      EXPECT_EQ(layer_error::kRedactionRefused, e.HelpContext());
      message = e.Message();
    }
    return message;
  };
  {
    TLayerInfoFile open(layerFolder.c_str());
    int session = 0;
    ASSERT_TRUE(open.BeginRedaction(q, session));
    const std::string message = refusal();
    EXPECT_EQ(std::string::npos, message.find("Поправка")) << message;
  }  // closed without ending its session
  const std::string message = refusal();
  EXPECT_EQ(0u, message.find("Редакцията е отказана: областта ѝ е заета от сесия 32 на "))
      << message;
  EXPECT_NE(std::string::npos, message.find("\"Поправка на БД...\"")) << message;

  layer.BeginRedaction({100, 100, 200, 200}, "");
  file_faults::arm(file_faults::Calls::Writes, 1, EIO, true);
  EXPECT_THROW(layer.CancelRedaction(), Exception);
  EXPECT_FALSE(layer.Get_InRedaction());
  file_faults::disarm();
  layer.BeginRedaction({100, 100, 200, 200}, "");
  EXPECT_EQ(31, layer.Get_Session());
  TLocalArray<TQuadWindow, 0> quads;
  layer.Get_UsedQuads(quads);
  EXPECT_EQ(1, quads.Count());  // the dead session's: the failed release's slot is free again
}

// A run that dies with its session open (an import's redaction) leaves its slot in its claim: the
// next open gives the slot back with the numbers, but not a slot another session took meanwhile.
TEST_F(LayerInfoFaults, ADeadRunsSessionIsGivenBackWithItsNumbers) {
  for (const bool retaken : {false, true}) {
    SCOPED_TRACE(retaken);
    TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());
    const std::string before = Bytes();
    int session = 0, hs = 0;
    {
      TLayerInfoFile run(Folder().c_str());
      run.Mark();
      ASSERT_TRUE(run.BeginRedaction({0, 0, 10, 10}, session));
      run.NextHSinfo(hs);
    }  // dies: its locks go
    TLayerInfoFile other(Folder().c_str());
    int otherSession = 0;
    if (retaken) {
      // Freed by hand and taken again by a session of another handle, which lives on.
      other.EndRedaction(session);
      ASSERT_TRUE(other.BeginRedaction({0, 0, 10, 10}, otherSession));
      ASSERT_EQ(session, otherSession);
    }
    TLayerInfoFile opened(Folder().c_str());
    opened.GiveBackDeadRuns([](int, int, int) { return false; });
    EXPECT_EQ(0, Claims());
    EXPECT_EQ(0, opened.Get_HS_MaxInfo());
    TLocalArray<TQuadWindow, 0> quads;
    opened.GetUsedQuads(0, quads);
    EXPECT_EQ(retaken ? 1 : 0, quads.Count());
    if (!retaken) {
      EXPECT_EQ(Words(before), Words(Bytes()));
    }
  }
}

// The widths a dead run raised go back with its numbers only where its claim shows it did not
// commit (a stretch no row holds) and no other workstation drew since its mark: a commit's claim
// names no numbers, and a wider width misses nothing.
TEST_F(LayerInfoFaults, ADeadRunsWidthsGoBackOnlyWhenItSurelyDidNotCommit) {
  struct Case {
    const char* name;
    bool draws, held, otherDrew;
    int width;  // after the open
  };
  const Case cases[] = {
      {"drew, no row holds its numbers", true, false, false, 0},
      {"committed", true, true, false, 40},
      {"raised only, as a commit does", false, false, false, 40},
      {"another drew after its mark", true, false, true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());
    TLayerInfoFile other(Folder().c_str());
    int value = 0;
    {
      TLayerInfoFile run(Folder().c_str());
      run.Mark();
      if (c.otherDrew) other.NextInfo(2, value);
      if (c.draws) run.NextInfo(2, value);
      run.Set_MaxDx(2, 40);
    }  // dies before its end
    TLayerInfoFile opened(Folder().c_str());
    opened.GiveBackDeadRuns([&](int, int, int) { return c.held; });
    EXPECT_EQ(c.width, opened.Get_MaxDx(2));
    EXPECT_EQ(0, Claims());
  }
}

}  // namespace layer_info_faults_test
