// Reading and writing a ZEM file of 100 000 contours (each with its boundary line, label text and
// property row), reading KOR, KPT, RGO, PAD4 and Q97 files of 200 000 points (rows, records) and
// CAD2 and CAD1 files of 100 000 contours, against merely reading the file's lines with std::getline.
// Reading must reach at least a third of the getline speed; main prints the ratios measured in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired_runs.h"
#include "formatbank/base_kor_reader.h"
#include "formatbank/base_kpt_reader.h"
#include "formatbank/base_q97_reader.h"
#include "formatbank/base_rgo_reader.h"
#include "formatbank/cad1_reader.h"
#include "formatbank/cad2_reader.h"
#include "formatbank/pad4_reader.h"
#include "formatbank/zem_reader.h"
#include "formatbank/zem_writer.h"

namespace {

using namespace formatbank;

constexpr int kContours = 100000;

// Writes the sections in a fixed order: header, layer, control counts, then the property rows. It
// serves both as the generator of the file to be read and as the work timed by the writer
// benchmark, so a change here moves both results.
void WriteMap(const std::string& path) {
  TZemWriter w(path, nullptr, nullptr);
  w.StartHEADER();
  w.PutVERSION(2);
  w.PutEKNM(68134);
  w.PutNAME("Карта");
  w.PutPROGRAM("bench");
  w.PutDATE(TDateTime{45000});
  w.PutSCALE(1000);
  w.PutFIRM("Фирма");
  w.PutREFERENCE(8500000, 4500000);
  w.PutWINDOW(8500000, 4500000, 8600000, 4600000);
  w.PutPLANDATE(TDateTime{40000});
  w.PutPLANNOMER("1");
  w.PutPLANSIGN("A");
  w.PutCOORDTYPE(1, "1970");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  for (int i = 0; i < kContours; ++i) {
    // The squares have sides of 20 and stand 300 to a row, with steps of 20.125 and 20.375, so
    // neighbours never touch. Contour 301 (i = 300) starts the second row at x = 8500000, y =
    // 4500020.375. The last square ends near 8506037 and 4506805, well inside the window given in
    // the header.
    const double x = 8500000 + (i % 300) * 20.125, y = 4500000 + (i / 300) * 20.375;
    // Four points per contour get numbers of their own, 1 to 4 for i = 0 and 5 to 8 for i = 1. The
    // fifth entry repeats the number and coordinates of the first, which closes the ring.
    const LinePoint ring[] = {{4 * i + 1, x, y, 1},
                              {4 * i + 2, x + 20, y, 1},
                              {4 * i + 3, x + 20, y + 20, 1},
                              {4 * i + 4, x, y + 20, 1},
                              {4 * i + 1, x, y, 1}};
    w.PutLINE(i + 1, 1, 0, kMissingReal, ring, 5);
    // The contour takes its boundary as an array of line numbers, here an array of one: the line
    // just written under the same number i + 1.
    const int line = i + 1;
    w.PutCONTUR(i + 1, 33, x + 10, y + 10, &line, 1);
    w.PutTEXT(i + 1, 1, x + 10, y + 10, 1.5, "Имот " + std::to_string(i), "", "", "", kMissingInt);
  }
  w.EndLAYER();
  w.StartControl("CADASTER");
  // The control counts have to follow the loop above, which writes one line, one contour and one
  // text per pass.
  w.PutNUMLINES(kContours);
  w.PutNUMCONTURS(kContours);
  w.PutNUMTEXTS(kContours);
  w.EndControl();
  // The property rows use the identifiers 1 to kContours, the same numbers as the contours. The
  // other values vary by division and remainder, so the rows are not all alike.
  for (int i = 0; i < kContours; ++i)
    w.PutIMOTI(i + 1, 1, i / 1000, i % 100, 1, 12, 3, kMissingInt, std::to_string(i % 50), "", 400.25);
}

// The file is written on the first call, and later calls only return the path. The first call must
// therefore come before any timing, or the writing would be counted as reading.
const std::string& MapPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "formatbank_bench.zem").string();
    WriteMap(p);
    return p;
  }();
  return path;
}

// Takes what an import takes, so that the values are really produced.
class Import : public TZEMReader {
public:
  using TZEMReader::TZEMReader;
  // Collects a little of each record; returning it from the run gives the parsed values a use.
  double sum = 0;

protected:
  void PutLINE(int a, int, int, double, const LinePoint* p, int count, const std::string&) override {
    // The last point is taken because it can be reached only when the whole point list has been
    // handed over; a line with no points adds just its number.
    sum += a + (count ? p[count - 1].x : 0);
  }
  void PutCONTUR(int a, int, double x, double, const int*, int, const std::string&) override { sum += a + x; }
  void PutTEXT(int, int, double, double, double, const std::string& text, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {
    sum += static_cast<double>(text.size());
  }
  void PutIMOTI(int ident, int, int, int, int, int, int, int, const std::string&, const std::string&, double area,
                int) override {
    sum += ident + area;
  }
};

// The yardstick for the readers: it splits the same file into lines and does nothing more with
// them. The character count is returned so that the loop has a result, and it leaves out the line
// feeds that getline removes.
std::size_t GetlineOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t chars = 0;
  for (std::string line; std::getline(in, line);) chars += line.size();
  return chars;
}

std::size_t GetlineOnce() { return GetlineOf(MapPath()); }

// Constructs a new reader for each run, so opening the file is part of the measured time, as it is
// in GetlineOf.
double ReadOnce() {
  Import reader(MapPath(), nullptr, nullptr);
  reader.Execute();
  return reader.sum;
}

void BM_GetlineLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetlineOnce());
  // The file size times the number of iterations lets the library report bytes per second, which
  // can be compared directly between the getline and the reader benchmarks.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(MapPath())));
}
BENCHMARK(BM_GetlineLines)->Unit(benchmark::kMillisecond);

void BM_ReadZem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(MapPath())));
}
BENCHMARK(BM_ReadZem)->Unit(benchmark::kMillisecond);

// Writes to a path of its own, so the file behind MapPath stays unchanged for the reading
// benchmarks. The whole of WriteMap is measured, including the building of the label strings.
int WriteOnce() {
  static const std::string path = (std::filesystem::temp_directory_path() / "formatbank_bench_out.zem").string();
  WriteMap(path);
  return 0;
}

void BM_WriteZem(benchmark::State& state) {
  for (auto _ : state) WriteOnce();
}
BENCHMARK(BM_WriteZem)->Unit(benchmark::kMillisecond);

// ---- The point formats, PAD4 and Q97 ----

constexpr int kPoints = 200000;

// A generated file of kPoints lines after its head, line i given by line(i).
template <class Line>
std::string WriteFile(const char* name, const std::string& head, Line line) {
  // The head must bring its own line ends, while each item gets CR LF here. An item may itself
  // hold several lines, as those of CadPart do, so kPoints counts items and not always physical
  // lines. The stream closes when the function returns, before any reader opens the path.
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream out(path, std::ios::binary);
  out << head;
  for (int i = 0; i < kPoints; ++i) out << line(i) << "\r\n";
  return path;
}

// Places item i on a grid of 400 to a row and prints the value near 4500000 first. For i = 401 the
// result is "4500012.125 8500011.375", so the 64 characters of the buffer leave ample room.
std::string Coordinates(int i) {
  char s[64];
  std::snprintf(s, sizeof s, "%.3f %.3f", 4500000 + (i / 400) * 12.125, 8500000 + (i % 400) * 11.375);
  return s;
}

// The section hooks are left empty because only the points count here; PutPoint uses the parsed
// numbers so that their conversion is part of the work.
class Kor : public TBaseKORReader {
public:
  using TBaseKORReader::TBaseKORReader;
  double sum = 0;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPar() override {}
  void PostProcessPar() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, int, double x, double y, int, double height, double, double, double,
                double) override {
    sum += number + type + x + y + height;
  }
};

class Kpt : public TBaseKPTReader {
public:
  using TBaseKPTReader::TBaseKPTReader;
  double sum = 0;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, double x, double y, double height) override {
    sum += number + type + x + y + height;
  }
};

class Rgo : public TBaseRGOReader {
public:
  using TBaseRGOReader::TBaseRGOReader;
  double sum = 0;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  // Is handed a station together with its list of visible points, so the size of the list stands
  // for the lines that were gathered for it.
  void PutPoint(int number, int type, std::vector<RGOVisPnt>& visible) override {
    sum += number + type + static_cast<double>(visible.size());
  }
};

class Pad4 : public TPAD4Reader {
public:
  using TPAD4Reader::TPAD4Reader;
  double sum = 0;

protected:
  // Takes numbers from both ends of the row and the lengths of two strings, the last one being the
  // final field, so a row has to be split to its end.
  void PutIMOTI(std::int64_t id, int vid, const std::string& nomer1, const std::string&, const std::string&, int, int,
                double docarea, const std::string&, const std::string&, const TDateTime&, std::int64_t, std::int64_t,
                const std::string& addrall, int) override {
    sum += static_cast<double>(id) + vid + docarea + static_cast<double>(nomer1.size() + addrall.size());
  }
};

class Q97 : public TBaseQ97Reader {
public:
  using TBaseQ97Reader::TBaseQ97Reader;
  double sum = 0;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessHeader() override {}
  void PostProcessHeader() override {}
  void PreProcessLayer() override {}
  void PostProcessLayer() override {}
  // The generated file holds only V records after its head, so PutV alone adds to the sum and the
  // other record kinds have empty handlers.
  void PutLINE(int, int, int, int, double, double, TDateTime, TDateTime, int, int, const Q97Point*) override {}
  void PutTEXT(int, double, double, int, int, int, double, double, double, double, int, int, int, TDateTime, TDateTime,
               int, const std::string&) override {}
  void PutSIGN(int, int, double, double, double, TDateTime, TDateTime, int) override {}
  void PutMARKER(int, int, int, int, int, double, double, TDateTime, TDateTime, int) override {}
  void PutV(int number, int value2, double x, double y, TDateTime birth, TDateTime, int db) override {
    sum += number + value2 + x + y + birth.value + db;
  }
  void PutGEO(int, int, int, int, double, double, double, double, double, double, TDateTime, TDateTime, int,
              std::vector<int>&) override {}
  void PutTERENT(int, double, double, double, TDateTime, TDateTime, int) override {}
  void PutF(int, double, double, double, double, double, double, double, double, double, int) override {}
};

// Has the same shape as Import but other parameter types: the contour number is 64-bit here, and
// the property row passes strings where the ZEM reader passes integers. The signatures must match
// the base exactly, which override makes the compiler check.
class Cad2 : public TCAD2Reader {
public:
  using TCAD2Reader::TCAD2Reader;
  double sum = 0;

protected:
  void PutLINE(int a, int, int, double, const LinePoint* p, int count, const std::string&) override {
    sum += a + (count ? p[count - 1].x : 0);
  }
  void PutCONTUR(int, std::int64_t number, double x, double, const int*, int, const std::string&) override {
    sum += static_cast<double>(number) + x;
  }
  void PutTEXT(int, int, double, double, double, const std::string& text, const std::string&, const std::string&,
               const std::string&, std::int64_t, const std::string&) override {
    sum += static_cast<double>(text.size());
  }
  void PutIMOTI(int ident, int, int, int, int, const std::string&, const std::string& nomer, int) override {
    sum += ident + static_cast<double>(nomer.size());
  }
};

class Cad1 : public TCAD1Reader {
public:
  using TCAD1Reader::TCAD1Reader;
  double sum = 0;

protected:
  void PutLINE(int a, int, int, double, const LinePoint* p, int count, const std::string&) override {
    sum += a + (count ? p[count - 1].x : 0);
  }
  // Adds the second argument, the contour number that CadPart writes after the code 33, and not
  // the first one.
  void PutCONTUR(int, int number, double x, double, const int*, int, const std::string&) override { sum += number + x; }
  void PutTEXT(int, int, double, double, double, const std::string& text, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {
    sum += static_cast<double>(text.size());
  }
  void PutIMOTI(int ident, int, int, int, int, const std::string&, const std::string& nomer, int) override {
    sum += ident + static_cast<double>(nomer.size());
  }
};

// One format of the comparison: its generated file and a read of it.
struct FormatRun {
  const char* name;
  const char* what;  // what the file holds
  std::string path;
  // A plain function pointer, which an instance of ReadWith fits, so formats with unrelated reader
  // classes can share one table.
  double (*read)(const std::string& path);
};

// Works for any reader that has a constructor from a path and two pointers, an Execute method and
// a public sum.
template <class Reader>
double ReadWith(const std::string& path) {
  Reader reader(path, nullptr, nullptr);
  reader.Execute();
  return reader.sum;
}

// For i = 0 this gives "TT1 1 4500000.000 8500000.000 3 512.250".
std::string KorLine(int i) { return "TT" + std::to_string(i + 1) + " 1 " + Coordinates(i) + " 3 512.250"; }
std::string KptLine(int i) { return "PT" + std::to_string(i + 1) + ' ' + Coordinates(i) + " 512.250"; }
// A station every tenth line, the visible points between.
std::string RgoLine(int i) {
  // Item 0 is the station "S TT1" and items 1 to 9 are its "N" lines, with tabs between the
  // fields. The file so holds 20 000 stations of nine visible points each.
  return i % 10 == 0 ? "S\tTT" + std::to_string(i + 1) : "N\tTT" + std::to_string(i + 1) + "\t1\t0";
}
// The fourteen values follow the order of the fourteen F lines in kPadHead; adding or moving a
// field there needs the same change here. Only the id and the third value change from row to row.
std::string PadLine(int i) {
  return "D " + std::to_string(i + 1) + ",1,\"" + std::to_string(i % 1000) +
         "\",\"12\",\"III\",1998,2001,512.250,\"act\",\"15\",03.04.2005,2,3,\"street 12\"";
}
// For i = 0 this gives "V 1 2 4500000.000 8500000.000 7".
std::string Q97Line(int i) { return "V " + std::to_string(i + 1) + " 2 " + Coordinates(i) + " 7"; }

const char* kPadHead =
    "HEADER\r\nVERSION 4\r\nEKATTE 68134\r\nNAME n\r\nPROGRAM p\r\nDATE 01.02.2003\r\nEND_HEADER\r\n"
    "TABLE IMOTI\r\nF ID L 10 0 1\r\nF VID S 1 0 2\r\nF NOMER1 C 10 0\r\nF KVARTAL C 10 0\r\nF PARCEL C 11 0\r\n"
    "F GODCAD S 4 0\r\nF GODREG S 4 0\r\nF DOCAREA N 11 3\r\nF DOCTYPE C 20 0\r\nF DOCNO C 20 0\r\n"
    "F DOCDATE D 10 0\r\nF DOCIZD L 10 0 3 3\r\nF ADDRCODE L 10 0 3 3\r\nF ADDRALL C 255 0\r\n";

// A CAD file: the first half of the parts are contours (a boundary line, its contour and its
// label), the second half the rows of their properties, in a table of seven fields whose fourth
// the dialect declares.
const char* const kCadHeadItems =
    "NAME n\r\nPROGRAM p\r\nDATE 01.02.2003\r\nFIRM f\r\nREFERENCE 4500000 8500000\r\nWINDOW 1 2 3 4\r\n"
    "COORDTYPE 1, S\r\n";
// The two dialects share the items of kCadHeadItems and differ in the lines around them. Starting
// from a std::string is what makes the additions possible, since two character pointers cannot be
// added.
const std::string kCad2Head =
    std::string("HEADER\r\nVERSION 2\r\nEKATTE 68134\r\n") + kCadHeadItems + "END_HEADER\r\nLAYER CADASTER\r\n";
const std::string kCad1Head = std::string("HEADER\r\nVERSION 1\r\nEKNM 68134\r\n") + kCadHeadItems +
                              "SCALE 1:1000\r\nPLANDATA 1.2.2003\r\nPLANNUMBER 1\r\nPLANSIGN 2\r\n"
                              "END_HEADER\r\nLAYER CADASTER\r\n";
// Returns item i without a final line end, which WriteFile adds. Items 0 to 99 999 are contours
// and items 100 000 to 199 999 are rows, so the order of the calls decides the structure of the
// file and no item may be skipped.
std::string CadPart(int i, const char* fourthField) {
  constexpr int kContourParts = kPoints / 2;
  if (i < kContourParts) {
    const std::string n = std::to_string(i + 1);
    // Five points of 28 characters with four spaces between them make 144 characters, which leaves
    // room in the 160. A wider number format would need a larger buffer, because snprintf cuts off
    // what does not fit.
    char ring[160];
    const double x = 8500000 + (i % 300) * 20.125, y = 4500000 + (i / 300) * 20.375;
    // The y value is printed before x, in line with the REFERENCE item, where 4500000 comes first.
    // The fifth point has a number of its own but the coordinates of the first, so the ring closes
    // by position.
    std::snprintf(ring, sizeof ring, "1 %.3f %.3f 1; 2 %.3f %.3f 1; 3 %.3f %.3f 1; 4 %.3f %.3f 1; 5 %.3f %.3f 1;", y, x,
                  y, x + 20, y + 20, x + 20, y + 20, x, y, x);
    // One contour takes six physical lines: the line record and its points, the contour and its
    // line number, then the text record and its quoted label.
    return "L " + n + " 1 0\r\n" + ring + "\r\nC 33 " + n + ' ' + Coordinates(i) + "\r\n" + n + "\r\nT " + n + " 1 " +
           Coordinates(i) + "\r\n\"Имот " + n + '"';
  }
  // The seven values match the seven declared fields. The fourth is the plain number 3, which
  // suits the numeric field that either dialect puts there.
  std::string part = "D " + std::to_string(i + 1) + ",1,12,3,5,\"7\",\"" + std::to_string(i % 1000) + '"';
  // The first row, item 100 000, also carries everything that must stand before it: the end of the
  // layer, an empty control block and the field declarations of the table.
  if (i == kContourParts)
    part =
        "END_LAYER\r\nCONTROL CADASTER\r\nEND_CONTROL\r\nTABLE IMOTI\r\nF IDENT N 9 0 1\r\nF VIDT S 1 0 2\r\n"
        "F NTP S 4 0 2\r\n" +
        std::string(fourthField) + "\r\nF NULIC L 5 0 3 ULIC\r\nF ADDRNUM C 4 0\r\nF NOMER1 C 10 0\r\n" + part;
  // The last item closes the table, so the end of the file depends on WriteFile running up to
  // exactly kPoints.
  if (i + 1 == kPoints) part += "\r\nEND_TABLE";
  return part;
}
std::string Cad2Part(int i) { return CadPart(i, "F MESTNOST S 4 0 3 MESTNOSTI"); }
std::string Cad1Part(int i) { return CadPart(i, "F VIDS S 2 0 2"); }

// The first call generates all seven files, which is why main makes it before the benchmarks run.
// The vector is static and never changed afterwards, so pointers to its elements stay valid for
// the registered benchmarks.
const std::vector<FormatRun>& FormatRuns() {
  static const std::vector<FormatRun> runs = {
      {"KOR", "200000 points", WriteFile("formatbank_bench.kor", "title\r\nPAR KORSYS 2 NZON 9\r\nNo Y X\r\n", KorLine),
       ReadWith<Kor>},
      {"KPT", "200000 points", WriteFile("formatbank_bench.kpt", "title\r\n", KptLine), ReadWith<Kpt>},
      {"RGO", "200000 points", WriteFile("formatbank_bench.rgo", "header\r\n", RgoLine), ReadWith<Rgo>},
      {"PAD4", "200000 rows", WriteFile("formatbank_bench.pad", kPadHead, PadLine), ReadWith<Pad4>},
      {"Q97", "200000 points", WriteFile("formatbank_bench.q97", "BEGIN_MAP\r\n1 0 0\r\nEND_MAP\r\n", Q97Line),
       ReadWith<Q97>},
      {"CAD2", "100000 contours", WriteFile("formatbank_bench.cad2", kCad2Head, Cad2Part), ReadWith<Cad2>},
      {"CAD1", "100000 contours", WriteFile("formatbank_bench.cad1", kCad1Head, Cad1Part), ReadWith<Cad1>},
  };
  return runs;
}

// One body serves all the formats; the entry is passed by pointer when main registers it and has
// to outlive the run.
void BM_ReadFormat(benchmark::State& state, const FormatRun* f) {
  for (auto _ : state) benchmark::DoNotOptimize(f->read(f->path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(f->path)));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MapPath();  // generated before any timing
  // These benchmarks are registered at run time because they come from the table, and this has to
  // happen before RunSpecifiedBenchmarks. Names such as BM_Read/KOR allow one format to be picked
  // with the library's filter option.
  for (const FormatRun& f : FormatRuns())
    benchmark::RegisterBenchmark((std::string("BM_Read/") + f.name).c_str(), BM_ReadFormat, &f)
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  // The figures to be judged come from paired runs made here, separately from the benchmarks
  // above, so they are printed even when a filter leaves those out.
  const auto [getline, read] = BestOfPairs(15, GetlineOnce, ReadOnce);
  double write = 1e9;
  // The writer has no counterpart to be paired with, so the smallest of five times is taken and
  // only reported, without a limit.
  for (int i = 0; i < 5; ++i) write = std::min(write, Seconds(WriteOnce));
  // Both sides read the same bytes, so the ratio of speeds is the inverse ratio of times: 20 ms
  // for getline and 50 ms for the reader give 0.40, which passes, while 80 ms would give 0.25.
  std::printf(
      "ZEM of %d contours, %.1f MB: getline %.1f ms, reader %.1f ms, writer %.1f ms; reader/getline speed "
      "ratio %.2f (must be at least 0.33)\n",
      kContours, std::filesystem::file_size(MapPath()) / 1e6, getline * 1e3, read * 1e3, write * 1e3, getline / read);
  for (const FormatRun& f : FormatRuns()) {
    // The same comparison for each generated file, with nine pairs; the yardstick is measured anew
    // on each file because line lengths differ between formats.
    const auto [lines, reader] = BestOfPairs(
        9, [&] { return GetlineOf(f.path); }, [&] { return f.read(f.path); });
    std::printf(
        "%s of %s, %.1f MB: getline %.1f ms, reader %.1f ms; reader/getline speed ratio %.2f (must "
        "be at least 0.33)\n",
        f.name, f.what, std::filesystem::file_size(f.path) / 1e6, lines * 1e3, reader * 1e3, lines / reader);
  }
  benchmark::Shutdown();
  return 0;
}
