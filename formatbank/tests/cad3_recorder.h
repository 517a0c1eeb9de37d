// A CAD3 reader that records every callback and every error as a line of text, and the run of it
// over a text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatbank/cad3_reader.h"
#include "formatbank/tests/record_recording.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank::test {

// Turns the CAD3 reader's callbacks into lines of text in events, so that a test can compare a
// whole run as a list of strings. Execute drives the callbacks; those with plain values go through
// Record, while those that carry an array join Event, List and Text by hand. An event shows its
// values in the order of the callback's parameters, which is not always their order in the file.
// ReadCad3 puts a text into a file for ReadCad3File, which runs the reader and returns what it
// collected.
class Cad3Recorder : public RecordRecording<TCAD3Reader> {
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
  void PutCONTUR(int kind, const std::string& id, double x, double y, const int* lines, int count,
                 const std::string& layer) override {
    events.push_back(Event("C", kind, id, x, y) + ' ' + List(lines, count) + ' ' + Text(layer));
  }
  void PutTEXT(int a, int b, double x, double y, double direction, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& bound, const std::string& id,
               const std::string& layer) override {
    // The identifier comes after the bound text here, though in the file it follows the keyword. A
    // direction the file leaves out is shown as 2147483647 and not as ?, because the reader
    // reports it with the integer marker held in a double.
    Record("T", a, b, x, y, direction, text, keyword, word, bound, id, layer);
  }
  // Number first, then name: the file's line ET 1234 2 becomes ET 2 "1234".
  void PutET(int number, const std::string& name) override { Record("ET", number, name); }
  void PutENDET() override { Record("END_ET"); }
  void PutCONTURAREA(const std::string& id, double area, const std::string& l) override {
    Record("CONTUR_AREA", id, area, l);
  }
  void PutCONTURNESTED(const std::string& id, const std::string* ids, int count, const std::string& l) override {
    // Identifiers inside the brackets are not quoted while the contour's own is, as in
    // CONTUR_NESTED "K7" [A2 A3] "SHEMI".
    events.push_back(Event("CONTUR_NESTED", id) + ' ' + List(ids, count) + ' ' + Text(l));
  }
  void PutCONTURSURROUND(const std::string& id, const std::string& other, const std::string& l) override {
    Record("CONTUR_SURROUND", id, other, l);
  }
  void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count, const std::string& l) override {
    events.push_back(Event("CONTUR_NEIGHBOURS", id) + ' ' + List(ids, count) + ' ' + Text(l));
  }
  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                      const std::string& NOMER1, int CODZAP, int ZACON, int line) override {
    // At makes the row's line number print as @57 rather than as a bare number that would pass for
    // one more column. Tests rely on the " @" to tell table rows from other events and to cut the
    // number off.
    Record("POZEML_IMOTI", IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1, CODZAP, ZACON, At{line});
  }
  void PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2, const std::string& PARTIDA,
                const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                double PLDOC, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, int line) override {
    // VIDS must stay 64 bits wide on its way into the event: the tests use 98765432101, which no
    // 32-bit int holds. A null date prints as null, others as 05.03.2004.
    Record("PRAVA", IDENT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, PARTIDA, DOCTOM, DOCREG, DOCDEL,
           DOCIZD, PLDOC, PRAVOVID, SROK, DOCIDENT, At{line});
  }
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, const std::string& SPERSON,
                  int FIRMS, int FIRMREG, const std::string& FIRMPART, const std::string& FIRMTOM, int FIRMASTR,
                  int line) override {
    // FLAG prints as T or F, so it cannot be mistaken for a neighbouring 1 or 0.
    Record("PERSONS", PERSON, SUBTYPE, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP,
           FLAG, SPERSON, FIRMS, FIRMREG, FIRMPART, FIRMTOM, FIRMASTR, At{line});
  }
  void PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM, int NULIC,
                 const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL, const std::string& LEGALDATA,
                 int DOCIZD, int CODZAP, int line) override {
    Record("SGRADI", IDENT, CONST, VFUNC, GOD, ET, ET1, BRPOM, NULIC, ADDRNUM, ADDRBLK, LEGAL, LEGALDATA, DOCIZD,
           CODZAP, At{line});
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override {
    Record("ULIC", NULIC, TYPE, NAME, At{line});
  }
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) override {
    Record("MESTNOSTI", MESTNOST, NAME, At{line});
  }
  void PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, int line) override {
    Record("ZAPODOBR", CODZAP, NOMZAP, DATAZAP, IZDATEL, At{line});
  }
  void PutIZDATELI(int DOCIZD, const std::string& IME, int line) override { Record("IZDATELI", DOCIZD, IME, At{line}); }
  void PutOGRPIMO(const std::string& IDENT, int OGRP, int line) override { Record("OGRPIMO", IDENT, OGRP, At{line}); }
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL, int line) override {
    Record("SERVITUTI", IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL, At{line});
  }
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override {
    Record("CADRAJON", NOMRAJON, SCALE, IMERAJON, CODZAP, At{line});
  }
  void PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                 const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC,
                 int BRET, const std::string& DOPS, int CODZAP, int line) override {
    // Quotes tell text columns from numeric ones even when both hold digits: 15 "1" "A" is a
    // numeric NULIC followed by two texts.
    Record("APARTS", IDENT, PREDN, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, PLDOC, BRET, DOPS, CODZAP,
           At{line});
  }
};

// Holds its own copies, so a test can go on using the result after the reader is gone.
struct Cad3Run {
  std::vector<std::string> events;
  std::vector<std::string> errors;
};

inline Cad3Run ReadCad3File(const std::string& path) {
  // Declared before the reader, which is given its address, so that it is destroyed after the
  // reader.
  ErrorList list;
  Cad3Recorder reader(path, nullptr, &list);
  reader.Execute();
  return {reader.events, reader.errors};
}

// The file name is the same for every call; a test that needs two files side by side has to write
// them itself and use ReadCad3File.
inline Cad3Run ReadCad3(const std::string& text) { return ReadCad3File(WriteText("run.cad3", text)); }

}  // namespace formatbank::test
