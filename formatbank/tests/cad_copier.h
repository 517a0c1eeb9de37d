// The part of a copier that the CAD dialects share: a reader that writes every callback it
// receives to the writer of its dialect, so that reading a written file through it copies the
// file, which must come back byte for byte. This part copies the block frames, the common header
// items, the floor lines and the control items; each dialect's copier adds its records and tables.
// Beside it, the header items of the small maps that the dialects' writer tests write alike.
#pragma once

#include <string>
#include <vector>

#include "formatbank/fbank_typedefs.h"

namespace formatbank::test {

template <class Reader, class Writer>
class CadCopier : public Reader {
public:
  CadCopier(const std::string& from, const std::string& to)
      : Reader(from, nullptr, nullptr), out(to, nullptr, nullptr) {}
  Writer out;
  std::vector<std::string> errors;  // "code line/severity"

protected:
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
  void PutEKATTE(int v) override { out.PutEKATTE(v); }
  void PutET(int number, const std::string& name) override { out.PutETAJ(name, number); }
  void PutENDET() override { out.PutENDET(); }
  void PutNUMPOINTS(int n, const std::string&) override { out.PutNUMPOINTS(n); }
  void PutNUMLINES(int n, const std::string&) override { out.PutNUMLINES(n); }
  void PutNUMSYMBOLS(int n, const std::string&) override { out.PutNUMSYMBOLS(n); }
  void PutNUMCONTURS(int n, const std::string&) override { out.PutNUMCONTURS(n); }
  void PutNUMTEXTS(int n, const std::string&) override { out.PutNUMTEXTS(n); }
  void PutCONTURAREA(const std::string& id, double area, const std::string&) override { out.PutCONTURAREA(id, area); }
  void PutCONTURNESTED(const std::string& id, const std::string* ids, int count, const std::string&) override {
    out.PutCONTURNESTED(id, ids, count);
  }
  void PutCONTURSURROUND(const std::string& id, const std::string& other, const std::string&) override {
    out.PutCONTURSURROUND(id, other);
  }
  void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count, const std::string&) override {
    out.PutCONTURNEIGHBOURS(id, ids, count);
  }
};

template <class Writer>
void WriteHeaderItems(Writer& w, double version) {
  w.StartHEADER();
  w.PutVERSION(version);
  w.PutEKATTE(68134);
  w.PutNAME("Малка карта");
  w.PutPROGRAM("trv2004");
  w.PutDATE(TDateTime{36892});  // 1.1.2001
  w.PutFIRM("Фирма");
  w.PutREFERENCE(8500000, 4500000);
  w.PutWINDOW(8500000, 4500000, 8500100, 4500100);
}

}  // namespace formatbank::test
