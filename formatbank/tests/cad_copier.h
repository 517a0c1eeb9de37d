// The part of a copier that the CAD dialects with EKATTE, floor lines and text contour identifiers
// (CAD3, CAD4) share beside the copy of the blocks: EKATTE, the floor lines and the control items;
// each dialect's copier adds its records and tables.
// Beside it, the header items of the small maps that the dialects' writer tests write alike.
#pragma once

#include <string>
#include <vector>

#include "formatbank/fbank_typedefs.h"
#include "formatbank/tests/block_copying.h"

namespace formatbank::test {

template <class Reader, class Writer>
class CadCopier : public BlockCopying<Reader, Writer> {
public:
  using BlockCopying<Reader, Writer>::BlockCopying;

protected:
  void PutEKATTE(int v) override { this->out.PutEKATTE(v); }
  void PutET(int number, const std::string& name) override { this->out.PutETAJ(name, number); }
  void PutENDET() override { this->out.PutENDET(); }
  void PutCONTURAREA(const std::string& id, double area, const std::string&) override {
    this->out.PutCONTURAREA(id, area);
  }
  void PutCONTURNESTED(const std::string& id, const std::string* ids, int count, const std::string&) override {
    this->out.PutCONTURNESTED(id, ids, count);
  }
  void PutCONTURSURROUND(const std::string& id, const std::string& other, const std::string&) override {
    this->out.PutCONTURSURROUND(id, other);
  }
  void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count, const std::string&) override {
    this->out.PutCONTURNEIGHBOURS(id, ids, count);
  }
};

template <class Writer>
void WriteHeaderItems(Writer& w, double version) {
  w.StartHEADER();
  w.PutVERSION(version);
  w.PutEKATTE(68134);
  WriteMapItems(w);
}

}  // namespace formatbank::test
