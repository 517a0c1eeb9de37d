// The shared columns and filters of the PAD queries.
#include "app/core/semantic/pad/pad_owner_filter.h"

#include "utils/trimmed.h"

namespace pad {

const char* const kOwnerColumns =
    "addr.mahala AS Mahala, u.type AS UlicaPrefix, u.name AS UlicaName, addr.addrnum AS AddrNum, "
    "addr.addrwh AS AddrVhod, p.name AS OwnerName, p.egnbstat AS OwnerEGN, p.addret AS OwnerEt, "
    "p.addrap AS OwnerAp, p.addrall AS OwnerAddrAll, p.subtype AS OwnerType";

const char* const kDocumentColumns =
    "im.nomer1 AS OldNum, im.docarea AS DocArea, im.doctype AS DocType, im.docno AS DocNum, "
    "im.docdate AS DocDate, izd.Name AS DocIzdatel, im.addrall AS AddrAll";

std::vector<std::string> addressConditions(const OptionalInt& person, const OptionalInt& street, std::string number,
                                           std::string entrance, bool trim, const char* address, Params& params) {
  if (trim) {
    number = std::string(trimmed(number));
    entrance = std::string(trimmed(entrance));
  }
  const std::string a = address;
  std::vector<std::string> conditions;
  if (!person.IsEmpty()) {
    conditions.push_back("p.id = :person");
    params.emplace_back("person", person.Value());
  }
  if (!street.IsEmpty()) {
    conditions.push_back(a + ".ulic_id = :street");
    params.emplace_back("street", street.Value());
  }
  if (!number.empty()) {
    conditions.push_back(a + ".addrnum = :addrnum");
    params.emplace_back("addrnum", number);
  }
  if (!entrance.empty()) {
    conditions.push_back(a + ".addrwh = :addrwh");
    params.emplace_back("addrwh", entrance);
  }
  return conditions;
}

std::string joinConditions(const std::vector<std::string>& conditions, const char* lead) {
  std::string text;
  for (std::size_t i = 0; i < conditions.size(); ++i) text += (i == 0 ? lead : " AND ") + conditions[i];
  return text;
}

}  // namespace pad
