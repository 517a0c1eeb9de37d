// TCAD3Writer: writes a CAD3 file. To the shared block writer it adds the CAD3 table template,
// the C and T records and the CONTUR_ items on text contour identifiers, the floor lines and one
// row writer per table; rows of one table that follow each other share one table block.
//
// A missing value of a record is written so that the reader reads it back as missing and the
// values after it keep their places.
#pragma once

#include <cstdint>

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank {

class TCAD3Writer : public TBaseCadZemWriter {
public:
  TCAD3Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Saves what is not saved yet; a failure goes to the error manager, nothing is thrown.
  ~TCAD3Writer() noexcept override;

  using TBaseCadZemWriter::PutCONTUR;
  using TBaseCadZemWriter::PutCONTURAREA;
  using TBaseCadZemWriter::PutCONTURNEIGHBOURS;
  using TBaseCadZemWriter::PutCONTURNESTED;
  using TBaseCadZemWriter::PutCONTURSURROUND;
  using TBaseCadZemWriter::PutTEXT;

  virtual void PutCONTUR(int kind, const std::string& id, double x, double y, const int* lines, int count);
  // The text line is the free text, or when it is empty the bound text: the kind of the bound
  // record, its identifier, its field and the text.
  virtual void PutTEXT(int index, int number, double x, double y, double direction, const std::string& text,
                       const std::string& kind, const std::string& field, const std::string& boundText,
                       const std::string& id);
  virtual void PutETAJ(const std::string& building, int floor);
  virtual void PutENDET();
  virtual void PutCONTURAREA(const std::string& id, double area);
  virtual void PutCONTURNESTED(const std::string& id, const std::string* ids, int count);
  virtual void PutCONTURSURROUND(const std::string& id, const std::string& surroundingId);
  virtual void PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count);

  virtual void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC,
                              const std::string& ADDRNUM, const std::string& NOMER1, int CODZAP, int ZACON);
  virtual void PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                        const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2,
                        const std::string& PARTIDA, const std::string& DOCTOM, const std::string& DOCREG,
                        const std::string& DOCDEL, int DOCIZD, double PLDOC, int PRAVOVID, TDateTime SROK,
                        const std::string& DOCIDENT);
  virtual void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                          int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                          const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                          const std::string& SPERSON, int FIRMS, int FIRMREG, const std::string& FIRMPART,
                          const std::string& FIRMTOM, int FIRMASTR);
  virtual void PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM,
                         int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL,
                         const std::string& LEGALDATA, int DOCIZD, int CODZAP);
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME);
  virtual void PutMESTNOSTI(int MESTNOST, const std::string& NAME);
  virtual void PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL);
  virtual void PutIZDATELI(int DOCIZD, const std::string& IME);
  virtual void PutOGRPIMO(const std::string& IDENT, int OGRP);
  virtual void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                            const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL);
  virtual void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP);
  virtual void PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM,
                         const std::string& ADDRBLK, const std::string& ADDRWH, const std::string& ADDRET,
                         const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS, int CODZAP);
};

}  // namespace formatbank
