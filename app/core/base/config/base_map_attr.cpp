// Reading and writing the map attribute record of the structured text.
#include "app/core/base/config/base_map_attr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/base/helpers/program_version.h"
#include "app/core/base/structured_text/si_section.h"
#include "platform/db/date_time.h"

namespace {

bool ValidCalendarDate(int day, int month, int year) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A required record: missing raises the text given.
const CSIRecord& Required(const CSISection& section, const char* name, const char* missing) {
  const CSIRecord& record = section.FindRecord(name);
  if (record.IsInvalid()) throw EMapDocument(missing);
  return record;
}

}  // namespace

bool CBaseMapAttr::IsValidZone(int zone) { return std::ranges::find(kValidZones, zone) != std::end(kValidZones); }

std::string CBaseMapAttr::ValidZonesText() {
  std::string text;
  for (std::size_t i = 0; i < std::size(kValidZones); ++i) {
    if (i > 0) text += i + 1 == std::size(kValidZones) ? " и " : ", ";
    text += std::to_string(kValidZones[i]);
  }
  return text;
}

void CBaseMapAttr::SetZona(int zone) {
  if (!IsValidZone(zone))
    throw EMapDocument::Format("Невалиден номер на зона на обекта: %d. Валидни зони: %s.", zone,
                               ValidZonesText().c_str());
  Zona = zone;
}

void CBaseMapAttr::Read(const CSISection& section, bool withPath, const std::filesystem::path& folder) {
  const CSIRecord& name = Required(section, "Name", "В атрибутите липсва име на обекта, атрибут 'Name'");
  if (name.GetValue().empty()) throw EMapDocument("Името на обекта, атрибут 'Name', не може да бъде празно");
  Name = name.GetValue();

  const int eknm = Required(section, "EKNM", "В атрибутите липсва код ЕКАТТЕ на обекта, атрибут 'EKNM'").GetIntValue();
  if (eknm == 0) throw EMapDocument("Невалиден код ЕКАТТЕ на обекта, атрибут 'EKNM'");
  EKNM = eknm;

  const std::string& creation =
      Required(section, "Creation", "В атрибутите липсва дата на създаване на обекта, атрибут 'Creation'").GetValue();
  int day = 0, month = 0, year = 0;
  if (std::sscanf(creation.c_str(), "%d.%d.%d", &day, &month, &year) != 3 || !ValidCalendarDate(day, month, year))
    throw EMapDocument("Невалидна дата на създаване на обекта, атрибут 'Creation'");
  Creation = db::toDayNumber({year, month, day});

  const int zone = Required(section, "Zona", "В атрибутите липсва зона на обекта, атрибут 'Zona'").GetIntValue();
  if (!IsValidZone(zone)) throw EMapDocument("Невалидна зона на обекта, атрибут 'Zona'");
  Zona = zone;

  InternalNumber = section.FindRecord("InternalNumber").GetIntValue();
  ProgVersion = section.FindRecord("ProgVersion").GetValue();
  PostCode = section.FindRecord("PostCode").GetValue();

  if (!withPath) return;
  const CSIRecord& path = Required(section, "Path", "В атрибутите липсва път до карата, атрибут 'Path'");
  if (path.GetValue().empty()) throw EMapDocument("Пътя до картата, атрибут 'Path', не може да бъде празен");
  Path = LocalPath(path.GetValue(), folder).string();
  AddTrailingSeparator(Path);
}

void CBaseMapAttr::Write(CSISection& section, bool withPath) {
  const db::DateParts date = db::fromDayNumber(std::floor(Creation));
  char creation[32];
  std::snprintf(creation, sizeof creation, "%d.%d.%d", date.day, date.month, date.year);
  section.SetRecord("Name", Name);
  section.SetRecord("EKNM", std::to_string(EKNM));
  section.SetRecord("Creation", creation);
  if (withPath) section.SetRecord("Path", StoredPath(Path));
  section.SetRecord("InternalNumber", std::to_string(InternalNumber));
  ProgVersion = GetProgramVersion();
  section.SetRecord("ProgVersion", ProgVersion);
  section.SetRecord("Zona", std::to_string(Zona));
  section.SetRecord("PostCode", PostCode);
}
