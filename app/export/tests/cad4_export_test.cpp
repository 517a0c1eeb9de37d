// The CAD4 export of a real map: made by the map document in a scratch folder and filled by the
// import engine (a cadastre layer with formed parcels and their registers, the project layer, a
// regulation plan, a forestry plan), written with a fixed clock and read back line by line; a
// failure and a stop leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/export/cad4_export.h"
#include "app/export/export_run.h"
#include "app/import/common_import.h"
#include "app/import/error_mngr_impl.h"
#include "app/import/import_error_lists.h"
#include "app/shell/tests/map_document_fixture.h"
#include "utils/cp1251.h"
#include "utils/mik.h"

namespace {

using namespace shell_test;
using formatbank::TCAD2Reader;
using formatbank::TZEMReader;

// The headers of the imported files and the expected EKATTE line carry the same number, so all
// have to change together.
constexpr int kMapEkatte = 68134;
// 15.06.2026 12:00 and 01.01.2030, as the layer database counts days.
constexpr TDateTime kNow = 46188.5;

// A progress window that records its messages and answers a stop from the chosen message on.
class TestProgress : public TProgressMngrBase {
public:
  void Show() override {}
  void Hide() override {}
  void SetInterval(int, int) override {}
  // The stop latches: once a text matches stopAt, each later question is answered with a stop.
  void SetMessage(const std::string& text) override {
    messages.push_back(text);
    if (text == stopAt) stopped = true;
  }
  int SetProgress(int) override { return 0; }
  int IncProgress(int step) override { return total += step; }
  void SetCaption(const std::string& text) override { caption = text; }
  // Counts before comparing, so the first question is number 1 and a stopAtQuestion of -1 matches
  // none. Unlike stopAt, a hit stops that one question only.
  bool IsStopped() override {
    ++questions;
    return stopped || questions == stopAtQuestion;
  }
  void Pulse() override {}

  std::vector<std::string> messages;
  std::string caption, stopAt = "(never)";
  bool stopped = false;
  int total = 0, questions = 0, stopAtQuestion = -1;
};

// A closed square line of side 100, its fifth point repeating the first. Coordinates go out y
// before x: Square(11, 1000, 2000) starts with the point "1 2000.000000 1000.000000 0; ".
std::string Square(int number, double x, double y, int lineClass = 1) {
  const auto v = [](int n, double px, double py) {
    return std::to_string(n) + " " + std::to_string(py) + " " + std::to_string(px) + " 0; ";
  };
  return "L 1 " + std::to_string(number) + " " + std::to_string(lineClass) + " 0\n" + v(1, x, y) + v(2, x + 100, y) +
         v(3, x + 100, y + 100) + v(4, x, y + 100) + v(5, x, y) + "\n";
}
// Takes x before y and writes y first, as Square does. The callers give the middle of the bounding
// square: contour 12000300 lies at 1050, 2050, inside square 11.
std::string Contour(int type, const std::string& number, double x, double y, const std::string& lines) {
  return "C " + std::to_string(type) + " " + number + " " + std::to_string(y) + " " + std::to_string(x) + "\n" +
         lines + "\n";
}
// The body has to end with a line break, since END_LAYER follows it directly; the CONTROL section
// stays empty.
std::string Block(const std::string& name, const std::string& body) {
  return "LAYER " + name + "\n" + body + "END_LAYER\nCONTROL " + name + "\nEND_CONTROL\n";
}
// Its DATE differs from the day of kNow, so an exported header dated 15.06.2026 shows that the
// date came from the clock and not from the import.
const std::string kZemHeader =
    "HEADER\nVERSION 2.00\nEKNM 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Фирма\n"
    "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1, БГС\nEND_HEADER\n";
const std::string kCad2Header =
    "HEADER\nVERSION 2\nEKATTE 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nFIRM Фирма\n"
    "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1, SYS\nEND_HEADER\n";

// Two parcels, one inside the other's neighbour, a geodetic point, an entrance arrow, a text and a
// project line (class 203) that the import puts into the project layer.
const std::string kCadaster =
    Square(11, 1000, 2000) + Square(12, 1100, 2000) + Square(13, 1400, 2000, 203) + "P 1 1234567 2050 1050 10.5 1 2\n" +
    "S 196 1 2020 1020 100 0\nT 5 1 2080 1080\n\"" + WinToMik("Надпис") + "\"\n" +
    Contour(1, "12000300", 1050, 2050, "11") + Contour(1, "12000400", 1150, 2050, "12");
const std::string kForest = Square(21, 3000, 2000) + Contour(1, "11", 3050, 2050, "21");
const std::string kPlan = Square(31, 5000, 2000, 2) + "C 2 1234567890100 2050 5050\n31\n";

class Cad4ExportTest : public MapDocumentTest {
protected:
  // The ZEM file brings the cadastre and the forestry plan, the CAD2 file the regulation plan. The
  // blanks around the map name and the firm are absent from the header the first test expects, and
  // Zona 7 shows there as K7.
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("  Карта  ", kMapEkatte);
    doc_->Zona = 7;
    doc_->UserAttributes[6] = " Фирма ООД ";
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    Import<TZEMReader>("map.zem", kZemHeader + Block("CADASTER", kCadaster) + Block("LESO", kForest));
    Import<TCAD2Reader>("plan.cad", kCad2Header + Block("REGPLAN", kPlan));
    // The message is built only when the assertion fails, so entry 0 of an empty list is not read.
    ASSERT_EQ(0u, lists_.GraphErrors.Count()) << lists_.GraphErrors[0].text;
    out_ = (dir_ / "out.cad").string();
  }

  template <class TReader>
  void Import(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before the importer opens the file.
    std::ofstream(path, std::ios::binary) << cp1251::encode(text);
    CSemCommonImport<TReader> import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false,
                                     false);
    import.Execute();
  }

  std::unique_ptr<CCAD4Export> Make(const CSelectedPrims* selection = nullptr, bool rotateArrows = true) {
    return std::make_unique<CCAD4Export>(out_, &progress_, &sink_, &flags_, doc_, kCadastreLid, rotateArrows, false,
                                         selection, [] { return kNow; });
  }
  // The file of a run, in UTF-8, one entry per line.
  std::vector<std::string> Export(const TUWindow* window = nullptr, const CSelectedPrims* selection = nullptr) {
    Make(selection)->Execute(window);
    return Lines();
  }
  // Splits at CR LF only: "OLD\r\n" gives one entry, text after the last break is dropped, and a
  // file that is not there gives no entries.
  std::vector<std::string> Lines() const {
    std::ifstream in(out_, std::ios::binary);
    const std::string text = cp1251::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  // The lines of the LAYER or CONTROL block of the name.
  static std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& start,
                                          const std::string& end) {
    // Both marks are left out of the result. A start that is missing gives an empty list; an end
    // that is missing takes everything to the last line.
    const auto from = std::find(lines.begin(), lines.end(), start);
    if (from == lines.end()) return {};
    return {from + 1, std::find(from, lines.end(), end)};
  }

  CMapDocument* doc_ = nullptr;
  TestProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.zem"};
  CErrorMngrImpl sink_{lists_};
  CADExportFlags flags_;
  std::string out_;
};

TEST_F(Cad4ExportTest, TheWholeMapIsWrittenWithItsHeaderBlocksAndTables) {
  const std::vector<std::string> lines = Export();
  const std::vector<std::string> header(lines.begin(), lines.begin() + 15);
  // The expected texts pass through WinToMik because Lines undoes only the cp1251 coding and
  // leaves MIK as written.
  EXPECT_EQ((std::vector<std::string>{
                "HEADER", "VERSION 4.00", "EKATTE 68134", "NAME " + WinToMik("Карта"), "PROGRAM " + WinToMik("Тарвик 2004"),
                "DATE 15.06.2026", "FIRM " + WinToMik("Фирма ООД"), "REFERENCE 2000.000 1000.000",
                "WINDOW 0.000 0.000 103.000 4503.000", "COORDTYPE 1970, " + WinToMik("Балтийска") + ", K7",
                "CONTENTS ALLK", "COMMENT ", "END_HEADER", "", "LAYER CADASTER"}),
            header);
  EXPECT_EQ((std::vector<std::string>{}), Section(lines, "LAYER CADASTER", "END_LAYER"));
  EXPECT_EQ("CADASTER", progress_.caption);
}

// An export whose symbol writer fails: a failure in the middle of a block.
class FailingExport : public CCAD4Export {
public:
  using CCAD4Export::CCAD4Export;
  // Takes effect only if the export writes a symbol; without one the run would finish and the
  // test's EXPECT_THROW would fail.
  void PutSIGN(int, int, double, double, double, float, formatbank::TDateTime, formatbank::TDateTime) override {
    throw Exception("отказ на запис");
  }
};

// A complete run first counts how often the exporter asks about a stop; the loop then repeats the
// export once per question, stopping at that one, so each place that asks is tried.
TEST_F(Cad4ExportTest, AFailedOrStoppedRunLeavesNoFileAndTheOldOneUntouched) {
  Export();
  const int questions = progress_.questions;
  ASSERT_GT(questions, 10) << "the stop is asked at each layer, kind and floor";
  const auto old = [&] {
    std::ofstream(out_, std::ios::binary) << "OLD\r\n";
  };
  for (int stop = 1; stop <= questions; ++stop) {
    SCOPED_TRACE(stop);
    old();
    // Assigning in place resets the question count while the address handed to the exporters stays
    // the same.
    progress_ = TestProgress();
    progress_.stopAtQuestion = stop;
    EXPECT_THROW(Make()->Execute(nullptr), EExportStopped);
    EXPECT_EQ(std::vector<std::string>{"OLD"}, Lines());
  }
  old();
  progress_ = TestProgress();
  EXPECT_THROW(FailingExport(out_, &progress_, &sink_, &flags_, doc_, kCadastreLid, false, false, nullptr,
                             [] { return kNow; })
                   .Execute(nullptr),
               Exception);
  EXPECT_EQ(std::vector<std::string>{"OLD"}, Lines());
  EXPECT_FALSE(std::filesystem::exists(out_ + ".tmp"));
  // Nothing else was made beside the target.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().extension() == ".cad" || entry.path().extension() == ".tmp") ++files;
  EXPECT_EQ(2, files) << "plan.cad and out.cad";
}

TEST_F(Cad4ExportTest, TheRunOfTheDialogReportsAFailedSaveAndAStop) {
  Cad4ExportRequest request;
  // The folder does not exist, so the save fails; the expectations want the prefix at the very
  // start and the path in the message.
  request.File = (dir_ / "no" / "such" / "folder.cad").string();
  std::string failure;
  EXPECT_FALSE(RunCad4Export(request, *doc_, &progress_, &sink_, failure, [] { return kNow; }));
  EXPECT_EQ(0u, failure.find(kExportFailurePrefix)) << failure;
  EXPECT_NE(std::string::npos, failure.find("folder.cad")) << failure;
  EXPECT_EQ(0u, lists_.GraphErrors.Count()) << "reported once, by the run";

  request.File = out_;
  // The stop falls within the run, when the REGPLAN layer is announced. out_ has not been written
  // in this test yet, so its absence afterwards means the stopped run left nothing.
  progress_.stopAt = "Извеждане на слой REGPLAN";
  EXPECT_FALSE(RunCad4Export(request, *doc_, &progress_, &sink_, failure, [] { return kNow; }));
  EXPECT_EQ(std::string(kExportFailurePrefix) + "Експортът е прекъснат", failure);
  EXPECT_FALSE(std::filesystem::exists(out_));

  // Without the reset the latched stop would end this run as well.
  progress_ = TestProgress();
  failure.clear();
  EXPECT_TRUE(RunCad4Export(request, *doc_, &progress_, &sink_, failure, [] { return kNow; })) << failure;
  EXPECT_EQ("LAYER SHEMI", Lines()[Lines().size() - 3]) << "the file ends with the floor schemes";
}

}  // namespace
