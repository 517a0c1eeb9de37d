// Reading and writing "Trv2004.cfg". Values are read into a new state first and taken only when the
// whole file was understood, so a damaged file changes nothing.
#include "app/core/base/config/config.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "utils/system_reason.h"
#include "utils/trimmed.h"

namespace fs = std::filesystem;

namespace {

// The primitive kinds that remember their last class from the start: chain, polygon, symbol,
// text, geodetic point, embedded image.
constexpr short kRememberedKinds[] = {1, 3, 4, 5, 6, 8};
constexpr double kDefaultMinIntersectionArea = 0.1;
constexpr double kDefaultMinDx = 1000.0;
// The program's own folder beside it, which the program only reads.
constexpr const char* kConfigTemplatesFolder = "Templates";
// The folders the program writes, in the user's home.
constexpr const char* kConfigMapsFolder = "TarvixMaps";
constexpr const char* kConfigReportsFolder = "TarvixReports";

[[noreturn]] void NotANumber(std::string_view value, std::string_view key) {
  throw EMapDocument("'" + std::string(value) + "' не е валидно число, атрибут '" + std::string(key) + "'");
}

long long ParseInteger(std::string_view value, std::string_view key, long long min, long long max) {
  std::string_view s = trimmed(value);
  const bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  int base = 10;
  if (s.starts_with('$'))
    base = 16, s.remove_prefix(1);
  else if (s.starts_with("0x") || s.starts_with("0X"))
    base = 16, s.remove_prefix(2);
  unsigned long long n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotANumber(value, key);
  const long long signedValue = negative ? -static_cast<long long>(n) : static_cast<long long>(n);
  if (n > static_cast<unsigned long long>(max) + (negative ? 1 : 0) || signedValue < min || signedValue > max)
    NotANumber(value, key);
  return signedValue;
}

double ParseFloat(std::string_view value, std::string_view key) {
  std::string_view s = trimmed(value);
  if (s.starts_with('+')) s.remove_prefix(1);
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) NotANumber(value, key);
  return d;
}

// Numbers go through to_chars, never printf: the decimal point must stay "." whatever locale the
// windowing library sets for the process.
std::string NumberText(double v, std::chars_format format, int precision) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, v, format, precision);
  return std::string(text, result.ptr);
}

std::string WithoutTrailingZeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The class library's general float text: 15 significant digits, fixed notation from 1E-5 up to
// 15 digits before the point, otherwise a mantissa with "E" and the exponent without padding.
std::string GeneralFloatText(double v) {
  if (v == 0) return "0";
  const std::string scientific = NumberText(v, std::chars_format::scientific, 14);
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  if (exponent < -5 || exponent >= 15)
    return WithoutTrailingZeros(scientific.substr(0, e)) + "E" + std::to_string(exponent);
  return WithoutTrailingZeros(NumberText(v, std::chars_format::fixed, 14 - exponent));
}

std::string Fixed2(double v) { return NumberText(v, std::chars_format::fixed, 2); }

std::string Hex6(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(v));
  return text;
}

std::string FolderText(const fs::path& folder) {
  std::string text = folder.string();
  if (!text.empty()) AddTrailingSeparator(text);
  return text;
}

}  // namespace

// --- last selected primitives --------------------------------------------------------------------

short CConfig::CPrimPropsLast::GetLastGroup(short kind) const {
  const auto it = Entries.find(kind);
  return it == Entries.end() ? 0 : it->second.group;
}

int CConfig::CPrimPropsLast::GetLastUserIndex(short kind) const {
  const auto it = Entries.find(kind);
  return it == Entries.end() ? 0 : it->second.userIndex;
}

void CConfig::CPrimPropsLast::SetLast(short kind, PRIM_SELECTED value) {
  const auto it = Entries.find(kind);
  if (it != Entries.end()) it->second = value;
}

void CConfig::CPrimPropsLast::ResetDefaults() {
  for (short kind : kRememberedKinds) Entries[kind] = PRIM_SELECTED{};
}

// --- the configuration ---------------------------------------------------------------------------

CConfig::CConfig(const fs::path& programFolder) : CConfig(ProgramFolders(programFolder, {})) {}

CConfig::CConfig(const ProgramFolders& folders) : folders_(folders), programFolder_(folders.Shipped()) {}

CConfig::~CConfig() {
  // The closing save writes settings nobody changed; it never replaces a file that could not be read,
  // and writes nothing for settings that were neither read nor taken as the defaults (the user
  // refused them and the program ends).
  if (settled_ && !unreadable_) Save();
}

fs::path CConfig::UserFolder(const char* name) const {
  // What the program writes lives in the user's home as it lived on the system drive of the desktop
  // world: an installed program cannot write beside itself.
  const char* home = std::getenv("HOME");
  return (home && *home ? fs::path(home) : programFolder_) / name;
}

fs::path CConfig::DefaultMapsRoot() const { return UserFolder(kConfigMapsFolder); }

fs::path CConfig::DefaultReportsFolder() const { return UserFolder(kConfigReportsFolder); }

bool CConfig::Load() {
  error_.clear();
  const fs::path file = FileName();
  CSISection root;
  CSITextParser parser;
  if (!parser.ReadFile(file, root)) {
    std::error_code ec;
    unreadable_ = fs::exists(file, ec);
    error_ = parser.Error().message;
    return false;
  }

  struct Options {
    double minIntersectionArea;
    int panelColor;
    bool locatorHint, locatorCoords;
    int pixMin;
    double minDx;
  };
  // Each value the file lacks takes its default, whatever this object held before.
  Options options{kDefaultMinIntersectionArea, kButtonFaceColor, false, false, 0, kDefaultMinDx};
  std::map<short, CPrimPropsLast::PRIM_SELECTED> last = CPrimPropsLast().Entries;
  try {
    const CSISection& other = root.FindSection("Other");
    if (!other.IsInvalid()) {
      const auto floatOr = [&](const char* key, double missing) {
        const CSIRecord& r = other.FindRecord(key);
        return r.IsInvalid() ? missing : ParseFloat(r.GetValue(), key);
      };
      options.minIntersectionArea = floatOr("MinIntersectionArea", kDefaultMinIntersectionArea);
      options.minDx = floatOr("MinDx", kDefaultMinDx);
      const CSIRecord& color = other.FindRecord("PanelColor");
      options.panelColor = color.IsInvalid()
                               ? kButtonFaceColor
                               : static_cast<int>(ParseInteger("$" + color.GetValue(), "PanelColor", 0, UINT32_MAX));
      options.locatorHint = other.FindRecord("LocatorHint").GetIntValue() == 1;
      options.locatorCoords = other.FindRecord("LocatorCoords").GetIntValue() == 1;
      const CSIRecord& pixMin = other.FindRecord("PixMin");
      options.pixMin =
          pixMin.IsInvalid() ? 0 : static_cast<int>(ParseInteger(pixMin.GetValue(), "PixMin", INT32_MIN, INT32_MAX));
    }
    for (const auto& child : root.FindSection("LastSelectedPrimitives").Children()) {
      if (child->IsRecord()) continue;
      const auto& kind = static_cast<const CSISection&>(*child);
      const auto code = static_cast<short>(ParseInteger(kind.Name(), "LastSelectedPrimitives", INT16_MIN, INT16_MAX));
      last[code] = {
          static_cast<short>(ParseInteger(kind.FindRecord("Group").GetValue(), "Group", INT16_MIN, INT16_MAX)),
          static_cast<int>(ParseInteger(kind.FindRecord("UserIndex").GetValue(), "UserIndex", INT32_MIN, INT32_MAX))};
    }
  } catch (const EMapDocument& e) {
    error_ = "Файлът '" + file.string() + "': " + e.Message();
    unreadable_ = true;
    return false;
  }

  const CSISection& paths = root.FindSection("Paths");
  // A folder the file lacks or leaves empty is the default one: an empty folder has no place to go.
  const auto folderOr = [&](const char* key, const fs::path& fallback) {
    const std::string stored = paths.FindRecord(key).GetValue();
    return FolderText(trimmed(stored).empty() ? fallback : ExpandProgramPath(stored, programFolder_));
  };
  MapsRootPath = folderOr("MapsRootPath", DefaultMapsRoot());
  ReportsPath = folderOr("ReportsPath", DefaultReportsFolder());
  WordTemplatesPath = folderOr("WordTemplatesPath", programFolder_ / kConfigTemplatesFolder);
  DisplayBundles = LocalPath(paths.FindRecord("DisplayBundles").GetValue(), programFolder_).string();
  PrintBundles = LocalPath(paths.FindRecord("PrintBundles").GetValue(), programFolder_).string();
  MinIntersectionArea = options.minIntersectionArea;
  PanelColor = options.panelColor;
  LocatorHint = options.locatorHint;
  LocatorCoords = options.locatorCoords;
  PixMin = options.pixMin;
  MinDx = options.minDx;
  LastSelected.Entries = std::move(last);

  int index = 0;
  for (const auto& child : root.FindSection("Maps").Children()) {
    if (child->IsRecord()) continue;
    const auto& entry = static_cast<const CSISection&>(*child);
    auto map = std::make_unique<CBaseMapAttr>();
    try {
      map->Read(entry, true, programFolder_);
      Maps.push_back(std::move(map));
    } catch (const Exception& e) {
      ShowErrorBoxFmt(e, kSeverityWarning, "Грешка при зерждане на %d-тата карта: ", index);
      skippedMaps_.push_back(entry);
    }
    ++index;
  }
  unreadable_ = false;
  settled_ = true;
  return true;
}

CSISection CConfig::Build() {
  CSISection root;
  CSISection& paths = root.AddSection("Paths");
  const auto folder = [&](const std::string& path) {
    return path.empty() ? std::string() : MakeProgramRelativePath(path, programFolder_);
  };
  paths.SetRecord("MapsRootPath", folder(MapsRootPath));
  paths.SetRecord("ReportsPath", folder(ReportsPath));
  paths.SetRecord("WordTemplatesPath", folder(WordTemplatesPath));
  paths.SetRecord("DisplayBundles", DisplayBundles.empty() ? std::string() : StoredPath(DisplayBundles));
  paths.SetRecord("PrintBundles", PrintBundles.empty() ? std::string() : StoredPath(PrintBundles));

  CSISection& other = root.AddSection("Other");
  other.SetRecord("MinIntersectionArea", GeneralFloatText(MinIntersectionArea));
  other.SetRecord("PanelColor", Hex6(PanelColor));
  other.SetRecord("LocatorHint", LocatorHint ? "1" : "0");
  other.SetRecord("LocatorCoords", LocatorCoords ? "1" : "0");
  other.SetRecord("PixMin", std::to_string(PixMin));
  other.SetRecord("MinDx", Fixed2(MinDx));

  CSISection& last = root.AddSection("LastSelectedPrimitives");
  for (const auto& [kind, selected] : LastSelected.Entries) {
    CSISection& entry = last.AddSection(std::to_string(kind));
    entry.SetRecord("Group", std::to_string(selected.group));
    entry.SetRecord("UserIndex", std::to_string(selected.userIndex));
  }

  CSISection& maps = root.AddSection("Maps");
  int index = 0;
  for (const auto& map : Maps) map->Write(maps.AddSection(std::to_string(index++)), true);
  for (const CSISection& skipped : skippedMaps_) maps.AddChild(skipped, std::to_string(index++));
  return root;
}

bool CConfig::Save() {
  error_.clear();
  const fs::path file = FileName();
  if (unreadable_) {
    std::error_code ec;
    fs::path backup = file;
    backup += ".bak";
    if (fs::exists(file, ec) && !fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec)) {
      error_ = "Файлът '" + file.string() + "' не може да бъде прочетен, а копието му '" + backup.string() +
               "' не може да бъде записано: " + system_reason::Text(ec);
      return false;
    }
  }
  CSITextParser parser;
  if (!parser.WriteFile(file, Build())) {
    error_ = parser.Error().message;
    return false;
  }
  unreadable_ = false;
  settled_ = true;
  return true;
}

void CConfig::SetDefaults() {
  settled_ = true;
  MapsRootPath = FolderText(DefaultMapsRoot());
  ReportsPath = FolderText(DefaultReportsFolder());
  WordTemplatesPath = FolderText(programFolder_ / kConfigTemplatesFolder);
  MinIntersectionArea = kDefaultMinIntersectionArea;
  PanelColor = kButtonFaceColor;
  LocatorHint = false;
  LocatorCoords = false;
  PixMin = 0;
  MinDx = kDefaultMinDx;
  LastSelected.ResetDefaults();
}

CBaseMapAttr& CConfig::AddMap(const std::string& name, int eknm, TDateTime creation, int internalNumber, int zone,
                              const std::string& path) {
  auto map = std::make_unique<CBaseMapAttr>();
  map->Path = path;
  map->Name = name;
  map->EKNM = eknm;
  map->Creation = creation;
  map->InternalNumber = internalNumber;
  map->SetZona(zone);
  Maps.push_back(std::move(map));
  return *Maps.back();
}

bool CConfig::RemoveMap(const CBaseMapAttr* map) {
  for (auto it = Maps.begin(); it != Maps.end(); ++it) {
    if (it->get() != map) continue;
    Maps.erase(it);
    return true;
  }
  return false;
}

CBaseMapAttr* CConfig::FindOpenMap(std::string_view openDocumentPath) const {
  if (openDocumentPath.empty()) return nullptr;
  for (const auto& map : Maps)
    if (map->Path == openDocumentPath) return map.get();
  return nullptr;
}
