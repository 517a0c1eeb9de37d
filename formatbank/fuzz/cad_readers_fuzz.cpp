// Feeds arbitrary bytes to the CAD readers, the first byte naming the dialect (CAD4, CAD3, CAD2
// or CAD1 by its remainder of four): whatever the file holds, a reader must end without a crash, a leak or an endless
// loop, report only known codes, and give the same errors and rows with and without its scanners of the common vertices
// and table rows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "formatbank/cad1_reader.h"
#include "formatbank/cad2_reader.h"
#include "formatbank/cad3_reader.h"
#include "formatbank/cad4_reader.h"
#include "formatbank/error_mngr_base.h"

namespace {

class Errors : public formatbank::TErrorMngrBase {
public:
  void AddSynError(int line, int column, int code, int severity) override {
    if (code < 100 || code > 143 || severity < 0 || severity > 2 || line < 1 || column < 0) __builtin_trap();
  }
  void AddFileError(const std::string&) override {}
};

const std::string& Path() {
  static const std::string path = "/tmp/formatbank_cad_fuzz_" + std::to_string(getpid()) + ".cad";
  return path;
}

// Notes the errors and the rows, so that two reads can be compared.
template <class Base>
class Noting : public Base {
public:
  Noting(const std::string& path, formatbank::TErrorMngrBase* errors, bool fastRecords) : Base(path, nullptr, errors) {
    this->fastRecords_ = fastRecords;
  }
  std::string log;

protected:
  void PutError(int code, int line, int column, int severity) override {
    log += std::to_string(code) + ' ' + std::to_string(line) + ' ' + std::to_string(column) + ' ' +
           std::to_string(severity) + '\n';
  }
  void PutTableData(int line) override {
    log += "row " + std::to_string(line) + '\n';
    Base::PutTableData(line);
  }
};

class Cad4 : public Noting<formatbank::TCAD4Reader> {
public:
  using Noting::Noting;

protected:
  using Noting::PutLINE;
  void PutLINE(int, int, int, formatbank::TDateTime, formatbank::TDateTime, double, const formatbank::CAD4LinePoint* p,
               int count, const std::string&) override {
    for (int i = 0; i < count; ++i) log += std::to_string(p[i].X + p[i].Y + p[i].Attr3) + ' ';
  }
};

using Cad3 = Noting<formatbank::TCAD3Reader>;

class Cad2 : public Noting<formatbank::TCAD2Reader> {
public:
  using Noting::Noting;

protected:
  using Noting::PutCONTUR;
  using Noting::PutLINE;
  void PutLINE(int, int, int, double, const formatbank::LinePoint* p, int count, const std::string&) override {
    for (int i = 0; i < count; ++i) log += std::to_string(p[i].x + p[i].y + p[i].code) + ' ';
  }
  void PutCONTUR(int, std::int64_t number, double x, double y, const int* lines, int count,
                 const std::string&) override {
    log += std::to_string(number) + ' ' + std::to_string(x + y) + ' ' + std::to_string(count) + '\n';
    for (int i = 0; i < count; ++i) log += std::to_string(lines[i]) + ' ';
  }
};

class Cad1 : public Noting<formatbank::TCAD1Reader> {
public:
  using Noting::Noting;

protected:
  using Noting::PutCONTUR;
  void PutCONTUR(int, int number, double x, double y, const int* lines, int count, const std::string&) override {
    log += std::to_string(number) + ' ' + std::to_string(x + y) + ' ' + std::to_string(count) + '\n';
    for (int i = 0; i < count; ++i) log += std::to_string(lines[i]) + ' ';
  }
};

template <class Reader>
void ReadBoth(formatbank::TErrorMngrBase& errors) {
  Reader reader(Path(), &errors, true);
  reader.Execute();
  Reader general(Path(), &errors, false);
  general.Execute();
  if (reader.log != general.log) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  }
  Errors errors;
  switch (data[0] % 4) {
    case 0: ReadBoth<Cad4>(errors); break;
    case 1: ReadBoth<Cad3>(errors); break;
    case 2: ReadBoth<Cad2>(errors); break;
    default: ReadBoth<Cad1>(errors);
  }
  return 0;
}
