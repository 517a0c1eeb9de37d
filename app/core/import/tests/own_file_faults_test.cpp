// The program's own file calls under an import and a redaction's commit (Layer.bin, the run's
// claim and the layer folders that hold them): each write, sync, rename and removal of a CAD4, ZEM,
// CAD3 and DXF import and of a commit fails in turn, with EIO once and with ENOSPC from then on. The
// work fails saying why, never ends with refusals of its rows, and leaves the map as before (or,
// for a call nothing rested on, as after a run that never failed); with the disk well again the
// same work gives the map a run that never failed gives. And the power cut of SQLite's crash tests
// at every sync point of an import and of a commit and right after them: the writes no sync made
// lasting are dropped, the map opens as before or whole, and the next import refuses nothing and
// the next redaction of the whole map needs no repair.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/import/cad3_import.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/kept_map_fixture.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/import/zem_import.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/tests/shell/floors_fixture.h"
#include "app/tests/shell/map_document_fixture.h"
#include "drawlink/dxf_import.h"
#include "formatbank/cad3_writer.h"
#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "platform/dbfaults/loop_disk.h"
#include "platform/dbfaults/map_digest.h"
#include "platform/filefaults/file_faults.h"
#include "utils/sync_points.h"

namespace own_file_faults_test {

using namespace shell_test;
namespace fs = std::filesystem;

struct Fault {
  int error;
  bool persistent;
  const char* sentence;
};
const Fault kFaults[] = {
    {EIO, false, "Грешка при запис на диска: файлът "},
    {ENOSPC, true, "Няма свободно място на диска: файлът "},
};
constexpr file_faults::Calls kKinds[] = {file_faults::Calls::Writes, file_faults::Calls::Syncs,
                                         file_faults::Calls::Renames, file_faults::Calls::Removals};

// The files of the three formats: two land properties each, from `from` on.
std::string Cad4File(const fs::path& dir, int from, int count) {
  const std::string path = (dir / ("in" + std::to_string(from) + ".cad")).string();
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, cad4_contour_map::kEkatte);
  cad4_contour_map::WritePropertyLayer(w, count, from);
  cad4_contour_map::WritePropertyRows(w, count, from);
  return path;
}

std::string Cad3File(const fs::path& dir) {
  const std::string path = (dir / "in.cad3").string();
  formatbank::TCAD3Writer w(path, nullptr, nullptr);
  w.StartHEADER();
  w.PutVERSION(3);
  w.PutEKATTE(cad4_contour_map::kEkatte);
  w.PutNAME("Карта");
  w.PutPROGRAM("test");
  w.PutDATE(formatbank::TDateTime{45000});
  w.PutFIRM("Фирма");
  w.PutREFERENCE(0, 0);
  w.PutWINDOW(0, 0, 10000, 10000);
  w.PutCOORDTYPE(1970, "BGS2005");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  for (int i = 0; i < 2; ++i) {
    const double x = cad4_contour_map::Left(i), y = cad4_contour_map::Bottom(i), side = cad4_contour_map::kSide;
    const formatbank::LinePoint ring[] = {
        {1, x, y, 0}, {2, x + side, y, 0}, {3, x + side, y + side, 0}, {4, x, y + side, 0}, {1, x, y, 0}};
    const int line = i + 1;
    w.PutLINE(0, line, 2, 4 * side, ring, 5);
    w.PutCONTUR(2, cad4_contour_map::Ident(i), x + side / 2, y + side / 2, &line, 1);
  }
  w.EndLAYER();
  for (int i = 0; i < 2; ++i)
    w.PutPOZEMLIMOTI(cad4_contour_map::Ident(i), 1, 2100, 12, 3, "", "", kMissingInt, kMissingInt);
  return path;
}

std::string ZemFile(const fs::path& dir) {
  using namespace zem_text;
  const std::string body = Block("CADASTER", Square(1, 0, 0) + Square(2, 200, 0) + Contour("1000500", 50, 50, "1") +
                                                 Contour("1000600", 250, 50, "2")) +
                           Table("IMOTI", {"1000500,1,5,0,1,1,4, ,\"\",\"\",1", "1000600,1,6,0,1,1,5, ,\"\",\"\",1"});
  return import_test::WriteFile(dir, "in.zem", Header(cad4_contour_map::kEkatte) + body);
}

// A drawing of three lines meeting at a corner and a text, from `x` on.
std::string DxfFile(const fs::path& dir, double x) {
  std::string body;
  const auto line = [&](double x1, double y1, double x2, double y2) {
    body += "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n30\n0\n11\n" +
            std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n31\n0\n";
  };
  line(x, 1000, x + 400, 1000);
  line(x + 400, 1000, x + 400, 1300);
  line(x + 400, 1300, x, 1000);
  body += "0\nTEXT\n8\n0\n10\n" + std::to_string(x + 100) + "\n20\n1100\n30\n0\n40\n2\n1\nТ\n";
  return import_test::WriteFile(dir, "in" + std::to_string(static_cast<int>(x)) + ".dxf",
                                "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n");
}

enum class Format { Cad4, Zem, Cad3, Dxf };
struct FormatCase {
  const char* name;
  Format format;
};
const FormatCase kFormats[] = {
    {"CAD4", Format::Cad4}, {"ZEM", Format::Zem}, {"CAD3", Format::Cad3}, {"DXF", Format::Dxf}};

class OwnFileFaultsTest : public KeptMapTest {
protected:
  void SetUp() override {
    KeptMapTest::SetUp();
    static const bool leftOut = [] {
      file_faults::leaveOut(reinterpret_cast<const void*>(&sqlite3_libversion));
      return true;
    }();
    ASSERT_TRUE(leftOut);
  }
  void TearDown() override {
    file_faults::disarm();
    file_faults::setFilter(nullptr);
    file_faults::watch({});
    sync_points::SetObserver(nullptr);
    KeptMapTest::TearDown();
  }

  void MakeMap(const char* name) {
    doc_ = &NewMap(name, cad4_contour_map::kEkatte);
    folder_ = doc_->Path;
    // The calls of the layers' own files: Layer.bin, the runs' claims beside it, and the syncs of
    // the layer folders that hold them. The commit group's and the saves' files have a sweep of
    // their own.
    file_faults::watch(folder_);
    const std::string root = fs::weakly_canonical(folder_).string();
    file_faults::setFilter([root](const std::string& path) {
      if (path.rfind(root, 0) != 0) return false;
      const fs::path file(path);
      std::error_code ec;
      return file.filename().string().rfind("Layer.bin", 0) == 0 || fs::exists(file / "Layer.bin", ec);
    });
  }

  // The import of the file into the open map: what it threw, empty when it went through; its
  // reports in `reports`.
  std::string Import(Format format, const std::string& file, std::vector<std::string>* reports = nullptr) {
    import_test::ScriptedProgress progress;
    TImportErrorLists lists{"in"};
    CErrorMngrImpl sink{lists};
    TImportFiltersEx filters;
    std::string failure;
    try {
      switch (format) {
        case Format::Cad4:
          CCAD4Import(file, &progress, &sink, doc_, kCadastreLid, &filters, true, false, false, false).Execute();
          break;
        case Format::Cad3:
          CCAD3Import(file, &progress, &sink, doc_, kCadastreLid, &filters, true, false, false, false).Execute();
          break;
        case Format::Zem:
          CZEMImport(file, &progress, &sink, doc_, kCadastreLid, &filters, true, false, false, false).Execute();
          break;
        case Format::Dxf: {
          drawlink::TDXFParser parser(file, nullptr, nullptr, drawlink::DXF_Notices{});
          parser.FillTree(nullptr, nullptr);
          drawlink::TDXFImportExport dxf(&doc_->Map, nullptr);
          dxf.DefaultLID = kCadastreLid;
          const drawlink::DXF_ImportCounts counts = dxf.Import(parser);
          if (counts.made == 0 || counts.refused != 0) failure = "(rows refused or none made)";
          break;
        }
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (reports) *reports = import_test::SortedReports(lists);
    return failure;
  }

  // Every call of each kind of `work` fails in turn with each fault. A work that went through all
  // the same leaves the map whole, or whole once `settle` has run (a slot freed at the next
  // redaction). Where `reopen`, a failed run's numbers come back at the next open when the disk
  // failed for good; otherwise, and for a fault that came once, at once.
  void Sweep(const std::function<void()>& prepare, const std::function<std::string(std::vector<std::string>&)>& work,
             const std::function<void(const std::string&)>& told, bool reopen,
             const std::function<db_faults::Digest()>& settle = nullptr) {
    Keep();
    Restore();
    prepare();
    const db_faults::Digest before = Digest();
    std::vector<std::string> wholeReports;
    file_faults::reset();
    EXPECT_EQ("", work(wholeReports));
    std::map<file_faults::Calls, int> calls;
    for (const file_faults::Calls kind : kKinds) calls[kind] = file_faults::count(kind);
    const db_faults::Digest whole = Digest();
    EXPECT_NE(before, whole);
    EXPECT_GT(calls[file_faults::Calls::Writes], 0);
    EXPECT_GT(calls[file_faults::Calls::Syncs], 0);
    int swept = 0, asBefore = 0, asWhole = 0, half = 0;
    for (const file_faults::Calls kind : kKinds) {
      for (const Fault& fault : kFaults) {
        for (int n = 1; n <= calls[kind]; ++n) {
          SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " errno " + std::to_string(fault.error) +
                       " at " + std::to_string(n) + " of " + std::to_string(calls[kind]));
          Restore();
          prepare();
          ++swept;
          std::vector<std::string> reports;
          file_faults::arm(kind, n, fault.error, fault.persistent);
          const std::string failure = work(reports);
          const bool fired = file_faults::fired();
          file_faults::disarm();
          EXPECT_TRUE(fired);
          SCOPED_TRACE(file_faults::firedPath());
          // Never a refusal of a row for the failure: what the run reported, a whole run reports too.
          for (const std::string& report : reports)
            EXPECT_NE(wholeReports.end(), std::find(wholeReports.begin(), wholeReports.end(), report)) << report;
          if (failure.empty()) {
            // A call nothing rested on: a claim's removal after the commit, and where the work
            // ends a session after its last check, what `settle` mends. A claim's write that fails
            // breaks the run, which says so.
            if (!settle) {
              EXPECT_EQ(static_cast<int>(file_faults::Calls::Removals), static_cast<int>(kind));
            }
            db_faults::Digest found = Digest(), expected = whole;
            if (found != whole && settle) found = settle(), expected = WithoutHistoryCounter(whole);
            const std::string differences = db_faults::differences(found, expected);
            EXPECT_EQ("", differences);
            differences.empty() ? ++asWhole : ++half;
            continue;
          }
          told(failure);
          // The sentence of the cause; the table layer words a failed sync of its folders as an
          // input/output failure whatever the errno.
          const bool layerFile = fs::path(file_faults::firedPath()).filename().string().rfind("Layer.bin", 0) == 0;
          if (layerFile) {
            EXPECT_NE(std::string::npos, failure.find(fault.sentence)) << failure;
          } else {
            EXPECT_TRUE(failure.find(kFaults[0].sentence) != std::string::npos ||
                        failure.find(kFaults[1].sentence) != std::string::npos)
                << failure;
          }
          // With the disk well again the failed run's numbers and slot are given back: at once
          // when the fault came once; from then on, at the next open.
          if (reopen && (fault.persistent || n % 2 == 0)) {
            EXPECT_TRUE(Reopened());
          }
          // A map left open on a disk that stayed failed keeps the widths its commit raised (they only
          // widen searches) until its next commit gives them back.
          const bool widthsDue = !reopen && fault.persistent;
          const std::string differences = widthsDue
                                              ? db_faults::differences(WithoutWidths(Digest()), WithoutWidths(before))
                                              : db_faults::differences(Digest(), before);
          EXPECT_EQ("", differences);
          differences.empty() ? ++asBefore : ++half;
          std::vector<std::string> again;
          EXPECT_EQ("", work(again));
          EXPECT_EQ(wholeReports, again);
          EXPECT_EQ("", db_faults::differences(Digest(), whole));
        }
      }
    }
    std::cout << "calls swept " << swept << ": before " << asBefore << ", whole " << asWhole << ", half " << half
              << "\n";
    EXPECT_EQ(0, half);
    EXPECT_GT(asBefore, 0);
  }

  // The digest without some words of Layer.bin.
  static db_faults::Digest Without(db_faults::Digest digest, const std::function<bool(int offset)>& left) {
    for (auto& [table, rows] : digest)
      if (table.size() >= 9 && table.compare(table.size() - 9, 9, "Layer.bin") == 0)
        std::erase_if(rows, [&](const std::string& row) { return left(std::stoi(row.substr(0, row.find('|')))); });
    return digest;
  }
  static db_faults::Digest WithoutHistoryCounter(const db_faults::Digest& digest) {
    return Without(digest, [](int offset) { return offset == TLayerInfoFile::kHistoryCounterOffset; });
  }
  static db_faults::Digest WithoutWidths(const db_faults::Digest& digest) {
    return Without(digest, [](int offset) {
      return offset > TLayerInfoFile::kHistoryCounterOffset && offset <= TLayerInfoFile::InfoCounterOffset(8) + 4 &&
             offset % 8 == 4;
    });
  }

  // A polygon with its ring and a line of its own at `at`, into the open redaction of the current
  // layer.
  void PlaceRows(TUPoint at) {
    TLayer& layer = *doc_->CurrentLayer;
    EXPECT_NE(0, PlacePolygon(layer, at, 30, 20, 1, 1));
    PlaceLine(layer, {at.x + 100, at.y + 100}, {at.x + 150, at.y + 120});
  }

  // The rows committed, a slot whose release failed is freed by the next redaction of the layer:
  // the map is then whole but for the history number that redaction drew.
  db_faults::Digest Settled() {
    EXPECT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true) && doc_->BeginRedaction({0, 0, 10, 10}));
    EXPECT_TRUE(doc_->CancelRedaction());
    return WithoutHistoryCounter(Digest());
  }

  // A failure that names a file of the map.
  void ExpectNamesTheMap(const std::string& failure) {
    EXPECT_NE(std::string::npos, failure.find(folder_.string())) << failure;
  }
};

class ImportFaults : public OwnFileFaultsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ImportFaults, EveryOwnFileCallOfTheImportFailsItWholeAndSaysWhy) {
  const FormatCase c = GetParam();
  MakeMap(c.name);
  std::string file;
  switch (c.format) {
    case Format::Cad4: file = Cad4File(dir_, 0, 2); break;
    case Format::Cad3: file = Cad3File(dir_); break;
    case Format::Zem: file = ZemFile(dir_); break;
    case Format::Dxf: file = DxfFile(dir_, 1000); break;
  }
  // The DXF import ends its session as a commit does.
  std::function<db_faults::Digest()> settle;
  if (c.format == Format::Dxf) settle = [&] { return Settled(); };
  Sweep([] {}, [&](std::vector<std::string>& reports) { return Import(c.format, file, &reports); },
        [&](const std::string& failure) { ExpectNamesTheMap(failure); }, true, settle);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportFaults, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A redaction of the cadastre layer with a polygon and a line, committed through the document.
TEST_F(OwnFileFaultsTest, EveryOwnFileCallOfACommitFailsItWholeAndSaysWhy) {
  MakeMap("Редакция");
  const auto prepare = [&] {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true) && doc_->BeginRedaction({0, 0, 10000, 10000}));
    PlaceRows({1000, 2000});
  };
  const auto commit = [&](std::vector<std::string>&) -> std::string {
    messages_.clear();
    if (doc_->ApplyRedaction()) return {};
    return messages_.empty() ? "(no message)" : messages_.back();
  };
  Sweep(
      prepare, commit,
      [&](const std::string& failure) {
        EXPECT_EQ(0u, failure.rfind("Грешка при запис на редакция в слоя: ", 0)) << failure;
        ExpectNamesTheMap(failure);
      },
      false, [&] { return Settled(); });
}

// The map as a DXF drawing over an older one: each file call of the export fails in turn, once and
// from then on. The export says why naming the drawing, leaves the old drawing or the whole new
// one and nothing beside it, and the map as it was.
TEST_F(OwnFileFaultsTest, EveryFileCallOfADxfExportFailsItAndLeavesTheOldDrawingOrAWholeOne) {
  MakeMap("Експорт");
  ASSERT_EQ("", Import(Format::Cad4, Cad4File(dir_, 0, 2)));
  const fs::path out = dir_ / "out", file = out / "map.dxf";
  fs::create_directories(out);
  const auto exportMap = [&]() -> std::string {
    try {
      drawlink::TDXFImportExport run(&doc_->Map, nullptr);
      run.Export(file.string());
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  };
  const auto drawing = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const db_faults::Digest map = Digest();
  file_faults::watch(out);
  file_faults::setFilter(nullptr);
  file_faults::reset();
  ASSERT_EQ("", exportMap());
  const std::string whole = drawing();
  ASSERT_FALSE(whole.empty());
  std::map<file_faults::Calls, int> calls;
  for (const file_faults::Calls kind : file_faults::kKinds) calls[kind] = file_faults::count(kind);
  int failed = 0;
  for (const file_faults::Calls kind : file_faults::kKinds) {
    for (const Fault& fault : kFaults) {
      for (int n = 1; n <= calls[kind]; ++n) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " errno " + std::to_string(fault.error) +
                     " at " + std::to_string(n));
        import_test::WriteFile(out, "map.dxf", "old");
        file_faults::arm(kind, n, fault.error, fault.persistent);
        const std::string failure = exportMap();
        file_faults::disarm();
        const std::string found = drawing();
        EXPECT_TRUE(found == "old" || found == whole) << found.size();
        EXPECT_EQ(1, std::distance(fs::directory_iterator(out), fs::directory_iterator()));
        if (failure.empty()) {
          EXPECT_EQ(whole, found);  // after the rename only the folder's sync is left to fail
          continue;
        }
        ++failed;
        EXPECT_NE(std::string::npos, failure.find(fault.sentence)) << failure;
        EXPECT_NE(std::string::npos, failure.find(file.string())) << failure;
      }
    }
  }
  EXPECT_GT(failed, 0);
  file_faults::watch({});
  EXPECT_EQ("", db_faults::differences(Digest(), map));
}

// --- the power cut ------------------------------------------------------------------------------

constexpr int kCutAtTheSyncPoint = 9;
int gCutAt = 0, gSyncPoints = 0;
void CutAtChosenSyncPoint() {
  if (++gSyncPoints != gCutAt) return;
  file_faults::powerCut();
  _exit(kCutAtTheSyncPoint);
}

class PowerCutTest : public OwnFileFaultsTest {
protected:
  enum class Cut { None, AtTheSyncPoint, AfterTheWork };
  // A child that opens the map, does `prepare` as it stands on the disk, then `work` with the power
  // cut at that sync point of it (0 and less: none), and ends without closing the map. A work that
  // ends before that sync point is cut right after it has said it is done.
  Cut RunCut(int cutAt, const std::function<void()>& prepare, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "no child";
      return Cut::None;
    }
    if (child == 0) {
      doc_ = &OpenMap(folder_.string());
      prepare();
      file_faults::track();
      gCutAt = cutAt;
      gSyncPoints = 0;
      sync_points::SetObserver(CutAtChosenSyncPoint);
      work();
      sync_points::SetObserver(nullptr);
      if (cutAt <= 0) _exit(0);
      file_faults::powerCut();
      _exit(kCutAfterTheWork);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCutAtTheSyncPoint) return Cut::AtTheSyncPoint;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCutAfterTheWork) return Cut::AfterTheWork;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return Cut::None;
  }
  static constexpr int kCutAfterTheWork = 10;
  // The map as the program opens it after the child (which finishes what the child left).
  db_faults::Digest Opened() {
    EXPECT_TRUE(Reopened());
    EXPECT_TRUE(manager_->CloseDocument(true));
    return Digest();
  }
  void Pristine() {
    fs::remove_all(folder_);
    fs::copy(kept(), folder_, fs::copy_options::recursive);
  }

  // A session the cut left open is ended at the next open: a redaction over its area and the
  // whole map needs no repair; its rows at `at`.
  void RedactTheWholeMap(TUPoint at = {25000, 26000}) {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true) && doc_->BeginRedaction({0, 0, 30000, 30000}));
    PlaceRows(at);
    messages_.clear();
    EXPECT_TRUE(doc_->ApplyRedaction());
    EXPECT_EQ(std::vector<std::string>{}, messages_);
  }

  // The first floor of a new building, a formed outline of 20 by 10 at `corner` whose floor scheme
  // starts with it.
  std::int32_t NewFloor(TUPoint corner) {
    const TUWindow area{corner.x - 100, corner.y - 100, corner.x + 100, corner.y + 100};
    EXPECT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true) && doc_->BeginRedaction(area));
    const int outline =
        PlacePolygon(*doc_->CurrentLayer, corner, 20, 10, floors_test::kBuildingClass, CadastrePrimitive::kBuilding);
    EXPECT_EQ(0, PG_Forming(doc_->CurrentLayer->Get_PG(), outline));
    CSDCadaster& cadastre = doc_->RequiredRegister<CSDCadaster>(kCadastreLid);
    TSDFloorData floor;
    floor.ImotID = cadastre.Imoti().AddImot(floors_test::Number(1, 2, 3), outline);
    floor.Etaj = 1;
    floor.Name = "Партер";
    EXPECT_TRUE(doc_->ApplyRedaction());
    return cadastre.Floors().AddFloor(floor, true, true);
  }
  // The floor's scheme opened from the cadastre, in a redaction with an apartment polygon at
  // `inside` of its outline.
  void DrawApartment(std::int32_t floorId, TUPoint inside) {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
    TLayer* scheme = doc_->GetFloorsLayer(floorId);
    ASSERT_TRUE(scheme && doc_->BeginRedaction({inside.x - 100, inside.y - 100, inside.x + 100, inside.y + 100}));
    int apartment = 0;
    EXPECT_EQ(0, PG_Generate(scheme->Get_PG(), &apartment, floors_test::kApartmentClass, &inside,
                             CSDFloorsObject::kApartmentType));
  }
  // The same, saved without a word.
  void SaveApartment(std::int32_t floorId, TUPoint inside) {
    DrawApartment(floorId, inside);
    messages_.clear();
    EXPECT_TRUE(doc_->ApplyRedaction());
    EXPECT_EQ(std::vector<std::string>{}, messages_);
  }

  // The power cut at every sync point of `work` in turn and right after it; after each the map is
  // before or whole, and `next`, new rows into the map opened again, goes through refusing none.
  // `aCommit`: a session's commit, whose widths stay raised when it is cut after them.
  void CutEverywhere(const std::function<void()>& prepare, const std::function<void()>& work,
                     const std::function<void()>& next, bool aCommit) {
    Keep();
    ASSERT_EQ(Cut::None, RunCut(-1, prepare, [] {}));
    const db_faults::Digest before = Opened();
    Pristine();
    ASSERT_EQ(Cut::None, RunCut(0, prepare, work));
    const db_faults::Digest whole = Opened();
    ASSERT_NE(before, whole);
    int cuts = 0, asBefore = 0, asWhole = 0, half = 0;
    for (Cut cut = Cut::AtTheSyncPoint; cut == Cut::AtTheSyncPoint;) {
      SCOPED_TRACE("cut at sync point " + std::to_string(cuts + 1));
      Pristine();
      cut = RunCut(cuts + 1, prepare, work);
      ASSERT_NE(Cut::None, cut);
      ++cuts;
      db_faults::Digest after = Opened();
      // A commit cut before its rows went in but after its widths did keeps them: nothing on the
      // disk shows whether it went through, and a wider width misses nothing.
      if (aCommit && after != before && WithoutWidths(after) == WithoutWidths(before)) after = before;
      if (after == before) {
        ++asBefore;
      } else if (after == whole) {
        ++asWhole;
      } else {
        ++half;
        ADD_FAILURE() << "neither before nor whole:\n"
                      << db_faults::differences(after, before) << "\nagainst whole:\n"
                      << db_faults::differences(after, whole);
      }
      EXPECT_TRUE(Reopened());
      next();
      EXPECT_TRUE(manager_->CloseDocument(true));
    }
    std::cout << "sync points cut " << cuts << ": before " << asBefore << ", whole " << asWhole << ", half " << half
              << "\n";
    EXPECT_GT(asBefore, 0);
    EXPECT_GT(asWhole, 0);
    EXPECT_EQ(0, half);
  }
};

TEST_F(PowerCutTest, AnImportCutAtAnySyncPointLeavesTheMapBeforeOrWhole) {
  MakeMap("Ток");
  const std::string file = Cad4File(dir_, 0, 2), more = Cad4File(dir_, 500, 2);
  CutEverywhere(
      [] {}, [&] { Import(Format::Cad4, file); },
      [&] {
        const auto properties = [&] {
          return std::stoi(import_test::One(doc_->RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"));
        };
        const int held = properties();
        std::vector<std::string> reports;
        EXPECT_EQ("", Import(Format::Cad4, more, &reports));
        EXPECT_EQ(import_test::ContourMapCodes(2, 500), reports);
        EXPECT_EQ(held + 2, properties());
      },
      false);
}

TEST_F(PowerCutTest, ACommitCutAtAnySyncPointLeavesTheMapBeforeOrWhole) {
  MakeMap("Ток при запис");
  const auto prepare = [&] {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true) && doc_->BeginRedaction({0, 0, 10000, 10000}));
    PlaceRows({5000, 6000});
  };
  CutEverywhere(
      prepare, [&] { doc_->ApplyRedaction(); }, [&] { RedactTheWholeMap(); }, true);
}

TEST_F(PowerCutTest, ADxfImportCutAtAnySyncPointLeavesTheMapBeforeOrWhole) {
  MakeMap("Ток при DXF");
  const std::string file = DxfFile(dir_, 1000), more = DxfFile(dir_, 5000);
  CutEverywhere([] {}, [&] { Import(Format::Dxf, file); },
                [&] {
                  EXPECT_EQ("", Import(Format::Dxf, more));
                  RedactTheWholeMap();
                },
                false);
}

// The delete of an imported property, which takes its rights and documents with it.
TEST_F(PowerCutTest, ACadastreCascadeCutAtAnySyncPointLeavesTheMapBeforeOrWhole) {
  MakeMap("Ток при каскада");
  ASSERT_EQ("", Import(Format::Cad4, Cad4File(dir_, 0, 2)));
  const std::string more = Cad4File(dir_, 500, 2);
  const auto id = static_cast<std::int32_t>(std::stoi(import_test::One(
      doc_->RequiredRegister<CSDCadaster>(kCadastreLid).Database, "SELECT MIN(ID) FROM IMOTI WHERE IDENTI = 1")));
  CutEverywhere([] {}, [&] { doc_->RequiredRegister<CSDCadaster>(kCadastreLid).Imoti().DeleteImot(id); },
                [&] {
                  EXPECT_EQ("", Import(Format::Cad4, more));
                  RedactTheWholeMap();
                },
                false);
}

// The save of a floor scheme: its layer's commit, then its graphics into the cadastre's row of the
// floor. The next open of the scheme takes a redaction and saves again.
TEST_F(PowerCutTest, AFloorSchemeSaveCutAtAnySyncPointLeavesTheMapBeforeOrWhole) {
  MakeMap("Ток при етажна схема");
  const std::int32_t floorId = NewFloor({0, 0});
  CutEverywhere(
      [&] {
        DrawApartment(floorId, {5, 5});
      },
      [&] { doc_->ApplyRedaction(); },
      [&] {
        SaveApartment(floorId, {15, 5});
        RedactTheWholeMap();
      },
      true);
}

// After an import, a DXF import, a redaction, the delete of a property with its rights and a floor
// scheme's save that finished, the disk's power goes: the map opens again holding them whole,
// Layer.bin's counters with them, the next import of 100 new properties refuses none, the next
// redaction over the whole map needs no repair (the releases of the sessions' slots were never
// synced) and the scheme saves again.
TEST_F(PowerCutTest, AFinishedImportOnARealExt4SurvivesAPowerCut) {
  db_faults::Ext4Disk disk(dir_);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  config_->MapsRootPath = (disk.path() / "maps").string() + "/";
  fs::create_directories(disk.path() / "maps");
  MakeMap("Ext4");
  const std::string file = Cad4File(dir_, 0, 500), more = Cad4File(dir_, 500, 100), drawing = DxfFile(dir_, 1000);
  ASSERT_TRUE(manager_->CloseDocument(true));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    doc_ = &OpenMap(folder_.string());
    const bool imported = Import(Format::Cad4, file).empty() && Import(Format::Dxf, drawing).empty();
    RedactTheWholeMap();
    CSDCadaster& cadastre = doc_->RequiredRegister<CSDCadaster>(kCadastreLid);
    cadastre.Imoti().DeleteImot(static_cast<std::int32_t>(
        std::stoi(import_test::One(cadastre.Database, "SELECT MIN(ID) FROM IMOTI WHERE IDENTI = 1"))));
    SaveApartment(NewFloor({29000, 29000}), {29005, 29005});
    _exit(imported && !::testing::Test::HasFailure() && manager_->CloseDocument(true) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const db_faults::Digest whole = Opened();
  ASSERT_TRUE(disk.PowerCut()) << "the file system could not be shut down and mounted again";
  // As the program opens it: a layer's extent, which a close writes unsynced, is made again then.
  EXPECT_EQ("", db_faults::differences(Opened(), whole));
  EXPECT_TRUE(Reopened());
  const auto properties = [&] {
    return import_test::One(doc_->RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI");
  };
  // The import's 500 less the one deleted, and the building.
  EXPECT_EQ("500", properties());
  std::vector<std::string> reports;
  EXPECT_EQ("", Import(Format::Cad4, more, &reports));
  EXPECT_EQ(import_test::ContourMapCodes(100, 500), reports);
  EXPECT_EQ("600", properties());
  RedactTheWholeMap({27000, 22000});
  const std::int32_t floorId = static_cast<std::int32_t>(
      std::stoi(import_test::One(doc_->RegisterOf(kCadastreLid)->Database, "SELECT MAX(ID) FROM Floors")));
  SaveApartment(floorId, {29015, 29005});
  EXPECT_TRUE(manager_->CloseDocument(true));
}

}  // namespace own_file_faults_test
