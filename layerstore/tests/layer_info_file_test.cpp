// "Layer.bin": the byte layout of a new file, counters drawn by two processes at once, the session
// slots with their intersecting, touching and distant quads, releasing a slot, the largest widths,
// files that are missing, short, foreign or held locked by someone else, and the numbers of a run
// whose process was killed given back at a later open.
#include "layerstore/layer_info_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QString>
#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "utils/assertion.h"
#include "utils/exception.h"

namespace layer_info_file_test {

namespace fs = std::filesystem;

constexpr int kDamaged = 12289;

std::int32_t LE32(const std::string& bytes, int offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<std::int32_t>(v);
}

class LayerInfoFile : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("vk-layer-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Folder() const { return folder_.string() + "/"; }
  std::string Path() const { return Folder() + "Layer.bin"; }
  std::string Bytes() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& bytes) const {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  TLayerInfoFile& Created() {
    TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());
    file_ = std::make_unique<TLayerInfoFile>(Folder().c_str());
    return *file_;
  }

  fs::path folder_;
  std::unique_ptr<TLayerInfoFile> file_;
};

// Another workstation's handle holding a lock on a byte range.
class ForeignLock {
public:
  ForeignLock(const std::string& path, int offset, int length) : fd_(open(path.c_str(), O_RDWR)) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &range), 0);
  }
  ~ForeignLock() { close(fd_); }

private:
  int fd_;
};

int CodeOf(const std::function<void()>& f, std::string* message = nullptr) {
  try {
    f();
  } catch (const Exception& e) {
    if (message) *message = e.Message();
    return e.HelpContext();
  }
  return 0;
}

TEST_F(LayerInfoFile, NewFileIsByteExact) {
  TLayerInfoFile& file = Created();
  const std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), 1880u);
  EXPECT_EQ(bytes.substr(0, 4), "LR11");
  EXPECT_EQ(std::count(bytes.begin() + 20, bytes.end(), '\0'), 1880 - 20);
  // A random GUID in the window system's layout: Data3 little-endian, its top nibble the version 4.
  EXPECT_EQ(static_cast<unsigned char>(bytes[11]) >> 4, 4);
  const TGUID guid = file.Get_Guid();
  EXPECT_EQ(guid.D1, static_cast<std::uint32_t>(LE32(bytes, 4)));
  EXPECT_EQ(guid.D2, static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9])
                                                                << 8);
  EXPECT_EQ(std::memcmp(guid.D4, bytes.data() + 12, 8), 0);

  TLayerInfoFile::CreateLayerInfoFile(Folder().c_str());  // replaces: a new identity
  EXPECT_NE(Bytes().substr(4, 16), bytes.substr(4, 16));
}

TEST_F(LayerInfoFile, CountersStartAtOneAndKindsCountIndependently) {
  TLayerInfoFile& file = Created();
  for (int k = 1; k <= 8; ++k) {
    for (int expected = 1; expected <= k; ++expected) {
      int info = 0;
      EXPECT_TRUE(file.NextInfo(k, info));
      EXPECT_EQ(info, expected) << "kind " << k;
    }
  }
  int hs = 0;
  EXPECT_TRUE(file.NextHSinfo(hs));
  EXPECT_EQ(hs, 1);
  const std::string bytes = Bytes();
  EXPECT_EQ(LE32(bytes, 20), 1);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(LE32(bytes, 16 + 8 * k), k);
    EXPECT_EQ(file.Get_MaxInfo(k), k);
    EXPECT_EQ(LE32(bytes, 20 + 8 * k), 0) << "the width beside the counter stays";
  }
  EXPECT_EQ(file.Get_HS_MaxInfo(), 1);
  EXPECT_EQ(std::count(bytes.begin() + 88, bytes.end(), '\0'), 1880 - 88);
}

TEST_F(LayerInfoFile, KindsOutsideOneToEightAreRefused) {
  TLayerInfoFile& file = Created();
  const std::string before = Bytes();
  int info = 0;
  for (int k : {0, 9, -1}) {
    EXPECT_THROW(file.NextInfo(k, info), EAssertionFailed);
    EXPECT_THROW(file.Set_MaxDx(k, 100), EAssertionFailed);
    EXPECT_THROW(file.Get_MaxDx(k), EAssertionFailed);
  }
  EXPECT_THROW(file.EndRedaction(0), EAssertionFailed);
  EXPECT_THROW(file.EndRedaction(33), EAssertionFailed);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(file.InterlockedIncrement(1878, info));  // would reach past the end
}

// Each of two workstations draws with its own handle, plainly or under a held lock (an import
// run): the numbers are distinct and without gaps however the two draw.
TEST_F(LayerInfoFile, TwoProcessesDrawDistinctNumbers) {
  Created();
  constexpr int kEach = 10000;
  const bool cases[][2] = {{false, false}, {true, false}, {true, true}};
  int before = 0;
  for (const auto& held : cases) {
    SCOPED_TRACE(std::to_string(held[0]) + std::to_string(held[1]));
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(pipes[0]);
        std::vector<int> drawn(kEach);
        try {
          TLayerInfoFile own(Folder().c_str());  // each workstation its own handle
          own.Hold(held[child]);
          for (int& info : drawn) own.NextInfo(3, info);
          own.Hold(false);
        } catch (...) {
          _exit(2);
        }
        const ssize_t size = static_cast<ssize_t>(drawn.size() * sizeof(int));
        _exit(write(pipes[1], drawn.data(), size) == size ? 0 : 3);
      }
      children.push_back(pid);
    }
    close(pipes[1]);
    std::vector<int> all(2 * kEach);
    std::size_t got = 0;
    const std::size_t want = all.size() * sizeof(int);
    while (got < want) {
      const ssize_t n = read(pipes[0], reinterpret_cast<char*>(all.data()) + got, want - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(pipes[0]);
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(got, want);
    const std::set<int> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(*distinct.begin(), before + 1);
    EXPECT_EQ(*distinct.rbegin(), before + 2 * kEach);
    before += 2 * kEach;
    EXPECT_EQ(file_->Get_MaxInfo(3), before);
  }
}

// A held counter is read once and hands out the numbers that follow; another handle, drawing
// in turn with it, and this one's own plain draws meet no number twice, and once let go (by
// Hold(false), or with the handle) the file names the last number handed out.
TEST_F(LayerInfoFile, AHeldCounterGoesOnWhereTheFileStood) {
  TLayerInfoFile& other = Created();
  int info = 0;
  other.NextInfo(2, info);  // 1
  std::vector<int> drawn;
  {
    TLayerInfoFile own(Folder().c_str());
    own.Hold(true);
    for (int i = 0; i < TLayerInfoFile::kHeldDraws + 3; ++i) {
      own.NextInfo(2, info);
      drawn.push_back(info);
      EXPECT_EQ(own.Get_MaxInfo(2), info);
    }
    own.NextInfo(5, info);
    EXPECT_EQ(info, 1) << "each kind its own counter";
    own.Release();
    other.NextInfo(2, info);
    drawn.push_back(info);
    own.NextInfo(2, info);  // held again
    drawn.push_back(info);
    own.Hold(false);
    own.NextInfo(2, info);
    drawn.push_back(info);
    own.Hold(true);
    own.NextInfo(2, info);
    drawn.push_back(info);
  }
  std::vector<int> expected(drawn.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 2;
  EXPECT_EQ(drawn, expected);
  const std::string bytes = Bytes();
  EXPECT_EQ(LE32(bytes, TLayerInfoFile::InfoCounterOffset(2)), expected.back());
  EXPECT_EQ(LE32(bytes, TLayerInfoFile::InfoCounterOffset(5)), 1);
  EXPECT_EQ(other.Get_MaxInfo(2), expected.back());
}

TEST_F(LayerInfoFile, SessionsTakeTheHighestFreeSlot) {
  TLayerInfoFile& file = Created();
  int first = 0, second = 0;
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{0, 0, 10, 10}, first));
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{100, 100, 110, 110}, second));
  EXPECT_EQ(first, 32);
  EXPECT_EQ(second, 31);
  const std::string bytes = Bytes();
  const int slot = 152 + 20 * 31;
  EXPECT_EQ(LE32(bytes, slot), 1);
  EXPECT_EQ(LE32(bytes, slot + 12), 10);
  const std::string host = QSysInfo::machineHostName().toStdString().substr(0, 15);
  EXPECT_EQ(std::string(bytes.c_str() + 792 + 34 * 31), host);
  EXPECT_EQ(bytes[792 + 34 * 31 + 15], '\0');
  EXPECT_EQ(bytes[792 + 34 * 31 + 17 + 15], '\0');
}

TEST_F(LayerInfoFile, QuadsThatMeetATakenQuadAreRefused) {
  TLayerInfoFile& file = Created();
  int session = 0;
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{0, 0, 10, 10}, session));
  struct Case {
    const char* name;
    TQuadWindow q;
    bool reserved;
  } cases[] = {
      {"overlap", {5, 5, 15, 15}, false},         {"inside", {2, 2, 3, 3}, false},
      {"around", {-5, -5, 20, 20}, false},        {"shared edge", {10, 0, 20, 10}, false},
      {"shared corner", {-10, -10, 0, 0}, false}, {"one unit away", {11, 0, 20, 10}, true},
      {"one unit below", {0, -10, 10, -1}, true},
  };
  for (const Case& c : cases) {
    const std::string before = Bytes();
    int got = 0;
    EXPECT_EQ(file.BeginRedaction(c.q, got), c.reserved) << c.name;
    if (c.reserved)
      file.EndRedaction(got);
    else
      EXPECT_EQ(Bytes(), before) << c.name;
  }
}

TEST_F(LayerInfoFile, FullSessionTableRefusesAndWritesNothing) {
  TLayerInfoFile& file = Created();
  for (int i = 0; i < 32; ++i) {
    int session = 0;
    ASSERT_TRUE(file.BeginRedaction(TQuadWindow{10 * i, 0, 10 * i + 5, 5}, session));
    EXPECT_EQ(session, 32 - i);
  }
  const std::string before = Bytes();
  int session = -1;
  EXPECT_FALSE(file.BeginRedaction(TQuadWindow{1000, 1000, 1001, 1001}, session));
  EXPECT_EQ(session, -1);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(LayerInfoFile, ReleasedSlotIsAllZeroAndItsQuadIsGone) {
  TLayerInfoFile& file = Created();
  int a = 0, b = 0, c = 0;
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{0, 0, 1, 1}, a));
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{5, 5, 6, 6}, b));
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{9, 9, 12, 12}, c));
  TLocalArray<TQuadWindow, 0> quads;
  file.GetUsedQuads(0, quads);
  ASSERT_EQ(quads.Count(), 3);
  EXPECT_EQ(quads[0].XMin, 9);  // slot order: c holds slot 29
  file.GetUsedQuads(b, quads);
  ASSERT_EQ(quads.Count(), 2);
  EXPECT_EQ(quads[0].XMin, 9);
  EXPECT_EQ(quads[1].XMin, 0);

  file.EndRedaction(b);
  const std::string bytes = Bytes();
  const int slot = 152 + 20 * (b - 1), client = 792 + 34 * (b - 1);
  EXPECT_EQ(std::count(bytes.begin() + slot, bytes.begin() + slot + 20, '\0'), 20);
  EXPECT_EQ(std::count(bytes.begin() + client, bytes.begin() + client + 34, '\0'), 34);
  file.GetUsedQuads(0, quads);
  ASSERT_EQ(quads.Count(), 2);
  EXPECT_EQ(quads[0].XMin, 9);
  EXPECT_EQ(quads[1].XMin, 0);
  int again = 0;
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{5, 5, 6, 6}, again));  // the released quad is free
  EXPECT_EQ(again, b);
}

TEST_F(LayerInfoFile, LargestWidthOnlyGrows) {
  TLayerInfoFile& file = Created();
  struct Step {
    int dx;
    int stored;
  } steps[] = {{-5, 0}, {0, 0}, {120, 120}, {80, 120}, {120, 120}, {121, 121}};
  for (const Step& s : steps) {
    const std::string before = Bytes();
    file.Set_MaxDx(4, s.dx);
    EXPECT_EQ(file.Get_MaxDx(4), s.stored);
    if (s.stored == LE32(before, 20 + 8 * 4)) {
      EXPECT_EQ(Bytes(), before) << s.dx;
    }
  }
  EXPECT_EQ(LE32(Bytes(), 52), 121);
  EXPECT_EQ(file.Get_MaxInfo(4), 0);
}

TEST_F(LayerInfoFile, MissingFileFailsEveryOperationAtOnce) {
  TLayerInfoFile file(Folder().c_str());  // not reported here
  // A wait for a lock would last the whole timeout: one this long cannot hide in a busy machine's
  // slowness, and the operations must end in a fraction of it.
  constexpr std::chrono::seconds kTimeout{30};
  file.Set_LockTimeout(kTimeout);
  int value = 0;
  TLocalArray<TQuadWindow, 0> quads;
  const std::vector<std::function<void()>> operations = {
      [&] { file.NextInfo(1, value); },
      [&] { file.NextHSinfo(value); },
      [&] { file.Get_Guid(); },
      [&] { file.Get_MaxInfo(1); },
      [&] { file.Set_MaxDx(1, 5); },
      [&] { file.BeginRedaction(TQuadWindow{0, 0, 1, 1}, value); },
      [&] { file.EndRedaction(1); },
      [&] { file.GetUsedQuads(0, quads); },
  };
  const auto start = std::chrono::steady_clock::now();
  for (const auto& operation : operations) {
    std::string message;
    EXPECT_EQ(CodeOf(operation, &message), kDamaged);
    EXPECT_NE(message.find(Path()), std::string::npos) << message;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout / 2);
  EXPECT_FALSE(file.InterlockedIncrement(24, value));
}

TEST_F(LayerInfoFile, ShortOrForeignFilesAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short", "LR11" + std::string(100, '\0')},
      {"one byte short", "LR11" + std::string(1875, '\0')},
      {"other magic", "LR10" + std::string(1876, '\0')},
  };
  for (const Case& c : cases) {
    WriteBytes(c.bytes);
    std::string message;
    EXPECT_EQ(CodeOf([&] { TLayerInfoFile file(Folder().c_str()); }, &message), kDamaged) << c.name;
    EXPECT_NE(message.find("Layer.bin"), std::string::npos) << message;
  }
}

TEST_F(LayerInfoFile, LocksOfAnotherHandleExcludeAndWaitsAreBounded) {
  TLayerInfoFile& file = Created();
  file.Set_LockTimeout(std::chrono::milliseconds(100));
  int value = 0;
  {
    ForeignLock held(Path(), 16 + 8 * 2, 4);  // the counter of kind 2
    EXPECT_FALSE(file.InterlockedIncrement(16 + 8 * 2, value));
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    EXPECT_EQ(CodeOf([&] { file.NextInfo(2, value); }, &message), kDamaged);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_NE(message.find(Path()), std::string::npos);
    EXPECT_EQ(CodeOf([&] { file.Get_MaxInfo(2); }), kDamaged);  // a read waits too
    EXPECT_TRUE(file.NextInfo(1, value));                       // other bytes are free
  }
  {
    ForeignLock held(Path(), 1000, 4);  // somewhere in the session area
    EXPECT_EQ(CodeOf([&] { file.BeginRedaction(TQuadWindow{0, 0, 1, 1}, value); }), kDamaged);
  }
  EXPECT_TRUE(file.NextInfo(2, value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(file.BeginRedaction(TQuadWindow{0, 0, 1, 1}, value));
}

// Whether another handle holds the live byte of the slot.
static bool LiveHeld(const std::string& path, int slot) {
  const int fd = open(path.c_str(), O_RDONLY);
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = TLayerInfoFile::LiveLockOffset(slot);
  range.l_len = 1;
  EXPECT_EQ(fcntl(fd, F_OFD_GETLK, &range), 0);
  close(fd);
  return range.l_type != F_UNLCK;
}

TEST_F(LayerInfoFile, AnOpenSessionHoldsTheLiveByteOfItsSlotUntilItEnds) {
  TLayerInfoFile& file = Created();
  int a = 0, b = 0;
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{0, 0, 1, 1}, a));
  ASSERT_TRUE(file.BeginRedaction(TQuadWindow{5, 5, 6, 6}, b));
  EXPECT_TRUE(LiveHeld(file.FileName(), a - 1));
  EXPECT_TRUE(LiveHeld(file.FileName(), b - 1));
  EXPECT_FALSE(LiveHeld(file.FileName(), b - 2));
  file.EndRedaction(a);
  EXPECT_FALSE(LiveHeld(file.FileName(), a - 1));
  EXPECT_TRUE(LiveHeld(file.FileName(), b - 1));
  // A foreign holder of a free slot's byte makes that slot unusable, never shared.
  ForeignLock foreign(file.FileName(), TLayerInfoFile::LiveLockOffset(a - 1), 1);
  int c = 0;
  EXPECT_EQ(CodeOf([&] { file.BeginRedaction(TQuadWindow{20, 20, 21, 21}, c); }), kDamaged);
  EXPECT_EQ(c, 0);
}

// A session whose handle closed without ending it is ended by the next open: the slot stays its own
// while its rows go back, so that no session begins in it and no other open ends it too, and then
// it is free. A session whose handle is open is left.
TEST_F(LayerInfoFile, ASessionLeftBehindIsEndedOnceHoldingItsSlotThroughTheRollback) {
  TLayerInfoFile& file = Created();
  const TQuadWindow left{0, 0, 10, 10}, kept{50, 50, 60, 60};
  int session = 0, live = 0;
  {
    TLayerInfoFile gone(Folder().c_str());
    ASSERT_TRUE(gone.BeginRedaction(left, session));
  }
  ASSERT_TRUE(file.BeginRedaction(kept, live));
  ASSERT_NE("", TLayerInfoFile(Folder().c_str()).DeadHolder(left));
  std::vector<int> ended;
  TLayerInfoFile opening(Folder().c_str());
  opening.EndDeadSessions([&](int dead) {
    ended.push_back(dead);
    EXPECT_TRUE(LiveHeld(Path(), dead - 1));
    TLayerInfoFile other(Folder().c_str());
    EXPECT_EQ("", other.DeadHolder(left));  // held: an open session to it
    other.EndDeadSessions(
        [&](int twice) { ADD_FAILURE() << "session " << twice << " ended twice"; });
    int beside = 0;
    ASSERT_TRUE(other.BeginRedaction({20, 20, 30, 30}, beside));
    EXPECT_NE(dead, beside);
    other.EndRedaction(beside);
  });
  EXPECT_EQ(std::vector<int>{session}, ended);
  EXPECT_FALSE(LiveHeld(Path(), session - 1));
  TLocalArray<TQuadWindow, 0> taken;
  opening.GetUsedQuads(0, taken);
  ASSERT_EQ(1, taken.Count());
  EXPECT_EQ(kept.XMin, taken[0].XMin);
  int again = 0;
  EXPECT_TRUE(opening.BeginRedaction(left, again));
}

}  // namespace layer_info_file_test

namespace layer_info_file_test {

// A run marked, drawing object numbers held and plain, history numbers and a width, then given
// back: alone it leaves the file byte for byte as before; numbers another handle drew between or
// after the run's stay drawn, and the run gives back only its own after the last of them; beside
// another's open session its numbers go back but not its width; a run kept (its rows lasting)
// keeps everything.
TEST_F(LayerInfoFile, ARunGivesBackWhatItDrewUnlessAnotherDrewAfterIt) {
  enum class Other { None, Between, After, Session };
  struct Case {
    const char* name;
    Other other;
    bool keep;
    int objectCounter;  // of kind 2 after the run ends; the run draws 2..71, the other 1 more
    int historyCounter;
    int width;
  };
  const int kRunDraws = TLayerInfoFile::kHeldDraws + 6;
  const Case cases[] = {
      {"alone", Other::None, false, 1, 1, 7},
      {"kept", Other::None, true, 1 + kRunDraws, 3, 40},
      // the run's draws after the other's number go back; the width stays raised
      {"another drew between", Other::Between, false, 1 + TLayerInfoFile::kHeldDraws + 1, 1, 40},
      {"another drew after", Other::After, false, 1 + kRunDraws + 1, 1, 40},
      {"another's session open", Other::Session, false, 1, 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayerInfoFile& other = Created();
    int info = 0, hs = 0;
    other.NextInfo(2, info);  // 1
    other.NextHSinfo(hs);     // 1
    other.Set_MaxDx(2, 7);
    int session = 0;
    if (c.other == Other::Session) {
      ASSERT_TRUE(other.BeginRedaction(TQuadWindow{0, 0, 10, 10}, session));
      other.NextHSinfo(hs);  // 2, as a session begins
    }
    const std::string before = Bytes();
    {
      TLayerInfoFile run(Folder().c_str());
      run.Mark();
      run.Hold(true);
      run.NextHSinfo(hs);
      for (int i = 0; i < TLayerInfoFile::kHeldDraws; ++i) run.NextInfo(2, info);  // let go after
      if (c.other == Other::Between) other.NextInfo(2, info);
      for (int i = 0; i < 6; ++i) run.NextInfo(2, info);
      run.NextInfo(5, info);
      run.Set_MaxDx(2, 40);
      run.NextHSinfo(hs);
      run.Release();
      if (c.other == Other::After) other.NextInfo(2, info);
      c.keep ? run.Keep() : run.GiveBack();
      run.Hold(false);
    }
    const std::string bytes = Bytes();
    if (c.other == Other::None && !c.keep) {
      EXPECT_EQ(bytes, before);
    }
    EXPECT_EQ(LE32(bytes, TLayerInfoFile::InfoCounterOffset(2)), c.objectCounter);
    EXPECT_EQ(LE32(bytes, TLayerInfoFile::InfoCounterOffset(5)), c.keep ? 1 : 0);
    EXPECT_EQ(LE32(bytes, TLayerInfoFile::kHistoryCounterOffset), c.historyCounter);
    EXPECT_EQ(LE32(bytes, TLayerInfoFile::InfoCounterOffset(2) + 4), c.width);
    // The next number after the run is the one after the last still drawn.
    other.NextInfo(2, info);
    EXPECT_EQ(info, c.objectCounter + 1);
    file_.reset();
  }
}

// The claim files beside Layer.bin.
int Claims(const fs::path& folder) {
  int claims = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    claims += entry.path().extension() == ".run";
  return claims;
}

// A run in a child process draws numbers of kind 2 and of the history, lets them into Layer.bin
// and is killed before its end (or lives on while the layer is opened). Its numbers are given back
// once it is dead, unless a row holds one of them (its commit went through), another drew after it,
// or a live drawer holds the counter.
TEST_F(LayerInfoFile, AKilledRunsNumbersAreGivenBackWhenNoRowHoldsThem) {
  enum class Other { None, Alive, DrewAfter, HoldsCounter };
  struct Case {
    const char* name;
    Other other;
    bool committed;
    int objectCounter, historyCounter;  // after the open that follows the kill
  };
  const int kRunDraws = TLayerInfoFile::kHeldDraws + 6;
  const Case cases[] = {
      {"dead", Other::None, false, 1, 1},
      {"committed before it died", Other::None, true, 1 + kRunDraws, 2},
      {"alive at the first open", Other::Alive, false, 1, 1},
      {"another drew after it", Other::DrewAfter, false, 1 + kRunDraws + 1, 1},
      {"a live drawer holds the counter", Other::HoldsCounter, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayerInfoFile& file = Created();
    int info = 0, hs = 0;
    file.NextInfo(2, info);  // 1
    file.NextHSinfo(hs);     // 1
    int ready[2], wait[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(wait), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TLayerInfoFile run(Folder().c_str());
      run.Mark();
      run.Hold(true);
      run.NextHSinfo(hs);
      for (int i = 0; i < kRunDraws; ++i) run.NextInfo(2, info);
      run.Release();
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      (void)!read(wait[0], &byte, 1);  // killed while it waits
      _exit(2);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(Claims(folder_), 1);
    std::vector<std::string> asked;
    const auto held = [&](int counter, int after, int upTo) {
      asked.push_back(std::to_string(counter) + ":" + std::to_string(after) + ".." +
                      std::to_string(upTo));
      return c.committed;
    };
    if (c.other == Other::Alive) {
      file.GiveBackDeadRuns(held);
      EXPECT_TRUE(asked.empty()) << "a live run's claim is not read";
      EXPECT_EQ(file.Get_MaxInfo(2), 1 + kRunDraws);
      EXPECT_EQ(Claims(folder_), 1);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    for (int fd : {ready[0], ready[1], wait[0], wait[1]}) close(fd);
    if (c.other == Other::DrewAfter) file.NextInfo(2, info);
    if (c.other == Other::HoldsCounter) {
      ForeignLock drawer(Path(), TLayerInfoFile::InfoCounterOffset(2), 4);
      file.GiveBackDeadRuns(held);
      EXPECT_EQ(LE32(Bytes(), TLayerInfoFile::InfoCounterOffset(2)), 1 + kRunDraws)
          << "the counter a live drawer holds is not touched";
      EXPECT_EQ(Claims(folder_), 1) << "the claim waits for an open after the drawer";
      asked.clear();
    }
    file.GiveBackDeadRuns(held);
    EXPECT_EQ(file.Get_MaxInfo(2), c.objectCounter);
    EXPECT_EQ(file.Get_HS_MaxInfo(), c.historyCounter);
    EXPECT_EQ(Claims(folder_), 0);
    // Asked for the stretches the run wrote: kind 2 (counter 1) and the history (counter 8); once a
    // row holds one, no more.
    const std::vector<std::string> stretches = c.committed
                                                   ? std::vector<std::string>{"1:1..71"}
                                                   : std::vector<std::string>{"1:1..71", "8:1..2"};
    EXPECT_EQ(asked, stretches);
    file.NextInfo(2, info);
    EXPECT_EQ(info, c.objectCounter + 1) << "the next number follows the last still drawn";
    file_.reset();
  }
}

// Claims no run wrote (torn, foreign, with stretches that end before they begin or begin below
// the first number) give nothing back and go.
TEST_F(LayerInfoFile, ADamagedClaimGivesNothingBack) {
  const auto record = [](std::int32_t flag, std::int32_t base, std::int32_t last) {
    std::string bytes;
    for (const std::int32_t v : {flag, base, last})
      for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    return bytes;
  };
  const std::string kind1Empty = record(0, 0, 0);
  const struct {
    const char* name;
    std::string bytes;
  } claims[] = {
      {"empty", ""},
      {"torn record", record(1, 0, 71).substr(0, 7)},
      {"flag not 1", kind1Empty + record(7, 1, 71)},
      {"ends before it begins", kind1Empty + record(1, 80, 71)},
      {"begins below the first number", kind1Empty + record(1, -5, 71)},
  };
  for (const auto& claim : claims) {
    SCOPED_TRACE(claim.name);
    TLayerInfoFile& file = Created();
    int info = 0;
    for (int i = 0; i < 71; ++i) file.NextInfo(2, info);
    const std::string before = Bytes();
    std::ofstream(Path() + ".damaged.run", std::ios::binary) << claim.bytes;
    bool asked = false;
    file.GiveBackDeadRuns([&](int, int, int) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Claims(folder_), 0);
    file_.reset();
  }
}

}  // namespace layer_info_file_test
