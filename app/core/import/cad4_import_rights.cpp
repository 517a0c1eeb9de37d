// The owners and rights of a CAD4 file. The writer puts the rights before their owners, so a right
// usually meets its owner as a bare number: a placeholder owner that the owner's row rewrites.
#include "app/core/base/helpers/program_version.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/import_rules.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad4_tables.h"

using cad4_rules::FromMik;

void CCAD4Import::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                             int ADDRCODE, const std::string& ADDR, const std::string& ADDRET,
                             const std::string& ADDRAP, bool FLAG, const std::string& SPERSON,
                             const std::string& FIRMREG, TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const mapped_record::FileRow file(MapOf(formatbank::cad4PERSONS), PERSON, SUBTYPE, NAME, NSTATE, ADDRCODE, ADDR,
                                    table_records::Floor(ADDRET), ADDRAP, FLAG, SPERSON, FIRMREG, BEG_DATE, END_DATE);
  // The address is a row of the file's address list, not columns of the owner's.
  const table_records::OwnerColumns row{.person = PERSON,
                                        .subtype = SUBTYPE,
                                        .name = NAME,
                                        .country = NSTATE,
                                        .floor = ADDRET,
                                        .flat = ADDRAP,
                                        .fullAddress = ADDR,
                                        .dead = FLAG,
                                        .representative = SPERSON};
  if (!OwnerNamed(row)) return;
  Unkept.Count(file);
  TSDPersonData r;
  file.Fill(semantic::personColumns(), r);
  if (ADDRCODE != kMissingInt) {
    if (!AddressesSeen) {
      AllPersonsResolved = false;
    } else if (const CAddressData* address = FindAddress(ADDRCODE)) {
      GiveAddress(r, *address);
    }
  }
  const std::int32_t id = WriteOwner(row, r);
  if (id != 0 && !AddressesSeen && ADDRCODE != kMissingInt) PersonAddressCodes.emplace(id, ADDRCODE);
}

void CCAD4Import::KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) {
  const TSDPersonData held = HeldOwner(id);
  // A placeholder (no name) is what a right made of a number: the file's row is all there is.
  if (!held.name.empty()) {
    record.eknm = held.eknm;
    OwnersKeepingSettlement.insert(id);
  }
  table_records::KeepHeld(record, held, &TSDPersonData::tel, &TSDPersonData::email, &TSDPersonData::vnum,
                          &TSDPersonData::mestnost, &TSDPersonData::proizhod, &TSDPersonData::comment);
}

void CCAD4Import::PutPROGRAM(const std::string& program) { OwnFile = FromMik(program) == kProductName; }

void CCAD4Import::PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1,
                           double DOCID2, double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK,
                           const std::string& DOCIDENT, bool DOP, TDateTime BEG_DATE, TDateTime END_DATE,
                           TDateTime END_TIME, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TSDImotCommonData number;
  if (!RightHead(PERSON, IDENT, number)) return;
  const std::string person = FromMik(PERSON);
  const mapped_record::FileRow file(MapOf(formatbank::cad4PRAVA), IDENT, VIDS, PERSON, DOCCOD, DOCID1, DOCID2, PLDOC,
                                    PTYPE, PRAVOVID, SROK, DOCIDENT, DOP, BEG_DATE, END_DATE, END_TIME);
  try {
    TSDPravoData r;
    // The right's end is its term (SROK); END_DATE only tells a project owner's right.
    file.Fill(semantic::pravoColumns(), r);
    const std::int32_t imot = RightsImot(IDENT, number);
    if (imot == 0) return;
    Unkept.Count(file);
    r.imot_id = static_cast<std::uint32_t>(imot);
    r.regdoc = GetDocId(DOCCOD);
    r.person_id = GetPersonId(person);
    // The format has no column for a project owner: its project rows are the rows without days,
    // as the export writes a project owner's right and every row of a layer put out as project.
    // A right with an end of validity but no beginning is an ordinary one whose day is not known.
    // Another program may mean no project by a right without days: that is said.
    r.proj = cad4_rules::ProjectRight(BEG_DATE, END_DATE);
    if (r.proj && !OwnFile)
      SemError("Право върху имот " + import_rules::TrimmedIdent(IDENT) + " на собственик " + person +
                   " без BEG_DATE и END_DATE: въведено като право на проектен собственик",
               kWarningSeverity);
    r.enddoc = 0;
    // A right in conflict is kept, as the register of the file has it, but not without a word.
    RightOnFileDay = OwnFile && BEG_DATE != formatbank::kNullDate && BEG_DATE == FileDay;
    AddRight(r, person, IDENT);
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}
