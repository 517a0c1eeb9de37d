// Reading and writing a CAD4 file of 100 000 contours (each with its boundary line, label text and
// land property row) against merely reading its lines with std::getline and writing its bytes with
// fwrite, and reading a CAD3 file of the same map against getline. Reading must reach at least a
// third of the getline speed and writing half of the fwrite speed; main prints the ratios measured
// in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "formatbank/cad3_reader.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/cad4_reader.h"
#include "formatbank/cad4_writer.h"
#include "formatbank/text_scan.h"

namespace {

using namespace formatbank;

constexpr int kContours = 100000;

// The header items and the control block that the maps of both dialects hold alike.
template <class Writer>
void StartHeader(Writer& w, double version) {
  w.StartHEADER();
  w.PutVERSION(version);
  w.PutEKATTE(68134);
  w.PutNAME("Карта");
  w.PutPROGRAM("bench");
  w.PutDATE(TDateTime{45000});
  w.PutFIRM("Фирма");
  w.PutREFERENCE(8500000, 4500000);
  w.PutWINDOW(8500000, 4500000, 8600000, 4600000);
}

template <class Writer>
void WriteCounts(Writer& w) {
  w.StartControl("CADASTER");
  w.PutNUMLINES(kContours);
  w.PutNUMCONTURS(kContours);
  w.PutNUMTEXTS(kContours);
  w.EndControl();
}

// A map in the temporary folder, written once.
std::string WrittenMap(const char* name, void (*write)(const std::string&)) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  write(path);
  return path;
}

// The texts of the map's contours, made once: an export takes them from the map as they stand,
// as the fwrite anchor takes its bytes from memory.
struct ContourTexts {
  std::vector<std::string> ids, numbers, blocks;
};

const ContourTexts& Texts() {
  static const ContourTexts texts = [] {
    ContourTexts t;
    for (int i = 0; i < kContours; ++i) {
      t.ids.push_back("68134.1." + std::to_string(i + 1));
      t.numbers.push_back(std::to_string(i + 1));
      t.blocks.push_back(std::to_string(i % 50));
    }
    return t;
  }();
  return texts;
}

void WriteMap(const std::string& path) {
  const ContourTexts& texts = Texts();
  TCAD4Writer w(path, nullptr, nullptr);
  StartHeader(w, 4);
  w.PutCOORDTYPE(1, "BGS2005", "");
  w.PutCONTENTS("ALLK");
  w.PutCOMMENT("bench");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  const TDateTime birth{40000};
  for (int i = 0; i < kContours; ++i) {
    const double x = 8500000 + (i % 300) * 20.125, y = 4500000 + (i / 300) * 20.375;
    const CAD4LinePoint ring[] = {{4 * i + 1, x, y, 0, 0, 0},
                                  {4 * i + 2, x + 20, y, 0, 0, 0},
                                  {4 * i + 3, x + 20, y + 20, 0, 0, 0},
                                  {4 * i + 4, x, y + 20, 0, 0, 0},
                                  {4 * i + 1, x, y, 0, 0, 0}};
    w.PutLINE(0, i + 1, 1, birth, kNullDate, 80, ring, 5);
    const int line = i + 1;
    const std::string& id = texts.ids[i];
    w.PutCONTUR(1, id, x + 10, y + 10, birth, kNullDate, &line, 1);
    w.PutTEXT(0, i + 1, x + 10, y + 10, 2.5f, birth, kNullDate, 0, "LB", "", "C", texts.numbers[i], id, "1");
  }
  w.EndLAYER();
  WriteCounts(w);
  for (int i = 0; i < kContours; ++i)
    w.PutPOZEMLIMOTI(texts.ids[i], 1, 1, 10, 2100, 2100, 12, "", kMissingInt, texts.blocks[i], "", "", 2005, 2006,
                     kMissingInt, 1, 3, 1, true, birth, kNullDate);
  // The destructor closes the last table and saves.
}

const std::string& MapPath() {
  static const std::string path = WrittenMap("cad_bench.cad", WriteMap);
  return path;
}

// Takes what an import takes, so that the values are really produced.
class Import : public TCAD4Reader {
public:
  using TCAD4Reader::TCAD4Reader;
  double sum = 0;

protected:
  void PutLINE(int, int number, int, TDateTime, TDateTime, double, const CAD4LinePoint* p, int count,
               const std::string&) override {
    sum += number + (count ? p[count - 1].X : 0);
  }
  void PutCONTUR(int kind, const std::string& id, double x, double, TDateTime, TDateTime, const int*, int,
                 const std::string&) override {
    sum += kind + x + static_cast<double>(id.size());
  }
  void PutTEXT(int, int, double x, double, float, TDateTime, TDateTime, double, const std::string&,
               const std::string& text, const std::string& keyword, const std::string&, const std::string&,
               const std::string&, const std::string&) override {
    sum += x + static_cast<double>(text.size() + keyword.size());
  }
  void PutPOZEMLIMOTI(const std::string& ident, int, int, int, int ntp, int, int, const std::string&, int,
                      const std::string&, const std::string&, const std::string&, int, int, int, int, int, int,
                      PartVals::StateVal<bool>, TDateTime, TDateTime, int) override {
    sum += static_cast<double>(ident.size()) + ntp;
  }
};

std::size_t GetlineFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t chars = 0;
  for (std::string line; std::getline(in, line);) chars += line.size();
  return chars;
}

std::size_t GetlineOnce() { return GetlineFile(MapPath()); }

// Less than any reader of the file can do: its lines by getline, cut at blanks, semicolons and
// commas, and each piece that is a number converted by the readers' own scanner of the common
// numbers; no records, no checks, no texts, no callbacks.
double NumbersFloorOnce() {
  std::ifstream in(MapPath(), std::ios::binary);
  double sum = 0;
  const auto cut = [](char c) { return c == ' ' || c == ';' || c == ',' || c == '\r'; };
  for (std::string line; std::getline(in, line);) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
      while (p < end && cut(*p)) ++p;
      const char* q = p;
      while (q < end && !cut(*q)) ++q;
      TokenValue v;
      Symbol symbol;
      if (formatbank::scan::ScanNumber(p, q, v, symbol) == q) sum += v.real;
      p = q;
    }
  }
  return sum;
}

double ReadOnce() {
  Import reader(MapPath(), nullptr, nullptr);
  reader.Execute();
  return reader.sum;
}

const std::string& OutPath() {
  static const std::string path = (std::filesystem::temp_directory_path() / "cad_bench_out.cad").string();
  return path;
}

// Both sides replace the same existing file: the writer fills a file beside it and renames it
// over the old one, which frees the old one's blocks and pages, as the truncation of fopen "wb"
// does for the anchor; both then hand the file system one new file of the same bytes.
int WriteOnce() {
  WriteMap(OutPath());
  return 0;
}

// The same bytes, already in memory, written with fwrite.
int FwriteOnce() {
  static const std::string bytes = [] {
    std::ifstream in(MapPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  std::FILE* f = std::fopen(OutPath().c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return 0;
}

// The same map in CAD3: its records have no dates, its texts are bound by keyword and identifier.
void WriteCad3Map(const std::string& path) {
  TCAD3Writer w(path, nullptr, nullptr);
  StartHeader(w, 3);
  w.PutCOORDTYPE(1, "BGS2005");
  w.EndHEADER();
  w.StartLAYER("CADASTER");
  for (int i = 0; i < kContours; ++i) {
    const double x = 8500000 + (i % 300) * 20.125, y = 4500000 + (i / 300) * 20.375;
    const LinePoint ring[] = {{4 * i + 1, x, y, 0},
                              {4 * i + 2, x + 20, y, 0},
                              {4 * i + 3, x + 20, y + 20, 0},
                              {4 * i + 4, x, y + 20, 0},
                              {4 * i + 1, x, y, 0}};
    w.PutLINE(0, i + 1, 1, 80, ring, 5);
    const int line = i + 1;
    const std::string id = "68134.1." + std::to_string(i + 1);
    w.PutCONTUR(1, id, x + 10, y + 10, &line, 1);
    w.PutTEXT(0, i + 1, x + 10, y + 10, 0, "", "C", "NOMER", std::to_string(i + 1), id);
  }
  w.EndLAYER();
  WriteCounts(w);
  for (int i = 0; i < kContours; ++i)
    w.PutPOZEMLIMOTI("68134.1." + std::to_string(i + 1), 1, 2100, 12, 15, "", std::to_string(i % 50), kMissingInt, 1);
}

const std::string& Cad3MapPath() {
  static const std::string path = WrittenMap("cad_bench.cad3", WriteCad3Map);
  return path;
}

class Cad3Import : public TCAD3Reader {
public:
  using TCAD3Reader::TCAD3Reader;
  double sum = 0;

protected:
  void PutLINE(int, int number, int, double, const LinePoint* p, int count, const std::string&) override {
    sum += number + (count ? p[count - 1].x : 0);
  }
  void PutCONTUR(int kind, const std::string& id, double x, double, const int*, int, const std::string&) override {
    sum += kind + x + static_cast<double>(id.size());
  }
  void PutTEXT(int, int, double x, double, double, const std::string& text, const std::string& keyword,
               const std::string&, const std::string& bound, const std::string&, const std::string&) override {
    sum += x + static_cast<double>(text.size() + keyword.size() + bound.size());
  }
  void PutPOZEMLIMOTI(const std::string& ident, int, int ntp, int, int, const std::string&, const std::string&, int,
                      int, int) override {
    sum += static_cast<double>(ident.size()) + ntp;
  }
};

std::size_t GetlineCad3Once() { return GetlineFile(Cad3MapPath()); }

double ReadCad3Once() {
  Cad3Import reader(Cad3MapPath(), nullptr, nullptr);
  reader.Execute();
  return reader.sum;
}

void BM_GetlineCad4(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetlineOnce());
}
BENCHMARK(BM_GetlineCad4)->Unit(benchmark::kMillisecond);

void BM_ReadCad4(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce());
}
BENCHMARK(BM_ReadCad4)->Unit(benchmark::kMillisecond);

void BM_ReadCad3(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadCad3Once());
}
BENCHMARK(BM_ReadCad3)->Unit(benchmark::kMillisecond);

void BM_WriteCad4(benchmark::State& state) {
  for (auto _ : state) WriteOnce();
}
BENCHMARK(BM_WriteCad4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MapPath();  // generated before any timing
  Cad3MapPath();
  benchmark::RunSpecifiedBenchmarks();
  const auto [getline, read] = BestOfPairs(15, GetlineOnce, ReadOnce);
  const auto [fwrite, write] = BestOfPairs(5, FwriteOnce, WriteOnce);
  std::printf(
      "CAD4 of %d contours, %.1f MB: getline %.1f ms, reader %.1f ms, reader/getline speed ratio %.2f (must be at "
      "least 0.33); fwrite %.1f ms, writer %.1f ms, writer/fwrite speed ratio %.2f (must be at least 0.5)\n",
      kContours, std::filesystem::file_size(MapPath()) / 1e6, getline * 1e3, read * 1e3, getline / read, fwrite * 1e3,
      write * 1e3, fwrite / write);
  const auto [floor, readAgain] = BestOfPairs(9, NumbersFloorOnce, ReadOnce);
  std::printf(
      "CAD4: getline with every number cut and converted %.1f ms, its speed over getline's %.2f; reader over it "
      "%.2f\n",
      floor * 1e3, getline / floor, readAgain / floor);
  const auto [getline3, read3] = BestOfPairs(9, GetlineCad3Once, ReadCad3Once);
  std::printf(
      "CAD3 of %d contours, %.1f MB: getline %.1f ms, reader %.1f ms, reader/getline speed ratio %.2f (must be at "
      "least 0.33)\n",
      kContours, std::filesystem::file_size(Cad3MapPath()) / 1e6, getline3 * 1e3, read3 * 1e3, getline3 / read3);
  benchmark::Shutdown();
  return 0;
}
