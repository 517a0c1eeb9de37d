// A ZEM reader that records every callback and every error as a line of text, so that tests can
// compare the exact sequence a file produces.
#pragma once

#include <string>
#include <vector>

#include "formatbank/tests/record_recording.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/zem_reader.h"

namespace formatbank::test {

// Turns each table row callback into one Record call that holds the table name, the fields in
// parameter order and the line number. The tests read the results through events and errors, and
// compare two readers by them. The override keyword on each method makes a changed signature in
// the reader a compile error here, not a callback that is silently missed.
class ZemRecorder : public PlanHeaderRecording<TZEMReader> {
public:
  using PlanHeaderRecording::PlanHeaderRecording;

protected:
  // The parameters follow the order of the F lines in the scanner test. Its row D
  // 2,1,0,1,1,12,3,5,... arrives with ident_ 2, identm_ 1, identi_ 0, identn_ 1, vidt_ 1, ntp_ 12,
  // vids_ 3 and nulic_ 5.
  void PutIMOTI(int ident_, int identm_, int identi_, int identn_, int vidt_, int ntp_, int vids_, int nulic_,
                const std::string& addrnum_, const std::string& nomer1_, double docarea_, int line) override {
    // Pass every field on: one left out here is never compared, and a difference in it goes
    // unnoticed. At gives the line number a type of its own, so it cannot be taken for one more
    // int field.
    Record("IMOTI", ident_, identm_, identi_, identn_, vidt_, ntp_, vids_, nulic_, addrnum_, nomer1_, docarea_,
           At{line});
  }
  // Most fields are texts, with flag_ as the only bool. The Booleans case of the scanner test
  // feeds it T, F and an empty value. subtype_ is an int even though those rows write it in
  // quotes, as "4".
  void PutPERSONS(const std::string& person_, const std::string& name_, int nstate_, int addeknm_, int pcod_,
                  int nulic_, const std::string& addrnum_, const std::string& addrblk_, const std::string& addrwh_,
                  const std::string& addret_, const std::string& addrap_, bool flag_, int subtype_,
                  const std::string& wnomer_, const std::string& addr_, int line) override {
    Record("PERSONS", person_, name_, nstate_, addeknm_, pcod_, nulic_, addrnum_, addrblk_, addrwh_, addret_, addrap_,
           flag_, subtype_, wnomer_, addr_, At{line});
  }
  // enddate_ comes before regdate_ here, while PutZEMIMOTI has them the other way round. Both are
  // TDateTime, so the compiler would not notice a swap.
  void PutSOBSTVENOST(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                      int doci1_, double doci2_, double docarea_, const std::string& datatype_,
                      const std::string& wnomer_, const std::string& ptype_, TDateTime enddate_, TDateTime regdate_,
                      int line) override {
    Record("SOBSTVENOST", identm_, identi_, identn_, nobekt_, person_, doccod_, doci1_, doci2_, docarea_, datatype_,
           wnomer_, ptype_, enddate_, regdate_, At{line});
  }
  // regdate_ precedes enddate_, and two doubles follow them, stojnost_ and then danocenka_. Keep
  // the Record call in this same order.
  void PutZEMIMOTI(int identm_, int identi_, int identn_, int kat_, int wtype_, const std::string& mestnost_,
                   const std::string& datatype_, bool vavod_, TDateTime regdate_, TDateTime enddate_, double stojnost_,
                   double danocenka_, const std::string& premah_, const std::string& prom_, int typrazp_,
                   const std::string& zakon_, int line) override {
    Record("ZEMIMOTI", identm_, identi_, identn_, kat_, wtype_, mestnost_, datatype_, vavod_, regdate_, enddate_,
           stojnost_, danocenka_, premah_, prom_, typrazp_, zakon_, At{line});
  }
  // docdate_ splits the texts into a group of two and a group of four. Within a group the types
  // are equal, so only the order tells the fields apart.
  void PutDOCS(int doccod_, const std::string& docvid_, const std::string& docnom_, TDateTime docdate_,
               const std::string& doctom_, const std::string& docreg_, const std::string& docdel_,
               const std::string& docizd_, TDateTime regdate_, int line) override {
    Record("DOCS", doccod_, docvid_, docnom_, docdate_, doctom_, docreg_, docdel_, docizd_, regdate_, At{line});
  }
  // Matches PutDOGOVORI except in the middle, where this one has an int and a text, type_ and
  // srok_, in place of two dates.
  void PutRESTRICTIONS(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                       int type_, const std::string& srok_, double area_, TDateTime regdate_, int line) override {
    Record("RESTRICTIONS", identm_, identi_, identn_, nobekt_, person_, doccod_, type_, srok_, area_, regdate_,
           At{line});
  }
  void PutDOGOVORI(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                   TDateTime begdate_, TDateTime enddate_, double area_, TDateTime regdate_, int line) override {
    Record("DOGOVORI", identm_, identi_, identn_, nobekt_, person_, doccod_, begdate_, enddate_, area_, regdate_,
           At{line});
  }
  // Unlike its neighbours above and below that carry nobekt_ and person_, this row has nobekt_ but
  // no person_, and doccod_ follows directly.
  void PutACTS(int identm_, int identi_, int identn_, int nobekt_, int doccod_, const std::string& notnomer_,
               TDateTime notdate_, TDateTime regdate_, int line) override {
    Record("ACTS", identm_, identi_, identn_, nobekt_, doccod_, notnomer_, notdate_, regdate_, At{line});
  }
  // Two identifier triples stand side by side, all six of them ints. The whole first triple comes
  // before the second, and PutHISTORY uses the same layout.
  void PutSERV(int identm1_, int identi1_, int identn1_, int identm2_, int identi2_, int identn2_, int type_,
               double area_, double width_, int doccod_, TDateTime regdate_, int line) override {
    Record("SERV", identm1_, identi1_, identn1_, identm2_, identi2_, identn2_, type_, area_, width_, doccod_, regdate_,
           At{line});
  }
  // type_ comes before doccod_, and lihva_ is an int between the doubles suma_ and taksa_.
  // Recording each value in its own type keeps a change from int to double visible in the
  // signature.
  void PutIPOTEKI(int identm_, int identi_, int identn_, int nobekt_, int type_, int doccod_, double suma_, int lihva_,
                  double taksa_, TDateTime padej_, const std::string& personk_, const std::string& persond_,
                  const std::string& notnomer_, TDateTime notdate_, TDateTime regdate_, int line) override {
    Record("IPOTEKI", identm_, identi_, identn_, nobekt_, type_, doccod_, suma_, lihva_, taksa_, padej_, personk_,
           persond_, notnomer_, notdate_, regdate_, At{line});
  }
  // Has no type_, so doccod_ follows nobekt_ directly, unlike in PutIPOTEKI.
  void PutTEJESTI(int identm_, int identi_, int identn_, int nobekt_, int doccod_, double suma_,
                  const std::string& notnomer_, TDateTime notdate_, TDateTime regdate_, int line) override {
    Record("TEJESTI", identm_, identi_, identn_, nobekt_, doccod_, suma_, notnomer_, notdate_, regdate_, At{line});
  }
  // Both doccod_ and regdate_ have a second value with a 1 in its name. Each pair is recorded with
  // the plain one first.
  void PutOGR(int identm_, int identi_, int identn_, int type_, int doccod_, int doccod1_, const std::string& status_,
              TDateTime regdate_, TDateTime regdate1_, int line) override {
    Record("OGR", identm_, identi_, identn_, type_, doccod_, doccod1_, status_, regdate_, regdate1_, At{line});
  }
  void PutHISTORY(int identm1_, int identi1_, int identn1_, int identm2_, int identi2_, int identn2_, int type_,
                  TDateTime regdate_, int line) override {
    Record("HISTORY", identm1_, identi1_, identn1_, identm2_, identi2_, identn2_, type_, regdate_, At{line});
  }
  // PutIZDATELI and PutDOCTYPE also take two texts and a line. Only the table name in the first
  // argument keeps equal rows of these tables apart in the events.
  void PutMESTNOSTI(const std::string& mestnost_, const std::string& ime_, int line) override {
    Record("MESTNOSTI", mestnost_, ime_, At{line});
  }
  // Four doubles in a row, area_, stojnost_, danocenka_ and docarea_, can be told apart only by
  // position.
  void PutNISKINIVA(int identm_, int identi_, int identn_, int type_, const std::string& mestnost_, int ntp_, int kat_,
                    double area_, double stojnost_, double danocenka_, double docarea_, TDateTime regdate_,
                    int line) override {
    Record("NISKINIVA", identm_, identi_, identn_, type_, mestnost_, ntp_, kat_, area_, stojnost_, danocenka_, docarea_,
           regdate_, At{line});
  }
  void PutPROTOCOL(int identm_, int identi_, int identn_, int type_, int cod_, TDateTime date_, int line) override {
    Record("PROTOCOL", identm_, identi_, identn_, type_, cod_, date_, At{line});
  }
  // type_ is a text and type1_ an int, so the two are not interchangeable despite their names.
  void PutREMARKS(int identm_, int identi_, int identn_, const std::string& type_, int type1_, const std::string& text_,
                  int line) override {
    Record("REMARKS", identm_, identi_, identn_, type_, type1_, text_, At{line});
  }
  // The parameter list is the same as that of PutSOBSTVENOST, type by type. The name DOCS1 is what
  // shows that a row went to the right callback.
  void PutDOCS1(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_, int doci1_,
                double doci2_, double docarea_, const std::string& datatype_, const std::string& wnomer_,
                const std::string& ptype_, TDateTime enddate_, TDateTime regdate_, int line) override {
    Record("DOCS1", identm_, identi_, identn_, nobekt_, person_, doccod_, doci1_, doci2_, docarea_, datatype_, wnomer_,
           ptype_, enddate_, regdate_, At{line});
  }
  void PutIZDATELI(const std::string& docizd_, const std::string& ime_, int line) override {
    Record("IZDATELI", docizd_, ime_, At{line});
  }
  void PutOPERATORI(int cod_, const std::string& ime_, int line) override { Record("OPERATORI", cod_, ime_, At{line}); }
  // Extends the fields of PutPROTOCOL with person_ before type_, and with time_ and tnomer_ after
  // the date. time_ is a text, not a part of date_.
  void PutPROTOCOL1(int identm_, int identi_, int identn_, const std::string& person_, int type_, int cod_,
                    TDateTime date_, const std::string& time_, int tnomer_, int line) override {
    Record("PROTOCOL1", identm_, identi_, identn_, person_, type_, cod_, date_, time_, tnomer_, At{line});
  }
  void PutDOCTYPE(const std::string& cod_, const std::string& ime_, int line) override {
    Record("DOCTYPE", cod_, ime_, At{line});
  }
  // The trailing underscore is required for const_, since const is a keyword. The other parameters
  // use the same ending.
  void PutSGRADI(int identm_, int identi_, int identn_, int const_, int func_, int god_, int et_, int et1_,
                 int line) override {
    Record("SGRADI", identm_, identi_, identn_, const_, func_, god_, et_, et1_, At{line});
  }
  // In the scanner test the row D 2,"a","b" is meant for this callback, with nulic_ 2, type_ a and
  // name_ b.
  void PutULIC(int nulic_, const std::string& type_, const std::string& name_, int line) override {
    Record("ULIC", nulic_, type_, name_, At{line});
  }
  // Carries identm_ and identi_ but no identn_, so izgotvil_ is the third int and not a part of
  // the identifier.
  void PutSKICI(int identm_, int identi_, int izgotvil_, int nomer_, TDateTime date_, int broj_, int cod_,
                const std::string& datatype_, int line) override {
    Record("SKICI", identm_, identi_, izgotvil_, nomer_, date_, broj_, cod_, datatype_, At{line});
  }
  void PutPROMENI(int identm_, int identi_, int identn_, int type_, int doccod_, const std::string& newcod_,
                  TDateTime regdate_, int line) override {
    Record("PROMENI", identm_, identi_, identn_, type_, doccod_, newcod_, regdate_, At{line});
  }
  // otdel_ is an int between two texts, dl_ and podotdel_. PutPODOTDELI keeps these three in the
  // same order.
  void PutGORIMOTI(int identm_, int identi_, int identn_, const std::string& dl_, int otdel_,
                   const std::string& podotdel_, double area_, int line) override {
    Record("GORIMOTI", identm_, identi_, identn_, dl_, otdel_, podotdel_, area_, At{line});
  }
  // Starts with a single ident_, as PutIMOTI does, and not with a triple. Ten ints follow
  // podotdel_, from vt_ to zapas_, so a new field must be added at the same place in the signature
  // and in the Record call.
  void PutPODOTDELI(int ident_, const std::string& dl_, int otdel_, const std::string& podotdel_, int vt_, int vidgora_,
                    int vidpod_, int proizhod_, int predna_, int dvid_, int wasr_, int wiso_, int diam_, int zapas_,
                    double docarea_, int line) override {
    Record("PODOTDELI", ident_, dl_, otdel_, podotdel_, vt_, vidgora_, vidpod_, proizhod_, predna_, dvid_, wasr_, wiso_,
           diam_, zapas_, docarea_, At{line});
  }
};

}  // namespace formatbank::test
