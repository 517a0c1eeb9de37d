// A CAD2 reader that writes every callback it receives to a CAD2 writer: reading a file through
// it copies the file.
#pragma once

#include <cstdint>
#include <string>

#include "formatbank/cad2_reader.h"
#include "formatbank/cad2_writer.h"
#include "formatbank/tests/block_copying.h"

namespace formatbank::test {

// Passes what a CAD2 reader delivers straight on to a CAD2 writer, so that running the reader over
// a file produces a second one. The overrides hand their arguments to the writer's call of the
// same name on out, which comes with BlockCopying, and drop a trailing layer name or line number,
// since the writer's calls take neither. Callbacks not overridden here are left to BlockCopying.
// Nothing is checked or kept between calls, so the output follows the order of the callbacks and
// missing values go on as the reader gave them.
class Cad2Copier : public BlockCopying<TCAD2Reader, TCAD2Writer> {
public:
  using BlockCopying::BlockCopying;

protected:
  void PutEKATTE(int v) override { out.PutEKATTE(v); }
  // The coordinates go on in the reader's order: a line with 10.5 20.25 arrives as x 20.25 and y
  // 10.5, and must not be swapped again here. The number has to stay 64-bit, because one like
  // 12345678901 does not fit an int.
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int count,
                 const std::string&) override {
    out.PutCONTUR(type, number, x, y, lines, count);
  }
  // A record without a keyword line still fills every argument: keyword, word and bound are then
  // empty and number is missing.
  void PutTEXT(int a, int b, double x, double y, double angle, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& bound, std::int64_t number, const std::string&) override {
    out.PutTEXT(a, b, x, y, angle, text, keyword, word, bound, number);
  }
  void PutCONTURAREA(std::int64_t n, double area, const std::string&) override { out.PutCONTURAREA(n, area); }
  // The ids leave out n itself: CONTUR_NESTED 12345678901 2 3 -4 gives that number as n and a
  // count of 3. Where the source broke the list into lines is not passed on.
  void PutCONTURNESTED(std::int64_t n, const std::int64_t* ids, int count, const std::string&) override {
    out.PutCONTURNESTED(n, ids, count);
  }
  void PutCONTURSURROUND(std::int64_t n, std::int64_t other, const std::string&) override {
    out.PutCONTURSURROUND(n, other);
  }
  void PutCONTURNEIGHBOURS(std::int64_t n, const std::int64_t* ids, int count, const std::string&) override {
    out.PutCONTURNEIGHBOURS(n, ids, count);
  }

  void PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int) override {
    out.PutIMOTI(IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1);
  }
  // Neighbouring arguments share a type, so the compiler would not notice two of them exchanged.
  // VIDS and PLDOC have no counterpart in the CAD1 row.
  void PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, double PLDOC, int) override {
    out.PutSOBSTVENOST(IDENT, NOBEKT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL,
                       NOMAP, PLDOC);
  }
  // FLAG has no missing state: an empty field arrives as false and is passed on just like an F.
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int) override {
    out.PutPERSONS(PERSON, SUBTYPE, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, FLAG);
  }
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int) override {
    out.PutSGRADI(IDENT, CONST, VFUNC, GOD, ET, ET1);
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) override {
    out.PutULIC(NULIC, TYPE, NAME);
  }
  void PutZEMIMOTI(int IDENT, int KATEG, int NVAST, int) override { out.PutZEMIMOTI(IDENT, KATEG, NVAST); }
  void PutOGRPIMO(int IDENT, int OGRP, int) override { out.PutOGRPIMO(IDENT, OGRP); }
  void PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                    TDateTime DATEDOC, const std::string& IZDATEL, int) override {
    out.PutSERVITUTI(IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL);
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int) override { out.PutMESTNOSTI(MESTNOST, NAME); }
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) override {
    out.PutCADRAJON(NOMRAJON, SCALE, IMERAJON, CODZAP);
  }
  void PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP, int) override {
    out.PutREGCONTURI(PIDENT, OTR, NZASTR, HZASTR, IDCODMER, CODZAP);
  }
  void PutCODMER(int IDCODMER, const std::string& IMEMER, int) override { out.PutCODMER(IDCODMER, IMEMER); }
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL, int) override {
    out.PutZAPOVEDI(CODZAP, NOMZAP, DATAZAP, IZDATEL);
  }
  // Both identifiers are 64-bit and may be negative, as in -9876543210; IIDENT is a plain int.
  void PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS, const std::string& NOMDOC,
                   TDateTime DATEDOC, const std::string& IZDATEL, int) override {
    out.PutPRIMESTA(PRIDENT, PIDENT, IIDENT, STATUS, NOMDOC, DATEDOC, IZDATEL);
  }
  // Same parameters as PutCADRAJON, so a call to the wrong one of the two would still compile.
  void PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) override {
    out.PutREGRAJON(NOMRAJON, SCALE, IMERAJON, CODZAP);
  }
  void PutOTREGDANE(std::int64_t PIDENT, int IDENT, int) override { out.PutOTREGDANE(PIDENT, IDENT); }
  void PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT, int) override {
    out.PutSECHENIA(PIDENT, IDENT, PLOSHT);
  }
  void PutKATEGORIA(int POCHID, int KATEG, int) override { out.PutKATEGORIA(POCHID, KATEG); }
  void PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT, int) override {
    out.PutIMOTKATEG(IDENT, POCHID, KATEG, PLOSHT);
  }
};

}  // namespace formatbank::test
