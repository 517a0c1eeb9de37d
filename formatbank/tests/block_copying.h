// The copy of what every reader of the block grammar calls alike (the block frames, the common
// header items, the control counts) to a writer, and the errors as "code line/severity". The
// copiers of the CAD dialects derive from it: reading a written file through one must write the
// same bytes again.
#pragma once

#include <string>
#include <vector>

#include "formatbank/tests/test_files.h"

namespace formatbank::test {

template <class Reader, class Writer>
class BlockCopying : public Reader {
public:
  BlockCopying(const std::string& from, const std::string& to)
      : Reader(from, nullptr, nullptr), out(to, nullptr, nullptr) {}
  Writer out;
  std::vector<std::string> errors;

protected:
  using Reader::PutCOORDTYPE;
  using Reader::PutLINE;
  using Reader::PutPOINT;
  using Reader::PutSIGN;
  void PutError(int code, int line, int, int severity) override {
    errors.push_back(std::to_string(code) + ' ' + std::to_string(line) + '/' + std::to_string(severity));
  }
  void PreProcessHeader() override { out.StartHEADER(); }
  void PostProcessHeader() override { out.EndHEADER(); }
  void PreProcessLayer(const std::string& n) override { out.StartLAYER(n); }
  void PostProcessLayer(const std::string&) override { out.EndLAYER(); }
  void PreProcessControl(const std::string& n) override { out.StartControl(n); }
  void PostProcessControl(const std::string&) override { out.EndControl(); }
  void PutVERSION(double v) override { out.PutVERSION(v); }
  void PutNAME(const std::string& v) override { out.PutNAME(v); }
  void PutPROGRAM(const std::string& v) override { out.PutPROGRAM(v); }
  void PutDATE(TDateTime v) override { out.PutDATE(v); }
  void PutFIRM(const std::string& v) override { out.PutFIRM(v); }
  void PutREFERENCE(double x, double y) override { out.PutREFERENCE(x, y); }
  void PutWINDOW(double a, double b, double c, double d) override { out.PutWINDOW(a, b, c, d); }
  void PutNUMPOINTS(int n, const std::string&) override { out.PutNUMPOINTS(n); }
  void PutNUMLINES(int n, const std::string&) override { out.PutNUMLINES(n); }
  void PutNUMSYMBOLS(int n, const std::string&) override { out.PutNUMSYMBOLS(n); }
  void PutNUMCONTURS(int n, const std::string&) override { out.PutNUMCONTURS(n); }
  void PutNUMTEXTS(int n, const std::string&) override { out.PutNUMTEXTS(n); }
  // The records of the shared form; a dialect with forms of its own leaves these uncalled.
  void PutCOORDTYPE(int code, const std::string& name) override { out.PutCOORDTYPE(code, name); }
  void PutPOINT(int a, int b, double x, double y, double z, int c, int d, const std::string&) override {
    out.PutPOINT(a, b, x, y, z, c, d);
  }
  void PutLINE(int a, int b, int c, double v, const LinePoint* p, int count, const std::string&) override {
    out.PutLINE(a, b, c, v, p, count);
  }
  void PutSIGN(int a, int b, double x, double y, double z, int c, const std::string&) override {
    out.PutSIGN(a, b, x, y, z, c);
  }
};

// The header items of the test maps that all dialects write alike.
template <class Writer>
void WriteMapItems(Writer& w) {
  w.PutNAME("Малка карта");
  w.PutPROGRAM("trv2004");
  w.PutDATE(TDateTime{36892});  // 1.1.2001
  w.PutFIRM("Фирма");
  w.PutREFERENCE(8500000, 4500000);
  w.PutWINDOW(8500000, 4500000, 8500100, 4500100);
}

// The bytes a writer saves for what write gives it.
template <class Writer, class Write>
std::string WrittenBytes(const std::string& name, Write write) {
  const std::string path = TempPath(name);
  {
    Writer w(path, nullptr, nullptr);
    write(w);
  }
  return ReadBytes(path);
}

// A file copied through a copier: the bytes of the copy and the errors read on the way.
struct Copy {
  std::string bytes;
  std::vector<std::string> errors;
};

template <class Copier>
Copy CopiedBytes(const std::string& from, const std::string& name) {
  Copy copy;
  const std::string path = TempPath(name);
  {
    Copier copier(from, path);
    copier.Execute();
    copy.errors = copier.errors;
  }
  copy.bytes = ReadBytes(path);
  return copy;
}

}  // namespace formatbank::test
