// Recursive folder copy and delete with the file system library; masks follow the window system's
// wildcards, in which "*.*" matches every name, one without a dot too.
#include "app/core/base/helpers/folders.h"

#include <fnmatch.h>

#include <string>

namespace fs = std::filesystem;

namespace {

bool Matches(const std::string& name, const std::string& mask) {
  if (mask == "*.*" || mask == "*") return true;
  return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

int CopyMatching(const fs::path& source, const fs::path& target, const std::string& mask) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return 0;
  if (!fs::is_directory(target, ec) && !fs::create_directories(target, ec)) return -1;
  std::error_code walk;
  fs::directory_iterator entries(source, walk);
  if (walk) return -1;
  int count = 0;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!Matches(name, mask)) continue;
    if (entry.is_symlink(ec) && entry.is_directory(ec)) continue;  // no walks through links
    if (entry.is_directory(ec)) {
      const int copied = CopyMatching(entry.path(), target / name, mask);
      if (copied < 0) return -1;
      count += copied;
      continue;
    }
    if (!fs::copy_file(entry.path(), target / name, fs::copy_options::overwrite_existing, ec)) return -1;
    ++count;
  }
  return count;
}

}  // namespace

int CopyFolder(const fs::path& source, const fs::path& target, std::string_view mask) {
  return CopyMatching(source, target, std::string(mask));
}

bool DeleteFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
  // A folder without write permission keeps its entries; the delete goes for them anyway.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      DeleteFolder(entry.path());
    } else {
      fs::remove(entry.path(), ec);
    }
  }
  return fs::remove(folder, ec);
}
