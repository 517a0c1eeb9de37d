// A CAD1 reader that records every callback and every error as a line of text, and the run of it
// over a text or a file, so that tests can compare the exact sequence a file produces.
#pragma once

#include <string>
#include <vector>

#include "formatbank/cad1_reader.h"
#include "formatbank/tests/record_recording.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank::test {

class Cad1Recorder : public PlanHeaderRecording<TCAD1Reader> {
public:
  using PlanHeaderRecording::PlanHeaderRecording;

protected:
  void PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int line) override {
    Record("IMOTI", IDENT, VIDT, NTP, VIDS, NULIC, ADDRNUM, NOMER1, At{line});
  }
  void PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, int line) override {
    Record("SOBSTVENOST", IDENT, NOBEKT, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL, NOMAP,
           At{line});
  }
  void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD, int NULIC,
                  const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int line) override {
    Record("PERSONS", PERSON, NAME, NSTATE, ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, FLAG,
           At{line});
  }
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int line) override {
    Record("SGRADI", IDENT, CONST, VFUNC, GOD, ET, ET1, At{line});
  }
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override {
    Record("ULIC", NULIC, TYPE, NAME, At{line});
  }
};

struct Cad1Run {
  std::vector<std::string> events;
  std::vector<std::string> errors;    // every PutError
  std::vector<std::string> reported;  // what reached the error manager
};

inline Cad1Run ReadCad1File(const std::string& path) {
  ErrorList list;
  Cad1Recorder reader(path, nullptr, &list);
  reader.Execute();
  return {reader.events, reader.errors, list.items};
}

inline Cad1Run ReadCad1(const std::string& text) { return ReadCad1File(WriteText("run.cad1", text)); }

}  // namespace formatbank::test
