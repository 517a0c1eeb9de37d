// The archiver through its binding: round trips of folders, stops at a chosen call-back, files that
// cannot be added, a disk that fills up, extraction over old files, crafted archives whose names
// leave the target, and a library lacking an entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/archive/sqx_binding.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "utils/atomic_save.h"

namespace sqx_test {

namespace fs = std::filesystem;

// The files of a folder by relative name, with their bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Names are taken relative to the folder, so trees under different roots compare equal.
    // Folders are skipped, so an empty one goes unnoticed.
    files[entry.path().lexically_relative(folder).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Counts the call-backs and answers "stop" at the chosen one (never when 0).
struct Counter {
  int calls = 0;
  int stopAt = 0;
  std::vector<std::string> files{};
  static std::int32_t Call(void* self, const std::uint8_t* record) {
    auto* counter = static_cast<Counter*>(self);
    ++counter->calls;
    const auto event = static_cast<std::int32_t>(sqx::GetWord(record, sqx::kProgressEventAt));
    // Percentage reports repeat the name of the file in work; leaving them out keeps one item per
    // file reported.
    if (event == sqx::kEventAddFile || event == sqx::kEventExtractFile)
      counter->files.push_back(sqx::GetText(record, sqx::kProgressNameAt, sqx::kProgressEventAt));
    // The count is already raised here, so stopAt 1 refuses the very first report.
    return counter->calls == counter->stopAt ? sqx::kStop : sqx::kGoOn;
  }
};

// Gives each test a fresh scratch folder, a loaded binding and a small source tree of four files.
// Archive and Extract drive the library as the program would, with option records and file lists,
// and return its result code; Craft goes round the library to make archives with names of the
// test's choosing.
class SqxTest : public testing::Test {
protected:
  void SetUp() override {
    // The process number keeps test processes running at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("sqx-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(sqx_.Load(), sqx::kOk);
    source_ = root_ / "map";
    std::string big;
    // 300000 bytes exceed the 65536-byte copy buffer, so extracting this file takes at least five
    // reads (4 * 65536 = 262144) and gives as many percentage reports, which leaves room to stop
    // in the middle of a file.
    for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7 % 251);
    Write(source_ / "Map.tvm", "[Map]\nName=София\n");
    Write(source_ / "000" / "CH.db", big);
    // An empty file is never read in a chunk, so it gives a file report but no percentage on
    // extraction.
    Write(source_ / "000" / "празен", "");
    // The explicit length keeps the leading zero byte; without it the string would end there and
    // be empty.
    Write(source_ / "001" / "SemanticData" / "x.bin", std::string("\0\1\2\3", 4));
  }
  void TearDown() override { fs::remove_all(root_); }

  std::int32_t Archive(const fs::path& archive, Counter& counter, const std::vector<std::string>& names) {
    std::uint8_t options[sqx::kAddOptionsSize] = {};
    sqx::PutWord(options, 0, sqx::kAddOptionsSize);
    sqx::PutText(options, sqx::kAddBaseFolderAt, sqx::kAddOptionsSize, source_.string());
    // Left all zero: the library makes the list when the first name is added, so this path runs
    // without InitFileList, unlike Extract.
    sqx::FileList list{};
    for (const std::string& name : names) EXPECT_EQ(sqx_.AddFileList(name, list), sqx::kOk);
    const std::int32_t result = sqx_.AddFiles(archive.string(), list, options, &Counter::Call, &counter);
    sqx_.DoneFileList(list);
    return result;
  }
  // Archives the whole source tree. The names come out of a map and so in sorted order, which puts
  // 000/CH.db first and Map.tvm last in the archive.
  std::int32_t Archive(const fs::path& archive, Counter& counter) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Contents(source_)) names.push_back(name);
    return Archive(archive, counter, names);
  }
  std::int32_t Extract(const fs::path& archive, const fs::path& target, Counter& counter) {
    std::uint8_t options[sqx::kExtractOptionsSize] = {};
    sqx::PutWord(options, 0, sqx::kExtractOptionsSize);
    sqx::PutText(options, sqx::kExtractFolderAt, sqx::kExtractOptionsSize, target.string());
    sqx::FileList list{};
    sqx_.InitFileList(list);
    EXPECT_EQ(sqx_.AddFileList("*.*", list), sqx::kOk);
    const std::int32_t result = sqx_.ExtractFiles(archive.string(), list, options, &Counter::Call, &counter);
    // Only after the run, since the library looks the names up by the list's number while it
    // works.
    sqx_.DoneFileList(list);
    return result;
  }
  // Writes an archive by plain libzip with the given names, each holding its own name.
  void Craft(const fs::path& archive, const std::vector<std::string>& names) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const std::string& name : names) {
      // The last argument 0 leaves the bytes with the caller: libzip reads them only in zip_close,
      // so the names must outlive that call.
      zip_source_t* source = zip_source_buffer(zip, name.data(), name.size(), 0);
      ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
  }

  fs::path root_, source_;
  SqxBinding sqx_;
};

TEST_F(SqxTest, AFolderComesBackWithTheSameNamesAndBytes) {
  Counter counter;
  const fs::path archive = root_ / "map.sqx";
  ASSERT_EQ(Archive(archive, counter), sqx::kOk);
  EXPECT_FALSE(fs::exists(archive.string() + ".part"));
  Counter back;
  ASSERT_EQ(Extract(archive, root_ / "back", back), sqx::kOk);
  EXPECT_EQ(Contents(root_ / "back"), Contents(source_));
  // One file report for each entry; folders are not entries here, as Archive adds files only.
  EXPECT_EQ(back.files.size(), Contents(source_).size());
}

TEST_F(SqxTest, AStopAtAnyCallBackEndsTheRunWithItsCodeAndLeavesNoPartialArchive) {
  Counter all;
  const fs::path archive = root_ / "map.sqx";
  ASSERT_EQ(Archive(archive, all), sqx::kOk);
  const std::string complete = Contents(root_)["map.sqx"];
  // Four files give four add reports, so a higher count shows that libzip also reported while
  // writing the archive.
  ASSERT_GT(all.calls, 4);
  // Stops 1 and 2 fall while names are still being added. The last one answers the final report,
  // where the finished partial file must still be dropped instead of renamed.
  for (const int stopAt : {1, 2, all.calls / 2, all.calls}) {
    Counter counter{0, stopAt};
    EXPECT_EQ(Archive(archive, counter), sqx::kStopped) << stopAt;
    EXPECT_FALSE(fs::exists(archive.string() + ".part")) << stopAt;
    EXPECT_EQ(Contents(root_)["map.sqx"], complete) << "the old archive stays whole, stop at " << stopAt;
  }
  Counter extracted;
  ASSERT_EQ(Extract(archive, root_ / "all", extracted), sqx::kOk);
  // The last report comes when all bytes are in temporaries but none is renamed yet, so even that
  // stop must count.
  for (const int stopAt : {1, 2, extracted.calls}) {
    Counter counter{0, stopAt};
    EXPECT_EQ(Extract(archive, root_ / ("stop" + std::to_string(stopAt)), counter), sqx::kStopped) << stopAt;
  }
}

// Extracting over files of the same names: each is replaced whole, or stays as it was when the run
// stops or cannot write it, and no temporary stays beside. A run that does not end replaces none:
// the files written before the stop wait for the rest.
TEST_F(SqxTest, AnExtractedFileReplacesTheOldOneWholeOrLeavesIt) {
  Counter archived;
  const fs::path archive = root_ / "map.sqx";
  ASSERT_EQ(Archive(archive, archived), sqx::kOk);
  const fs::path target = root_ / "over";
  const auto fresh = Contents(source_);
  // Puts the target back to files whose text names them, so that old and new contents can be told
  // apart file by file.
  const auto old = [&] {
    fs::remove_all(target);
    for (const auto& [name, bytes] : fresh) Write(target / name, "old " + name);
  };
  const auto expectEachOldOrNew = [&](const std::string& trace) {
    for (const auto& [name, bytes] : Contents(target)) {
      EXPECT_EQ(name.find(atomic_save::kTempMark), std::string::npos) << trace;
      // A file that is not in the archive and does not hold its old text makes fresh.at throw,
      // which also fails the test.
      EXPECT_TRUE(bytes == "old " + name || bytes == fresh.at(name)) << name << ", " << trace;
    }
  };
  old();
  Counter all;
  ASSERT_EQ(Extract(archive, target, all), sqx::kOk);
  EXPECT_EQ(Contents(target), fresh);
  for (int stopAt = 1; stopAt <= all.calls; ++stopAt) {
    old();
    Counter counter{0, stopAt};
    EXPECT_EQ(Extract(archive, target, counter), sqx::kStopped) << stopAt;
    expectEachOldOrNew("stop at " + std::to_string(stopAt));
    // Stricter than the check above: after a stop not even one file may be new, though several
    // were fully written.
    for (const auto& [name, bytes] : Contents(target)) EXPECT_EQ(bytes, "old " + name) << "stop at " << stopAt;
  }
  old();
  fs::remove(target / "000" / "CH.db");
  // The temporary beside CH.db can still be written, so the failure comes only at the rename,
  // which cannot put a file over a folder. The temporaries still waiting must then be removed.
  fs::create_directories(target / "000" / "CH.db" / "inside");  // a folder in the file's place
  Counter blocked;
  EXPECT_EQ(Extract(archive, target, blocked), sqx::kErrWriteFile);
  EXPECT_TRUE(fs::is_directory(target / "000" / "CH.db" / "inside"));
  expectEachOldOrNew("a folder in the place of a file");
}

// An extracted file takes the permissions of the one it replaces, a new one those of a new file;
// a temporary that a killed run left beside a file is removed, one of a living save is not.
TEST_F(SqxTest, ExtractedFilesKeepTheOldPermissionsAndLeaveNoStaleTemporary) {
  Counter archived;
  const fs::path archive = root_ / "map.sqx";
  ASSERT_EQ(Archive(archive, archived), sqx::kOk);
  const fs::path target = root_ / "over";
  Write(target / "Map.tvm", "old");
  // Mode 0640 has to be copied from the old file: mkostemp makes the temporary 0600.
  fs::permissions(target / "Map.tvm", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path stale = target / ("Map.tvm" + std::string(atomic_save::kTempMark) + "abcdef");
  Write(stale, "left by a killed run");
  // Writing this also makes the folder 000 beforehand. The extraction looks for leftovers only in
  // folders it did not make itself, so the locked file is really put to the test.
  const fs::path living = target / "000" / ("CH.db" + std::string(atomic_save::kTempMark) + "ghijkl");
  Write(living, "a save under way");
  const int livingFd = ::open(living.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(livingFd, 0);
  // The lock marks the save as under way. The descriptor stays open until the extraction is over,
  // because closing it would give up the lock.
  ASSERT_TRUE(atomic_save::TryLockWhole(livingFd));
  Counter counter;
  ASSERT_EQ(Extract(archive, target, counter), sqx::kOk);
  ::close(livingFd);
  EXPECT_EQ(fs::status(target / "Map.tvm").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The mask can only be read by setting it, so it is put back at once. With 022 the new file is
  // expected to have 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(target / "000" / "CH.db").permissions() & fs::perms::all), 0666 & ~mask);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(living));
  // Removed so that the comparison below sees just the extracted files.
  fs::remove(living);
  EXPECT_EQ(Contents(target), Contents(source_));
}

TEST_F(SqxTest, AFileThatCannotBeAddedFailsTheRunByNameAndKeepsTheOldArchive) {
  const fs::path archive = root_ / "map.sqx";
  Write(archive, "старият архив");
  Counter counter;
  EXPECT_EQ(Archive(archive, counter, {"Map.tvm", "000/липсва.db", "000/CH.db"}), sqx::kErrReadFile);
  // Each name is reported before its file is opened, so the last one reported is the one that
  // failed, and 000/CH.db after it is never reached.
  EXPECT_EQ(counter.files.back(), "000/липсва.db");
  EXPECT_EQ(Contents(root_)["map.sqx"], "старият архив");
  EXPECT_FALSE(fs::exists(archive.string() + ".part"));
}

// On a file system that fills up the write fails with its code, errno says why, and neither the
// old archive nor an old file is touched.
TEST_F(SqxTest, AFullDiskFailsTheWriteWithItsReasonAndKeepsWhatWasThere) {
  const db_faults::SmallTmpfs small(root_ / "small", 128);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const fs::path archive = small.path() / "map.sqx";
  Write(archive, "старият архив");
  Write(small.path() / "back" / "000" / "CH.db", "стар файл");
  // The old files are written before the disk is filled, as there would be no room for them later.
  small.fillLeaving(0);
  Counter counter;
  // Cleared so that the ENOSPC checked below can only come from this run.
  errno = 0;
  EXPECT_EQ(Archive(archive, counter), sqx::kErrWriteArchive);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Contents(small.path())["map.sqx"], "старият архив");
  EXPECT_FALSE(fs::exists(archive.string() + ".part"));
  small.empty();
  // The 300 KB file does not fit into the 128 KB.
  const fs::path whole = root_ / "map.sqx";
  ASSERT_EQ(Archive(whole, counter), sqx::kOk);
  Counter back;
  errno = 0;
  // CH.db is the first entry and fails while its temporary is being written, before any rename, so
  // the old file is untouched.
  EXPECT_EQ(Extract(whole, small.path() / "back", back), sqx::kErrWriteFile);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Contents(small.path() / "back")["000/CH.db"], "стар файл");
}

TEST_F(SqxTest, NamesLeavingTheTargetAreRefusedBeforeAnythingIsWritten) {
  // Between them the names try each refusal: a ".." step at the start, after another step and
  // alone, a leading slash, backslashes as separators, and a drive letter.
  const std::vector<std::string> unsafe = {"../out.txt",         "/tmp/out.txt", "a/../../out.txt",
                                           "a\\..\\..\\out.txt", "C:/out.txt",   ".."};
  for (const std::string& name : unsafe) {
    const fs::path archive = root_ / "crafted.sqx";
    // The bad name stands last, so the two good files would already be written if names were
    // checked one at a time during extraction.
    Craft(archive, {"first.txt", "sub/second.txt", name});
    const fs::path target = root_ / "deep" / "target";
    Counter counter;
    EXPECT_EQ(Extract(archive, target, counter), sqx::kErrUnsafeName) << name;
    EXPECT_FALSE(fs::exists(target)) << name;
    // This is where "../out.txt" and "a/../../out.txt" would land from deep/target.
    EXPECT_FALSE(fs::exists(root_ / "deep" / "out.txt")) << name;
    // All names are checked before the first report, so the call-back hears nothing.
    EXPECT_EQ(counter.calls, 0) << name;
  }
  // A name with ".." inside a step is a plain name.
  const fs::path archive = root_ / "fine.sqx";
  Craft(archive, {"a..b/c..txt"});
  Counter counter;
  EXPECT_EQ(Extract(archive, root_ / "fine", counter), sqx::kOk);
  EXPECT_TRUE(fs::exists(root_ / "fine" / "a..b" / "c..txt"));
}

TEST_F(SqxTest, NotAnArchiveIsAnErrorOfTheLibrary) {
  Write(root_ / "junk.sqx", "not a zip at all");
  Counter counter;
  EXPECT_EQ(Extract(root_ / "junk.sqx", root_ / "junk", counter), sqx::kErrOpenArchive);
  // A missing file gives the same code, since the archive is opened for reading only and is not
  // created.
  EXPECT_EQ(Extract(root_ / "none.sqx", root_ / "none", counter), sqx::kErrOpenArchive);
}

TEST(SqxBindingTest, ALibraryLackingAnEntryPointIsNotBoundAndNothingIsCalled) {
  SqxBinding binding;
  const std::string lacking = (fs::path(SqxBinding::ProgramFolder()) / "libsqx_lacking.so").string();
  // Without this check a missing test library would give the same kMissing and hide that the
  // lacking entry was never tried.
  ASSERT_TRUE(fs::exists(lacking));
  EXPECT_EQ(binding.Load(lacking), sqx::kMissing);
  EXPECT_FALSE(binding.Loaded());
  EXPECT_EQ(binding.Load("/no/such/libsqx.so"), sqx::kMissing);
  sqx::FileList list{};
  // The failed loads left the slots null, so the wrappers answer by themselves and the list and
  // options are not looked at.
  EXPECT_EQ(binding.AddFileList("a", list), sqx::kMissing);
  std::uint8_t options[sqx::kAddOptionsSize] = {};
  EXPECT_EQ(binding.AddFiles("x.sqx", list, options, nullptr, nullptr), sqx::kMissing);
  EXPECT_EQ(binding.ExtractFiles("x.sqx", list, options, nullptr, nullptr), sqx::kMissing);
  EXPECT_FALSE(fs::exists("x.sqx"));
  // A binding can be loaded again after failures.
  EXPECT_EQ(binding.Load(), sqx::kOk);
  EXPECT_TRUE(binding.Loaded());
}

}  // namespace sqx_test
