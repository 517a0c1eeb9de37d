// Feeds arbitrary bytes to the readers of PAD4, Q97 and the point formats, the first byte naming
// the format: whatever the file holds, they must end without a crash, a leak or an endless loop,
// every error they report must be a numbered one of theirs, and a reader gives the same values
// and errors with and without its scanners of the common records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "formatbank/base_kor_reader.h"
#include "formatbank/base_kpt_reader.h"
#include "formatbank/base_q97_reader.h"
#include "formatbank/base_rgo_reader.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/pad4_reader.h"

namespace {

using namespace formatbank;

class Errors : public TErrorMngrBase {
public:
  void AddSynError(int line, int column, int code, int severity) override {
    if (code < 100 || code > 143 || severity < 0 || severity > 2 || line < 1 || column < 0) __builtin_trap();
    log += std::to_string(code) + ' ' + std::to_string(line) + ':' + std::to_string(column) + '/' +
           std::to_string(severity) + '\n';
  }
  void AddFileError(const std::string&) override {}
  std::string log;
};

// Every reader's values are summed, so that each argument is touched.
double sum = 0;

template <class... A>
void Touch(const A&... a) {
  ((sum += static_cast<double>(a)), ...);
}

class Kor : public TBaseKORReader {
public:
  using TBaseKORReader::TBaseKORReader;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPar() override {}
  void PostProcessPar() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, int value2, double x, double y, int value5, double height, double r7, double r8,
                double r9, double r10) override {
    Touch(number, type, value2, x, y, value5, height, r7, r8, r9, r10);
  }
};

class Kpt : public TBaseKPTReader {
public:
  using TBaseKPTReader::TBaseKPTReader;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, double x, double y, double height) override { Touch(number, type, x, y, height); }
};

class Rgo : public TBaseRGOReader {
public:
  using TBaseRGOReader::TBaseRGOReader;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessPoints() override {}
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, std::vector<RGOVisPnt>& visible) override {
    Touch(number, type);
    for (const RGOVisPnt& p : visible) Touch(p.number, p.type, p.first, p.second);
  }
};

class Pad4 : public TPAD4Reader {
public:
  using TPAD4Reader::TPAD4Reader;

protected:
  void PutIMOTI(std::int64_t id, int vid, const std::string& nomer1, const std::string&, const std::string&, int godcad,
                int, double docarea, const std::string&, const std::string&, const TDateTime& docdate,
                std::int64_t docizd, std::int64_t, const std::string& addrall, int line) override {
    Touch(id, vid, nomer1.size(), godcad, docarea, docdate.value, docizd, addrall.size(), line);
  }
  void PutAP_OWN(std::int64_t apart, std::int64_t person, int docid1, double docid2, int line) override {
    Touch(apart, person, docid1, docid2, line);
  }
};

class Q97 : public TBaseQ97Reader {
public:
  using TBaseQ97Reader::TBaseQ97Reader;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessHeader() override {}
  void PostProcessHeader() override {}
  void PreProcessLayer() override {}
  void PostProcessLayer() override {}
  void PutLINE(int number, int code, int, int, double r1, double r2, TDateTime b, TDateTime d, int db, int count,
               const Q97Point* points) override {
    Touch(number, code, r1, r2, b.value, d.value, db);
    for (int i = 0; i < count; ++i) Touch(points[i].x, points[i].y);
  }
  void PutTEXT(int number, double x, double y, int, int, int, double, double, double, double angle, int, int, int,
               TDateTime, TDateTime, int db, const std::string& text) override {
    Touch(number, x, y, angle, db, text.size());
  }
  void PutSIGN(int number, int code, double x, double y, double angle, TDateTime, TDateTime, int db) override {
    Touch(number, code, x, y, angle, db);
  }
  void PutMARKER(int v1, int v2, int v3, int v4, int type, double x, double y, TDateTime, TDateTime, int db) override {
    Touch(v1, v2, v3, v4, type, x, y, db);
  }
  void PutV(int number, int v2, double x, double y, TDateTime, TDateTime, int db) override {
    Touch(number, v2, x, y, db);
  }
  void PutGEO(int number, int, int, int, double x, double y, double, double, double, double, TDateTime, TDateTime,
              int db, std::vector<int>& visible) override {
    Touch(number, x, y, db);
    for (int v : visible) Touch(v);
  }
  void PutTERENT(int number, double x, double y, double h, TDateTime, TDateTime, int db) override {
    Touch(number, x, y, h, db);
  }
  void PutF(int number, double x1, double y1, double z1, double, double, double, double, double, double z3,
            int db) override {
    Touch(number, x1, y1, z1, z3, db);
  }
};

template <class Reader>
class Run : public Reader {
public:
  Run(const std::string& path, TErrorMngrBase* errors, bool fastRecords) : Reader(path, nullptr, errors) {
    this->fastRecords_ = fastRecords;
  }
};

// What one read gave: the sum of its values, bit for bit, and its errors.
std::string Outcome(double values, const Errors& errors) {
  return std::string(reinterpret_cast<const char*>(&values), sizeof values) + errors.log;
}

template <class Reader>
void Read(const std::string& path) {
  std::string outcomes[2];
  for (const bool fast : {true, false}) {
    Errors errors;
    sum = 0;
    Run<Reader>(path, &errors, fast).Execute();
    outcomes[fast] = Outcome(sum, errors);
  }
  if (outcomes[0] != outcomes[1]) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string path = "/tmp/formatbank_fuzz_readers_" + std::to_string(getpid());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  switch (data[0] % 5) {
    case 0: Read<Kor>(path); break;
    case 1: Read<Kpt>(path); break;
    case 2: Read<Rgo>(path); break;
    case 3: Read<Pad4>(path); break;
    default: Read<Q97>(path);
  }
  return 0;
}
