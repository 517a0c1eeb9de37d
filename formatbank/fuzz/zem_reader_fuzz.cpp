// Feeds arbitrary bytes to the ZEM reader and the header sniffer: whatever the file holds, they
// must end without a crash, a leak or an endless loop, and report through their error sinks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "formatbank/cad_zem_header.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/zem_reader.h"
#include "utils/exception.h"

namespace {

class Errors : public formatbank::TErrorMngrBase {
 public:
  void AddSynError(int line, int column, int code, int severity) override {
    // The messages of every reported code exist.
    if (code < 100 || code > 143 || severity < 0 || severity > 2 || line < 1 || column < 0) __builtin_trap();
  }
};

// Counts the table rows and records so that their arguments are touched.
class Reader : public formatbank::TZEMReader {
 public:
  using TZEMReader::TZEMReader;
  std::size_t seen = 0;

 protected:
  void PutLINE(int, int, int, double, const formatbank::LinePoint* p, int count, const std::string& layer) override {
    for (int i = 0; i < count; ++i) seen += static_cast<std::size_t>(p[i].number);
    seen += layer.size();
  }
  void PutCONTUR(int, int, double, double, const int* ids, int count, const std::string&) override {
    for (int i = 0; i < count; ++i) seen += static_cast<std::size_t>(ids[i]);
  }
  void PutTEXT(int, int, double, double, double, const std::string& t, const std::string& k, const std::string& w,
               const std::string& tail, int, const std::string&) override {
    seen += t.size() + k.size() + w.size() + tail.size();
  }
};

const std::string& Path() {
  static const std::string path = "/tmp/formatbank_fuzz_" + std::to_string(getpid()) + ".zem";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Errors errors;
  Reader reader(Path(), nullptr, &errors);
  reader.Execute();
  try {
    formatbank::TCadZemHeader header(Path());
  } catch (const Exception&) {
    // An empty file.
  }
  return 0;
}
