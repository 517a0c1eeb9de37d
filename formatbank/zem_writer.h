// TZemWriter: writes a ZEM file. To the shared block writer it adds the ZEM table template and one
// row writer per table, and it makes public the shared writer's header items SCALE, PLANDATA,
// PLANNUMBER and PLANSIGN; rows of one table that follow each other share one table block.
#pragma once

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank {

// Takes the rows of the ZEM tables one call at a time: each Put method receives the values of a
// whole row as plain arguments, and nothing has to be opened or closed per table by the caller.
// The class adds no data members, so the state of the output lies in the base class, whose header
// item methods are only made public here. The row writers are virtual and a derived writer can
// replace one table; the two overloads that take DOCIZD as text are not. Neighbouring parameters
// often share a type, so the compiler does not notice swapped arguments.
class TZemWriter : public TBaseCadZemWriter {
public:
  TZemWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // The destructor may throw, so errors on closing can reach the caller. An object destroyed while
  // another exception unwinds, or held by a std::unique_ptr, ends the program if it does throw.
  ~TZemWriter() noexcept(false) override;

  using TBaseCadZemWriter::PutPLANDATE;
  using TBaseCadZemWriter::PutPLANNOMER;
  using TBaseCadZemWriter::PutPLANSIGN;
  using TBaseCadZemWriter::PutSCALE;

  // IDENT comes before the IDENTM, IDENTI, IDENTN triple, and eight ints follow one another.
  // Arguments that start with the triple still compile but land in the wrong columns.
  virtual void PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                        const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA);
  // FLAG and SUBTYPE convert into each other silently: swapped, a SUBTYPE of 3 becomes true and a
  // FLAG of true becomes 1.
  virtual void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                          int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                          const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int SUBTYPE,
                          const std::string& WNOMER, const std::string& ADDR);
  // DOCI1 is an int and DOCI2 a double. Passed the wrong way round, a 2.5 meant for DOCI2 is cut
  // to 2 with no error.
  virtual void PutSOBSTVENOST(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                              int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE,
                              const std::string& WNOMER, const std::string& PTYPE, TDateTime ENDDATE,
                              TDateTime REGDATE);
  // REGDATE stands before ENDDATE here, while PutSOBSTVENOST and PutDOCS1 take ENDDATE first.
  virtual void PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                           const std::string& DATATYPE, bool VAVOD, TDateTime REGDATE, TDateTime ENDDATE,
                           double STOJNOST, double DANOCENKA, const std::string& PREMAH, const std::string& PROM,
                           int TYPRAZP, const std::string& ZAKON);
  // A derived class that overrides only this overload hides the text one below from callers of the
  // derived type, unless it adds a using-declaration for PutDOCS.
  virtual void PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                       const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                       TDateTime REGDATE);
  // DOCIZD as the reader gives it, a text: it must hold one integer (an empty text is a missing
  // value); any other text is refused with an error naming the table and the column.
  void PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
               const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
               const std::string& DOCIZD, TDateTime REGDATE);
  // DOCCOD comes before TYPE here, but after it in PutIPOTEKI, PutOGR and PutPROMENI.
  virtual void PutRESTRICTIONS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                               int TYPE, const std::string& SROK, double AREA, TDateTime REGDATE);
  virtual void PutDOGOVORI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                           TDateTime BEGDATE, TDateTime ENDDATE, double AREA, TDateTime REGDATE);
  virtual void PutACTS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, const std::string& NOTNOMER,
                       TDateTime NOTDATE, TDateTime REGDATE);
  // Two complete identifier triples follow each other, the one ending in 1 first; the six ints can
  // be exchanged without a compile error, as in PutHISTORY.
  virtual void PutSERV(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                       double AREA, double WIDTH, int DOCCOD, TDateTime REGDATE);
  // LIHVA is an int between two doubles, so a fractional value loses its fraction on the way in:
  // 7.5 arrives as 7.
  virtual void PutIPOTEKI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int TYPE, int DOCCOD, double SUMA, int LIHVA,
                          double TAKSA, TDateTime PADEJ, const std::string& PERSONK, const std::string& PERSOND,
                          const std::string& NOTNOMER, TDateTime NOTDATE, TDateTime REGDATE);
  virtual void PutTEJESTI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, double SUMA,
                          const std::string& NOTNOMER, TDateTime NOTDATE, TDateTime REGDATE);
  virtual void PutOGR(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, int DOCCOD1, const std::string& STATUS,
                      TDateTime REGDATE, TDateTime REGDATE1);
  virtual void PutHISTORY(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                          TDateTime REGDATE);
  virtual void PutMESTNOSTI(const std::string& MESTNOST, const std::string& IME);
  // The order differs from PutZEMIMOTI: MESTNOST and NTP come before KAT, and AREA leads the
  // amounts, so an argument list cannot be copied from one call to the other.
  virtual void PutNISKINIVA(int IDENTM, int IDENTI, int IDENTN, int TYPE, const std::string& MESTNOST, int NTP, int KAT,
                            double AREA, double STOJNOST, double DANOCENKA, double DOCAREA, TDateTime REGDATE);
  virtual void PutPROTOCOL(int IDENTM, int IDENTI, int IDENTN, int TYPE, int COD, TDateTime DATE);
  // TYPE is a text here and TYPE1 the number, unlike the other tables with an IDENTN, where TYPE
  // is an int.
  virtual void PutREMARKS(int IDENTM, int IDENTI, int IDENTN, const std::string& TYPE, int TYPE1,
                          const std::string& TEXT);
  // The parameter list equals that of PutSOBSTVENOST in names, types and order. A call to the
  // wrong one of the two compiles and puts the row in the other table.
  virtual void PutDOCS1(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                        int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE, const std::string& WNOMER,
                        const std::string& PTYPE, TDateTime ENDDATE, TDateTime REGDATE);
  // The type of the first argument picks the overload: 5 comes here, "5" goes to the text version,
  // which is not virtual.
  virtual void PutIZDATELI(int DOCIZD, const std::string& IME);
  // DOCIZD as the reader gives it, under the rule of PutDOCS.
  void PutIZDATELI(const std::string& DOCIZD, const std::string& IME);
  virtual void PutOPERATORI(int COD, const std::string& IME);
  virtual void PutPROTOCOL1(int IDENTM, int IDENTI, int IDENTN, const std::string& PERSON, int TYPE, int COD,
                            TDateTime DATE, const std::string& TIME, int TNOMER);
  // COD is a text in this table, while PutOPERATORI takes it as an int.
  virtual void PutDOCTYPE(const std::string& COD, const std::string& IME);
  virtual void PutSGRADI(int IDENTM, int IDENTI, int IDENTN, int CONST, int FUNC, int GOD, int ET, int ET1);
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME);
  // Only IDENTM and IDENTI identify the row's place here; the int after them is IZGOTVIL, not an
  // IDENTN.
  virtual void PutSKICI(int IDENTM, int IDENTI, int IZGOTVIL, int NOMER, TDateTime DATE, int BROJ, int COD,
                        const std::string& DATATYPE);
  virtual void PutPROMENI(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, const std::string& NEWCOD,
                          TDateTime REGDATE);
  virtual void PutGORIMOTI(int IDENTM, int IDENTI, int IDENTN, const std::string& DL, int OTDEL,
                           const std::string& PODOTDEL, double AREA);
  // The row starts with a single IDENT where PutGORIMOTI has the triple; DL, OTDEL and PODOTDEL
  // then follow in the same order and types in both. Ten ints stand in a row after them.
  virtual void PutPODOTDELI(int IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                            int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                            int ZAPAS, double DOCAREA);
};

}  // namespace formatbank
