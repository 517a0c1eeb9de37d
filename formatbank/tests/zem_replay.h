// A ZEM reader that hands everything it reads to a ZEM writer, in file order: read -> write.
#pragma once

#include <memory>
#include <string>

#include "formatbank/zem_reader.h"
#include "formatbank/zem_writer.h"

namespace formatbank::test {

// Copies a ZEM file without holding any of its data: the base class's Execute() calls the
// overridden hooks in file order, and each hook passes its arguments straight to writer_. Header,
// layer and control blocks are opened and closed by their own hooks, but no table hook is
// overridden, so the writer has to frame table rows itself and a table without rows leads to no
// call on it. Finish() must come last and once all reading is done: it empties writer_, which
// every hook dereferences. Errors met while reading are not carried over, so a test that cares
// about them has to read the result again.
class ZemReplay : public TZEMReader {
public:
  // The base is constructed before writer_ exists, and virtual calls made during that time would
  // not reach this class, so reading has to wait for Execute().
  ZemReplay(const std::string& from, const std::string& to)
      : TZEMReader(from, nullptr, nullptr), writer_(std::make_unique<TZemWriter>(to, nullptr, nullptr)) {}

  // Destroys the writer, which completes and saves the file; its failure reaches the caller.
  void Finish() { delete writer_.release(); }

protected:
  // The header values below must reach the writer between this call and EndHEADER(), an order that
  // follows from the order of the lines read.
  void PreProcessHeader() override { writer_->StartHEADER(); }
  void PostProcessHeader() override { writer_->EndHEADER(); }
  // Here the name is handed on once, for the whole layer; the object hooks further down therefore
  // drop the layer name they receive with every call.
  void PreProcessLayer(const std::string& n) override { writer_->StartLAYER(n); }
  // The writer closes whatever layer is open and takes no name, so the name is ignored. The same
  // holds for the control block.
  void PostProcessLayer(const std::string&) override { writer_->EndLAYER(); }
  void PreProcessControl(const std::string& n) override { writer_->StartControl(n); }
  void PostProcessControl(const std::string&) override { writer_->EndControl(); }
  // The version matters beyond the header, because table structures depend on it: the reader
  // expects a ZAKON field in ZEMIMOTI for version 2 and none for version 3.
  void PutVERSION(double v) override { writer_->PutVERSION(v); }
  void PutNAME(const std::string& v) override { writer_->PutNAME(v); }
  void PutPROGRAM(const std::string& v) override { writer_->PutPROGRAM(v); }
  // Dates stay TDateTime from reader to writer, so this class neither parses nor formats them, and
  // a null date travels as the same value.
  void PutDATE(TDateTime v) override { writer_->PutDATE(v); }
  void PutFIRM(const std::string& v) override { writer_->PutFIRM(v); }
  void PutREFERENCE(double x, double y) override { writer_->PutREFERENCE(x, y); }
  // Four doubles in a row, corner by corner: exchanging y1 and x2 would still compile and only
  // show as different bytes in the round-trip test.
  void PutWINDOW(double x1, double y1, double x2, double y2) override { writer_->PutWINDOW(x1, y1, x2, y2); }
  void PutCOORDTYPE(int code, const std::string& name) override { writer_->PutCOORDTYPE(code, name); }
  // Missing numbers need no branch: kMissingInt and kMissingReal go through as ordinary arguments.
  // A point may lack its height and both closing integers and is still forwarded whole.
  void PutPOINT(int a, int b, double x, double y, double z, int c, int d, const std::string&) override {
    writer_->PutPOINT(a, b, x, y, z, c, d);
  }
  // The points are passed as pointer and count and not copied here, so p has to stay valid only
  // until the writer's call returns. The count must travel with it, since lines differ in length:
  // the export test writes one of five points and one of a single point.
  void PutLINE(int a, int b, int c, double v, const LinePoint* p, int count, const std::string&) override {
    writer_->PutLINE(a, b, c, v, p, count);
  }
  void PutSIGN(int a, int b, double x, double y, double z, int c, const std::string&) override {
    writer_->PutSIGN(a, b, x, y, z, c);
  }
  // As with the points of a line, ids is borrowed for the duration of the call and count gives its
  // length, for example 7 for the first contour of the export test and 2 for the second.
  void PutCONTUR(int a, int b, double x, double y, const int* ids, int count, const std::string&) override {
    writer_->PutCONTUR(a, b, x, y, ids, count);
  }
  // All text parts are forwarded, including empty ones, so the writer decides which form to write.
  // The export test has plain text with the other parts empty, an empty text with keyword, word,
  // tail and number set, and a text with nothing at all.
  void PutTEXT(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& tail, int number, const std::string&) override {
    writer_->PutTEXT(a, b, x, y, z, text, keyword, word, tail, number);
  }
  // The counts are those read from the control block; nothing is counted here, so a count that
  // disagrees with the layer's objects is copied as it stands.
  void PutNUMPOINTS(int n, const std::string&) override { writer_->PutNUMPOINTS(n); }
  void PutNUMLINES(int n, const std::string&) override { writer_->PutNUMLINES(n); }
  void PutNUMSYMBOLS(int n, const std::string&) override { writer_->PutNUMSYMBOLS(n); }
  void PutNUMCONTURS(int n, const std::string&) override { writer_->PutNUMCONTURS(n); }
  void PutNUMTEXTS(int n, const std::string&) override { writer_->PutNUMTEXTS(n); }
  // A missing area arrives as a missing value and is passed on as one, not as zero; the golden
  // file has such a line for contour 2.
  void PutCONTURAREA(int id, double area, const std::string&) override { writer_->PutCONTURAREA(id, area); }
  void PutCONTURNESTED(int id, const int* ids, int count, const std::string&) override {
    writer_->PutCONTURNESTED(id, ids, count);
  }
  // The two numbers are not interchangeable: in the export test (2, 1) names contour 2 first and
  // contour 1 second.
  void PutCONTURSURROUND(int id, int other, const std::string&) override { writer_->PutCONTURSURROUND(id, other); }
  void PutEKNM(int v) override { writer_->PutEKNM(v); }
  void PutSCALE(int v) override { writer_->PutSCALE(v); }
  void PutPLANDATE(TDateTime v) override { writer_->PutPLANDATE(v); }
  void PutPLANNOMER(const std::string& v) override { writer_->PutPLANNOMER(v); }
  void PutPLANSIGN(const std::string& v) override { writer_->PutPLANSIGN(v); }
  void PutIMOTI(int ident_, int identm_, int identi_, int identn_, int vidt_, int ntp_, int vids_, int nulic_,
                const std::string& addrnum_, const std::string& nomer1_, double docarea_, int) override {
    writer_->PutIMOTI(ident_, identm_, identi_, identn_, vidt_, ntp_, vids_, nulic_, addrnum_, nomer1_, docarea_);
  }
  // Many neighbouring arguments are strings, so the compiler cannot catch an exchange. The rewrite
  // test can, when the values differ: the first copy has them exchanged, the second has them back
  // in place, and the two files no longer match.
  void PutPERSONS(const std::string& person_, const std::string& name_, int nstate_, int addeknm_, int pcod_,
                  int nulic_, const std::string& addrnum_, const std::string& addrblk_, const std::string& addrwh_,
                  const std::string& addret_, const std::string& addrap_, bool flag_, int subtype_,
                  const std::string& wnomer_, const std::string& addr_, int) override {
    writer_->PutPERSONS(person_, name_, nstate_, addeknm_, pcod_, nulic_, addrnum_, addrblk_, addrwh_, addret_, addrap_,
                        flag_, subtype_, wnomer_, addr_);
  }
  // doci1_ is an int and doci2_ a double; exchanging them would compile through implicit
  // conversion and cut the fraction.
  void PutSOBSTVENOST(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                      int doci1_, double doci2_, double docarea_, const std::string& datatype_,
                      const std::string& wnomer_, const std::string& ptype_, TDateTime enddate_, TDateTime regdate_,
                      int) override {
    writer_->PutSOBSTVENOST(identm_, identi_, identn_, nobekt_, person_, doccod_, doci1_, doci2_, docarea_, datatype_,
                            wnomer_, ptype_, enddate_, regdate_);
  }
  // kat_, wtype_ and typrazp_ are integers here although the file declares them as text fields, so
  // the writer has to put them back in quotes. zakon_ is empty when the source version has no such
  // field.
  void PutZEMIMOTI(int identm_, int identi_, int identn_, int kat_, int wtype_, const std::string& mestnost_,
                   const std::string& datatype_, bool vavod_, TDateTime regdate_, TDateTime enddate_, double stojnost_,
                   double danocenka_, const std::string& premah_, const std::string& prom_, int typrazp_,
                   const std::string& zakon_, int) override {
    writer_->PutZEMIMOTI(identm_, identi_, identn_, kat_, wtype_, mestnost_, datatype_, vavod_, regdate_, enddate_,
                         stojnost_, danocenka_, premah_, prom_, typrazp_, zakon_);
  }
  // docizd_ is text here, while the export test passes the integer 7 in the same place, so the
  // writer's method has to accept both.
  void PutDOCS(int doccod_, const std::string& docvid_, const std::string& docnom_, TDateTime docdate_,
               const std::string& doctom_, const std::string& docreg_, const std::string& docdel_,
               const std::string& docizd_, TDateTime regdate_, int) override {
    writer_->PutDOCS(doccod_, docvid_, docnom_, docdate_, doctom_, docreg_, docdel_, docizd_, regdate_);
  }
  // srok_ is free text, unlike the begin and end dates that PutDOGOVORI takes at a similar place.
  void PutRESTRICTIONS(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                       int type_, const std::string& srok_, double area_, TDateTime regdate_, int) override {
    writer_->PutRESTRICTIONS(identm_, identi_, identn_, nobekt_, person_, doccod_, type_, srok_, area_, regdate_);
  }
  void PutDOGOVORI(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_,
                   TDateTime begdate_, TDateTime enddate_, double area_, TDateTime regdate_, int) override {
    writer_->PutDOGOVORI(identm_, identi_, identn_, nobekt_, person_, doccod_, begdate_, enddate_, area_, regdate_);
  }
  void PutACTS(int identm_, int identi_, int identn_, int nobekt_, int doccod_, const std::string& notnomer_,
               TDateTime notdate_, TDateTime regdate_, int) override {
    writer_->PutACTS(identm_, identi_, identn_, nobekt_, doccod_, notnomer_, notdate_, regdate_);
  }
  // Two triples of identifiers stand side by side, first the one ending in 1, then the one ending
  // in 2. All six are ints, so only their order keeps the two apart; PutHISTORY has the same
  // pattern.
  void PutSERV(int identm1_, int identi1_, int identn1_, int identm2_, int identi2_, int identn2_, int type_,
               double area_, double width_, int doccod_, TDateTime regdate_, int) override {
    writer_->PutSERV(identm1_, identi1_, identn1_, identm2_, identi2_, identn2_, type_, area_, width_, doccod_,
                     regdate_);
  }
  void PutIPOTEKI(int identm_, int identi_, int identn_, int nobekt_, int type_, int doccod_, double suma_, int lihva_,
                  double taksa_, TDateTime padej_, const std::string& personk_, const std::string& persond_,
                  const std::string& notnomer_, TDateTime notdate_, TDateTime regdate_, int) override {
    writer_->PutIPOTEKI(identm_, identi_, identn_, nobekt_, type_, doccod_, suma_, lihva_, taksa_, padej_, personk_,
                        persond_, notnomer_, notdate_, regdate_);
  }
  void PutTEJESTI(int identm_, int identi_, int identn_, int nobekt_, int doccod_, double suma_,
                  const std::string& notnomer_, TDateTime notdate_, TDateTime regdate_, int) override {
    writer_->PutTEJESTI(identm_, identi_, identn_, nobekt_, doccod_, suma_, notnomer_, notdate_, regdate_);
  }
  // doccod_ and doccod1_, like regdate_ and regdate1_, are neighbours of one type and must keep
  // their order.
  void PutOGR(int identm_, int identi_, int identn_, int type_, int doccod_, int doccod1_, const std::string& status_,
              TDateTime regdate_, TDateTime regdate1_, int) override {
    writer_->PutOGR(identm_, identi_, identn_, type_, doccod_, doccod1_, status_, regdate_, regdate1_);
  }
  void PutHISTORY(int identm1_, int identi1_, int identn1_, int identm2_, int identi2_, int identn2_, int type_,
                  TDateTime regdate_, int) override {
    writer_->PutHISTORY(identm1_, identi1_, identn1_, identm2_, identi2_, identn2_, type_, regdate_);
  }
  // Text on both sides: ZEMIMOTI refers to this table through its MESTNOST field, and a code such
  // as "0001" would lose its zeros as a number.
  void PutMESTNOSTI(const std::string& mestnost_, const std::string& ime_, int) override {
    writer_->PutMESTNOSTI(mestnost_, ime_);
  }
  void PutNISKINIVA(int identm_, int identi_, int identn_, int type_, const std::string& mestnost_, int ntp_, int kat_,
                    double area_, double stojnost_, double danocenka_, double docarea_, TDateTime regdate_,
                    int) override {
    writer_->PutNISKINIVA(identm_, identi_, identn_, type_, mestnost_, ntp_, kat_, area_, stojnost_, danocenka_,
                          docarea_, regdate_);
  }
  void PutPROTOCOL(int identm_, int identi_, int identn_, int type_, int cod_, TDateTime date_, int) override {
    writer_->PutPROTOCOL(identm_, identi_, identn_, type_, cod_, date_);
  }
  void PutREMARKS(int identm_, int identi_, int identn_, const std::string& type_, int type1_, const std::string& text_,
                  int) override {
    writer_->PutREMARKS(identm_, identi_, identn_, type_, type1_, text_);
  }
  // The parameter list is the same as that of PutSOBSTVENOST, so calling the wrong one of the two
  // writer methods would compile and put the row into the other table.
  void PutDOCS1(int identm_, int identi_, int identn_, int nobekt_, const std::string& person_, int doccod_, int doci1_,
                double doci2_, double docarea_, const std::string& datatype_, const std::string& wnomer_,
                const std::string& ptype_, TDateTime enddate_, TDateTime regdate_, int) override {
    writer_->PutDOCS1(identm_, identi_, identn_, nobekt_, person_, doccod_, doci1_, doci2_, docarea_, datatype_,
                      wnomer_, ptype_, enddate_, regdate_);
  }
  void PutIZDATELI(const std::string& docizd_, const std::string& ime_, int) override {
    writer_->PutIZDATELI(docizd_, ime_);
  }
  // The code is an integer, as is cod_ in PutSKICI, whose COD field refers to this table.
  void PutOPERATORI(int cod_, const std::string& ime_, int) override { writer_->PutOPERATORI(cod_, ime_); }
  void PutPROTOCOL1(int identm_, int identi_, int identn_, const std::string& person_, int type_, int cod_,
                    TDateTime date_, const std::string& time_, int tnomer_, int) override {
    writer_->PutPROTOCOL1(identm_, identi_, identn_, person_, type_, cod_, date_, time_, tnomer_);
  }
  void PutDOCTYPE(const std::string& cod_, const std::string& ime_, int) override { writer_->PutDOCTYPE(cod_, ime_); }
  // Every value of the row is an int, so nothing but the order ties a value to its field.
  void PutSGRADI(int identm_, int identi_, int identn_, int const_, int func_, int god_, int et_, int et1_,
                 int) override {
    writer_->PutSGRADI(identm_, identi_, identn_, const_, func_, god_, et_, et1_);
  }
  void PutULIC(int nulic_, const std::string& type_, const std::string& name_, int) override {
    writer_->PutULIC(nulic_, type_, name_);
  }
  // nomer_ is an integer read from a text field: a source value such as "12a" arrives as missing,
  // and the copy cannot bring the original text back.
  void PutSKICI(int identm_, int identi_, int izgotvil_, int nomer_, TDateTime date_, int broj_, int cod_,
                const std::string& datatype_, int) override {
    writer_->PutSKICI(identm_, identi_, izgotvil_, nomer_, date_, broj_, cod_, datatype_);
  }
  void PutPROMENI(int identm_, int identi_, int identn_, int type_, int doccod_, const std::string& newcod_,
                  TDateTime regdate_, int) override {
    writer_->PutPROMENI(identm_, identi_, identn_, type_, doccod_, newcod_, regdate_);
  }
  void PutGORIMOTI(int identm_, int identi_, int identn_, const std::string& dl_, int otdel_,
                   const std::string& podotdel_, double area_, int) override {
    writer_->PutGORIMOTI(identm_, identi_, identn_, dl_, otdel_, podotdel_, area_);
  }
  // dl_, otdel_ and podotdel_ appear in the same order as in PutGORIMOTI, here after a single
  // ident_ instead of three identifiers.
  void PutPODOTDELI(int ident_, const std::string& dl_, int otdel_, const std::string& podotdel_, int vt_, int vidgora_,
                    int vidpod_, int proizhod_, int predna_, int dvid_, int wasr_, int wiso_, int diam_, int zapas_,
                    double docarea_, int) override {
    writer_->PutPODOTDELI(ident_, dl_, otdel_, podotdel_, vt_, vidgora_, vidpod_, proizhod_, predna_, dvid_, wasr_,
                          wiso_, diam_, zapas_, docarea_);
  }

private:
  // Held apart so that the reader's destructor stays noexcept while the writer's may throw.
  std::unique_ptr<TZemWriter> writer_;
};

// Reads one ZEM file and writes what it read to another.
inline void Replay(const std::string& from, const std::string& to) {
  ZemReplay replay(from, to);
  // Runs all hooks, so it has to end before Finish() takes the writer away.
  replay.Execute();
  // Called explicitly because a failure to save could not leave the destructor of the unique_ptr
  // as an exception. After it returns, a caller may read the finished file.
  replay.Finish();
}

}  // namespace formatbank::test
