// The copier of CAD3 files: the records, COORDTYPE and tables of CAD3 beside the shared part.
#pragma once

#include <cstdint>
#include <string>

#include "formatbank/cad3_reader.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/tests/cad_copier.h"

namespace formatbank::test {

// Passes each record and table row that the CAD3 reader delivers straight to the writer held in
// out, so a file is read and written again in one run. Values go on unchanged, missing ones
// included. The unnamed last parameter is dropped: it is the layer name for records and the line
// number for rows, and the writer takes neither. Many neighbouring arguments share a type, so a
// swapped pair would compile and show only as a difference in the copied bytes.
class Cad3Copier : public CadCopier<TCAD3Reader, TCAD3Writer> {
public:
  using CadCopier::CadCopier;

protected:
  // The contour id is a string in CAD3, so values such as A12 pass as they are. The coordinates
  // arrive already turned round: 300 400 in the file is x 400, y 300 here.
  void PutCONTUR(int kind, const std::string& id, double x, double y, const int* lines, int count,
                 const std::string&) override {
    out.PutCONTUR(kind, id, x, y, lines, count);
  }
  // The id comes last here, although in the file it follows the keyword directly, as in C A12 ABC.
  void PutTEXT(int a, int b, double x, double y, double direction, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& bound, const std::string& id, const std::string&) override {
    out.PutTEXT(a, b, x, y, direction, text, keyword, word, bound, id);
  }
  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                      const std::string& NOMER1, int CODZAP, int ZACON, int) override {
    out.PutPOZEMLIMOTI(IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1, CODZAP, ZACON);
  }
  // VIDS has to stay 64-bit to carry a 13-digit kind such as 1234567890123. DOCID1 is an int but
  // DOCID2 a double, as its column has decimals, so 1.5 must not pass through an int.
  void PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2, const std::string& PARTIDA,
                const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                double PLDOC, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, int) override {
    out.PutPRAVA(IDENT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, PARTIDA, DOCTOM, DOCREG, DOCDEL, DOCIZD,
                 PLDOC, PRAVOVID, SROK, DOCIDENT);
  }
  // The six columns from SPERSON on follow FLAG, and the address strings before it must keep their
  // order, since all of them have the same type.
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, const std::string& SPERSON,
                  int FIRMS, int FIRMREG, const std::string& FIRMPART, const std::string& FIRMTOM, int FIRMASTR,
                  int) override {
    out.PutPERSONS(PERSON, SUBTYPE, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, FLAG,
                   SPERSON, FIRMS, FIRMREG, FIRMPART, FIRMTOM, FIRMASTR);
  }
  void PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM, int NULIC,
                 const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL, const std::string& LEGALDATA,
                 int DOCIZD, int CODZAP, int) override {
    out.PutSGRADI(IDENT, CONST, VFUNC, GOD, ET, ET1, BRPOM, NULIC, ADDRNUM, ADDRBLK, LEGAL, LEGALDATA, DOCIZD, CODZAP);
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) override {
    out.PutULIC(NULIC, TYPE, NAME);
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int) override { out.PutMESTNOSTI(MESTNOST, NAME); }
  // IZDATEL is a number here, not the name that the ZAPOVEDI rows of CAD2 carry.
  void PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, int) override {
    out.PutZAPODOBR(CODZAP, NOMZAP, DATAZAP, IZDATEL);
  }
  void PutIZDATELI(int DOCIZD, const std::string& IME, int) override { out.PutIZDATELI(DOCIZD, IME); }
  void PutOGRPIMO(const std::string& IDENT, int OGRP, int) override { out.PutOGRPIMO(IDENT, OGRP); }
  // IDENT1 and IDENT2 are both strings and their order is part of the row.
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL, int) override {
    out.PutSERVITUTI(IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL);
  }
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) override {
    out.PutCADRAJON(NOMRAJON, SCALE, IMERAJON, CODZAP);
  }
  // Five strings in a row make up the address, then PLDOC as a double; BRET and CODZAP are ints on
  // either side of DOPS.
  void PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                 const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC,
                 int BRET, const std::string& DOPS, int CODZAP, int) override {
    out.PutAPARTS(IDENT, PREDN, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, PLDOC, BRET, DOPS, CODZAP);
  }
};

}  // namespace formatbank::test
