// The tables of a CAD1 file: properties with their kind of ownership, ownership, owners.
#include "app/core/import/cad1_import.h"

#include "app/core/import/cad4_import_rules.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

using cad4_rules::FromMik;

namespace {

constexpr const char* kMissingNumber = "2147483647";

// The owner's number of a CAD1 row: a numeric column handed over as its decimal text, so the
// missing number is a missing owner.
bool OwnerNumber(const std::string& text, std::string& number) {
  number = import_rules::TrimmedIdent(text);
  return !number.empty() && number != kMissingNumber;
}

}  // namespace

CCAD1Import::~CCAD1Import() = default;

void CCAD1Import::UpdateRights(std::int32_t imot, int vids) {
  const std::shared_ptr<db::Database>& database = TargetCadaster->Database;
  bool begun = false;
  try {
    db::Query update(database, "UPDATE Prava SET Vids = :Vids WHERE imot_id = :ImotID");
    update.param("Vids") = db::Value(static_cast<long long>(vids));
    update.param("ImotID") = db::Value(static_cast<long long>(imot));
    database->begin();
    begun = true;
    update.exec();
    database->commit();
  } catch (const std::exception& e) {
    if (begun) {
      try {
        database->rollback();
      } catch (const std::exception&) {
        // The savepoint goes with the import's own transaction.
      }
    }
    SemError(std::string("Грешка при въвеждане на поле vids: ") + e.what());
  }
}

void CCAD1Import::PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                           const std::string& NOMER1, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  TImotLookupData* entry =
      Entry(IDENT, "Няма графични данни за този имот.", "Невалиден графичен идентификатор за имота.");
  if (!entry) return;
  // The rights read the kind from the entry; those before this row get it now.
  entry->Extra = cad4_rules::IntOrZero(VIDS);
  if (VIDS != kMissingInt && entry->ID != 0) UpdateRights(entry->ID, VIDS);
  const std::string oldident = FromMik(NOMER1);
  ImotRow row = ImotColumns(IDENT, VIDT, NTP, NULIC, ADDRNUM);
  row.oldident = &oldident;
  WriteImot(*entry, row);
}

void CCAD1Import::PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                                 TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM,
                                 const std::string& DOCREG, const std::string& DOCDEL, const std::string& NOMAP, int) {
  if (!SemanticRows() || !TargetCadaster) return;
  OwnershipRow row = OwnershipColumns(IDENT, NOBEKT, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL);
  if (!OwnerNumber(PERSON, row.person)) return SemError("Празно ЕГН/БУЛСТАТ на собственик!");
  // The right's note, as the CAD2 import keeps it.
  row.comment = FromMik(NOMAP);
  // The kind of ownership stands in the property's row: known once that row came.
  row.vids = ImotByNumber.Find(IDENT)->Extra;
  row.objectOnAnyProperty = true;
  WriteOwnership(row);
}

void CCAD1Import::PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                             int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                             int) {
  if (!SemanticRows() || !TargetCadaster) return;
  std::string number;
  if (!OwnerNumber(PERSON, number) || NAME.empty()) return SemError(kNoOwnerNumberOrName);
  // The register names a country by its letters: the file's number of one is not kept.
  if (NSTATE != kMissingInt && NSTATE != 0) Unkept.Count("PERSONS", "NSTATE", nullptr);
  const table_records::OwnerColumns row{
      .person = PERSON,
      .numberAsDecimalText = true,
      .name = NAME,
      .address = table_records::OwnerAddress{ADDEKNM, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH},
      .floor = ADDRET,
      .flat = ADDRAP,
      .dead = FLAG};
  WriteOwner(row, table_records::OwnerRecord(row));
}
