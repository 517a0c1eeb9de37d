// The rules of the person sheet's save.
#include "app/semantic/windows/cadastre/person_record.h"

#include <optional>

namespace {

constexpr int kPerson = 1, kForeignPerson = 5, kFirm = 2, kForeignFirm = 6;

std::string Utf8(const QString& text) { return text.toStdString(); }

// An empty text is 0; any other text must be a whole integer.
std::optional<std::int32_t> OptionalInteger(const QString& text) {
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

bool IsPersonKind(int subtype) { return subtype == kPerson || subtype == kForeignPerson; }
bool IsFirmKind(int subtype) { return subtype == kFirm || subtype == kForeignFirm; }

PersonRecord PersonRecordFromFields(const PersonFields& f, const TSDPersonData& stored) {
  PersonRecord result;
  if (f.name.isEmpty()) return {PersonFieldFault::kName, {}};
  if (f.number.isEmpty()) return {PersonFieldFault::kNumber, {}};
  const std::optional<std::int32_t> zip = OptionalInteger(f.zip);
  if (!zip) return {PersonFieldFault::kZip, {}};
  const std::optional<std::int32_t> floor = OptionalInteger(f.addret);
  if (!floor) return {PersonFieldFault::kFloor, {}};

  TSDPersonData& d = result.data;
  d = stored;  // the full address, the old number and the origin stay as stored
  d.subtype = f.subtype;
  d.name = Utf8(f.name);
  d.person = Utf8(f.number);
  d.country = Utf8(f.country);
  d.eknm = Utf8(f.eknm);
  d.zip = *zip;
  d.mestnost = f.mestnost;
  d.ulic = f.ulic;
  d.addrnum = Utf8(f.addrnum);
  d.addrblok = Utf8(f.addrblok);
  d.addrvhod = Utf8(f.addrvhod);
  d.addret = *floor;
  d.addrap = Utf8(f.addrap);
  // Only the group of the kind counts; the other one is written empty.
  d.dead = IsPersonKind(f.subtype) && f.dead;
  d.sperson = IsFirmKind(f.subtype) ? f.sperson : 0;
  d.firmreg = IsFirmKind(f.subtype) ? Utf8(f.firmreg) : std::string();
  d.tel = Utf8(f.tel);
  d.email = Utf8(f.email);
  d.comment = Utf8(f.comment);
  return result;
}
