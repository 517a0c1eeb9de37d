#include "app/core/import/cad3_import.h"

#include <cstdint>
#include <limits>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad3_tables.h"
#include "formatbank/cad_document_kind.h"
#include "formatbank/date_time.h"

template class CCadTableImport<formatbank::TCAD3Reader>;

namespace {

using cad4_rules::FromMik;

constexpr const char* kNoImotGraphics = "Няма графични данни за този имот.";
constexpr const char* kBadImotGraphics = "Невалиден графичен идентификатор за имота.";
constexpr const char* kNoBuildingGraphics = "Няма графични данни за тази сграда.";
constexpr const char* kBadBuildingGraphics = "Невалиден графичен идентификатор за сградата.";

// The files write the code 0 for a row that names no street, locality or issuer: no row of its own.
int DictionaryCode(int code) { return code == 0 ? kMissingInt : code; }

const column_maps::TableMap& Cad3Table(int table) {
  return mapped_record::TableAt(column_maps::Cad3Map(), formatbank::Cad3Tables(), table);
}

}  // namespace

CCAD3Import::CCAD3Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                         CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                         bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
    : Base(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
           newMapMode, duplicateLinesToAuxiliary) {
  // A file imported again into its map finds its points, lines, signs and texts there.
  MeetHeld = kHeldPoints | kHeldLines | kHeldSignsAndTexts;
}

CCAD3Import::~CCAD3Import() = default;

bool CCAD3Import::ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property,
                             std::int32_t& building, std::int32_t& object) const {
  district = property = building = object = 0;
  try {
    return ImotNumber::ParseImotNumber(text, district, property, building, object);
  } catch (const ERangeError&) {
    // A number out of range is no number: false below, which the caller reports.
  } catch (const EConvertError&) {
    // Nor is a text that is not one.
  }
  district = property = building = object = 0;
  return false;
}

std::string CCAD3Import::FirmText(int court, int registration, const std::string& part, const std::string& volume,
                                  int page) {
  const auto number = [](int value) {
    return value == kMissingInt || value == 0 ? std::string() : std::to_string(value);
  };
  const std::string text = number(court) + "|" + number(registration) + "|" + import_rules::TrimmedIdent(part) + "|" +
                           import_rules::TrimmedIdent(volume) + "|" + number(page);
  return text == "||||" ? std::string() : text;
}

std::int32_t CCAD3Import::DocumentType(int nvidd) {
  if (nvidd == kMissingInt) return 0;
  return formatbank::RegisterDocumentKind(nvidd);
}

// --- floor blocks ---------------------------------------------------------------------------------

void CCAD3Import::PutET(int floor, const std::string& building) { OpenFloorBlock(floor, building); }

void CCAD3Import::PutENDET() { EndFloorBlock(); }

// --- properties ------------------------------------------------------------------------------------

void CCAD3Import::PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC,
                                 const std::string& ADDRNUM, const std::string& NOMER1, int CODZAP, int ZACON, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const mapped_record::FileRow file(Cad3Table(formatbank::cad3POZEMLIMOTI), IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM,
                                    NOMER1, CODZAP, ZACON);
  TImotLookupData* entry = PolygonEntry(IDENT, kNoImotGraphics, kBadImotGraphics);
  if (!entry) return;
  TSDImotPozemlenData r;
  if (!TableIdent(IDENT, r, "POZEMLIMOTI")) return;
  Unkept.Count(file);
  try {
    r.eknm = Ekatte;
    const std::int32_t id = HeldImot(*entry, r, &CSDImoti::GetImotPozemlen);
    r.mestnost = DictionaryEntry(GetMestnostId(DictionaryCode(MESTNOST)));
    r.ulic = DictionaryEntry(GetUlicaId(DictionaryCode(NULIC), 0));
    file.Fill(semantic::imotCommonColumns(), r).Fill(semantic::imotLandColumns(), r);
    r.addrnum = cad4_rules::AddressNumber(r.addrnum);
    // The file states no entry: a property it brings is not entered, one the map holds keeps its own.
    if (r.vavod.IsEmpty()) r.vavod = false;
    TargetCadaster->Imoti().EditImotPozemlen(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD3Import::PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM,
                            int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL,
                            const std::string& LEGALDATA, int DOCIZD, int CODZAP, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const mapped_record::FileRow file(Cad3Table(formatbank::cad3SGRADI), IDENT, CONST, VFUNC, GOD, ET, ET1, BRPOM, NULIC,
                                    ADDRNUM, ADDRBLK, LEGAL, LEGALDATA, DOCIZD, CODZAP);
  TSDImotSgradaData r;
  TImotLookupData* entry = PolygonEntry(IDENT, kNoBuildingGraphics, kBadBuildingGraphics);
  if (!entry || !TableIdent(IDENT, r, "SGRADI")) return;
  Unkept.Count(file);
  try {
    r.eknm = Ekatte;
    const std::int32_t id = HeldImot(*entry, r, &CSDImoti::GetImotSgrada);
    // The file's texts are in MIK, the building's address as every other: the export writes them
    // so, and a reader that took them as they are turned a Cyrillic block "Б" into "Ѓ".
    file.Fill(semantic::imotBuildingColumns(), r).Fill(semantic::imotCommonColumns(), r);
    // The register keeps the date the file gives, its day and month with its year.
    r.god = GOD == formatbank::kNullDate ? 0 : GOD.value;
    r.ulic = DictionaryEntry(GetUlicaId(DictionaryCode(NULIC), 0));
    // The legalising document by its number and issuer, the one a right or the register has if any.
    if (!import_rules::TrimmedIdent(LEGALDATA).empty() || DictionaryCode(DOCIZD) != kMissingInt)
      r.legalzap = DocumentOf(
          table_records::DocumentRecord(Ekatte, {.number = LEGALDATA, .issuer = GetIzdatelId(DictionaryCode(DOCIZD))}));
    TargetCadaster->Imoti().EditImotSgrada(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD3Import::PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM,
                            const std::string& ADDRBLK, const std::string& ADDRWH, const std::string& ADDRET,
                            const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS, int CODZAP,
                            int) {
  if (!SemanticRows() || !TargetCadaster) return;
  // The floor counts where it is a whole number.
  const mapped_record::FileRow file(Cad3Table(formatbank::cad3APARTS), IDENT, PREDN, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
                                    table_records::Floor(ADDRET), ADDRAP, PLDOC, BRET, DOPS, CODZAP);
  TSDImotApData r;
  if (!TableIdent(IDENT, r, "APARTS")) return;
  Unkept.Count(file);
  try {
    r.eknm = Ekatte;
    const std::int32_t id = EnsureObjectImot(IDENT, r);
    HeldRecord(id, r, &CSDImoti::GetImotAp);
    file.Fill(semantic::imotObjectColumns(), r).Fill(semantic::imotCommonColumns(), r);
    r.ulic = DictionaryEntry(GetUlicaId(DictionaryCode(NULIC), 0));
    r.mestnost = kNoDictionaryEntry;
    TargetCadaster->Imoti().EditImotAp(id, r, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

// --- nomenclature ----------------------------------------------------------------------------------

// The file's orders and cadastral districts have no register: their rows are said.
void CCAD3Import::PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, int) {
  if (SemanticRows())
    Unkept.Count(mapped_record::FileRow(Cad3Table(formatbank::cad3ZAPODOBR), CODZAP, NOMZAP, DATAZAP, IZDATEL));
}

void CCAD3Import::PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) {
  if (SemanticRows())
    Unkept.Count(mapped_record::FileRow(Cad3Table(formatbank::cad3CADRAJON), NOMRAJON, SCALE, IMERAJON, CODZAP));
}

void CCAD3Import::FinishTables() {
  for (const auto& [table, line] : Unkept.Said()) TableError(table, line, kWarningSeverity);
}

void CCAD3Import::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int) {
  if (SemanticRows()) ImportUlica(NULIC, TYPE, NAME, 0, "");
}

void CCAD3Import::PutMESTNOSTI(int MESTNOST, const std::string& NAME, int) {
  if (SemanticRows()) Nomenclature.ImportNamed(CSemNomenclature::Named::Mestnost, MESTNOST, NAME, Ekatte);
}

void CCAD3Import::PutIZDATELI(int DOCIZD, const std::string& IME, int) {
  if (SemanticRows()) Nomenclature.ImportNamed(CSemNomenclature::Named::Izdatel, DOCIZD, IME, Ekatte);
}

// --- owners, rights, easements ----------------------------------------------------------------------

void CCAD3Import::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                             int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                             const std::string& SPERSON, int FIRMS, int FIRMREG, const std::string& FIRMPART,
                             const std::string& FIRMTOM, int FIRMASTR, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const table_records::OwnerColumns row{
      .person = PERSON,
      .subtype = SUBTYPE,
      .name = NAME,
      .address = table_records::OwnerAddress{ADDEKNM, PCOD, DictionaryCode(NULIC), ADDRNUM, ADDRBLK, ADDRWH},
      .floor = ADDRET,
      .flat = ADDRAP,
      .dead = FLAG,
      .representative = SPERSON};
  if (!OwnerNamed(row)) return;
  TSDPersonData record;
  mapped_record::FileRow(Cad3Table(formatbank::cad3PERSONS), PERSON, SUBTYPE, NAME, NSTATE,
                         table_records::SettlementText(ADDEKNM), PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
                         table_records::Floor(ADDRET), ADDRAP, FLAG, SPERSON, FIRMS, FIRMREG, FIRMPART, FIRMTOM,
                         FIRMASTR)
      .Fill(semantic::personColumns(), record);
  record.country = table_records::kHomeCountry;
  record.firmreg = FirmText(FIRMS, FIRMREG, FromMik(FIRMPART), FromMik(FIRMTOM), FIRMASTR);
  WriteOwner(row, record);
}

void CCAD3Import::PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                           const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2,
                           const std::string& PARTIDA, const std::string& DOCTOM, const std::string& DOCREG,
                           const std::string& DOCDEL, int DOCIZD, double PLDOC, int PRAVOVID, TDateTime SROK,
                           const std::string& DOCIDENT, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TSDImotCommonData number;
  if (!RightHead(PERSON, IDENT, number)) return;
  const std::string person = FromMik(PERSON);
  try {
    const std::int32_t imot = RightsImot(IDENT, number);
    if (imot == 0) return;
    // DOCIDENT tells the document, PARTIDA the right: the columns the export writes them to.
    const TSDDocData document = table_records::DocumentRecord(Ekatte, {.type = DocumentType(NVIDD),
                                                                       .number = DOCNOM,
                                                                       .volume = DOCTOM,
                                                                       .registry = DOCREG,
                                                                       .caseFile = DOCDEL,
                                                                       .date = DOCDATE,
                                                                       .registered = DOCDATE,
                                                                       .issuer = GetIzdatelId(DictionaryCode(DOCIZD)),
                                                                       .comment = DOCIDENT});
    TSDPravoData r;
    r.imot_id = static_cast<std::uint32_t>(imot);
    r.regdoc = DocumentOf(document);
    r.person_id = GetPersonId(person);
    r.regdate = DOCDATE.value;
    r.enddoc = 0;
    r.enddate = cad4_rules::DateOrNull(SROK);
    cad4_rules::SetIdealPart(DOCID1, DOCID2, r);
    r.docarea = cad4_rules::RealOrNull(PLDOC);
    r.pravotype = PRAVOVID;
    if (VIDS != kMissingInt && (VIDS < 0 || VIDS > std::numeric_limits<std::int32_t>::max())) {
      SemError("Невалиден вид собственост " + std::to_string(VIDS) + ": правото е записано без вид.", kWarningSeverity);
    } else {
      r.vids = cad4_rules::IntOrZero(static_cast<int>(VIDS));
    }
    r.comment = FromMik(PARTIDA);
    AddRight(r, person, IDENT);
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

void CCAD3Import::PutOGRPIMO(const std::string& IDENT, int OGRP, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  try {
    if (const std::int32_t imot = EncumberedImot(IDENT); imot != 0)
      AddRestriction(table_records::FileRestriction(imot, OGRP));
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

void CCAD3Import::PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA,
                               double WIDTH, const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const std::int32_t first = EncumberedImot(IDENT1);
  if (first == 0) return;
  const mapped_record::FileRow file(Cad3Table(formatbank::cad3SERVITUTI), IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC,
                                    DATEDOC, IZDATEL);
  TSDServData easement;
  file.Fill(semantic::servitutColumns(), easement);
  // The day of its document is the easement's.
  easement.regdate = cad4_rules::DateOrNull(DATEDOC);
  WriteEasement(first, EncumberedImot(IDENT2), easement, [&] {
    TSDDocData document;
    document.eknm = Ekatte;
    file.Fill(semantic::docColumns(), document);
    document.izdatel = GetIzdatelId(DictionaryCode(IZDATEL));
    return DocumentOf(document);
  });
}
