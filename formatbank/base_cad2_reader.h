// TBaseCAD2Reader: the reader of CAD2 files. To the CAD core it adds the CAD2 word lists, the
// header items with EKATTE, the layer names, the C and T records and the CONTUR_ control items
// with their 64-bit contour numbers, and the nineteen tables. A CAD2 file has no floor blocks.
// Its callbacks are abstract (TCAD2Reader gives them empty bodies); texts reach them in UTF-8,
// table rows with their zero-based line last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatbank/base_cad_reader.h"

namespace formatbank {

class TBaseCAD2Reader : public TBaseCADReader {
public:
  TBaseCAD2Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCAD2Reader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  void InitControlWords() override;
  void CheckLayerName(const std::string& name) override;
  void CheckCONTUR() override;
  void CheckTEXT() override;
  void CheckCONTURAREA() override;
  void CheckCONTURNESTED() override;
  void CheckCONTURSURROUND() override;
  void CheckCONTURNEIGHBOURS() override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;

  // No floor blocks: ET and END_ET end a layer block as symbols out of place.
  void CheckET() override {}
  void PutET(int, const std::string&) override {}
  void PutENDET() override {}

  // The forms with 32-bit contour numbers and with text identifiers: CAD2 has its own 64-bit
  // forms, these are never called.
  using TBaseCADReader::PutCONTUR;
  using TBaseCADReader::PutCONTURAREA;
  using TBaseCADReader::PutCONTURNEIGHBOURS;
  using TBaseCADReader::PutCONTURNESTED;
  using TBaseCADReader::PutCONTURSURROUND;
  using TBaseCADReader::PutTEXT;
  void PutCONTUR(int, int, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {}
  void PutCONTURAREA(const std::string&, double, const std::string&) override {}
  void PutCONTURNESTED(const std::string&, const std::string*, int, const std::string&) override {}
  void PutCONTURSURROUND(const std::string&, const std::string&, const std::string&) override {}
  void PutCONTURNEIGHBOURS(const std::string&, const std::string*, int, const std::string&) override {}

  virtual void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int count,
                         const std::string& layer) = 0;
  // A free text comes with an empty keyword, word and bound text and the missing number.
  virtual void PutTEXT(int index, int second, double x, double y, double angle, const std::string& freeText,
                       const std::string& keyword, const std::string& word, const std::string& boundText,
                       std::int64_t number, const std::string& layer) = 0;
  virtual void PutCONTURAREA(std::int64_t number, double area, const std::string& layer) = 0;
  virtual void PutCONTURNESTED(std::int64_t number, const std::int64_t* nested, int count,
                               const std::string& layer) = 0;
  virtual void PutCONTURSURROUND(std::int64_t first, std::int64_t second, const std::string& layer) = 0;
  virtual void PutCONTURNEIGHBOURS(std::int64_t number, const std::int64_t* neighbours, int count,
                                   const std::string& layer) = 0;

  virtual void PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                        const std::string& NOMER1, int line) = 0;
  virtual void PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD,
                              const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, int DOCID2,
                              const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                              const std::string& NOMAP, double PLDOC, int line) = 0;
  virtual void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                          int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                          const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                          int line) = 0;
  virtual void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int line) = 0;
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) = 0;
  virtual void PutZEMIMOTI(int IDENT, int KATEG, int NVAST, int line) = 0;
  virtual void PutOGRPIMO(int IDENT, int OGRP, int line) = 0;
  virtual void PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                            TDateTime DATEDOC, const std::string& IZDATEL, int line) = 0;
  virtual void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) = 0;
  virtual void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) = 0;
  virtual void PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP,
                             int line) = 0;
  virtual void PutCODMER(int IDCODMER, const std::string& IMEMER, int line) = 0;
  virtual void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL,
                           int line) = 0;
  virtual void PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS, const std::string& NOMDOC,
                           TDateTime DATEDOC, const std::string& IZDATEL, int line) = 0;
  virtual void PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) = 0;
  virtual void PutOTREGDANE(std::int64_t PIDENT, int IDENT, int line) = 0;
  virtual void PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT, int line) = 0;
  virtual void PutKATEGORIA(int POCHID, int KATEG, int line) = 0;
  virtual void PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT, int line) = 0;

private:
  // A contour number of a record's first line, kept whole in 64 bits; false once the line has
  // run out.
  bool LineContourNumber(std::int64_t& value);
  // The current token as a contour number; anything else is reported at line (103) and missing.
  std::int64_t ContourNumber(int line);
  // The number after a control keyword, and the list that follows it up to the next control item.
  std::int64_t ReadContourNumber();
  void ReadContourNumbers();

  std::vector<std::int64_t> numbers_;  // of the current control list
};

}  // namespace formatbank
