// The owners, documents, rights, restrictions and easements of a ZEM file. A right may name its
// owner and its document before their rows: bare rows that the rows complete later. A contract
// right takes its type from its document, whichever of the two rows comes first.
#include <cstdio>

#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/zem_import.h"
#include "app/core/import/zem_import_rules.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/date_time.h"
#include "formatbank/zem_tables.h"
#include "platform/db/query.h"

using cad4_rules::FromMik;

namespace {

// Also reported for a contract row without a beginning date, because PutDOGOVORI hands BEGDATE to
// RightRecord as the registration date.
constexpr const char* kNoRegistration = "Липсва дата на регистрация на правото.";
// A restriction's state the file gives that is none of the two the format knows.
constexpr const char* kUnknownStatus = "състоянието не е 1 или 2";

// Serves two moments: PutDOGOVORI uses it at once when the document is known but is no contract,
// and ReportUntypedContracts uses it at the end for a document that never came.
std::string ContractWithoutDocument(int doccod, const std::string& number) {
  return "Липсва документ или грешен тип на документ за Договор. Код на документ " + std::to_string(doccod) +
         ", Имот " + number;
}

}  // namespace

// --- owners ----------------------------------------------------------------------------------------

void CZEMImport::PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                            int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                            const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                            int SUBTYPE, const std::string& WNOMER, const std::string& ADDR, int) {
  // Rights have a filter of their own, so with owners switched off a right can still name an
  // owner. That owner then gets no details from here.
  if (!OwnerRows() || !TargetCadaster) return;
  // The row in this shape serves the name check and the owner's key; the record written to the
  // register is the separate r below.
  const table_records::OwnerColumns row{
      .person = PERSON,
      .subtype = SUBTYPE,
      .name = NAME,
      .address = table_records::OwnerAddress{ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH},
      .floor = ADDRET,
      .flat = ADDRAP,
      .fullAddress = ADDR,
      .dead = FLAG};
  // Stands before the first write, so a row refused here leaves no owner and no street behind.
  if (!OwnerNamed(row, "Празен номер или празно име на собственик.")) return;
  TSDPersonData r;
  // The file's number of a country (NSTATE) has no place: the register names a country by letters;
  // 0 names none.
  Unkept.Count(mapped_record::FileRow(MapOf(formatbank::zemPERSONS), PERSON, NAME, NSTATE == 0 ? kMissingInt : NSTATE,
                                      table_records::SettlementText(ADDEKNM), PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
                                      table_records::Floor(ADDRET), ADDRAP, FLAG, SUBTYPE, WNOMER, ADDR)
                   .Fill(semantic::personColumns(), r));
  // Set after the fill, so this value stands whatever the column map put into the record.
  r.country = table_records::kHomeCountry;
  // The owner goes to every database the import writes, with the street of each.
  try {
    // Has to come before the street and owner lookups: they go through the nomenclature, which
    // does not learn by itself of a database the engine opened.
    AttachOpenDatabases();
    // Called for its effect, as the result is dropped; UlicaIds then reads the street's
    // identifiers by the number alone. Inside the guard, so a refused street is reported as a
    // failure of this owner's row.
    GetUlicaId(NULIC, row.address->Settlement());
    const TNomenIds streets = Nomenclature.UlicaIds(NULIC);
    const TNomenIds ids = Nomenclature.GetPersonIds(table_records::OwnerKey(row));
    // An identifier of 0 means the owner has no row in that database, which is passed over. The
    // others get a copy of the record, because the same street has a different identifier in
    // different databases.
    ForEachDatabase([&](DbBase base, CSDCadaster& cadastre) {
      if (ids.ids[base] == 0) return;
      TSDPersonData own = r;
      own.ulic = streets.ids[base];
      cadastre.Persons().EditPerson(ids.ids[base], own);
    });
  } catch (const ESemanticData& e) {
    // The guard is around the whole loop: when one database refuses the owner, those after it do
    // not get this row either.
    SemError(e.Message());
  }
}

// --- documents -------------------------------------------------------------------------------------

TNomenIds CZEMImport::GetDocByCode(int code) {
  // An empty code names no document.
  if (code == kMissingInt) return {};
  // One code gives the same identifiers for the whole run. So a right that names a document early
  // and the document's own row, read later, meet on the same register rows.
  if (const TNomenIds* known = Documents.Find(code); known != Documents.EmptyItem()) return *known;
  // Just enough to find the document again: the settlement and the code. PutDOCS fills in the rest
  // if the file has the row.
  TSDDocData record;
  record.eknm = Ekatte;
  record.doccod = code;
  TNomenIds ids;
  ForEachDatabase([&](DbBase base, CSDCadaster& cadastre) {
    // Read once per database, and before the first AddDoc below for that database, so the map
    // holds the documents from before the run and none that this method made.
    if (!HeldDocumentsRead[base]) {
      HeldDocuments[base] = RowsByCode(cadastre.Database, "DOCS", "DOCCOD", Ekatte);
      HeldDocumentsRead[base] = true;
    }
    const auto held = HeldDocuments[base].find(code);
    // The choice is made database by database. If code 57 is held under ID 12 in one database and
    // unknown in another, the first gives 12 and the second gets a new bare document with its own
    // ID.
    ids.ids[base] = held != HeldDocuments[base].end() ? held->second : cadastre.Docs().AddDoc(record);
  });
  Documents.Add(code, ids);
  return ids;
}

TNomenIds CZEMImport::GetIzdatelByCode(const std::string& code) {
  if (code.empty()) return {};
  // Documents that share an issuer share its placeholder, made when the first of them comes.
  if (const TNomenIds* known = Issuers.Find(code); known != TextIds::EmptyItem()) return *known;
  TNomenIds ids;
  try {
    // With the file's code where it is a number: a second import meets the row the first made.
    ids = Nomenclature.NewPlaceholder(CSemNomenclature::Named::Izdatel, cad4_rules::WholeNumber(code), Ekatte,
                                      std::string());
  } catch (const std::exception&) {
    // A document without its issuer is still the document.
    return {};
  }
  // Reached on success alone. After a failure the code stays unknown, and the next document that
  // names it tries again.
  Issuers.Add(code, ids);
  return ids;
}

// Completes the document in the databases being written, then gives their type to the contract
// rights that were waiting for it. It edits the row GetDocByCode returns and does not add a second
// one, so the identifiers that earlier rights hold stay valid.
void CZEMImport::PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                         const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                         const std::string& DOCIZD, TDateTime REGDATE, int) {
  // Does not ask for the rights filter: documents are imported even when the rights are left out.
  if (!SemanticRows() || !TargetCadaster) return;
  AttachOpenDatabases();
  TSDDocData record;
  record.eknm = Ekatte;
  record.doccod = DOCCOD;
  record.doctype = zem_rules::DocumentType(FromMik(DOCVID));
  const mapped_record::FileRow file(MapOf(formatbank::zemDOCS), DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL,
                                    DOCIZD, REGDATE);
  file.Fill(semantic::docColumns(), record);
  // Counted before the check of the code, so values of a row without a code are reported too.
  Unread(file);
  // Can stand outside the guard below, because GetIzdatelByCode turns its own failures into empty
  // identifiers.
  const TNomenIds issuer = GetIzdatelByCode(DOCIZD);
  if (DOCCOD == kMissingInt) return;
  try {
    const TNomenIds ids = GetDocByCode(DOCCOD);
    ForEachDatabase([&](DbBase base, CSDCadaster& cadastre) {
      if (ids.ids[base] == 0) return;
      // A copy per database, since the issuer's identifier differs between them.
      TSDDocData own = record;
      own.izdatel = issuer.ids[base];
      cadastre.Docs().EditDoc(ids.ids[base], own);
    });
    // From here on PutDOGOVORI types its rights directly. If an edit above throws, the kind is not
    // recorded and the waiting contracts stay untyped, so they are reported at the end.
    DocumentKinds[DOCCOD] = record.doctype;
    // Several contracts may wait for one document, hence a multimap and a range.
    const auto [first, last] = PendingContracts.equal_range(DOCCOD);
    if (first == last) return;
    // One message for the document, however many contracts wait for it.
    if (!zem_rules::IsContractDocument(record.doctype)) {
      char text[160];
      std::snprintf(text, sizeof text, "Грешен тип на документ за Договор. Код на документа: %d", DOCCOD);
      SemError(text);
    }
    for (auto it = first; it != last; ++it) {
      PendingContract& pending = it->second;
      // Set for a document of the wrong type as well: the fault has been reported above, and
      // ReportUntypedContracts must not report it again.
      pending.typed = true;
      if (!zem_rules::IsContractDocument(record.doctype)) continue;
      TSDPravoData right;
      CSDPrava& prava = pending.right.cadastre->Prava();
      // The stored right is read whole and written back with just the type changed; an edit from a
      // fresh record would lose its owner, dates and area.
      prava.GetPravo(pending.right.id, right);
      right.pravotype = zem_rules::ContractType(record.doctype);
      prava.EditPravo(pending.right.id, right, CSDPrava::kAcceptAll);
    }
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

// --- rights ----------------------------------------------------------------------------------------

std::string CZEMImport::NumberText(int identm, int identi, int identn, int nobekt) {
  return std::to_string(identm) + "." + std::to_string(identi) + "." + std::to_string(identn) + "." +
         std::to_string(nobekt == kMissingInt ? 0 : nobekt);
}

// Gives the register row a right belongs to: the property itself when the row names no object,
// else the object of that number in the building, made if it is not there. Returns 0 after
// reporting a failure, and RightRecord then drops the row.
std::int32_t CZEMImport::GetRightTarget(CSDCadaster& cadastre, std::int32_t imot, int nobekt) {
  if (nobekt == 0 || nobekt == kMissingInt) return imot;
  try {
    TSDImotCommonData building;
    cadastre.Imoti().GetImotCommon(imot, building);
    // The object's record is derived from the building's own data plus the object number, so the
    // building has to be read first.
    TSDImotApData object = cad4_rules::ObjectOfBuilding(building, nobekt);
    try {
      // Adds first and searches only when the key is taken. For two rights on object 5 of one
      // building, the first makes the object and the second runs into the key violation and gets
      // the same ID. An object found that way is not edited.
      const std::int32_t id = cadastre.Imoti().AddImot(object, 0);
      cadastre.Imoti().EditImotAp(id, object, true);
      return id;
    } catch (const ESDImotKeyViolation&) {
      std::int32_t id = 0;
      if (cadastre.Imoti().FindImotByNumber(object, id)) return id;
      SemError("Грешка при търсене на самост. обект.");
      return 0;
    }
  } catch (const ESemanticData& e) {
    SemError(e.Message());
    return 0;
  }
}

// The order matters: RowImot chooses the property and with it the database, and the object, owner
// and document identifiers are then taken for that database, since a right may refer only to rows
// beside it. Type, end date and area are left to the caller.
bool CZEMImport::RightRecord(int identm, int identi, int identn, int nobekt, const std::string& person, int doccod,
                             TDateTime registered, TSDPravoData& record, DbBase& base) {
  const std::int32_t imot = RowImot(identm, identi, identn, base);
  if (imot == 0) return false;
  const std::int32_t target = GetRightTarget(*DatabaseOf(base), imot, nobekt);
  if (target == 0) return false;
  try {
    record.imot_id = static_cast<std::uint32_t>(target);
    record.person_id = Nomenclature.GetPersonIds(FromMik(person)).ids[base];
    record.regdoc = GetDocByCode(doccod).ids[base];
    // The three right tables name no ending document.
    record.enddoc = 0;
  } catch (const ESemanticData& e) {
    SemError(e.Message());
    return false;
  }
  // The owner and the document stay, bare, when the right stops here.
  if (registered == formatbank::kNullDate) {
    SemError(kNoRegistration);
    return false;
  }
  record.regdate = registered.value;
  return true;
}

// RightsWritten is carried from call to call, so the rules can judge a right against those the run
// wrote before. A warning leaves the right written; an exception gives 0. Of the three callers,
// PutDOGOVORI alone needs the ID.
std::int32_t CZEMImport::AddRight(DbBase base, const TSDPravoData& record, const std::string& person,
                                  const std::string& number) {
  try {
    std::string warning;
    const std::int32_t id = cad4_rules::AddImportedRight(DatabaseOf(base)->Prava(), record, FromMik(person), number,
                                                         RightsWritten, warning);
    // Kept, as the register of the file has it, but not without a word.
    if (!warning.empty()) SemError(warning, kWarningSeverity);
    return id;
  } catch (const ESemanticData& e) {
    SemError(e.Message());
    return 0;
  }
}

void CZEMImport::PutSOBSTVENOST(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                                int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE,
                                const std::string& WNOMER, const std::string& PTYPE, TDateTime ENDDATE,
                                TDateTime REGDATE, int) {
  if (!RightRows()) return;
  TSDPravoData r;
  DbBase base{};
  if (!RightRecord(IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, REGDATE, r, base)) return;
  r.enddate = cad4_rules::DateOrNull(ENDDATE);
  // Fixed for this table; restrictions and contracts derive their type from the row or from its
  // document.
  r.pravotype = 1;
  // A refused part does not stop the row: the right is still added, with a warning.
  if (!zem_rules::OwnershipPart(DOCI1, DOCI2, r))
    SemError("Отрицателна идеална част " + std::to_string(DOCI1) + " на имот " +
                 NumberText(IDENTM, IDENTI, IDENTN, NOBEKT) + ": правото е записано с част 0.",
             kWarningSeverity);
  r.docarea = zem_rules::AreaOrNull(DOCAREA);
  // The two codes treat text that is no number differently: pridobivane stays empty, while
  // datatype becomes 0.
  r.pridobivane = cad4_rules::WholeNumber(FromMik(PTYPE));
  const OptionalInt datatype = cad4_rules::WholeNumber(FromMik(DATATYPE));
  r.datatype = datatype.IsEmpty() ? 0 : datatype.Value();
  r.vnum = FromMik(WNOMER);
  AddRight(base, r, PERSON, NumberText(IDENTM, IDENTI, IDENTN, NOBEKT));
}

void CZEMImport::PutRESTRICTIONS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                                 int TYPE, const std::string& SROK, double AREA, TDateTime REGDATE, int) {
  if (!RightRows()) return;
  TSDPravoData r;
  DbBase base{};
  if (!RightRecord(IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, REGDATE, r, base)) return;
  // The row gives a term and no end date, so the end is counted from the registration. RightRecord
  // has already refused a row without that date.
  r.enddate = zem_rules::EndAfterYears(REGDATE, SROK);
  r.pravotype = zem_rules::RestrictionType(TYPE);
  r.docarea = zem_rules::AreaOrNull(AREA);
  AddRight(base, r, PERSON, NumberText(IDENTM, IDENTI, IDENTN, NOBEKT));
}

void CZEMImport::PutDOGOVORI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                             TDateTime BEGDATE, TDateTime ENDDATE, double AREA, TDateTime REGDATE, int) {
  if (!RightRows()) return;
  // The contract's registration has no place: its beginning is the right's.
  Unread(mapped_record::FileRow(MapOf(formatbank::zemDOGOVORI), IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, BEGDATE,
                                ENDDATE, AREA, REGDATE));
  TSDPravoData r;
  DbBase base{};
  // BEGDATE goes in as the registration date, so a contract without a beginning is refused, while
  // one without REGDATE is not.
  if (!RightRecord(IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, BEGDATE, r, base)) return;
  r.enddate = cad4_rules::DateOrNull(ENDDATE);
  r.docarea = zem_rules::AreaOrNull(AREA);
  const std::string number = NumberText(IDENTM, IDENTI, IDENTN, NOBEKT);
  // A document with code 40 read earlier gives the type now. If it has not been read, the right is
  // added untyped and waits under 40 until PutDOCS meets that code. The iterator is used again
  // after AddRight, which leaves DocumentKinds alone.
  const auto kind = DocumentKinds.find(DOCCOD);
  if (kind != DocumentKinds.end()) {
    r.pravotype = zem_rules::ContractType(kind->second);
    // The row goes on to AddRight with type 0 after the message; it is not put among the waiting
    // contracts, as its document has already been read.
    if (r.pravotype == 0) SemError(ContractWithoutDocument(DOCCOD, number));
  }
  const std::int32_t id = AddRight(base, r, PERSON, number);
  // The document's row may still come: it gives the type then.
  if (id != 0 && kind == DocumentKinds.end())
    PendingContracts.emplace(DOCCOD, PendingContract{{DatabaseOf(base), id}, number});
}

// Makes sense only after all rows are read, since a document may come after its contracts. A
// contract with no document code ends here as well: PutDOCS returns before it looks for contracts
// under a missing code.
void CZEMImport::ReportUntypedContracts() {
  for (const auto& [doccod, pending] : PendingContracts)
    if (!pending.typed) SemError(ContractWithoutDocument(doccod, pending.number));
}

// --- restrictions and easements --------------------------------------------------------------------

std::int32_t CZEMImport::HeldRow(CSDCadaster& cadastre, const CSDEncumbrance& table, const std::string& sql,
                                 const std::vector<db::Value>& key) {
  db::Query rows(cadastre.Database, sql);
  // Names the parameters by position, so three values bind a, b and c. The order of the key must
  // follow the letters in the statement.
  for (std::size_t i = 0; i < key.size(); ++i) rows.param(std::string(1, static_cast<char>('a' + i))) = key[i];
  rows.open();
  for (bool row = rows.first(); row; row = rows.next()) {
    const auto id = static_cast<std::int32_t>(rows.field(0).asInt());
    // The insert both tests and claims the row. With rows 7 and 9 held under one key, the file's
    // first such row takes 7, the second takes 9, and a third gets 0 and is added. Without the
    // claim they would all overwrite row 7.
    if (RowsWritten.insert({&table, id}).second) return id;
  }
  return 0;
}

void CZEMImport::PutOGR(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, int DOCCOD1,
                        const std::string& STATUS, TDateTime REGDATE, TDateTime REGDATE1, int) {
  if (!SemanticRows()) return;
  DbBase base{};
  const std::int32_t imot = RowImot(IDENTM, IDENTI, IDENTN, base);
  if (imot == 0) return;
  CSDCadaster* cadastre = DatabaseOf(base);
  // The bare documents are made inside the guard: a refused one is this row's failure.
  try {
    const std::int32_t document = GetDocByCode(DOCCOD).ids[base];
    // Here 0 means that no document ends the restriction; looking it up would make a bare document
    // with the code 0.
    const std::int32_t ending = DOCCOD1 != 0 ? GetDocByCode(DOCCOD1).ids[base] : 0;
    TSDOgrData record;
    record.imot_id = imot;
    record.regdoc = document;
    record.enddoc = ending;
    const OptionalInt status = zem_rules::RestrictionStatus(STATUS);
    const mapped_record::FileRow file(MapOf(formatbank::zemOGR), IDENTM, IDENTI, IDENTN, TYPE, DOCCOD, DOCCOD1, status,
                                      REGDATE, REGDATE1);
    // Has to precede HeldRow, because the type and the registration date in the key come from this
    // fill.
    file.Fill(semantic::ogrColumns(), record);
    Unread(file);
    // The state is only counted as not kept; the restriction itself is still written.
    if (status.IsEmpty()) Unkept.Count("OGR", "STATUS", kUnknownStatus);
    // IS matches a null to a null, which = does not, so a restriction without a type or date is
    // also met again on a second import.
    const std::int32_t held =
        HeldRow(*cadastre, cadastre->Ogr(), "SELECT ID FROM OGR WHERE IMOT_ID = :a AND OGRTYPE IS :b AND REGDATE IS :c",
                {record.imot_id, Nullable(record.ogrtype), Nullable(record.regdate)});
    // HeldRow has already claimed a row it found. An added row must be entered by hand, or a
    // double later in the file would find it and rewrite it.
    if (held != 0)
      cadastre->Ogr().EditOgr(held, record);
    else
      RowsWritten.insert({&cadastre->Ogr(), cadastre->Ogr().AddOgr(record)});
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}

void CZEMImport::PutSERV(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                         double AREA, double WIDTH, int DOCCOD, TDateTime REGDATE, int) {
  if (!SemanticRows()) return;
  DbBase base{};
  const std::int32_t first = RowImot(IDENTM1, IDENTI1, IDENTN1, base);
  if (first == 0) return;
  CSDCadaster* cadastre = DatabaseOf(base);
  // Looked up in the first property's database, since one easement row holds the identifiers of
  // both. If the second property is not there, the row stops.
  const std::int32_t second = FindImot(*cadastre, IDENTM2, IDENTI2, IDENTN2);
  if (second == 0) return;
  try {
    // The code 0 is an easement without a document, as the export writes one.
    const std::int32_t document = DOCCOD == 0 ? 0 : GetDocByCode(DOCCOD).ids[base];
    TSDServData record;
    // The two sides are not interchangeable: they are separate parts of the key below, so the same
    // easement with its properties swapped counts as another one.
    record.imot_id = first;
    record.imot_id1 = second;
    record.regdoc = document;
    const mapped_record::FileRow file(MapOf(formatbank::zemSERV), IDENTM1, IDENTI1, IDENTN1, IDENTM2, IDENTI2, IDENTN2,
                                      TYPE, AREA, WIDTH, DOCCOD, REGDATE);
    file.Fill(semantic::servitutColumns(), record);
    Unread(file);
    // Area, width and document are outside the key: a row in which only the width changed rewrites
    // the held easement and does not add a second.
    const std::int32_t held =
        HeldRow(*cadastre, cadastre->Servituti(),
                "SELECT ID FROM SERVITUTI WHERE IMOT_ID = :a AND IMOT_ID1 = :b AND SERVTYPE IS :c AND REGDATE IS :d",
                {record.imot_id, record.imot_id1, Nullable(record.servtype), Nullable(record.regdate)});
    if (held != 0)
      cadastre->Servituti().EditServitut(held, record);
    else
      RowsWritten.insert({&cadastre->Servituti(), cadastre->Servituti().AddServitut(record)});
  } catch (const std::exception& e) {
    SemError(e.what());
  }
}
