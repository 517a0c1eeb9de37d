// A CAD2 reader that records every callback and every error as a line of text, and the run of it
// over a text, so that tests can compare the exact sequence a file produces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatbank/cad2_reader.h"
#include "formatbank/tests/record_recording.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank::test {

// Turns a CAD2 reading into comparable text: the base reader parses, each overridden Put callback
// adds one line to events, and tests compare those lines. Map records and control items end in the
// quoted layer name, while table rows, which belong to no layer, end in their line number wrapped
// in At. A missing value stands as a question mark, so C ? 45 1 2 [] "CADASTER" is a contour
// without a type, with number 45 and no lines. Changing a first word or the order of the arguments
// breaks the expectations that spell out that event.
class Cad2Recorder : public RecordRecording<TCAD2Reader> {
public:
  using RecordRecording::RecordRecording;

protected:
  void PutEKATTE(int v) override { Record("EKATTE", v); }
  using RecordRecording::PutCONTUR;
  using RecordRecording::PutCONTURAREA;
  using RecordRecording::PutCONTURNEIGHBOURS;
  using RecordRecording::PutCONTURNESTED;
  using RecordRecording::PutCONTURSURROUND;
  using RecordRecording::PutTEXT;
  // An override hides the base's other overloads of the same name, so the using-declarations keep
  // the whole sets visible. The event is put together by hand because lines is a bare pointer:
  // List needs the count beside it, and a count of 0 prints as [].
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int count,
                 const std::string& layer) override {
    events.push_back(Event("C", type, number, x, y) + ' ' + List(lines, count) + ' ' + Text(layer));
  }
  // Empty strings are recorded as "" rather than left out, so every value keeps its place. A text
  // with only a keyword item gives T 1 2 3 4 5 "" "C" "NAME" "X" ? "CADASTER", where the question
  // mark is the missing number.
  void PutTEXT(int a, int b, double x, double y, double angle, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& bound, std::int64_t number,
               const std::string& layer) override {
    Record("T", a, b, x, y, angle, text, keyword, word, bound, number, layer);
  }
  void PutCONTURAREA(std::int64_t n, double area, const std::string& l) override { Record("CONTUR_AREA", n, area, l); }
  // The ids are signed 64-bit values, so a list may hold both -46 and 12345678901, and it stands
  // in brackets between the contour and the layer.
  void PutCONTURNESTED(std::int64_t n, const std::int64_t* ids, int count, const std::string& l) override {
    events.push_back(Event("CONTUR_NESTED", n) + ' ' + List(ids, count) + ' ' + Text(l));
  }
  // Both contours have the same type, so the compiler would not notice them swapped; n is the
  // first number of the item and other the second.
  void PutCONTURSURROUND(std::int64_t n, std::int64_t other, const std::string& l) override {
    Record("CONTUR_SURROUND", n, other, l);
  }
  void PutCONTURNEIGHBOURS(std::int64_t n, const std::int64_t* ids, int count, const std::string& l) override {
    events.push_back(Event("CONTUR_NEIGHBOURS", n) + ' ' + List(ids, count) + ' ' + Text(l));
  }

  // At marks the line number so that it cannot be taken for one more column of the row.
  void PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int line) override {
    Record("IMOTI", IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1, At{line});
  }
  // DOCID1 and DOCID2, like the strings that follow them, share a type with their neighbours, so
  // only care keeps this list in the order of the parameters.
  void PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, double PLDOC, int line) override {
    Record("SOBSTVENOST", IDENT, NOBEKT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL,
           NOMAP, PLDOC, At{line});
  }
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int line) override {
    Record("PERSONS", PERSON, SUBTYPE, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP,
           FLAG, At{line});
  }
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int line) override {
    Record("SGRADI", IDENT, CONST, VFUNC, GOD, ET, ET1, At{line});
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override {
    Record("ULIC", NULIC, TYPE, NAME, At{line});
  }
  void PutZEMIMOTI(int IDENT, int KATEG, int NVAST, int line) override {
    Record("ZEMIMOTI", IDENT, KATEG, NVAST, At{line});
  }
  void PutOGRPIMO(int IDENT, int OGRP, int line) override { Record("OGRPIMO", IDENT, OGRP, At{line}); }
  void PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                    TDateTime DATEDOC, const std::string& IZDATEL, int line) override {
    Record("SERVITUTI", IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL, At{line});
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) override {
    Record("MESTNOSTI", MESTNOST, NAME, At{line});
  }
  // REGRAJON has the same four columns, so the leading table name is all that tells the two rows
  // apart.
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override {
    Record("CADRAJON", NOMRAJON, SCALE, IMERAJON, CODZAP, At{line});
  }
  void PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP,
                     int line) override {
    Record("REGCONTURI", PIDENT, OTR, NZASTR, HZASTR, IDCODMER, CODZAP, At{line});
  }
  void PutCODMER(int IDCODMER, const std::string& IMEMER, int line) override {
    Record("CODMER", IDCODMER, IMEMER, At{line});
  }
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL,
                   int line) override {
    Record("ZAPOVEDI", CODZAP, NOMZAP, DATAZAP, IZDATEL, At{line});
  }
  // PRIDENT and PIDENT are 64-bit while IIDENT is an int. The types must match the reader's
  // declaration exactly, or override stops the build.
  void PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS, const std::string& NOMDOC,
                   TDateTime DATEDOC, const std::string& IZDATEL, int line) override {
    Record("PRIMESTA", PRIDENT, PIDENT, IIDENT, STATUS, NOMDOC, DATEDOC, IZDATEL, At{line});
  }
  void PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override {
    Record("REGRAJON", NOMRAJON, SCALE, IMERAJON, CODZAP, At{line});
  }
  void PutOTREGDANE(std::int64_t PIDENT, int IDENT, int line) override { Record("OTREGDANE", PIDENT, IDENT, At{line}); }
  void PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT, int line) override {
    Record("SECHENIA", PIDENT, IDENT, PLOSHT, At{line});
  }
  void PutKATEGORIA(int POCHID, int KATEG, int line) override { Record("KATEGORIA", POCHID, KATEG, At{line}); }
  void PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT, int line) override {
    Record("IMOTKATEG", IDENT, POCHID, KATEG, PLOSHT, At{line});
  }
};

// Holds copies, so a test can inspect the result after the reader is gone. The two error lists are
// separate to let a test see whether an error raised in the reader also went on to the manager.
struct Cad2Run {
  std::vector<std::string> events;
  std::vector<std::string> errors;    // every PutError
  std::vector<std::string> reported;  // what reached the error manager
};

// The list is declared before the reader and therefore destroyed after it, so the pointer the
// reader holds stays valid for its whole life.
inline Cad2Run ReadCad2File(const std::string& path, TProgressMngrBase* progress = nullptr) {
  ErrorList list;
  Cad2Recorder reader(path, progress, &list);
  // The callbacks run inside this call, so the lists must not be copied before it.
  reader.Execute();
  return {reader.events, reader.errors, list.items};
}

// Every call uses the same file name, so two texts cannot be kept side by side on disk; the
// returned run does not depend on the file any more.
inline Cad2Run ReadCad2(const std::string& text, TProgressMngrBase* progress = nullptr) {
  return ReadCad2File(WriteText("run.cad2", text), progress);
}

}  // namespace formatbank::test
