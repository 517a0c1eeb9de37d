// TBasePAD4Reader: the reader of PAD4 files, the address and ownership register. A PAD4 file is a
// header block (with the item EKATTE) and table blocks, no layers and no control blocks. The
// reader supplies the PAD4 dictionaries, the header loop, the nine table structures and the typed
// delivery of their rows; the callbacks stay abstract (TPAD4Reader gives them empty bodies).
#pragma once

#include <cstdint>

#include "formatbank/base_cad_zem_reader.h"
#include "formatbank/pad4_tables.h"

namespace formatbank {

class TBasePAD4Reader : public TBaseCADZEMReader {
public:
  TBasePAD4Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBasePAD4Reader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  void InitHeaderWords() override;
  void InitLayerWords() override;
  void InitControlWords() override;
  void InitTableWords() override;
  void ProcessHeader() override;
  void CheckHeaderElements(int* counts) override;
  void CheckLayerName(const std::string& name) override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;

  // A PAD4 file has none of these: they are never called.
  void PreProcessLayer(const std::string&) override {}
  void PostProcessLayer(const std::string&) override {}
  void PreProcessControl(const std::string&) override {}
  void PostProcessControl(const std::string&) override {}
  void PutFIRM(const std::string&) override {}
  void PutREFERENCE(double, double) override {}
  void PutWINDOW(double, double, double, double) override {}
  void PutCOORDTYPE(int, const std::string&) override {}
  void PutPOINT(int, int, double, double, double, int, int, const std::string&) override {}
  void PutLINE(int, int, int, double, const LinePoint*, int, const std::string&) override {}
  void PutSIGN(int, int, double, double, double, int, const std::string&) override {}
  void PutCONTUR(int, int, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {}
  void PutNUMPOINTS(int, const std::string&) override {}
  void PutNUMLINES(int, const std::string&) override {}
  void PutNUMSYMBOLS(int, const std::string&) override {}
  void PutNUMCONTURS(int, const std::string&) override {}
  void PutNUMTEXTS(int, const std::string&) override {}
  void PutCONTURAREA(int, double, const std::string&) override {}
  void PutCONTURNESTED(int, const int*, int, const std::string&) override {}
  void PutCONTURSURROUND(int, int, const std::string&) override {}
  void PutCONTURNEIGHBOURS(int, const int*, int, const std::string&) override {}

  virtual void PutEKATTE(int ekatte) = 0;
  // The rows, their record line (counted from 0) last.
  virtual void PutIZDATELI(std::int64_t id, const std::string& ime, int line) = 0;
  virtual void PutULICI(std::int64_t id, const std::string& type, const std::string& name, const std::string& ekatte,
                        const std::string& grao, int line) = 0;
  virtual void PutADRESS(std::int64_t id, std::int64_t nulic, const std::string& addrnum, const std::string& addrwh,
                         const std::string& mahala, int line) = 0;
  virtual void PutIMOTI(std::int64_t id, int vid, const std::string& nomer1, const std::string& kvartal,
                        const std::string& parcel, int godcad, int godreg, double docarea, const std::string& doctype,
                        const std::string& docno, const TDateTime& docdate, std::int64_t docizd, std::int64_t addrcode,
                        const std::string& addrall, int line) = 0;
  virtual void PutSGRADI(std::int64_t id, std::int64_t imot, int nomer, int et, int et1, int line) = 0;
  virtual void PutAPARTS(std::int64_t id, std::int64_t sgrada, int nomer, const std::string& vid,
                         const std::string& predn, int constr, int godina, int vids, double docarea,
                         const std::string& dops, const std::string& addret, const std::string& addrap, int line) = 0;
  virtual void PutPERSONS(std::int64_t id, const std::string& egnbstat, int subtype, const std::string& name,
                          const std::string& nstate, std::int64_t addrcode, const std::string& addret,
                          const std::string& addrap, const std::string& addrall, int line) = 0;
  virtual void PutIM_OWN(std::int64_t imot, std::int64_t person, int docid1, double docid2, const TDateTime& beg_date,
                         int line) = 0;
  virtual void PutAP_OWN(std::int64_t apart, std::int64_t person, int docid1, double docid2, int line) = 0;

  void CheckEKATTE();

  int tableNumber_ = -1;
};

}  // namespace formatbank
