// A CAD4 reader that records every callback and every error as a line of text, and the run of it
// over a text, so that tests can compare the exact sequence a file produces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatbank/cad4_reader.h"
#include "formatbank/tests/block_recording.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank::test {

// Turns the reader's typed callbacks into lines of text, so that a test can compare a whole run as
// a list of strings. ReadCad4 puts the text in a file, ReadCad4File lets Execute drive the
// overrides below, and the collected lines are copied out at the end. Each override writes a tag
// and then its arguments in parameter order; most go through Record, while those given a pointer
// and a count join the pieces themselves and append to events. Expected lines in tests depend on
// the tags, the order and the formatting, so changing any of these changes what the tests must
// expect.
class Cad4Recorder : public BlockRecording<TCAD4Reader> {
public:
  using BlockRecording::BlockRecording;

protected:
  void PutEKATTE(int v) override { Record("EKATTE", v); }
  // The three parts stay separate fields, so a wrong split of the line shows up in the recorded
  // text.
  void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) override {
    Record("COORDTYPE", code, name, rest);
  }
  void PutCONTENTS(const std::string& v) override { Record("CONTENTS", v); }
  void PutCOMMENT(const std::string& v) override { Record("COMMENT", v); }
  // Every argument is recorded, the plainly numbered ones too, so a value that lands in the wrong
  // position changes the line even when its type fits.
  void PutPOINT(int a, int b, double x, double y, double z, int i1, double r1, double r2, int i2, double r3, int i3,
                int i4, int i5, int i6, const std::string& text, TDateTime d1, TDateTime d2,
                const std::string& layer) override {
    Record("P", a, b, x, y, z, i1, r1, r2, i2, r3, i3, i4, i5, i6, text, d1, d2, layer);
  }
  void PutLINE(int a, int b, int c, TDateTime d1, TDateTime d2, double length, const CAD4LinePoint* p, int count,
               const std::string& layer) override {
    // The points are turned into text during the call, so nothing here keeps the pointer p after
    // the callback returns.
    std::string s = "[";
    // Six values per point are separated by spaces and the points by "; ", with no separator
    // before the first. Two points give "[" a "; " b, and the bracket is closed below. With count
    // 0 the loop adds nothing and the line shows "[]", so an empty line object stays visible.
    for (int i = 0; i < count; ++i)
      s += (i ? "; " : "") + Text(p[i].Number) + ' ' + Text(p[i].X) + ' ' + Text(p[i].Y) + ' ' + Text(p[i].Attr1) +
           ' ' + Text(p[i].Attr2) + ' ' + Text(p[i].Attr3);
    // The point list stands between the length and the layer, matching its place among the
    // parameters. Record is not used because the list is already finished text, joined as it is
    // rather than passed as a string value.
    events.push_back(Event("L", a, b, c, d1, d2, length) + ' ' + s + "] " + Text(layer));
  }
  void PutSIGN(int a, int b, double x, double y, double angle, float scale, TDateTime d1, TDateTime d2,
               const std::string& layer) override {
    // Widening a float to double is exact and adds no rounding, but it keeps the float's own
    // error: 0.1 read as a float becomes about 0.10000000149, not the double nearest to 0.1.
    Record("S", a, b, x, y, angle, static_cast<double>(scale), d1, d2, layer);
  }
  void PutCONTUR(int kind, const std::string& id, double x, double y, TDateTime d1, TDateTime d2, const int* lines,
                 int count, const std::string& layer) override {
    // List takes the count along with the pointer, since the array carries no length of its own;
    // the layer follows it as the last field.
    events.push_back(Event("C", kind, id, x, y, d1, d2) + ' ' + List(lines, count) + ' ' + Text(layer));
  }
  void PutTEXT(int a, int b, double x, double y, float r1, TDateTime d1, TDateTime d2, double angle,
               const std::string& alignment, const std::string& text, const std::string& keyword,
               const std::string& third, const std::string& fourth, const std::string& second,
               const std::string& layer) override {
    // The last seven arguments are all strings and arrive with second after fourth. Swapping two
    // of them would still compile, so this order has to follow the signature exactly.
    Record("T", a, b, x, y, static_cast<double>(r1), d1, d2, angle, alignment, text, keyword, third, fourth, second,
           layer);
  }
  void PutET(int number, const std::string& name) override { Record("ET", number, name); }
  // The end of the group has no values, yet it gets its own line so that tests can see which
  // events fall before and after it.
  void PutENDET() override { Record("END_ET"); }
  void PutCONTURAREA(const std::string& id, double area, const std::string& l) override {
    Record("CONTUR_AREA", id, area, l);
  }
  void PutCONTURNESTED(const std::string& id, const std::string* ids, int count, const std::string& l) override {
    // The owning contour comes first, then the whole list as one field, so one callback stays one
    // event however many ids it carries.
    events.push_back(Event("CONTUR_NESTED", id) + ' ' + List(ids, count) + ' ' + Text(l));
  }
  void PutCONTURSURROUND(const std::string& id, const std::string& other, const std::string& l) override {
    Record("CONTUR_SURROUND", id, other, l);
  }
  void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count, const std::string& l) override {
    events.push_back(Event("CONTUR_NEIGHBOURS", id) + ' ' + List(ids, count) + ' ' + Text(l));
  }
  void PutCONTURCONFLICT(const std::string& id, const std::string& other) override {
    Record("CONTUR_CONFLICT", id, other);
  }
  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD, int MESTNOST,
                      const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1, const std::string& KVARTAL,
                      const std::string& PARCEL, int GODCAD, int GODREG, int CODZAP, int ZACON, int KAT, int NVAST,
                      PartVals::StateVal<bool> VAVOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("POZEMLIMOTI", IDENT, VIDT, VIDTOLD, VIDS, NTP, NTPOLD, MESTNOST, PARTIDA, ADDRCODE, NOMER1, KVARTAL, PARCEL,
           GODCAD, GODREG, CODZAP, ZACON, KAT, NVAST, VAVOD, BEG_DATE, END_DATE, At{line});
  }
  void PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1, double DOCID2,
                double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, bool DOP,
                TDateTime BEG_DATE, TDateTime END_DATE, TDateTime END_TIME, int line) override {
    // DOP is a plain bool, so unlike VAVOD it has no unstated form. The row value 1.1.2000 10:20
    // for END_TIME is expected as 01.01.2000, so the time of day does not appear in the line.
    Record("PRAVA", IDENT, VIDS, PERSON, DOCCOD, DOCID1, DOCID2, PLDOC, PTYPE, PRAVOVID, SROK, DOCIDENT, DOP, BEG_DATE,
           END_DATE, END_TIME, At{line});
  }
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                  int ADDRCODE, const std::string& ADDR, const std::string& ADDRET, const std::string& ADDRAP,
                  bool FLAG, const std::string& SPERSON, const std::string& FIRMREG, TDateTime BEG_DATE,
                  TDateTime END_DATE, int line) override {
    Record("PERSONS", PERSON, SUBTYPE, NAME, NSTATE, ADDRCODE, ADDR, ADDRET, ADDRAP, FLAG, SPERSON, FIRMREG, BEG_DATE,
           END_DATE, At{line});
  }
  void PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                 const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM, int ADDRCODE,
                 int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("SGRADI", IDENT, VIDS, CONST, VFUNC, VFUNCOLD, GOD, PARTIDA, NOMER1, ET, ET1, BRPOM, ADDRCODE, LEGAL,
           LEGALDOC, BEG_DATE, END_DATE, At{line});
  }
  void PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS, const std::string& PARTIDA,
                 int ADDRCODE, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC, int BRET,
                 const std::string& DOPS, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("APARTS", IDENT, REM, PREDN, VIDS, PARTIDA, ADDRCODE, ADDRET, ADDRAP, PLDOC, BRET, DOPS, BEG_DATE, END_DATE,
           At{line});
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
               const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("ULIC", NULIC, TYPE, NAME, EKATTE, GRAO, BEG_DATE, END_DATE, At{line});
  }
  void PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                  const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE, TDateTime END_DATE,
                  int line) override {
    Record("ADDRESS", ADDRCODE, PCOD, NULIC, ADDRNUM, ADDRSUB, ADDRBLK, ADDRWH, BEG_DATE, END_DATE, At{line});
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    // The row D 12,"Ливада",1.1.2000, directly after the 17 heading lines, the TABLE line and four
    // field lines is recorded as MESTNOSTI 12 "Ливада" 01.01.2000 null @22. A missing date reads
    // null and an empty integer key reads "?".
    Record("MESTNOSTI", MESTNOST, NAME, BEG_DATE, END_DATE, At{line});
  }
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                   TDateTime END_DATE, int line) override {
    Record("ZAPOVEDI", CODZAP, NOMZAP, DATAZAP, IZDATEL, BEG_DATE, END_DATE, At{line});
  }
  void PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("IZDATELI", DOCIZD, IME, BEG_DATE, END_DATE, At{line});
  }
  void PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE,
                  int line) override {
    // This row has a single date, so its line lacks the pair of begin and end dates that the other
    // table rows carry.
    Record("HISTORY", IDENT1, IDENT2, TYPE, REGDATE, At{line});
  }
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("SERVITUTI", IDENT1, IDENT2, TYPE, AREA, WIDTH, DOCCOD, BEG_DATE, END_DATE, At{line});
  }
  void PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS, TDateTime BEG_DATE,
                  TDateTime END_DATE, int line) override {
    Record("OGRPIMO", IDENT, TYPE, DOCCOD, DOCCOD1, STATUS, BEG_DATE, END_DATE, At{line});
  }
  void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
               const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE, TDateTime END_DATE,
               int line) override {
    Record("DOCS", DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, DOCIZD, BEG_DATE, END_DATE, At{line});
  }
  void PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int AREA,
                   TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("GORIMOTI", IDENT, DL, OTDEL, PODOTDEL, AREA, BEG_DATE, END_DATE, At{line});
  }
  void PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                    int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                    int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    // A value with more decimals than declared still arrives here in full: 12.125 is recorded as
    // 12.125, and the complaint about it appears only among the errors.
    Record("PODOTDELI", IDENT, DL, OTDEL, PODOTDEL, VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID, WASR, WISO, DIAM,
           ZAPAS, DOCAREA, BEG_DATE, END_DATE, At{line});
  }
  void PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP, TDateTime BEG_DATE,
                     TDateTime END_DATE, int line) override {
    Record("REGCONTURI", PIDENT, OTR, NZASTR, HZASTR, CODZAP, BEG_DATE, END_DATE, At{line});
  }
  // PRIDENT is 64 bits wide because identifiers can exceed the 32-bit range; 98765432101 must come
  // out with all its digits.
  void PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS, int DOCCOD,
                   TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("PRIMESTA", PRIDENT, PIDENT, IIDENT, STATUS, DOCCOD, BEG_DATE, END_DATE, At{line});
  }
  void PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE, TDateTime END_DATE,
                    int line) override {
    // Both identifiers are strings, so only their order tells them apart: PIDENT first, then
    // IDENT.
    Record("OTREGDANE", PIDENT, IDENT, BEG_DATE, END_DATE, At{line});
  }
  void PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE, int line) override {
    Record("KATEGORIA", POCHID, KATEG, BEG_DATE, END_DATE, At{line});
  }
  void PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                    TDateTime END_DATE, int line) override {
    Record("IMOTKATEG", IDENT, POCHID, KATEG, PLOSHT, BEG_DATE, END_DATE, At{line});
  }
};

// Holds plain copies of one run's results, so they remain usable after the reader and its error
// list are gone. The return in ReadCad4File fills the members by position, so their order here
// must match it.
struct Cad4Run {
  std::vector<std::string> events;
  std::vector<std::string> errors;    // every PutError
  std::vector<std::string> reported;  // what reached the error manager
};

inline Cad4Run ReadCad4File(const std::string& path, TProgressMngrBase* progress = nullptr) {
  // Declared before the reader, which receives its address; locals are destroyed in reverse order,
  // so the list outlives the reader.
  ErrorList list;
  Cad4Recorder reader(path, progress, &list);
  reader.Execute();
  // The vectors are copied only after Execute has returned, so they cover the whole run.
  return {reader.events, reader.errors, list.items};
}

inline Cad4Run ReadCad4(const std::string& text, TProgressMngrBase* progress = nullptr) {
  // The same file name is passed on each call. The result does not depend on that file afterwards,
  // because reading has finished and the lines are copied by the time this returns.
  return ReadCad4File(WriteText("run.cad4", text), progress);
}

}  // namespace formatbank::test
