// TBaseZEMReader: the reader of ZEM files. It supplies the ZEM dictionaries, the header loop with
// its five own items and the completeness check, the layer names, the 28 table structures, the
// typed table callbacks and Execute; the callbacks stay abstract (TZEMReader gives them empty
// bodies). Callbacks arrive in file order, the table rows with their zero-based line last.
#pragma once

#include <array>

#include "formatbank/base_cad_zem_reader.h"
#include "formatbank/plan_header_items.h"
#include "formatbank/zem_tables.h"

namespace formatbank {

// Turns each table row of a parsed file into one call with typed arguments, on top of the block
// handling it inherits. InitTableStructure is given the table's name before its rows come.
// PutTableData then gets only a line number, so the table and the row's values have to reach it
// through tableNumber_ and rowValues_. Those values are reused for the next row and texts are
// passed by reference, so a subclass must copy any text it keeps after a callback returns.
class TBaseZEMReader : public TPlanHeaderItems<TBaseCADZEMReader> {
public:
  TBaseZEMReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseZEMReader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  // The three dictionary hooks are virtual, so they take effect only once this class's part of the
  // object is built: a call from a base constructor would not reach these overrides.
  void InitLayerWords() override;
  void InitControlWords() override;
  void InitTableWords() override;
  void ProcessHeader() override;
  // The length of counts is not passed, so the caller's array and the loop here must agree on how
  // many header items there are.
  void CheckHeaderElements(int* counts) override;
  void CheckLayerName(const std::string& name) override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;
  // Not a ZEM keyword: never called.
  void PutCONTURNEIGHBOURS(int id, const int* ids, int count, const std::string& layer) override;

  // Eight integers stand side by side here, so two swapped arguments still compile; the order of
  // the parameters is all that tells them apart. The same holds for the other callbacks with runs
  // of one type.
  virtual void PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                        const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA, int line) = 0;
  // The first twelve values, PERSON to FLAG, match those of the CAD1 callback of this name;
  // SUBTYPE, WNOMER and ADDR come on top, so one override cannot serve both readers.
  virtual void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                          int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                          const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int SUBTYPE,
                          const std::string& WNOMER, const std::string& ADDR, int line) = 0;
  // ENDDATE comes before REGDATE here but after it in PutZEMIMOTI. Both have the same type, so
  // code copied from one to the other compiles with the dates exchanged.
  virtual void PutSOBSTVENOST(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                              int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE,
                              const std::string& WNOMER, const std::string& PTYPE, TDateTime ENDDATE, TDateTime REGDATE,
                              int line) = 0;
  // The longest row of all: 16 values before the line, so rowValues_ needs at least 16 places.
  virtual void PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                           const std::string& DATATYPE, bool VAVOD, TDateTime REGDATE, TDateTime ENDDATE,
                           double STOJNOST, double DANOCENKA, const std::string& PREMAH, const std::string& PROM,
                           int TYPRAZP, const std::string& ZAKON, int line) = 0;
  // The details of a document come only here; callbacks such as PutACTS pass just a DOCCOD. Since
  // calls follow the file, a subclass that joins the two must not rely on this table coming first.
  virtual void PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                       const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                       const std::string& DOCIZD, TDateTime REGDATE, int line) = 0;
  virtual void PutRESTRICTIONS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                               int TYPE, const std::string& SROK, double AREA, TDateTime REGDATE, int line) = 0;
  virtual void PutDOGOVORI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                           TDateTime BEGDATE, TDateTime ENDDATE, double AREA, TDateTime REGDATE, int line) = 0;
  virtual void PutACTS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, const std::string& NOTNOMER,
                       TDateTime NOTDATE, TDateTime REGDATE, int line) = 0;
  // Two full identifier triples come in one row, the first ending in 1 and the second in 2;
  // PutHISTORY starts with the same seven integers.
  virtual void PutSERV(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                       double AREA, double WIDTH, int DOCCOD, TDateTime REGDATE, int line) = 0;
  virtual void PutIPOTEKI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int TYPE, int DOCCOD, double SUMA, int LIHVA,
                          double TAKSA, TDateTime PADEJ, const std::string& PERSONK, const std::string& PERSOND,
                          const std::string& NOTNOMER, TDateTime NOTDATE, TDateTime REGDATE, int line) = 0;
  virtual void PutTEJESTI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, double SUMA,
                          const std::string& NOTNOMER, TDateTime NOTDATE, TDateTime REGDATE, int line) = 0;
  virtual void PutOGR(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, int DOCCOD1, const std::string& STATUS,
                      TDateTime REGDATE, TDateTime REGDATE1, int line) = 0;
  virtual void PutHISTORY(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                          TDateTime REGDATE, int line) = 0;
  virtual void PutMESTNOSTI(const std::string& MESTNOST, const std::string& IME, int line) = 0;
  virtual void PutNISKINIVA(int IDENTM, int IDENTI, int IDENTN, int TYPE, const std::string& MESTNOST, int NTP, int KAT,
                            double AREA, double STOJNOST, double DANOCENKA, double DOCAREA, TDateTime REGDATE,
                            int line) = 0;
  virtual void PutPROTOCOL(int IDENTM, int IDENTI, int IDENTN, int TYPE, int COD, TDateTime DATE, int line) = 0;
  virtual void PutREMARKS(int IDENTM, int IDENTI, int IDENTN, const std::string& TYPE, int TYPE1,
                          const std::string& TEXT, int line) = 0;
  // The parameter list is the same as that of PutSOBSTVENOST, so one helper can take the rows of
  // both, but it must be told which table a row came from.
  virtual void PutDOCS1(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                        int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE, const std::string& WNOMER,
                        const std::string& PTYPE, TDateTime ENDDATE, TDateTime REGDATE, int line) = 0;
  virtual void PutIZDATELI(const std::string& DOCIZD, const std::string& IME, int line) = 0;
  virtual void PutOPERATORI(int COD, const std::string& IME, int line) = 0;
  virtual void PutPROTOCOL1(int IDENTM, int IDENTI, int IDENTN, const std::string& PERSON, int TYPE, int COD,
                            TDateTime DATE, const std::string& TIME, int TNOMER, int line) = 0;
  virtual void PutDOCTYPE(const std::string& COD, const std::string& IME, int line) = 0;
  // GOD is an integer here, while the CAD1 callback of this name takes a TDateTime in its place.
  virtual void PutSGRADI(int IDENTM, int IDENTI, int IDENTN, int CONST, int FUNC, int GOD, int ET, int ET1,
                         int line) = 0;
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) = 0;
  // The third integer is IZGOTVIL, not IDENTN: this row has no full identifier triple, and passing
  // its first three values on as one would compile unnoticed.
  virtual void PutSKICI(int IDENTM, int IDENTI, int IZGOTVIL, int NOMER, TDateTime DATE, int BROJ, int COD,
                        const std::string& DATATYPE, int line) = 0;
  virtual void PutPROMENI(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, const std::string& NEWCOD,
                          TDateTime REGDATE, int line) = 0;
  virtual void PutGORIMOTI(int IDENTM, int IDENTI, int IDENTN, const std::string& DL, int OTDEL,
                           const std::string& PODOTDEL, double AREA, int line) = 0;
  // Rows start with a single IDENT, not the triple PutGORIMOTI uses; DL, OTDEL and PODOTDEL are
  // the values the two have in common.
  virtual void PutPODOTDELI(int IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                            int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                            int ZAPAS, double DOCAREA, int line) = 0;

  // Starts at -1, which is no valid index, so no table counts as chosen before the first one is
  // set up.
  int tableNumber_ = -1;
  // The values of the row being delivered, kept from row to row so that their texts keep their
  // buffers.
  std::array<Variant, kZemMaxFields> rowValues_;
};

}  // namespace formatbank
