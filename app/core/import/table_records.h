// The register records that the table rows of the exchange formats make, each built in one place:
// an owner, a document, an easement. The formats carry different columns and differ in a few
// rules; each hands its columns over by name, texts as the file has them (MIK), and leaves unset
// what it does not carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "formatbank/fbank_typedefs.h"
#include "utils/missing_values.h"

class CSDCadaster;

namespace table_records {

// The address columns of an owner row. CAD4 names a row of its address list instead.
struct OwnerAddress {
  int ekatte = kMissingInt;  // the settlement; missing counts as 0, which the street takes as the file's
  int postcode = kMissingInt;
  int street = kMissingInt;  // the file's street code
  std::string number, block, entrance;

  int Settlement() const { return ekatte == kMissingInt ? 0 : ekatte; }
};

// The country of an owner of the files that name none.
inline constexpr const char* kHomeCountry = "BG";

// An owner row of a file; a mapping names the columns its format has, the others stay empty.
struct OwnerColumns {
  std::string person{};  // the owner's number
  // CAD1 hands its number over as the decimal text of a numeric column: not converted, and the
  // owner is looked up by it without its blanks.
  bool numberAsDecimalText = false;
  int subtype = kMissingInt;
  std::string name{};
  std::string country = kHomeCountry;
  std::optional<OwnerAddress> address{};
  std::string floor{}, flat{}, fullAddress{};  // the floor counts where it is a whole number, else 0
  bool dead = false;
  std::string representative{};  // blank for none
};

// The owner record of a row without its street and representative, which need the registers.
TSDPersonData OwnerRecord(const OwnerColumns& row);
// A floor of a file's address (MIK): its whole number, else 0.
std::int32_t Floor(const std::string& text);
// An owner's settlement as the register holds it: none (missing or 0) is an empty text, not "0".
std::string SettlementText(int ekatte);
// The number the owner of a row is looked up by.
std::string OwnerKey(const OwnerColumns& row);
// The representative's number; empty when the row names none.
std::string Representative(const OwnerColumns& row);

// A document of a file: a DOCS row, or the document inside an ownership, right or easement row.
struct DocumentColumns {
  int code = 0;  // DOCCOD; 0 for a document that only its row names
  std::int32_t type = 0;
  std::string number{}, volume{}, registry{}, caseFile{};
  formatbank::TDateTime date{}, registered{};
  std::int32_t issuer = 0;
  std::string comment{};
};

TSDDocData DocumentRecord(int ekatte, const DocumentColumns& row);

// The documents one import names in a register. A document is told by its settlement, number,
// date, kind and issuer; a row that leaves the date, kind or issuer empty (an easement names no
// kind, a building's legalising document no date) names the document that agrees on the rest, and
// one whose volume, case, registry, book or comment differs from a set one is another document, so
// no such column is lost by the match. The registration date tells no document apart: CAD1 and
// CAD2 register theirs on the day of the import, and a later import keeps the first day. Whichever rows name it, and
// whether the register held it before the import or not, a document is one row; what a later row carries fills the
// columns the earlier ones left empty. A row without a number and a date names no document another row could name: it
// has one of its own.
class DocumentRegister {
public:
  // The document's row: the register's that matches, else a new one. Raises what the register raises.
  std::int32_t Of(CSDCadaster& cadastre, const TSDDocData& record);
  // The documents known: those of the register read so far and those the import made.
  std::size_t Size() const;

private:
  struct Known {
    std::int32_t id = 0;
    TSDDocData record;
  };
  void Load(CSDCadaster& cadastre, std::int32_t ekatte);

  std::unordered_map<std::string, std::vector<Known>> byNumber_;
  std::unordered_set<std::int32_t> loaded_;  // the settlements whose documents are read
};

// The columns of a restriction row.
struct RestrictionColumns {
  int type = kMissingInt;
  formatbank::TDateTime registered{}, ended{};
  OptionalInt status{};
};

// The restriction of a property's row, under its document and (0 for none) the one that ends it.
TSDOgrData RestrictionRecord(std::int32_t property, const RestrictionColumns& row, std::int32_t document,
                             std::int32_t endDocument);

// The restriction of an OGRPIMO row of the CAD2 and CAD3 files, which name neither a document nor
// a date: registered today, without a document.
TSDOgrData FileRestriction(std::int32_t property, int type);

// The columns of an easement row; only CAD4 carries its end.
struct EasementColumns {
  int type = kMissingInt;
  double area = kMissingReal;
  double width = kMissingReal;
  formatbank::TDateTime registered{}, ended{};
};

// The easement of the first property's row over the second's, under that document.
TSDServData EasementRecord(std::int32_t first, std::int32_t second, const EasementColumns& row, std::int32_t document);

// The members a file does not carry take the values of the row the map holds, which the file's row
// rewrites: a file imported again leaves them as they were.
template <class Record, class... T>
void KeepHeld(Record& record, const Record& held, T Record::*... members) {
  ((record.*members = held.*members), ...);
}

}  // namespace table_records
