// TBaseCAD1Reader: the reader of CAD1 files, the first version of the CAD format. To the CAD core
// it adds the header with the plan data of the map (EKNM, SCALE, PLANDATA, PLANNUMBER, PLANSIGN),
// the cadastral layer under its Latin or its Cyrillic name, and the five tables. Records and
// control items are those of the shared grammar, with 32-bit contour numbers; a CAD1 file has no
// floor blocks. Its callbacks are abstract (TCAD1Reader gives them empty bodies); texts reach
// them in UTF-8, table rows with their zero-based line last.
#pragma once

#include <string>

#include "formatbank/base_cad_reader.h"
#include "formatbank/plan_header_items.h"

namespace formatbank {

class TBaseCAD1Reader : public TPlanHeaderItems<TBaseCADReader> {
public:
  TBaseCAD1Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCAD1Reader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  void InitControlWords() override;
  void ProcessHeader() override;
  void CheckHeaderElements(int* counts) override;
  // CADASTER, or КАДАСТЪР in Windows-1251 or in the DOS code page, which becomes CADASTER.
  void CheckLayerName(const std::string& name) override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;

  // The control items of the shared grammar, on 32-bit contour numbers.
  void CheckCONTURAREA() override { TBaseCADZEMReader::CheckCONTURAREA(); }
  void CheckCONTURNESTED() override { TBaseCADZEMReader::CheckCONTURNESTED(); }
  void CheckCONTURSURROUND() override { TBaseCADZEMReader::CheckCONTURSURROUND(); }
  void CheckCONTURNEIGHBOURS() override { TBaseCADZEMReader::CheckCONTURNEIGHBOURS(); }
  using TBaseCADReader::PutCONTURAREA;
  using TBaseCADReader::PutCONTURNEIGHBOURS;
  using TBaseCADReader::PutCONTURNESTED;
  using TBaseCADReader::PutCONTURSURROUND;
  void PutCONTURAREA(int id, double area, const std::string& layer) override = 0;
  void PutCONTURNESTED(int id, const int* ids, int count, const std::string& layer) override = 0;
  void PutCONTURSURROUND(int id, int surroundingId, const std::string& layer) override = 0;
  void PutCONTURNEIGHBOURS(int id, const int* ids, int count, const std::string& layer) override = 0;
  // The forms on text identifiers, no EKATTE and no floor blocks: never called.
  void PutCONTURAREA(const std::string&, double, const std::string&) override {}
  void PutCONTURNESTED(const std::string&, const std::string*, int, const std::string&) override {}
  void PutCONTURSURROUND(const std::string&, const std::string&, const std::string&) override {}
  void PutCONTURNEIGHBOURS(const std::string&, const std::string*, int, const std::string&) override {}
  void PutEKATTE(int) override {}
  void CheckET() override {}
  void PutET(int, const std::string&) override {}
  void PutENDET() override {}

  virtual void PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                        const std::string& NOMER1, int line) = 0;
  virtual void PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                              TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM,
                              const std::string& DOCREG, const std::string& DOCDEL, const std::string& NOMAP,
                              int line) = 0;
  virtual void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                          int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                          const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int line) = 0;
  virtual void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int line) = 0;
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) = 0;
};

}  // namespace formatbank
