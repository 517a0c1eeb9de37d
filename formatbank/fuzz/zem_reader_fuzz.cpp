// Feeds arbitrary bytes to the ZEM reader and the header sniffer: whatever the file holds, they
// must end without a crash, a leak or an endless loop, and report through their error sinks; the
// reader gives the same callbacks with and without its scanners of the common records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "formatbank/cad_zem_header.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/fuzz/fuzz_input_file.h"
#include "formatbank/zem_reader.h"
#include "utils/exception.h"

namespace {

class Errors : public formatbank::TErrorMngrBase {
public:
  void AddSynError(int line, int column, int code, int severity) override {
    // The messages of every reported code exist.
    if (code < 100 || code > 143 || severity < 0 || severity > 2 || line < 1 || column < 0) __builtin_trap();
  }
  void AddFileError(const std::string&) override {}
};

// Notes the records, the table rows and the errors, so that their arguments are touched and two
// reads can be compared.
class Reader : public formatbank::TZEMReader {
public:
  Reader(const std::string& path, formatbank::TErrorMngrBase* errors, bool fastRecords)
      : TZEMReader(path, nullptr, errors) {
    fastRecords_ = fastRecords;
  }
  std::string log;

protected:
  template <class... A>
  void Note(const A&... a) {
    ((log += std::to_string(a), log += ' '), ...);
    log += '\n';
  }
  void PutError(int code, int line, int column, int severity) override { Note(code, line, column, severity); }
  void PutPOINT(int a, int b, double x, double y, double z, int c, int d, const std::string&) override {
    Note(a, b, x, y, z, c, d);
  }
  void PutSIGN(int a, int b, double x, double y, double z, int c, const std::string&) override {
    Note(a, b, x, y, z, c);
  }
  void PutLINE(int a, int b, int c, double v, const formatbank::LinePoint* p, int count,
               const std::string& layer) override {
    Note(a, b, c, v, count);
    for (int i = 0; i < count; ++i) Note(p[i].number, p[i].x, p[i].y, p[i].code);
    log += layer;
  }
  void PutCONTUR(int a, int b, double x, double y, const int* ids, int count, const std::string&) override {
    Note(a, b, x, y, count);
    for (int i = 0; i < count; ++i) Note(ids[i]);
  }
  void PutTEXT(int a, int b, double x, double y, double z, const std::string& t, const std::string& k,
               const std::string& w, const std::string& tail, int n, const std::string&) override {
    Note(a, b, x, y, z, n);
    log += t + '|' + k + '|' + w + '|' + tail + '\n';
  }
  void PutTableData(int line) override {
    Note(line);
    for (const formatbank::TableElement& e : tableElements_)
      std::visit(
          [this](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
              log += v;
            else if constexpr (std::is_same_v<V, formatbank::TDateTime>)
              Note(v.value);
            else if constexpr (!std::is_same_v<V, std::monostate>)
              Note(v);
          },
          e.value);
    TZEMReader::PutTableData(line);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_input::Write("formatbank_fuzz", data, size);
  Errors errors;
  Reader reader(path, &errors, true);
  reader.Execute();
  // The scanners of the common records take exactly what the general path would.
  Reader general(path, &errors, false);
  general.Execute();
  if (reader.log != general.log) __builtin_trap();
  try {
    formatbank::TCadZemHeader header(path);
  } catch (const Exception&) {
    // An empty file.
  }
  return 0;
}
