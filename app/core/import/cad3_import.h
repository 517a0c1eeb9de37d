// CCAD3Import: the import of a CAD3 file. Its graphic records reach the engine through the CAD3
// routes (contours by text identifier, texts of six parts, the settlement from EKATTE; COORDTYPE
// has no effect); the floor blocks of the layer SHEMI and the property map helpers are the shared
// ones of the CAD table imports, with the cadastral number's own parser; the twelve tables fill
// the cadastral registers: land properties, buildings and self-contained objects with the
// addresses inside their rows, owners with theirs, rights and easements with the documents inside
// their rows, streets, localities, issuers and restrictions. The orders of ZAPODOBR, the districts
// of CADRAJON and the order codes of the property rows have no register: they are said at the end.
//
// Unlike the CAD4 import it does not load the map's existing properties: the property map holds
// what the file's contours and rows made.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/import/cad_engines.h"
#include "app/core/import/cad_table_import.h"
#include "app/core/import/mapped_record.h"

extern template class CCadTableImport<formatbank::TCAD3Reader>;

class CCAD3Import : public CCadTableImport<formatbank::TCAD3Reader> {
  using Base = CCadTableImport<formatbank::TCAD3Reader>;

public:
  CCAD3Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
              bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary);
  ~CCAD3Import() override;

  // `ImotNumber::ParseImotNumber`; a part it cannot read (too long, or without digits) is no number.
  bool ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                  std::int32_t& object) const override;

  // The FIRMREG text of an owner: its five parts "FIRMS|FIRMREG|FIRMPART|FIRMTOM|FIRMASTR", the
  // form the export splits again, with a part the row lacks (a missing number or 0, a blank text)
  // empty; empty for none at all.
  static std::string FirmText(int court, int registration, const std::string& part, const std::string& volume,
                              int page);
  // The document type of NVIDD: 0 when missing, 21 to 85 lowered by 10.
  static std::int32_t DocumentType(int nvidd);

  // The documents the rows of this file name, with those of the register they matched.
  std::size_t DocumentCount() const { return Documents.Size(); }

protected:
  using TDateTime = formatbank::TDateTime;

  // The file carries no right's days of registration and acquiring, no ending document, number,
  // kind of data, origin or marks; its SROK is the right's end.
  void KeepUnsaidOfRight(TSDPravoData& record, const TSDPravoData& held) const override {
    table_records::KeepHeld(record, held, &TSDPravoData::regdate, &TSDPravoData::enddoc, &TSDPravoData::srok,
                            &TSDPravoData::vnum, &TSDPravoData::datatype, &TSDPravoData::pridobivane,
                            &TSDPravoData::proizhod, &TSDPravoData::dop, &TSDPravoData::proj);
  }
  // Nor an owner's country, contacts, full address or remarks.
  void KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) override {
    const TSDPersonData held = this->HeldOwner(id);
    // A new owner's country is the file's "BG"; one the map holds (a placeholder has no name) keeps
    // its own.
    if (!held.name.empty()) record.country = held.country;
    table_records::KeepHeld(record, held, &TSDPersonData::fulladdr, &TSDPersonData::tel, &TSDPersonData::email,
                            &TSDPersonData::vnum, &TSDPersonData::mestnost, &TSDPersonData::proizhod,
                            &TSDPersonData::comment);
  }

  void PutET(int floor, const std::string& building) override;
  void PutENDET() override;
  void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                      const std::string& NOMER1, int CODZAP, int ZACON, int line) override;
  void PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2, const std::string& PARTIDA,
                const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                double PLDOC, int PRAVOVID, TDateTime SROK, const std::string& DOCIDENT, int line) override;
  void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                  int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, const std::string& ADDRWH,
                  const std::string& ADDRET, const std::string& ADDRAP, bool FLAG, const std::string& SPERSON,
                  int FIRMS, int FIRMREG, const std::string& FIRMPART, const std::string& FIRMTOM, int FIRMASTR,
                  int line) override;
  void PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM, int NULIC,
                 const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL, const std::string& LEGALDATA,
                 int DOCIZD, int CODZAP, int line) override;
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override;
  void PutMESTNOSTI(int MESTNOST, const std::string& NAME, int line) override;
  void PutIZDATELI(int DOCIZD, const std::string& IME, int line) override;
  void PutOGRPIMO(const std::string& IDENT, int OGRP, int line) override;
  void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                    const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL, int line) override;
  void PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                 const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, double PLDOC,
                 int BRET, const std::string& DOPS, int CODZAP, int line) override;
  void PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, int line) override;
  void PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int line) override;
  // Says what of the file the map has no place for.
  void FinishTables() override;

private:
  mapped_record::UnkeptColumns Unkept;
};
