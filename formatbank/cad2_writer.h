// TCAD2Writer: writes a CAD2 file. To the shared block writer it adds the CAD2 table template,
// the C and T records and the CONTUR_ control items with 64-bit contour numbers, and one row
// writer per table; rows of one table that follow each other share one table block.
//
// A missing value of a record or control item is written as its marker, never left out, so that
// the values after it keep their places when the file is read back.
#pragma once

#include <cstdint>

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank {

class TCAD2Writer : public TBaseCadZemWriter {
public:
  TCAD2Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Saves what is not saved yet; a failure goes to the error manager, nothing is thrown.
  ~TCAD2Writer() noexcept override;

  using TBaseCadZemWriter::PutCONTUR;
  using TBaseCadZemWriter::PutCONTURAREA;
  using TBaseCadZemWriter::PutCONTURNEIGHBOURS;
  using TBaseCadZemWriter::PutCONTURNESTED;
  using TBaseCadZemWriter::PutCONTURSURROUND;
  using TBaseCadZemWriter::PutTEXT;

  virtual void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int count);
  // The text line is the free text, or when it is empty the bound text of keyword, number, word
  // and bound text.
  virtual void PutTEXT(int index, int second, double x, double y, double angle, const std::string& freeText,
                       const std::string& keyword, const std::string& word, const std::string& boundText,
                       std::int64_t number);
  virtual void PutCONTURAREA(std::int64_t number, double area);
  virtual void PutCONTURNESTED(std::int64_t number, const std::int64_t* nested, int count);
  virtual void PutCONTURSURROUND(std::int64_t number, std::int64_t surrounding);
  virtual void PutCONTURNEIGHBOURS(std::int64_t number, const std::int64_t* neighbours, int count);

  void PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1);
  void PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, double PLDOC);
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG);
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1);
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME);
  void PutZEMIMOTI(int IDENT, int KATEG, int NVAST);
  void PutOGRPIMO(int IDENT, int OGRP);
  void PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                    TDateTime DATEDOC, const std::string& IZDATEL);
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME);
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP);
  void PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP);
  void PutCODMER(int IDCODMER, const std::string& IMEMER);
  void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL);
  void PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS, const std::string& NOMDOC,
                   TDateTime DATEDOC, const std::string& IZDATEL);
  void PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP);
  void PutOTREGDANE(std::int64_t PIDENT, int IDENT);
  void PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT);
  void PutKATEGORIA(int POCHID, int KATEG);
  void PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT);
};

}  // namespace formatbank
