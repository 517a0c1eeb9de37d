// CCAD1Import: the import of a CAD1 file. The engine writes its graphics; its five tables become
// rows of the cadastral registers of the target layer: properties, ownership, owners, buildings
// and streets. The kind of ownership stands in the property table and reaches the rights of the
// property, whichever of the two comes first in the file.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/import/cad_numbered_import.h"

class CCAD1Import : public CCadNumberedImport<formatbank::TCAD1Reader> {
  using Base = CCadNumberedImport<formatbank::TCAD1Reader>;

public:
  using Base::Base;
  ~CCAD1Import() override;

protected:
  void PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                const std::string& NOMER1, int line) override;
  void PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                      TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                      const std::string& DOCDEL, const std::string& NOMAP, int line) override;
  void PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD, int NULIC,
                  const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, int line) override;

private:
  // The kind of ownership of the rights a property has already, in one transaction.
  void UpdateRights(std::int32_t imot, int vids);
};
