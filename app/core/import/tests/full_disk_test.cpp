// A map whose disk fills up (or fails) under an import, a redaction's commit, a cadastre cascade or
// its own creation: at every write and sync of the work in turn the fault VFS fails it, and every
// later one with it. Each time every database of the map is as before, the map opens again without
// a word, the user reads the one Bulgarian sentence of the cause, and once the disk has room the
// same work leaves the map a run that never failed leaves.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/kept_map_fixture.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/tests/shell/map_document_fixture.h"
#include "layerstore/layer.h"
#include "platform/dbfaults/fault_vfs.h"
#include "platform/dbfaults/map_digest.h"
#include "platform/dbfaults/read_only_bind.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "platform/filefaults/file_faults.h"
#include "utils/system_reason.h"

namespace full_disk_test {

using namespace shell_test;

// Before any connection of the process opens.
const bool kFaultsInstalled = db_faults::install();

constexpr int kProperties = 2;
const char* const kDiskFull = "Няма свободно място на диска: файлът ";
const char* const kWriteFailed = "Грешка при запис на диска: файлът ";

// A fault of SQLite's VFS (op, rc), or with `error` set, of the C library's file calls under the
// map folder (file_faults.h), once or from then on.
struct Fault {
  db_faults::Op op;
  int rc;
  const char* sentence;
  int error = 0;
  bool persistent = true;
  file_faults::Calls calls = file_faults::Calls::All;

  void Arm(int n) const {
    if (error)
      file_faults::arm(calls, n, error, persistent);
    else
      db_faults::arm(op, n, rc);
  }
  int Count() const { return error ? file_faults::count(calls) : db_faults::count(op); }
  bool Fired() const { return error ? file_faults::fired() : db_faults::fired(); }
};
const Fault kFaults[] = {
    {db_faults::Op::Write, SQLITE_FULL, kDiskFull},
    {db_faults::Op::Sync, SQLITE_IOERR_FSYNC, kWriteFailed},
};
// Every file call of the work: every write, sync, rename, removal and creation of its own and
// SQLite's.
const Fault kFileFaults[] = {
    {{}, 0, kWriteFailed, EIO, false},
    {{}, 0, kWriteFailed, EIO, true},
    {{}, 0, kDiskFull, ENOSPC, false},
    {{}, 0, kDiskFull, ENOSPC, true},
};

// The sync of a folder after a rename or removal that a commit rests on (a journal kept aside, a
// marker of a group of commits removed) fails, once: what was renamed may or may not be on the disk.
const Fault kFolderSyncFaults[] = {
    {{}, 0, kWriteFailed, EIO, false, file_faults::Calls::FolderSyncs},
};

void DisarmAll() {
  db_faults::disarm();
  file_faults::disarm();
}
void ResetAll() {
  db_faults::reset();
  file_faults::reset();
}

class FullDiskTest : public KeptMapTest {
protected:
  void SetUp() override {
    KeptMapTest::SetUp();
    ASSERT_TRUE(kFaultsInstalled);
    file_ = (dir_ / "small.cad").string();
    cad4_contour_map::Write(file_, kProperties);
  }
  // The properties of the file the import reads.
  int fileProperties_ = kProperties;

  void TearDown() override {
    DisarmAll();
    file_faults::watch({});
    KeptMapTest::TearDown();
  }

  // The import of the small file into the open map: what it threw, empty when it went through.
  std::string Import() {
    import_test::ScriptedProgress progress;
    return Import(progress);
  }
  std::string Import(import_test::ScriptedProgress& progress) {
    TImportErrorLists lists{"small.cad"};
    CErrorMngrImpl sink{lists};
    TImportFilters filters;
    std::string failure;
    try {
      CCAD4Import(file_, &progress, &sink, doc_, kCadastreLid, &filters, true, false, false, false).Execute();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // Told once: the failure ends the run, and no report repeats it. A run that went through names the
    // file's codes the classifier does not list; one stopped before its commit, nothing.
    const std::vector<std::string> reports = import_test::SortedReports(lists);
    const bool stopScripted = progress.stopAtQuestion > 0 || progress.stopAtMessage != "(never)";
    if (!failure.empty()) {
      EXPECT_EQ(std::vector<std::string>{}, reports);
    } else if (!stopScripted || !reports.empty()) {
      EXPECT_EQ(import_test::ContourMapCodes(fileProperties_), reports);
    }
    return failure;
  }

  // The work swept: `prepare` (never failed) then `work` once with no fault gives the calls of
  // each kind; then every call of each kind in turn fails, and `check` sees the failure. After it
  // the map is as before, also opened anew where `reopen` (the work leaves nothing open that a
  // close would end), its layers' counters of numbers with it, and the work done again, on the map
  // as it stands, leaves the map of a run that never failed, byte for byte in Layer.bin. Every
  // `stride`th call from the first where the calls run to hundreds.
  template <std::size_t kinds = std::size(kFaults)>
  void Sweep(const std::function<void()>& prepare, const std::function<std::string()>& work,
             const std::function<void(const std::string&, const Fault&)>& check, bool reopen,
             const Fault (&faults)[kinds] = kFaults, int stride = 1, bool dueAtOpen = false) {
    Keep();
    Restore();
    file_faults::watch(folder_);
    prepare();
    const db_faults::Digest before = Digest();
    ResetAll();
    ASSERT_EQ("", work());
    int calls[kinds];
    for (std::size_t f = 0; f < kinds; ++f) calls[f] = faults[f].Count();
    const db_faults::Digest whole = Digest();
    ASSERT_NE(before, whole);
    for (std::size_t f = 0; f < kinds; ++f) {
      const Fault& fault = faults[f];
      ASSERT_GT(calls[f], 0) << f;
      int failed = 0;
      for (int n = 1; n <= calls[f]; n += stride) {
        SCOPED_TRACE(std::to_string(f) + " at " + std::to_string(n) + " of " + std::to_string(calls[f]));
        Restore();
        prepare();
        fault.Arm(n);
        const std::string failure = work();
        const bool fired = fault.Fired();
        DisarmAll();
        if (!fired) continue;
        if (failure.empty()) {
          // SQLite needed the call for nothing that stays (a journal's sync after its commit).
          EXPECT_EQ("", db_faults::differences(Digest(), whole));
          continue;
        }
        ++failed;
        check(failure, fault);
        // Where `dueAtOpen` and the disk stays failed, the numbers and widths the run raised in
        // Layer.bin may stay until the map is opened again with the disk well.
        const bool due = dueAtOpen && fault.persistent;
        EXPECT_EQ("", due ? db_faults::differences(WithoutLayerBin(Digest()), WithoutLayerBin(before))
                          : db_faults::differences(Digest(), before));
        // Room again, on the map still open or on the map opened anew, in turn.
        if (due || (reopen && n % 2 == 0)) {
          EXPECT_TRUE(Reopened());
          EXPECT_EQ("", db_faults::differences(Digest(), before));
        }
        // The numbers a failed import drew are given back: the work done again draws the same ones.
        EXPECT_EQ("", work());
        EXPECT_EQ("", db_faults::differences(Digest(), whole));
      }
      EXPECT_GT(failed, 0) << f;
    }
  }

  static db_faults::Digest WithoutLayerBin(db_faults::Digest digest) {
    std::erase_if(digest, [](const auto& table) { return table.first.ends_with("Layer.bin"); });
    return digest;
  }

  // The sentence of the cause, naming a file of the map, and none of SQLite's words.
  void ExpectTold(const std::string& failure, const Fault& fault) {
    // Where SQLite keeps no errno of a file call (a journal it could not open), the cause is the
    // disk's.
    EXPECT_TRUE(failure.find(fault.sentence) != std::string::npos ||
                (fault.error && (failure.find(kWriteFailed) != std::string::npos ||
                                 failure.find(system_reason::Text(fault.error)) != std::string::npos)))
        << failure;
    EXPECT_NE(std::string::npos, failure.find(folder_.string())) << failure;
    for (const char* word : {"savepoint", "transaction", "disk is full", "SQL", "database"})
      EXPECT_EQ(std::string::npos, failure.find(word)) << failure;
  }

  template <std::size_t kinds>
  void SweepCadastreCascade(const Fault (&faults)[kinds]);

  std::string file_;
};

TEST_F(FullDiskTest, AnImportIntoTheMapFailsWholeAndSaysWhy) {
  doc_ = &NewMap("Импорт", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  Sweep([] {}, [&] { return Import(); },
        [&](const std::string& failure, const Fault& fault) { ExpectTold(failure, fault); }, true);
}

// A folder's sync that fails after a register's journal was kept aside leaves no register
// committed alone: the import fails whole, and imported again it gives the file's properties once.
TEST_F(FullDiskTest, AnImportWhoseFolderSyncFailsIsTakenBackWhole) {
  doc_ = &NewMap("Импорт", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  Sweep([] {}, [&] { return Import(); },
        [&](const std::string& failure, const Fault& fault) { ExpectTold(failure, fault); }, true, kFolderSyncFaults);
}

// Every second file call of the import, SQLite's with its own (they run to two hundred), fails in
// turn: where the disk stays failed, the numbers the run raised come back at the next open.
TEST_F(FullDiskTest, AnImportFailsWholeAtEveryFileCall) {
  doc_ = &NewMap("Импорт", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  Sweep([] {}, [&] { return Import(); },
        [&](const std::string& failure, const Fault& fault) { ExpectTold(failure, fault); }, true, kFileFaults, 2,
        true);
}

// A "Стоп" at every question of the import and in each of its phases after the reading: the map is
// as before, Layer.bin byte for byte, and the import done again gives the map of one never stopped.
TEST_F(FullDiskTest, AnImportStoppedAnywhereGivesItsNumbersBack) {
  doc_ = &NewMap("Стоп", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  Keep();
  Restore();
  const db_faults::Digest before = Digest();
  import_test::ScriptedProgress counted;
  ASSERT_EQ("", Import(counted));
  const db_faults::Digest whole = Digest();
  ASSERT_NE(before, whole);
  std::vector<import_test::ScriptedProgress> stops;
  for (int q = 1; q <= counted.questions; ++q) stops.emplace_back().stopAtQuestion = q;
  for (const char* phase : {"Формиране на контури", "Вложени контури", "Генериране на етикети"})
    stops.emplace_back().stopAtMessage = phase;
  int stopped = 0;
  for (import_test::ScriptedProgress& stop : stops) {
    SCOPED_TRACE(std::to_string(stop.stopAtQuestion) + " " + stop.stopAtMessage);
    Restore();
    EXPECT_EQ("", Import(stop));
    const db_faults::Digest found = Digest();
    if (found == whole) continue;  // asked after the commit, or never
    ++stopped;
    EXPECT_EQ("", db_faults::differences(found, before));
    EXPECT_EQ("", Import());
    EXPECT_EQ("", db_faults::differences(Digest(), whole));
  }
  EXPECT_GT(stopped, 0);
}

// A redaction of the cadastre layer with a polygon and its ring and a line of its own, committed
// through the document, which tells the user what failed.
TEST_F(FullDiskTest, ARedactionsCommitFailsWholeAndSaysWhy) {
  doc_ = &NewMap("Редакция", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  const auto prepare = [&] {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
    ASSERT_TRUE(doc_->BeginRedaction({0, 0, 10000, 10000}));
    TLayer& layer = *doc_->CurrentLayer;
    ASSERT_NE(0, PlacePolygon(layer, {1000, 2000}, 30, 20, 1, 1));
    PlaceLine(layer, {1100, 2100}, {1150, 2120});
  };
  const auto commit = [&]() -> std::string {
    messages_.clear();
    if (doc_->ApplyRedaction()) return {};
    return messages_.empty() ? "(no message)" : messages_.back();
  };
  Sweep(
      prepare, commit,
      [&](const std::string& failure, const Fault& fault) {
        EXPECT_EQ(0u, failure.rfind("Грешка при запис на редакция в слоя: ", 0)) << failure;
        ExpectTold(failure, fault);
        EXPECT_EQ(1u, messages_.size());
      },
      false);
}

// The delete of a property of an imported map, which takes its rights and documents with it.
template <std::size_t kinds>
void FullDiskTest::SweepCadastreCascade(const Fault (&faults)[kinds]) {
  doc_ = &NewMap("Каскада", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  ASSERT_EQ("", Import());
  // The same row in every copy of the map the sweep starts from.
  const auto id = static_cast<std::int32_t>(std::stoi(import_test::One(
      doc_->RequiredRegister<CSDCadaster>(kCadastreLid).Database, "SELECT MIN(ID) FROM IMOTI WHERE IDENTI = 1")));
  const auto cascade = [&]() -> std::string {
    auto& cadastre = doc_->RequiredRegister<CSDCadaster>(kCadastreLid);
    try {
      cadastre.Imoti().DeleteImot(id);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  };
  // The register's own text, followed by the cause; where the register's file does not open, the
  // text of its opening.
  Sweep([] {}, cascade,
        [&](const std::string& failure, const Fault& fault) {
          EXPECT_TRUE(failure.starts_with("Грешка при изтриване на имот с ID = " + std::to_string(id) + ": ") ||
                      failure.starts_with("Грешка при отварянето на семантичната БД '"))
              << failure;
          ExpectTold(failure, fault);
        },
        true, faults);
}

TEST_F(FullDiskTest, ACadastreCascadeFailsWholeAndSaysSo) { SweepCadastreCascade(kFaults); }
TEST_F(FullDiskTest, ACadastreCascadeFailsWholeAtEveryFileCall) { SweepCadastreCascade(kFileFaults); }

// A register whose folder is read-only: the delete of a property says why, naming the register's
// file, and leaves it.
TEST_F(FullDiskTest, ACadastreCascadeOnAReadOnlyRegisterSaysWhy) {
  doc_ = &NewMap("Само за четене", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  ASSERT_EQ("", Import());
  auto& cadastre = doc_->RequiredRegister<CSDCadaster>(kCadastreLid);
  const auto id = static_cast<std::int32_t>(
      std::stoi(import_test::One(cadastre.Database, "SELECT MIN(ID) FROM IMOTI WHERE IDENTI = 1")));
  const std::string folder = cadastre.Database->folder().string();
  const db_faults::Digest before = Digest();
  const db_faults::ReadOnlyBind readOnly(folder);
  if (!readOnly.readOnly()) GTEST_SKIP() << readOnly.reason();
  std::string failure;
  try {
    cadastre.Imoti().DeleteImot(id);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  EXPECT_EQ("Грешка при изтриване на имот с ID = " + std::to_string(id) +
                ": Файловата система е само за четене: файлът " +
                (std::filesystem::path(folder) / "tables.sqlite").string() + " не може да се запише.",
            failure);
  EXPECT_EQ("", db_faults::differences(Digest(), before));
}

// The import into a map on a real file system that fills up, at several levels of room left: each
// run goes through whole or fails saying so, the map as before; with room again it goes through.
TEST_F(FullDiskTest, AnImportIntoAMapOnARealFullFileSystemIsWholeOrNothing) {
  const db_faults::SmallTmpfs small(dir_ / "small", 3072);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  config_->MapsRootPath = (small.path() / "maps").string() + "/";
  std::filesystem::create_directories(small.path() / "maps");
  constexpr int kMany = 40;
  cad4_contour_map::Write(file_, kMany);
  fileProperties_ = kMany;
  doc_ = &NewMap("Пълен диск", cad4_contour_map::kEkatte);
  folder_ = doc_->Path;
  Keep();
  Restore();
  const db_faults::Digest before = Digest();
  const auto properties = [&] {
    return import_test::One(doc_->RegisterOf<CSDBase>(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI");
  };
  int failed = 0;
  for (const int left : {300, 150, 60, 20, 4}) {
    SCOPED_TRACE(std::to_string(left) + " KB left");
    Restore();
    small.fillLeaving(left);
    const std::string failure = Import();
    if (failure.empty()) {
      EXPECT_EQ(std::to_string(kMany), properties());
    } else {
      ++failed;
      ExpectTold(failure, kFaults[0]);
      EXPECT_EQ("", db_faults::differences(Digest(), before));
      small.empty();
      EXPECT_TRUE(Reopened());
      EXPECT_EQ("", db_faults::differences(Digest(), before));
      EXPECT_EQ("", Import());
      EXPECT_EQ(std::to_string(kMany), properties());
    }
    small.empty();
  }
  EXPECT_GT(failed, 0);
  EXPECT_TRUE(manager_->CloseDocument(true));
}

// A new map in the maps folder: a failure leaves no folder and no known map behind.
TEST_F(FullDiskTest, AMapCreationFailsWholeAndSaysWhy) {
  const std::filesystem::path root = dir_ / "maps";
  const auto create = [&]() -> std::string {
    try {
      NewMap("Нова", cad4_contour_map::kEkatte);
    } catch (const std::exception& e) {
      if (manager_->Document) manager_->CloseDocument(true);
      return e.what();
    }
    return {};
  };
  const auto created = [&] {
    const auto folders = MapFolders();
    EXPECT_EQ(1u, folders.size());
    // Two maps made apart: their layers' GUIDs differ, their counters not.
    std::set<std::string> ignored = kTimes;
    ignored.insert("Layer.bin.guid");
    return folders.empty() ? db_faults::Digest() : db_faults::digestOf(folders.front(), ignored);
  };
  const auto removeMaps = [&] {
    if (manager_->Document) {
      EXPECT_TRUE(manager_->CloseDocument(true));
    }
    for (const auto& folder : MapFolders()) std::filesystem::remove_all(folder);
    config_->SetDefaults();
    config_->MapsRootPath = root.string() + "/";
  };
  db_faults::reset();
  ASSERT_EQ("", create());
  const int calls[2] = {db_faults::count(kFaults[0].op), db_faults::count(kFaults[1].op)};
  const db_faults::Digest whole = created();
  for (int f = 0; f < 2; ++f) {
    const Fault& fault = kFaults[f];
    int failed = 0;
    // Every call fails in turn: a failed creation ends at its failure and costs little. The
    // creation with room again, which costs a whole one, follows a spread of them and the last.
    const int stride = std::max(1, calls[f] / 25);
    for (int n = 1; n <= calls[f]; ++n) {
      SCOPED_TRACE(std::to_string(f) + " at " + std::to_string(n) + " of " + std::to_string(calls[f]));
      removeMaps();
      const std::size_t known = config_->Maps.size();
      messages_.clear();
      db_faults::arm(fault.op, n, fault.rc);
      const std::string failure = create();
      const bool fired = db_faults::fired();
      db_faults::disarm();
      if (!fired || failure.empty()) continue;
      ++failed;
      // Told as the creation's failure or its layer's, never as an opening's.
      EXPECT_TRUE(failure.rfind("Грешка при създаването на картата: ", 0) == 0 ||
                  failure.rfind("Грешка при създаване на слой: ", 0) == 0)
          << failure;
      EXPECT_NE(std::string::npos, failure.find(fault.sentence)) << failure;
      EXPECT_NE(std::string::npos, failure.find(root.string())) << failure;
      EXPECT_TRUE(MapFolders().empty());
      EXPECT_EQ(known, config_->Maps.size());
      if (n % stride != 0 && n + 5 < calls[f]) continue;
      EXPECT_EQ("", create());
      EXPECT_EQ("", db_faults::differences(created(), whole));
    }
    EXPECT_GT(failed, 0) << f;
  }
}

// A new map on a real file system that fills up: at levels of room left up to the size of a map,
// and with room for a few files and folders fewer than a map takes (a disk out of entries is full
// too). Each creation goes through or fails naming the full disk and a place in the maps folder,
// leaving no folder and no known map; with room again it goes through.
TEST_F(FullDiskTest, AMapCreationOnARealFullFileSystemSaysWhyAndLeavesNothing) {
  const auto createIn = [&](const db_faults::SmallTmpfs& small, const std::function<void()>& fill) -> std::string {
    const std::filesystem::path root = small.path() / "maps";
    std::filesystem::create_directories(root);
    for (const auto& folder : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(folder);
    config_->SetDefaults();
    config_->MapsRootPath = root.string() + "/";
    const std::size_t known = config_->Maps.size();
    fill();
    std::string failure;
    try {
      NewMap("Пълен диск", cad4_contour_map::kEkatte);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (manager_->Document) {
      EXPECT_TRUE(manager_->CloseDocument(true));
    }
    if (failure.empty()) return failure;
    EXPECT_TRUE(failure.rfind("Грешка при създаването на ", 0) == 0 ||
                failure.rfind("Грешка при създаване на ", 0) == 0)
        << failure;
    EXPECT_NE(std::string::npos, failure.find(kDiskFull + root.string())) << failure;
    EXPECT_TRUE(std::filesystem::is_empty(root)) << failure;
    EXPECT_EQ(known, config_->Maps.size());
    return failure;
  };
  int failed = 0;
  {
    const db_faults::SmallTmpfs small(dir_ / "small", 4096);
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    ASSERT_EQ("", createIn(small, [] {}));
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(small.path()))
      if (entry.is_regular_file()) bytes += entry.file_size();
    const int kilobytes = static_cast<int>(bytes / 1024);
    for (const int eighths : {0, 1, 2, 3, 4, 5, 6, 7}) {
      const int left = kilobytes * eighths / 8;
      SCOPED_TRACE(std::to_string(left) + " KB left of " + std::to_string(kilobytes));
      if (createIn(small, [&] { small.fillLeaving(left); }).empty()) continue;
      ++failed;
      small.empty();
      EXPECT_EQ("", createIn(small, [] {}));
    }
  }
  // The entries of a map, the maps folder and the mount's own folder with them.
  int entries = 0;
  {
    const db_faults::SmallTmpfs small(dir_ / "entries", 4096);
    ASSERT_EQ("", createIn(small, [] {}));
    for (auto it = std::filesystem::recursive_directory_iterator(small.path()); it != decltype(it)(); ++it) ++entries;
  }
  for (int files = 2; files <= entries + 1; ++files) {
    SCOPED_TRACE(std::to_string(files) + " entries of " + std::to_string(entries + 1));
    const db_faults::SmallTmpfs small(dir_ / ("entries" + std::to_string(files)), 4096, files);
    if (createIn(small, [] {}).empty()) continue;
    ++failed;
  }
  EXPECT_GT(failed, 0);
}

}  // namespace full_disk_test
