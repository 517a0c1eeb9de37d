// TCAD1Writer: writes a CAD1 file. To the shared block writer it adds the CAD1 table template and
// one row writer per table, and it makes public the shared writer's header items with the plan
// data of the map (SCALE, PLANDATA, PLANNUMBER, PLANSIGN); records and control items are the shared
// writer's. Rows of one table that follow each other share one table block.
#pragma once

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank {

class TCAD1Writer : public TBaseCadZemWriter {
public:
  TCAD1Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Saves what is not saved yet; a failure goes to the error manager, nothing is thrown.
  ~TCAD1Writer() noexcept override;

  using TBaseCadZemWriter::PutPLANDATE;
  using TBaseCadZemWriter::PutPLANNOMER;
  using TBaseCadZemWriter::PutPLANSIGN;
  using TBaseCadZemWriter::PutSCALE;

  void PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1);
  // PERSON is written as it stands, without quotes.
  void PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP);
  void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD, int NULIC,
                  const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG);
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1);
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME);
};

}  // namespace formatbank
