// The copier of CAD4 files: the records, header items and tables of CAD4 beside the shared part.
#pragma once

#include <cstdint>
#include <string>

#include "formatbank/cad4_reader.h"
#include "formatbank/cad4_writer.h"
#include "formatbank/tests/cad_copier.h"

namespace formatbank::test {

// Passes what the CAD4 reader reads on to a CAD4 writer, out, so that reading one file produces
// another. Each override calls the writer's method of the same name during the callback and stores
// nothing, so records and rows reach the writer in the order the reader gives them. The layer name
// of a record and the line number of a row are dropped, because the writer's methods take neither.
// Two overrides change what they pass: PutCOMMENT takes off the quoting and PutTEXT reorders its
// arguments.
class Cad4Copier : public CadCopier<TCAD4Reader, TCAD4Writer> {
public:
  using CadCopier::CadCopier;

protected:
  using CadCopier::PutCOORDTYPE;
  using CadCopier::PutLINE;
  using CadCopier::PutPOINT;
  using CadCopier::PutSIGN;
  // A comment reaches the reader as written, quoted and escaped; the writer quotes its text.
  static std::string Unquoted(const std::string& text) {
    std::string out;
    // Starts after the first character and stops before the last, taking both to be the quotes
    // without checking; a text without quotes would lose its ends. Writing i + 1 < size instead of
    // i < size - 1 keeps the unsigned arithmetic from wrapping on an empty text, which gives an
    // empty result.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      // Skips the backslash and takes the character after it as it stands: "a\"b" becomes a"b. The
      // bound leaves the closing quote out, so a backslash right before it is kept as an ordinary
      // character.
      if (text[i] == '\\' && i + 2 < text.size()) ++i;
      out += text[i];
    }
    return out;
  }
  void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) override {
    out.PutCOORDTYPE(code, name, rest);
  }
  void PutCONTENTS(const std::string& v) override { out.PutCONTENTS(v); }
  // Without Unquoted the writer would quote text that is already quoted, and each copy would add
  // another layer of quotes and escapes.
  void PutCOMMENT(const std::string& v) override { out.PutCOMMENT(Unquoted(v)); }
  void PutPOINT(int a, int b, double x, double y, double z, int i1, double r1, double r2, int i2, double r3, int i3,
                int i4, int i5, int i6, const std::string& text, TDateTime d1, TDateTime d2,
                const std::string&) override {
    // Integers and doubles alternate here and convert to each other silently, so two swapped
    // arguments would still compile and show up only as a difference in the copied file.
    out.PutPOINT(a, b, x, y, z, i1, r1, r2, i2, r3, i3, i4, i5, i6, text, d1, d2);
  }
  void PutLINE(int a, int b, int c, TDateTime d1, TDateTime d2, double length, const CAD4LinePoint* p, int count,
               const std::string&) override {
    // The vertices are handed over as pointer and count within the callback, with no copy made
    // here. A count of 0 does occur: the reader also delivers a line that has no vertices.
    out.PutLINE(a, b, c, d1, d2, length, p, count);
  }
  void PutSIGN(int a, int b, double x, double y, double angle, float scale, TDateTime d1, TDateTime d2,
               const std::string&) override {
    out.PutSIGN(a, b, x, y, angle, scale, d1, d2);
  }
  void PutCONTUR(int kind, const std::string& id, double x, double y, TDateTime d1, TDateTime d2, const int* lines,
                 int count, const std::string&) override {
    // Unlike the CAD3 form, a contour has two dates between its position and its line numbers; a
    // null date is passed on like any other.
    out.PutCONTUR(kind, id, x, y, d1, d2, lines, count);
  }
  void PutTEXT(int a, int b, double x, double y, float r1, TDateTime d1, TDateTime d2, double angle,
               const std::string& alignment, const std::string& text, const std::string& keyword,
               const std::string& third, const std::string& fourth, const std::string& second,
               const std::string&) override {
    // The reader gives the second part last, the writer wants it right after the keyword. For C 77
    // ABC "12" the reader delivers C, ABC, 12, 77 and the writer receives C, 77, ABC, 12. All four
    // are strings, so the compiler would not notice a wrong order.
    out.PutTEXT(a, b, x, y, r1, d1, d2, angle, alignment, text, keyword, second, third, fourth);
  }
  void PutCONTURCONFLICT(const std::string& id, const std::string& other) override { out.PutCONTURCONFLICT(id, other); }
  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD, int MESTNOST,
                      const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1, const std::string& KVARTAL,
                      const std::string& PARCEL, int GODCAD, int GODREG, int CODZAP, int ZACON, int KAT, int NVAST,
                      PartVals::StateVal<bool> VAVOD, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    // VAVOD goes on as the StateVal<bool> it came in; turning it into a plain bool on the way
    // could lose its state.
    out.PutPOZEMLIMOTI(IDENT, VIDT, VIDTOLD, VIDS, NTP, NTPOLD, MESTNOST, PARTIDA, ADDRCODE, NOMER1, KVARTAL, PARCEL,
                       GODCAD, GODREG, CODZAP, ZACON, KAT, NVAST, VAVOD, BEG_DATE, END_DATE);
  }
  void PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1, double DOCID2,
                double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, bool DOP,
                TDateTime BEG_DATE, TDateTime END_DATE, TDateTime END_TIME, int) override {
    // Three dates close this row, not two: END_TIME is a TDateTime like END_DATE, and swapping
    // them would compile.
    out.PutPRAVA(IDENT, VIDS, PERSON, DOCCOD, DOCID1, DOCID2, PLDOC, PTYPE, PRAVOVID, SROK, DOCIDENT, DOP, BEG_DATE,
                 END_DATE, END_TIME);
  }
  // NSTATE is a string here although CAD3 has it as an int, and ADDRCODE takes the place of CAD3's
  // street and number columns, so the CAD3 override cannot serve as a pattern for this one.
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                  int ADDRCODE, const std::string& ADDR, const std::string& ADDRET, const std::string& ADDRAP,
                  bool FLAG, const std::string& SPERSON, const std::string& FIRMREG, TDateTime BEG_DATE,
                  TDateTime END_DATE, int) override {
    out.PutPERSONS(PERSON, SUBTYPE, NAME, NSTATE, ADDRCODE, ADDR, ADDRET, ADDRAP, FLAG, SPERSON, FIRMREG, BEG_DATE,
                   END_DATE);
  }
  // GOD is an int in CAD4 but a TDateTime in CAD3; override makes the compiler refuse a signature
  // taken from the other format.
  void PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                 const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM, int ADDRCODE,
                 int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutSGRADI(IDENT, VIDS, CONST, VFUNC, VFUNCOLD, GOD, PARTIDA, NOMER1, ET, ET1, BRPOM, ADDRCODE, LEGAL, LEGALDOC,
                  BEG_DATE, END_DATE);
  }
  void PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS, const std::string& PARTIDA,
                 int ADDRCODE, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC, int BRET,
                 const std::string& DOPS, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutAPARTS(IDENT, REM, PREDN, VIDS, PARTIDA, ADDRCODE, ADDRET, ADDRAP, PLDOC, BRET, DOPS, BEG_DATE, END_DATE);
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
               const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutULIC(NULIC, TYPE, NAME, EKATTE, GRAO, BEG_DATE, END_DATE);
  }
  void PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                  const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE, TDateTime END_DATE,
                  int) override {
    // The four address parts are strings in a row, so their order is guarded by nothing but this
    // call.
    out.PutADDRESS(ADDRCODE, PCOD, NULIC, ADDRNUM, ADDRSUB, ADDRBLK, ADDRWH, BEG_DATE, END_DATE);
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutMESTNOSTI(MESTNOST, NAME, BEG_DATE, END_DATE);
  }
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                   TDateTime END_DATE, int) override {
    out.PutZAPOVEDI(CODZAP, NOMZAP, DATAZAP, IZDATEL, BEG_DATE, END_DATE);
  }
  void PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutIZDATELI(DOCIZD, IME, BEG_DATE, END_DATE);
  }
  void PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE, int) override {
    // The one row without BEG_DATE and END_DATE; its single date is REGDATE.
    out.PutHISTORY(IDENT1, IDENT2, TYPE, REGDATE);
  }
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    // A single DOCCOD stands where the CAD3 row has number, date and issuer; in CAD4 those columns
    // belong to the DOCS rows, which carry a DOCCOD too.
    out.PutSERVITUTI(IDENT1, IDENT2, TYPE, AREA, WIDTH, DOCCOD, BEG_DATE, END_DATE);
  }
  void PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS, TDateTime BEG_DATE,
                  TDateTime END_DATE, int) override {
    // TYPE, DOCCOD, DOCCOD1 and STATUS are four ints side by side; keep them in the order of the
    // parameters.
    out.PutOGRPIMO(IDENT, TYPE, DOCCOD, DOCCOD1, STATUS, BEG_DATE, END_DATE);
  }
  void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
               const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE, TDateTime END_DATE,
               int) override {
    out.PutDOCS(DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, DOCIZD, BEG_DATE, END_DATE);
  }
  void PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int AREA,
                   TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutGORIMOTI(IDENT, DL, OTDEL, PODOTDEL, AREA, BEG_DATE, END_DATE);
  }
  void PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                    int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                    int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    // Ten ints follow one another from VT to ZAPAS. Compare name by name when a column is added,
    // as a shift by one place still compiles.
    out.PutPODOTDELI(IDENT, DL, OTDEL, PODOTDEL, VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID, WASR, WISO, DIAM, ZAPAS,
                     DOCAREA, BEG_DATE, END_DATE);
  }
  void PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP, TDateTime BEG_DATE,
                     TDateTime END_DATE, int) override {
    out.PutREGCONTURI(PIDENT, OTR, NZASTR, HZASTR, CODZAP, BEG_DATE, END_DATE);
  }
  // PRIDENT is 64 bits wide, unlike the int codes of the other rows; going through an int would
  // cut values above 2147483647.
  void PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS, int DOCCOD,
                   TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutPRIMESTA(PRIDENT, PIDENT, IIDENT, STATUS, DOCCOD, BEG_DATE, END_DATE);
  }
  void PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE, TDateTime END_DATE,
                    int) override {
    out.PutOTREGDANE(PIDENT, IDENT, BEG_DATE, END_DATE);
  }
  void PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE, int) override {
    out.PutKATEGORIA(POCHID, KATEG, BEG_DATE, END_DATE);
  }
  void PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                    TDateTime END_DATE, int) override {
    // The same POCHID and KATEG as in a KATEGORIA row, here with an identifier before them and an
    // area as a double after them.
    out.PutIMOTKATEG(IDENT, POCHID, KATEG, PLOSHT, BEG_DATE, END_DATE);
  }
};

}  // namespace formatbank::test
