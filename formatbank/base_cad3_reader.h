// TBaseCAD3Reader: the reader of CAD3 files. To the CAD core it adds the CAD3 word lists, its
// ten header items, the layer names CADASTER and SHEMI, the C and T records on text contour
// identifiers, the ET line whose callback is made even when faulty, and the twelve tables. The
// P, L and S records are those of the shared grammar. Its callbacks are abstract (TCAD3Reader
// gives them empty bodies); table rows arrive with their zero-based line last.
#pragma once

#include <cstdint>
#include <vector>

#include "formatbank/base_cad_reader.h"

namespace formatbank {

class TBaseCAD3Reader : public TBaseCADReader {
public:
  TBaseCAD3Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCAD3Reader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  void InitControlWords() override;
  void CheckLayerName(const std::string& name) override;
  void CheckCONTUR() override;
  void CheckTEXT() override;
  void CheckET() override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;

  // The shared forms with integer identifiers: CAD3 has its own, these are never called.
  using TBaseCADReader::PutCONTUR;
  using TBaseCADReader::PutTEXT;
  void PutCONTUR(int, int, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {}

  virtual void PutCONTUR(int kind, const std::string& id, double x, double y, const int* lines, int count,
                         const std::string& layer) = 0;
  virtual void PutTEXT(int index, int number, double x, double y, double direction, const std::string& text,
                       const std::string& keyword, const std::string& word, const std::string& boundText,
                       const std::string& id, const std::string& layer) = 0;

  virtual void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC,
                              const std::string& ADDRNUM, const std::string& NOMER1, int CODZAP, int ZACON,
                              int line) = 0;
  virtual void PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                        const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2,
                        const std::string& PARTIDA, const std::string& DOCTOM, const std::string& DOCREG,
                        const std::string& DOCDEL, int DOCIZD, double PLDOC, int PRAVOVID, TDateTime SROK,
                        const std::string& DOCIDENT, int line) = 0;
  virtual void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                          int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                          const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                          const std::string& SPERSON, int FIRMS, int FIRMREG, const std::string& FIRMPART,
                          const std::string& FIRMTOM, int FIRMASTR, int line) = 0;
  virtual void PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM,
                         int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL,
                         const std::string& LEGALDATA, int DOCIZD, int CODZAP, int line) = 0;
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) = 0;
  virtual void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) = 0;
  virtual void PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, int line) = 0;
  virtual void PutIZDATELI(int DOCIZD, const std::string& IME, int line) = 0;
  virtual void PutOGRPIMO(const std::string& IDENT, int OGRP, int line) = 0;
  virtual void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                            const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL, int line) = 0;
  virtual void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) = 0;
  virtual void PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM,
                         const std::string& ADDRBLK, const std::string& ADDRWH, const std::string& ADDRET,
                         const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS, int CODZAP,
                         int line) = 0;

private:
};

}  // namespace formatbank
