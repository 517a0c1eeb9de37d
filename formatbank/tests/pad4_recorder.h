// A PAD4 reader that notes every callback as a line of text.
#pragma once

#include <cstdint>
#include <string>

#include "formatbank/pad4_reader.h"
#include "formatbank/tests/event_text.h"

namespace formatbank::test {

// Turns each callback of the PAD4 reader into one line of text, so that a test can compare a whole
// run with a list of strings. The reader calls the overrides while Execute runs, and each passes
// its values to Record in the order of its parameters; the lines collect in events. Tests compare
// these lines literally, so changing a name, an order or a value here changes what they expect.
class Pad4Recorder : public Recording<TPAD4Reader> {
public:
  using Recording::Recording;

protected:
  void PreProcess() override { Record("PreProcess"); }
  void PostProcess() override { Record("PostProcess"); }
  void PreProcessHeader() override { Record("PreProcessHeader"); }
  void PostProcessHeader() override { Record("PostProcessHeader"); }
  // The name is the one in the file, such as ULIC, and is printed in quotes like other texts.
  void PreProcessTable(const std::string& n) override { Record("PreProcessTable", n); }
  void PostProcessTable(const std::string& n) override { Record("PostProcessTable", n); }
  void PutVERSION(double v) override { Record("VERSION", v); }
  void PutNAME(const std::string& v) override { Record("NAME", v); }
  void PutPROGRAM(const std::string& v) override { Record("PROGRAM", v); }
  void PutDATE(TDateTime v) override { Record("DATE", v); }
  // A value that is no number still arrives: EKATTE abc is noted with a question mark.
  void PutEKATTE(int v) override { Record("EKATTE", v); }
  void PutIZDATELI(std::int64_t id, const std::string& ime, int line) override {
    Record("IZDATELI", id, ime, At{line});
  }
  // Noted under the callback's name ULICI although the table is called ULIC; tests rely on this to
  // tell a row from its table.
  void PutULICI(std::int64_t id, const std::string& type, const std::string& name, const std::string& ekatte,
                const std::string& grao, int line) override {
    Record("ULICI", id, type, name, ekatte, grao, At{line});
  }
  void PutADRESS(std::int64_t id, std::int64_t nulic, const std::string& addrnum, const std::string& addrwh,
                 const std::string& mahala, int line) override {
    Record("ADRESS", id, nulic, addrnum, addrwh, mahala, At{line});
  }
  // Missing values stay visible by kind: an empty DOCDATE is noted as null, an empty number as a
  // question mark and an empty text as two quotes. The identifiers are 64 bits wide because ten
  // digits, as in 9999999999, do not fit into 32.
  void PutIMOTI(std::int64_t id, int vid, const std::string& nomer1, const std::string& kvartal,
                const std::string& parcel, int godcad, int godreg, double docarea, const std::string& doctype,
                const std::string& docno, const TDateTime& docdate, std::int64_t docizd, std::int64_t addrcode,
                const std::string& addrall, int line) override {
    Record("IMOTI", id, vid, nomer1, kvartal, parcel, godcad, godreg, docarea, doctype, docno, docdate, docizd,
           addrcode, addrall, At{line});
  }
  // Five plain numbers in a row, so only their order tells them apart: "4 3 1 5 -1" has et 5 and
  // et1 -1.
  void PutSGRADI(std::int64_t id, std::int64_t imot, int nomer, int et, int et1, int line) override {
    Record("SGRADI", id, imot, nomer, et, et1, At{line});
  }
  void PutAPARTS(std::int64_t id, std::int64_t sgrada, int nomer, const std::string& vid, const std::string& predn,
                 int constr, int godina, int vids, double docarea, const std::string& dops, const std::string& addret,
                 const std::string& addrap, int line) override {
    Record("APARTS", id, sgrada, nomer, vid, predn, constr, godina, vids, docarea, dops, addret, addrap, At{line});
  }
  void PutPERSONS(std::int64_t id, const std::string& egnbstat, int subtype, const std::string& name,
                  const std::string& nstate, std::int64_t addrcode, const std::string& addret,
                  const std::string& addrap, const std::string& addrall, int line) override {
    Record("PERSONS", id, egnbstat, subtype, name, nstate, addrcode, addret, addrap, addrall, At{line});
  }
  // The date comes last before the line, matching BEG_DATE as the fifth column; the otherwise
  // similar AP_OWN row has none.
  void PutIM_OWN(std::int64_t imot, std::int64_t person, int docid1, double docid2, const TDateTime& beg,
                 int line) override {
    Record("IM_OWN", imot, person, docid1, docid2, beg, At{line});
  }
  void PutAP_OWN(std::int64_t apart, std::int64_t person, int docid1, double docid2, int line) override {
    Record("AP_OWN", apart, person, docid1, docid2, At{line});
  }
};

}  // namespace formatbank::test
