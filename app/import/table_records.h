// The register records that the table rows of the exchange formats make, each built in one place:
// an owner, a document, an easement. The formats carry different columns and differ in a few
// rules; each hands its columns over by name, texts as the file has them (MIK), and leaves unset
// what it does not carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/semantic/cadastre/cadastre_records.h"
#include "formatbank/fbank_typedefs.h"
#include "utils/missing_values.h"

namespace table_records {

// The address columns of an owner row. CAD4 names a row of its address list instead.
struct OwnerAddress {
  int ekatte = kMissingInt;  // the settlement; missing counts as 0, which the street takes as the file's
  int postcode = kMissingInt;
  int street = kMissingInt;  // the file's street code
  std::string number, block, entrance;

  int Settlement() const { return ekatte == kMissingInt ? 0 : ekatte; }
};

// An owner row of a file; a mapping names the columns its format has, the others stay empty.
struct OwnerColumns {
  std::string person{};  // the owner's number
  // CAD1 hands its number over as the decimal text of a numeric column: not converted, and the
  // owner is looked up by it without its blanks.
  bool numberAsDecimalText = false;
  int subtype = kMissingInt;
  std::string name{};
  std::string country = "BG";
  std::optional<OwnerAddress> address{};
  std::string floor{}, flat{}, fullAddress{};  // the floor counts where it is a whole number, else 0
  bool dead = false;
  std::string representative{};  // blank for none
};

// The owner record of a row without its street and representative, which need the registers.
TSDPersonData OwnerRecord(const OwnerColumns& row);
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

}  // namespace table_records
