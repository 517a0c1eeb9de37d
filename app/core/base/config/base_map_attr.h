// CBaseMapAttr: the identifying attributes of a map (name, EKATTE code, creation date, zone, ...),
// kept in the map's attribute file "Map.tvm" and in the known-maps list of the configuration.
// Read checks the records in a fixed order and stops at the first problem with EMapDocument.
#pragma once

#include <filesystem>
#include <string>

#include "app/core/base/helpers/file_names.h"

class CSISection;

class CBaseMapAttr {
public:
  std::string Path;  // the local map folder, with a trailing separator
  int Zona = 0;      // coordinate zone: 0, 3, 5, 7 or 9
  std::string Name;
  int EKNM = 0;            // settlement code (EKATTE)
  TDateTime Creation = 0;  // the date only is kept
  int InternalNumber = 0;
  std::string ProgVersion;  // of the program that last wrote the record
  std::string PostCode;

  // Relative stored paths are resolved against `folder` (the program's folder).
  void Read(const CSISection& section, bool withPath, const std::filesystem::path& folder = {});
  // Appends the records; ProgVersion becomes the running program's version first.
  void Write(CSISection& section, bool withPath);
  // Raises EMapDocument, naming the valid zones, and keeps the zone for anything but those.
  void SetZona(int zone);

  // The coordinate zones a map may have.
  static constexpr int kValidZones[] = {0, 3, 5, 7, 9};
  static bool IsValidZone(int zone);
  // "0, 3, 5, 7 и 9".
  static std::string ValidZonesText();
};
