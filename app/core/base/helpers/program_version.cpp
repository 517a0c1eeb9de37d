// The version comes from the build: the project's version in four parts.
#include "app/core/base/helpers/program_version.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

using Parts = std::array<long long, 4>;

std::optional<Parts> ParseVersion(const std::string& text) {
  Parts parts{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < parts.size() && at < end; ++i) {
    const auto [next, ec] = std::from_chars(at, end, parts[i]);
    if (ec != std::errc() || parts[i] < 0) return std::nullopt;
    at = next;
    if (at == end) break;
    if (*at != '.' || i + 1 == parts.size()) return std::nullopt;
    if (++at == end) return std::nullopt;
  }
  if (text.empty() || at != end) return std::nullopt;
  return parts;
}

}  // namespace

std::string GetProgramVersion() { return TRV_PROGRAM_VERSION; }

int CompareProgramVersions(const std::string& stored, const std::string& running) {
  const std::optional<Parts> a = ParseVersion(stored);
  const std::optional<Parts> b = ParseVersion(running);
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}
