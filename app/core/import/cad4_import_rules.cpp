#include "app/core/import/cad4_import_rules.h"

#include <charconv>
#include <limits>

#include "app/core/base/helpers/roman_numerals.h"
#include "app/core/import/import_rules.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "formatbank/date_time.h"
#include "utils/mik.h"
#include "utils/missing_values.h"

namespace cad4_rules {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kMaxPartDigits = 10;

}  // namespace

bool ParseImotIdent(std::string_view text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                    std::int32_t& object) {
  district = property = building = object = 0;
  std::int32_t* const parts[] = {&district, &property, &building, &object};
  std::size_t i = 0;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  if (i == text.size()) return false;
  for (std::size_t part = 0; part < std::size(parts); ++part) {
    if (part > 0) {
      while (i < text.size() && text[i] != '.') ++i;
      if (i == text.size()) return true;
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]) && i - start <= kMaxPartDigits) ++i;
    const std::size_t digits = i - start;
    if (digits == 0 || digits > kMaxPartDigits) return false;
    long long value = 0;
    std::from_chars(text.data() + start, text.data() + i, value);
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
    *parts[part] = static_cast<std::int32_t>(value);
  }
  return true;
}

std::int32_t IntOrZero(int value) { return value == kMissingInt ? 0 : value; }
double RealOrZero(double value) { return value == kMissingReal ? 0.0 : value; }

OptionalInt IntOrNull(int value) { return value == kMissingInt ? OptionalInt() : OptionalInt(value); }
OptionalDouble RealOrNull(double value) { return value == kMissingReal ? OptionalDouble() : OptionalDouble(value); }
OptionalDate DateOrNull(formatbank::TDateTime value) {
  return value == formatbank::kNullDate ? OptionalDate() : OptionalDate(value.value);
}

OptionalInt WholeNumber(std::string_view text) {
  const std::string trimmed = import_rules::TrimmedIdent(std::string(text));
  std::int32_t value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
  if (trimmed.empty() || error != std::errc() || stop != end) return {};
  return value;
}

OptionalInt RomanNumber(std::string_view text) {
  const int value = RomanToInt(text);
  return value == 0 ? OptionalInt() : OptionalInt(value);
}

double YearDate(int year) {
  if (year == kMissingInt) return 0;
  const auto date = formatbank::EncodeDate(year, 1, 1);
  return date ? date->value : 0;
}

std::string AddressNumber(std::string text) { return text == "0" ? std::string() : text; }

std::string FromMik(std::string text) {
  MikToWin(text);
  return text;
}

bool ProjectRight(formatbank::TDateTime begin, formatbank::TDateTime end) {
  return begin == formatbank::kNullDate && end == formatbank::kNullDate;
}

TSDImotApData ObjectOfBuilding(const TSDImotCommonData& building, std::int32_t object) {
  TSDImotApData record;
  static_cast<TSDImotBaseData&>(record) = building;
  record.identa = object;
  record.mestnost = building.mestnost;
  record.ulic = building.ulic;
  record.addrnum = building.addrnum;
  record.addrblok = building.addrblok;
  record.addrvhod = building.addrvhod;
  record.addret = building.addret;
  record.addrap = building.addrap;
  record.docarea = building.docarea;
  return record;
}

void SetIdealPart(int numerator, double denominator, TSDPravoData& record) {
  record.chpart = IntOrNull(numerator);
  record.znpart = RealOrNull(denominator);
}

void SubCompartment(const std::string& dl, int otdel, const std::string& podotdel, const int (&numbers)[6],
                    const int (&measures)[4], TSDPodotdelData& record) {
  const auto part = [](const std::string& text) {
    std::string trimmed = import_rules::TrimmedIdent(FromMik(text));
    return trimmed.empty() ? std::string(import_rules::kBlankForestPart) : trimmed;
  };
  record.DL = part(dl);
  record.OTDEL = otdel;
  record.PODOTDEL = part(podotdel);
  OptionalInt* const classes[] = {&record.VT,       &record.VIDGORA, &record.VIDPOD,
                                  &record.PROIZHOD, &record.PREDNA,  &record.DVID};
  for (std::size_t i = 0; i < std::size(classes); ++i) *classes[i] = IntOrNull(numbers[i]);
  // The measures are whole numbers in the file: an empty one arrives as the missing real (CAD4)
  // or as the missing integer (ZEM).
  OptionalDouble* const reals[] = {&record.WASR, &record.WISO, &record.DIAM, &record.ZAPAS};
  for (std::size_t i = 0; i < std::size(reals); ++i)
    *reals[i] = measures[i] == kMissingInt ? OptionalDouble() : RealOrNull(measures[i]);
}

void RewriteSubCompartment(CSDPodotdeli& podotdeli, std::int32_t& id, std::int32_t info, TSDPodotdelData& record) {
  if (id == 0) id = podotdeli.AddPodotdel(record, info);
  TSDPodotdelData stored;
  podotdeli.GetPodotdel(id, stored);
  record.grarea = stored.grarea;
  podotdeli.EditPodotdel(id, record, true, true);
}

std::int32_t AddImportedRight(CSDPrava& prava, const TSDPravoData& given, const std::string& person,
                              const std::string& number, RightsOfRun& written, std::string& warning,
                              const KeepHeldRight& keep) {
  TSDPravoData record = given;
  constexpr std::uint8_t kAccepted = CSDPrava::Accept(CSDPrava::kCoOwnership) | CSDPrava::Accept(CSDPrava::kConflict);
  std::uint8_t tested = CSDPrava::kNoOverlap;
  // The register's right of the owner over the property under the document is the row's: a file
  // imported again rewrites it, tested against the others only.
  std::int32_t id = prava.FindPravo(record.imot_id, record.person_id, record.regdoc);
  if (id != 0 && !written.count({&prava, id})) {
    if (keep) {
      TSDPravoData held;
      prava.GetPravo(id, held);
      keep(record, held);
    }
    tested = prava.CheckEditedPravo(id, record);
    prava.EditPravo(id, record, kAccepted);
  } else {
    id = prava.AddPravo(record, kAccepted, &tested);
  }
  written.insert({&prava, id});
  warning.clear();
  if (tested == CSDPrava::kConflict)
    warning = "Правото на собственик " + person + " върху имот " + number + " е в конфликт с вече съществуващи права.";
  return id;
}

}  // namespace cad4_rules
