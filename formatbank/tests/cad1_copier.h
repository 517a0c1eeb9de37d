// A CAD1 reader that writes every callback it receives to a CAD1 writer: reading a file through
// it copies the file.
#pragma once

#include <string>

#include "formatbank/cad1_reader.h"
#include "formatbank/cad1_writer.h"
#include "formatbank/tests/block_copying.h"

namespace formatbank::test {

// Turns the reading of a CAD1 file into the writing of another: what the reader delivers goes
// straight to the out writer, in the order read. BlockCopying supplies the constructor, the
// writer, the error list and the callbacks the dialects share; the overrides here add the items,
// records and table rows of CAD1. Values pass unchanged, but the layer name and the row's line
// number are dropped. PreProcessTable and PostProcessTable are not passed on, so the writer has
// only the rows to go by when it frames a table.
class Cad1Copier : public BlockCopying<TCAD1Reader, TCAD1Writer> {
public:
  using BlockCopying::BlockCopying;

protected:
  void PutEKNM(int v) override { out.PutEKNM(v); }
  // The reader delivers the figure after the colon, so 1:1000 arrives here as 1000 and the "1:"
  // has to come from the writer.
  void PutSCALE(int v) override { out.PutSCALE(v); }
  void PutPLANDATE(TDateTime v) override { out.PutPLANDATE(v); }
  void PutPLANNOMER(const std::string& v) override { out.PutPLANNOMER(v); }
  void PutPLANSIGN(const std::string& v) override { out.PutPLANSIGN(v); }
  void PutCONTUR(int a, int b, double x, double y, const int* ids, int count, const std::string&) override {
    out.PutCONTUR(a, b, x, y, ids, count);
  }
  // A text bound to a record arrives with text empty and keyword, word, tail and number filled; a
  // plain text has only text. Both forms go on through this one call.
  void PutTEXT(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& tail, int number, const std::string&) override {
    out.PutTEXT(a, b, x, y, z, text, keyword, word, tail, number);
  }
  void PutCONTURAREA(int id, double area, const std::string&) override { out.PutCONTURAREA(id, area); }
  void PutCONTURNESTED(int id, const int* ids, int count, const std::string&) override {
    out.PutCONTURNESTED(id, ids, count);
  }
  void PutCONTURSURROUND(int id, int other, const std::string&) override { out.PutCONTURSURROUND(id, other); }
  void PutCONTURNEIGHBOURS(int id, const int* ids, int count, const std::string&) override {
    out.PutCONTURNEIGHBOURS(id, ids, count);
  }

  void PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int) override {
    out.PutIMOTI(IDENT, VIDT, NTP, VIDS, NULIC, ADDRNUM, NOMER1);
  }
  void PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, int) override {
    out.PutSOBSTVENOST(IDENT, NOBEKT, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL, NOMAP);
  }
  void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD, int NULIC,
                  const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int) override {
    out.PutPERSONS(PERSON, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, FLAG);
  }
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int) override {
    out.PutSGRADI(IDENT, CONST, VFUNC, GOD, ET, ET1);
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) override {
    out.PutULIC(NULIC, TYPE, NAME);
  }
};

}  // namespace formatbank::test
