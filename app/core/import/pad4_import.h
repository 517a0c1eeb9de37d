// CPAD4Import: the import of a PAD4 file, the address and owner register, into the PAD database
// of the actual cadastre (made when the map has none). Rows refer to one another by the file's
// 64-bit identifiers; each table keeps a map from them to its rows, and a row referred to before
// its own row gets a placeholder that the row rewrites in place. A second import of a file finds
// the rows of the first by their CODE and rewrites them. The import is one unit: a stop or a
// failure leaves the PAD database as before it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "formatbank/error_mngr_base.h"
#include "formatbank/pad4_reader.h"
#include "platform/db/cut_texts.h"

class CMapDocument;
class CSDPad;
namespace db {
class Database;
}

class CPAD4Import : public formatbank::TPAD4Reader {
public:
  // ESemanticData when the map has no actual cadastre or its PAD database cannot be had.
  CPAD4Import(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CMapDocument* document);
  ~CPAD4Import() override;

  int Ekatte = 0;

protected:
  using TDateTime = formatbank::TDateTime;

  void PostProcess() override;
  void PutEKATTE(int code) override;
  void PutIZDATELI(std::int64_t ID, const std::string& IME, int line) override;
  void PutULICI(std::int64_t ID, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                const std::string& GRAO, int line) override;
  void PutADRESS(std::int64_t ID, std::int64_t NULIC, const std::string& ADDRNUM, const std::string& ADDRWH,
                 const std::string& MAHALA, int line) override;
  void PutIMOTI(std::int64_t ID, int VID, const std::string& NOMER1, const std::string& KVARTAL,
                const std::string& PARCEL, int GODCAD, int GODREG, double DOCAREA, const std::string& DOCTYPE,
                const std::string& DOCNO, const TDateTime& DOCDATE, std::int64_t DOCIZD, std::int64_t ADDRCODE,
                const std::string& ADDRALL, int line) override;
  void PutSGRADI(std::int64_t ID, std::int64_t IMOT, int NOMER, int ET, int ET1, int line) override;
  void PutAPARTS(std::int64_t ID, std::int64_t SGRADA, int NOMER, const std::string& VID, const std::string& PREDN,
                 int CONSTR, int GODINA, int VIDS, double DOCAREA, const std::string& DOPS, const std::string& ADDRET,
                 const std::string& ADDRAP, int line) override;
  void PutPERSONS(std::int64_t ID, const std::string& EGNBSTAT, int SUBTYPE, const std::string& NAME,
                  const std::string& NSTATE, std::int64_t ADDRCODE, const std::string& ADDRET,
                  const std::string& ADDRAP, const std::string& ADDRALL, int line) override;
  void PutIM_OWN(std::int64_t IMOT, std::int64_t PERSON, int DOCID1, double DOCID2, const TDateTime& BEG_DATE,
                 int line) override;
  void PutAP_OWN(std::int64_t APART, std::int64_t PERSON, int DOCID1, double DOCID2, int line) override;

private:
  enum Table { kIzdateli, kUlici, kAddresses, kImoti, kSgradi, kAparts, kPersons, kTables };
  using Reference = std::optional<std::int32_t>;

  // The rows of one table: file identifier -> row, and the rows of earlier imports by CODE not
  // yet taken by an identifier of this one.
  struct IdMap {
    std::unordered_map<std::int64_t, std::int32_t> ids;
    std::map<std::int32_t, std::deque<std::int32_t>> earlier;
  };

  // The row of a file identifier if the map or an earlier import has one (then mapped).
  std::optional<std::int32_t> Known(Table table, std::int64_t id);
  // A reference of a row: none for an empty one, else its row, the placeholder (its CODE the
  // identifier's) added by `add` when there is none yet.
  template <class Record, class Rows>
  Reference Resolve(Table table, std::int64_t id, Record placeholder, Rows& rows,
                    std::int32_t (Rows::*add)(const Record&));
  // A row of the file: its row rewritten by `edit`, or a new one by `add`.
  template <class Add, class Edit>
  void Write(Table table, std::int64_t id, Add&& add, Edit&& edit);
  // One row of the file, its failure reported at the reader's position.
  template <class Body>
  void Row(Body&& body);
  // An owner pair (of properties: kind 0, of apartments: 1); one that an earlier import stored
  // stays as it is.
  template <class Add>
  void Owner(int kind, std::int32_t owned, std::int32_t person, Add&& add);

  Reference Izdatel(std::int64_t id);
  Reference Ulica(std::int64_t id);
  Reference Address(std::int64_t id);
  Reference Imot(std::int64_t id);
  Reference Sgrada(std::int64_t id);
  Reference Apart(std::int64_t id);
  Reference Person(std::int64_t id);

  void LoadEarlier();
  void Rollback() noexcept;

  formatbank::TErrorMngrBase2* Errors;
  CMapDocument* Document;
  CSDPad* Pad = nullptr;
  std::shared_ptr<db::Database> Database;
  bool InTransaction = false;
  // The texts the import cuts to the PAD tables' columns, told once it is committed.
  db::CutTexts Cut;
  IdMap Maps[kTables];
  // Owner pairs already in the tables before the import, and those it added.
  std::set<std::pair<std::int32_t, std::int32_t>> EarlierOwners[2], NewOwners[2];
};
