// Time-stamped file names.
#include "app/core/base/helpers/file_names.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/db/date_time.h"

namespace fs = std::filesystem;

namespace {

struct Stamp {
  db::DateParts parts;
  int millisecond = 0;
};

Stamp StampOf(TDateTime when) {
  const long long ms = std::llround(when * 86400000.0);
  long long seconds = ms / 1000, rest = ms % 1000;
  if (rest < 0) rest += 1000, --seconds;
  return {db::fromDayNumber(static_cast<double>(seconds) / 86400.0), static_cast<int>(rest)};
}

// The system's temporary folder as the environment names it, whether or not it exists.
fs::path SystemTempFolder() {
  // The variables the C++ library reads, in its order, but unchecked: the start-up check reports a
  // folder that is missing or no folder, where temp_directory_path would throw an English text.
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "/tmp";
}

}  // namespace

std::string DateTimeFileName(TDateTime when) {
  const Stamp s = StampOf(when);
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02d_%02d%02d%02d%d", s.parts.day, s.parts.month, s.parts.year % 100,
                s.parts.hour, s.parts.minute, s.parts.second, s.millisecond);
  return text;
}

std::string MakeReportFileName(TDateTime when) {
  const Stamp s = StampOf(when);
  char text[48];
  std::snprintf(text, sizeof text, "%.2u_%.2u_%.4u__%.2u_%.2u", unsigned(s.parts.day), unsigned(s.parts.month),
                unsigned(s.parts.year), unsigned(s.parts.hour), unsigned(s.parts.minute));
  return text;
}

TDateTime CurrentDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return db::toDayNumber(
             {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}) +
         static_cast<double>(ms) / 86400000.0;
}

fs::path ScratchFolder() { return SystemTempFolder() / "Trv2003"; }

fs::path MakeTempFileName(std::string_view extension) {
  return UnusedFileName(ScratchFolder(), DateTimeFileName(CurrentDateTime()), extension);
}

fs::path MakeReportFilePath(const fs::path& reportsFolder, TDateTime when, std::string_view extension) {
  return UnusedFileName(reportsFolder, MakeReportFileName(when), extension);
}

fs::path UnusedFileName(const fs::path& folder, std::string_view stem, std::string_view extension) {
  std::error_code ec;
  fs::path name = folder / (std::string(stem) + std::string(extension));
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
    name = folder / (std::string(stem) + "_" + std::to_string(n) + std::string(extension));
  return name;
}
