// The cadastral tables of a CAD2 file: properties, buildings, localities, streets, owners,
// ownership, restrictions and easements.
#include "app/core/import/cad2_import.h"

#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "formatbank/cad2_tables.h"

using cad4_rules::FromMik;

namespace {

constexpr const char* kNoGraphics = "Няма графични данни за този имот.";
constexpr const char* kBadGraphics = "Невалиден графичен идентификатор за имота.";

}  // namespace

CCAD2Import::CCAD2Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                         CMapDocument* document, int cadLayerId, TImportFiltersEx* importFilter, bool intersectLines,
                         bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
    : Base(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
           newMapMode, duplicateLinesToAuxiliary),
      Flags(importFilter) {
  // A file imported again into its map finds its points, lines, signs and texts there.
  MeetHeld = kHeldPoints | kHeldLines | kHeldSignsAndTexts;
}

CCAD2Import::~CCAD2Import() = default;

const column_maps::TableMap& CCAD2Import::MapOf(int table) {
  return mapped_record::TableAt(column_maps::Cad2Map(), formatbank::Cad2Tables(), table);
}

void CCAD2Import::PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                           const std::string& NOMER1, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TImotLookupData* entry = Entry(IDENT, kNoGraphics, kBadGraphics);
  if (!entry) return;
  ImotRow row = ImotColumns(IDENT, VIDT, NTP, NULIC, ADDRNUM);
  const std::string oldNumber = FromMik(NOMER1);
  row.oldident = &oldNumber;
  try {
    row.mestnost = GetMestnostId(MESTNOST);
  } catch (const std::exception& e) {
    return SemError(e.what());
  }
  WriteImot(*entry, row);
}

void CCAD2Import::PutZEMIMOTI(int IDENT, int KATEG, int NVAST, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TImotLookupData* entry = Entry(IDENT, kNoGraphics, kBadGraphics);
  if (!entry) return;
  try {
    const std::int32_t id = EnsureImot(*entry, IDENT);
    CSDImoti& imoti = TargetCadaster->Imoti();
    TSDImotPozemlenData record;
    imoti.GetImotCommon(id, record);
    if (ImotNumber::GetImotKind(record) != ImotNumber::kLand)
      return SemError("Таблица ZEMIMOTI: имотът " + std::to_string(IDENT) + " не е поземлен.");
    imoti.GetImotPozemlen(id, record);
    mapped_record::FileRow(MapOf(formatbank::cad2ZEMIMOTI), IDENT, KATEG, NVAST)
        .Fill(semantic::imotLandColumns(), record);
    imoti.EditImotPozemlen(id, record, false);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD2Import::PutMESTNOSTI(int MESTNOST, const std::string& NAME, int) {
  if (SemanticRows()) Nomenclature.ImportNamed(CSemNomenclature::Named::Mestnost, MESTNOST, NAME, Ekatte, true);
}

void CCAD2Import::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                             int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                             int) {
  if (!SemanticRows() || !Flags->ExFlag(TImportFiltersEx::kOwners) || !TargetCadaster) return;
  const table_records::OwnerColumns row{
      .person = PERSON,
      .subtype = SUBTYPE,
      .name = NAME,
      .address = table_records::OwnerAddress{ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH},
      .floor = ADDRET,
      .flat = ADDRAP,
      .dead = FLAG};
  if (!OwnerNamed(row)) return;
  TSDPersonData record;
  mapped_record::FileRow(MapOf(formatbank::cad2PERSONS), PERSON, SUBTYPE, NAME, NSTATE,
                         table_records::SettlementText(ADDEKNM), PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
                         table_records::Floor(ADDRET), ADDRAP, FLAG)
      .Fill(semantic::personColumns(), record);
  record.country = table_records::kHomeCountry;
  WriteOwner(row, record);
}

void CCAD2Import::PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD,
                                 const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, int DOCID2,
                                 const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                                 const std::string& NOMAP, double PLDOC, int) {
  if (!SemanticRows() || !Flags->ExFlag(TImportFiltersEx::kRights) || !TargetCadaster) return;
  if (PERSON.empty()) return SemError("Празно ЕГН/БУЛСТАТ на собственик!");
  OwnershipRow row = OwnershipColumns(IDENT, NOBEKT, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL);
  row.vids = VIDS;
  row.person = FromMik(PERSON);
  row.docarea = cad4_rules::RealOrNull(PLDOC);
  row.comment = FromMik(NOMAP);
  WriteOwnership(row);
}

std::int32_t CCAD2Import::EncumberedImot(int ident) {
  TImotLookupData* entry = Entry(ident, kNoGraphics, kBadGraphics);
  if (!entry) return 0;
  // A contour of another layer has no property row: nothing may hang on property 0.
  if (entry->ID == 0) SemError(kNoGraphics);
  return entry->ID;
}

void CCAD2Import::PutOGRPIMO(int IDENT, int OGRP, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  try {
    const std::int32_t imot = EncumberedImot(IDENT);
    if (imot == 0) return;
    // The file names no document: the restriction has none, rather than an empty one of its own.
    AddRestriction(table_records::FileRestriction(imot, OGRP));
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

std::string CCAD2Import::IssuerName(const std::string& written) {
  const std::size_t start = written.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : written.substr(start);
}

TSDDocData CCAD2Import::RowDocument(const mapped_record::FileRow& file, const std::string& issuer) {
  TSDDocData document;
  document.eknm = Ekatte;
  file.Fill(semantic::docColumns(), document);
  document.izdatel = CadastreIssuer(FromMik(issuer));
  return document;
}

std::int32_t CCAD2Import::CadastreIssuer(const std::string& written) {
  const std::string name = IssuerName(written);
  if (name.empty()) return 0;
  if (const int* known = PublishersByName.Find(name); known != PublishersByName.EmptyItem()) return *known;
  try {
    const std::int32_t id = Nomenclature.NamedIzdatel(name, Ekatte);
    PublishersByName.Add(name, id);
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

void CCAD2Import::PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                               TDateTime DATEDOC, const std::string& IZDATEL, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  const std::int32_t first = EncumberedImot(IDENT1);
  if (first == 0) return;
  const mapped_record::FileRow file(MapOf(formatbank::cad2SERVITUTI), IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC,
                                    DATEDOC, IZDATEL);
  TSDServData easement;
  file.Fill(semantic::servitutColumns(), easement);
  // The day of its document is the easement's.
  easement.regdate = cad4_rules::DateOrNull(DATEDOC);
  WriteEasement(first, EncumberedImot(IDENT2), easement, [&]() -> std::int32_t {
    const TSDDocData document = RowDocument(file, IZDATEL);
    try {
      return DocumentOf(document);
    } catch (const std::exception&) {
      // The easement stands without the document the register refused.
      return 0;
    }
  });
}
