// Stored Windows paths against local ones.
#include "app/core/base/helpers/program_paths.h"

#include <algorithm>

#include "utils/exception.h"
#include "utils/program_folders.h"

namespace fs = std::filesystem;

void AddTrailingSeparator(std::string& path) {
  if (path.empty()) throw Exception("Празен път до папка.");
  if (path.back() != '/') path += '/';
}

fs::path LocalPath(std::string_view stored, const fs::path& base) {
  if (stored.empty()) return {};
  std::string text(stored);
  std::replace(text.begin(), text.end(), '\\', '/');
  const bool drive =
      text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  if (drive) {
    text.erase(0, 2);
    if (text.empty() || text.front() != '/') text.insert(0, "/");
  }
  fs::path path(text);
  if (path.is_relative()) path = base / path;
  return path.lexically_normal();
}

std::string StoredPath(const fs::path& local) { return local.generic_string(); }

fs::path ExpandProgramPath(std::string_view stored, const fs::path& programFolder) {
  const bool glued = stored.size() > 1 && stored[0] == '.' && stored[1] != '.' && stored[1] != '\\' && stored[1] != '/';
  if (!glued) return LocalPath(stored, programFolder);
  std::string folder = programFolder.lexically_normal().generic_string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return LocalPath(folder + std::string(stored.substr(1)), programFolder);
}

std::string MakeProgramRelativePath(const fs::path& local, const fs::path& programFolder) {
  const fs::path path = local.lexically_normal();
  const fs::path folder = programFolder.lexically_normal();
  auto step = path.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // the trailing separator of the folder
    if (step == path.end() || *step != part) return StoredPath(path);
    ++step;
  }
  // The empty last element of a folder path gives its trailing separator.
  std::string relative = ".";
  for (; step != path.end(); ++step) relative += '/', relative += step->string();
  return relative;
}

std::filesystem::path ExecutableFolder() { return ProgramFolders::Current().Executable(); }
