// TCAD4Writer: writes a CAD4 file. To the shared block writer it adds the CAD4 table template,
// the header items COORDTYPE (three parts), CONTENTS and COMMENT, the P, L, S, C and T records
// with their validity dates, the floor lines, the contour relations on text identifiers and one
// row writer per table; rows of one table that follow each other share one table block.
//
// A missing number of a record is written as its marker, never left out, so that the values
// after it keep their places when the file is read back.
#pragma once

#include <cstdint>

#include "formatbank/base_cad_zem_writer.h"
#include "utils/state_val.h"

namespace formatbank {

class TCAD4Writer : public TBaseCadZemWriter {
public:
  TCAD4Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Saves what is not saved yet; a failure goes to the error manager, nothing is thrown.
  ~TCAD4Writer() noexcept override;

  using TBaseCadZemWriter::PutCONTUR;
  using TBaseCadZemWriter::PutCONTURAREA;
  using TBaseCadZemWriter::PutCONTURNEIGHBOURS;
  using TBaseCadZemWriter::PutCONTURNESTED;
  using TBaseCadZemWriter::PutCONTURSURROUND;
  using TBaseCadZemWriter::PutCOORDTYPE;
  using TBaseCadZemWriter::PutLINE;
  using TBaseCadZemWriter::PutPOINT;
  using TBaseCadZemWriter::PutSIGN;
  using TBaseCadZemWriter::PutTEXT;

  virtual void PutCOORDTYPE(int code, const std::string& name, const std::string& rest);
  virtual void PutCONTENTS(const std::string& contents);
  virtual void PutCOMMENT(const std::string& comment);
  virtual void PutPOINT(int index, int number, double x, double y, double z, int int1, double real1, double real2,
                        int int2, double real3, int int3, int int4, int int5, int int6, const std::string& text,
                        TDateTime birth, TDateTime death);
  virtual void PutLINE(int index, int number, int kind, TDateTime birth, TDateTime death, double length,
                       const CAD4LinePoint* points, int count);
  virtual void PutSIGN(int index, int number, double x, double y, double angle, float scale, TDateTime birth,
                       TDateTime death);
  virtual void PutCONTUR(int kind, const std::string& id, double x, double y, TDateTime birth, TDateTime death,
                         const int* lines, int count);
  // The text line is the free text, or when it is empty the bound text of part1 to part4.
  virtual void PutTEXT(int index, int number, double x, double y, float real1, TDateTime birth, TDateTime death,
                       double angle, const std::string& alignment, const std::string& text, const std::string& part1,
                       const std::string& part2, const std::string& part3, const std::string& part4);
  virtual void PutETAJ(const std::string& name, int number);
  virtual void PutENDET();
  virtual void PutCONTURAREA(const std::string& id, double area);
  virtual void PutCONTURNESTED(const std::string& id, const std::string* ids, int count);
  virtual void PutCONTURSURROUND(const std::string& id, const std::string& surroundingId);
  virtual void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count);
  virtual void PutCONTURCONFLICT(const std::string& id, const std::string& otherId);

  virtual void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD,
                              int MESTNOST, const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1,
                              const std::string& KVARTAL, const std::string& PARCEL, int GODCAD, int GODREG, int CODZAP,
                              int ZACON, int KAT, int NVAST, PartVals::StateVal<bool> VAVOD, TDateTime BEG_DATE,
                              TDateTime END_DATE);
  virtual void PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1,
                        double DOCID2, double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK,
                        const std::string& DOCIDENT, bool DOP, TDateTime BEG_DATE, TDateTime END_DATE,
                        TDateTime END_TIME);
  virtual void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                          int ADDRCODE, const std::string& ADDR, const std::string& ADDRET, const std::string& ADDRAP,
                          bool FLAG, const std::string& SPERSON, const std::string& FIRMREG, TDateTime BEG_DATE,
                          TDateTime END_DATE);
  virtual void PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                         const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM,
                         int ADDRCODE, int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS,
                         const std::string& PARTIDA, int ADDRCODE, const std::string& ADDRET, const std::string& ADDRAP,
                         double PLDOC, int BRET, const std::string& DOPS, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                       const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                          const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE,
                          TDateTime END_DATE);
  virtual void PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                           TDateTime END_DATE);
  virtual void PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE);
  virtual void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                            int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS, TDateTime BEG_DATE,
                          TDateTime END_DATE);
  virtual void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
                       const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE,
                       TDateTime END_DATE);
  virtual void PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                           int AREA, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                            int VT, int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO,
                            int DIAM, int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP, TDateTime BEG_DATE,
                             TDateTime END_DATE);
  virtual void PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS,
                           int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE,
                            TDateTime END_DATE);
  virtual void PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE);
  virtual void PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                            TDateTime END_DATE);

  // An optional boolean of a row: nothing when empty.
  static std::string TableWriteStateBool(const PartVals::StateVal<bool>& value);
  // A date of a record: dd.mm.yyyy, or 0 for the empty date.
  static std::string WriteGraphDate(TDateTime date);
};

}  // namespace formatbank
