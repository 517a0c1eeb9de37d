// The files a group of commits leaves in its folders, and what a killed group left, finished.
#include "platform/db/group_journals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "platform/db/db_error.h"
#include "utils/atomic_save.h"
#include "utils/sync_points.h"
#include "utils/write_failure.h"

namespace db::group_journals {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKeptPrefix = "tables.sqlite-journal.";
constexpr std::string_view kMarkerPrefix = "trv-commit-";
constexpr std::string_view kMarkerSuffix = ".group";

fs::path hotJournal(const fs::path& folder) { return folder / "tables.sqlite-journal"; }

// Every member of a dead group rolled back, then its marker removed.
void rollBackGroup(const fs::path& marker, const std::string& token, const MadeHot& madeHot) {
  const int fd = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return;  // finished by another workstation meanwhile
  // A marker the disk does not let be opened leaves the group to the next try: its kept journals
  // must not pass for a committed group's.
  if (fd < 0) throw DbWriteError(write_failure::CauseOf(errno), marker.string());
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!atomic_save::TryLockWhole(fd)) return;  // its group is alive
  std::ifstream in(marker);
  std::string line;
  // A marker is saved whole: one without its heading was not read.
  if (!std::getline(in, line) || line != "trv commit group")
    throw DbWriteError(write_failure::Cause::ReadFailure, marker.string());
  while (std::getline(in, line)) makeHot(absoluteFolder(marker.parent_path() / line), token, madeHot);
  sync_points::Reached();
  // Until the removal is on the disk the group stands as dead: a removal the disk did not take fails
  // the recovery, which the next use tries again.
  if (::unlink(marker.c_str()) != 0 && errno != ENOENT)
    throw DbWriteError(write_failure::CauseOf(errno), marker.string());
  if (const int error = atomic_save::SyncFolderOf(marker))
    throw DbWriteError(write_failure::CauseOf(error), marker.string());
}

std::set<std::string>& takenBack() {
  static auto* tokens = new std::set<std::string>;
  return *tokens;
}

std::set<fs::path>& leftMarkers() {
  static auto* markers = new std::set<fs::path>;
  return *markers;
}

bool removedForGood(const fs::path& marker) noexcept {
  if (::unlink(marker.c_str()) != 0 && errno != ENOENT) return false;
  return atomic_save::SyncFolderOf(marker) == 0;
}

}  // namespace

void mustTakeBack(const std::string& token) { takenBack().insert(token); }

bool removeMarker(const fs::path& marker) noexcept {
  if (removedForGood(marker)) return true;
  try {
    leftMarkers().insert(marker);
  } catch (...) {
    // No memory for the note: a later group's recovery above the folder still removes it.
  }
  return false;
}

std::string markerName(const std::string& token) {
  return std::string(kMarkerPrefix) + token + std::string(kMarkerSuffix);
}
fs::path keptJournal(const fs::path& folder, const std::string& token) {
  return folder / (std::string(kKeptPrefix) + token);
}
fs::path absoluteFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(folder), ec);
  if (ec) p = fs::absolute(folder).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p;
}

void makeHot(const fs::path& folder, const std::string& token, const MadeHot& madeHot) {
  const fs::path kept = keptJournal(folder, token);
  std::error_code ec;
  if (!fs::exists(kept, ec)) return;
  if (fs::exists(hotJournal(folder), ec)) {
    fs::remove(kept, ec);  // a later transaction's journal: the member moved on
    return;
  }
  sync_points::Reached();
  if (::rename(kept.c_str(), hotJournal(folder).c_str()) != 0)
    throw DbWriteError(write_failure::CauseOf(errno), hotJournal(folder).string());
  madeHot(folder);
  // Until the rename is on the disk the group's marker must stay: without it the kept journal would
  // pass for a committed group's.
  if (const int error = atomic_save::SyncFolderOf(kept))
    throw DbWriteError(write_failure::CauseOf(error), hotJournal(folder).string());
}

void recoverAt(const fs::path& folder, const MadeHot& madeHot) {
  // A removal of a marker of this process that the disk refused: its group is over, nothing waits
  // for it, and the marker goes as soon as the disk lets.
  for (auto left = leftMarkers().begin(); left != leftMarkers().end();)
    left = removedForGood(*left) ? leftMarkers().erase(left) : std::next(left);
  std::error_code ec;
  std::vector<std::string> tokens;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(kKeptPrefix)) tokens.push_back(name.substr(kKeptPrefix.size()));
  }
  // Only a program that died leaves a kept journal or a transaction's journal behind.
  if (tokens.empty() && !fs::exists(hotJournal(folder), ec)) return;
  const fs::path start = absoluteFolder(folder);
  // Every group that died above this folder is rolled back (a living one's lock keeps it), and the
  // temporary of a marker it was writing goes.
  for (fs::path p = start;; p = p.parent_path()) {
    for (const auto& item : fs::directory_iterator(p, ec)) {
      const std::string name = item.path().filename().string();
      if (!name.starts_with(kMarkerPrefix)) continue;
      const std::string temp = std::string(kMarkerSuffix) + std::string(atomic_save::kTempMark);
      if (name.ends_with(kMarkerSuffix))
        rollBackGroup(item.path(),
                      name.substr(kMarkerPrefix.size(), name.size() - kMarkerPrefix.size() - kMarkerSuffix.size()),
                      madeHot);
      else if (const auto at = name.find(temp); at != std::string::npos)
        atomic_save::RemoveStale(p / name.substr(0, at + kMarkerSuffix.size()));
    }
    if (p == p.parent_path()) break;
  }
  // A kept journal whose marker is gone belongs to a group that committed before it was removed.
  for (const std::string& token : tokens) {
    bool marked = false;
    for (fs::path p = start; !marked; p = p.parent_path()) {
      marked = fs::exists(p / markerName(token), ec);
      if (p == p.parent_path()) break;
    }
    if (marked) continue;
    if (takenBack().count(token))
      makeHot(folder, token, madeHot);
    else
      fs::remove(keptJournal(folder, token), ec);
  }
}

}  // namespace db::group_journals
