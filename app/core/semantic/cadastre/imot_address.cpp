// The address text of a property record.
#include "app/core/semantic/cadastre/imot_address.h"

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_rechnik.h"

namespace ImotNumber {
namespace {

// 0 and the "none" marker name no row: reading them would only fail and blank the address.
bool namesEntry(std::int32_t id) { return id != 0 && id != kNoDictionaryEntry; }

}  // namespace

std::string GetAddressText(const TSDImotCommonData& data, CSDRechnik& localities, CSDRechnik& streets) {
  TSDRechnikData locality, street;
  try {
    if (namesEntry(data.mestnost)) localities.GetRechnik(data.mestnost, locality);
    if (namesEntry(data.ulic)) streets.GetRechnik(data.ulic, street);
  } catch (const ESemanticData&) {
    return {};
  }
  const std::uint8_t kind = GetImotKind(data);
  if (kind == kDistrictOnly || kind == kInvalid) return {};
  std::string text = locality.prefix + locality.name + " " + street.prefix + street.name;
  if (!data.addrnum.empty()) text += " №" + data.addrnum;
  if (kind == kLand) return text;
  if (!data.addrblok.empty()) text += " бл. " + data.addrblok;
  if (kind == kBuilding) return text;
  if (!data.addrvhod.empty()) text += " вх. " + data.addrvhod;
  if (data.addret != 0) text += " ет. " + std::to_string(data.addret);
  if (!data.addrap.empty()) text += " ап. " + data.addrap;
  return text;
}

}  // namespace ImotNumber
