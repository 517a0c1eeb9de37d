// The marker, the kept journals and the recovery of a group of commits.
#include "platform/db/commit_group.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/memory_temp_files.h"
#include "utils/atomic_save.h"
#include "utils/sync_points.h"
#include "utils/system_reason.h"

namespace db {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeptPrefix = "tables.sqlite-journal.";
constexpr std::string_view kMarkerPrefix = "trv-commit-";
constexpr std::string_view kMarkerSuffix = ".group";

std::string markerName(const std::string& token) {
  return std::string(kMarkerPrefix) + token + std::string(kMarkerSuffix);
}
fs::path keptJournal(const fs::path& folder, const std::string& token) {
  return folder / (std::string(kKeptPrefix) + token);
}
fs::path hotJournal(const fs::path& folder) { return folder / "tables.sqlite-journal"; }

fs::path absoluteFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(folder), ec);
  if (ec) p = fs::absolute(folder).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p;
}

fs::path commonFolder(const std::vector<fs::path>& folders) {
  fs::path root = folders.front();
  for (const fs::path& f : folders) {
    fs::path common;
    auto a = root.begin(), b = f.begin();
    for (; a != root.end() && b != f.end() && *a == *b; ++a, ++b) common /= *a;
    root = common;
  }
  return root;
}

// A member's kept journal made hot again: SQLite rolls the member back at its next read.
void makeHot(const fs::path& folder, const std::string& token) {
  const fs::path kept = keptJournal(folder, token);
  std::error_code ec;
  if (!fs::exists(kept, ec)) return;
  if (fs::exists(hotJournal(folder), ec)) {
    fs::remove(kept, ec);  // a later transaction's journal: the member moved on
    return;
  }
  sync_points::Reached();
  if (::rename(kept.c_str(), hotJournal(folder).c_str()) != 0)
    throwEngineError(engine_code::kIo, kept.string() + ": " + system_reason::Text(errno));
  atomic_save::SyncFolderOf(kept);
  for (const auto& c : Connection::openUnder(folder))
    if (c->folder() == folder) c->schemaChanged();
}

// Every member of a dead group rolled back, then its marker removed.
void rollBackGroup(const fs::path& marker, const std::string& token) {
  const int fd = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;  // finished by another workstation meanwhile
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!atomic_save::TryLockWhole(fd)) return;  // its group is alive
  std::ifstream in(marker);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) makeHot(absoluteFolder(marker.parent_path() / line), token);
  sync_points::Reached();
  ::unlink(marker.c_str());
  atomic_save::SyncFolderOf(marker);
}

}  // namespace

CommitGroup::CommitGroup(std::vector<fs::path> folders) {
  for (const fs::path& f : folders) {
    const fs::path a = absoluteFolder(f);
    if (std::find(folders_.begin(), folders_.end(), a) == folders_.end()) folders_.push_back(a);
  }
  if (folders_.size() < 2) return;
  root_ = commonFolder(folders_);
  std::random_device random;
  std::ostringstream token;
  token << std::hex << random() << random();
  token_ = token.str();
}

CommitGroup::~CommitGroup() {
  if (!finished_) takeBack();
}

void CommitGroup::writeMarker() {
  std::string content = "trv commit group\n";
  for (const fs::path& f : folders_) content += f.lexically_relative(root_).string() + "\n";
  const fs::path marker = root_ / markerName(token_);
  atomic_save::WriteWhole(marker, content);
  lockFd_ = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
  if (lockFd_ < 0 || !atomic_save::TryLockWhole(lockFd_)) {
    const int error = errno;
    ::unlink(marker.c_str());
    throwEngineError(engine_code::kIo, marker.string() + ": " + system_reason::Text(error));
  }
  marker_ = marker;
}

void CommitGroup::commit(Database& database) {
  Connection& connection = database.connection();
  if (token_.empty() || connection.transactionDepth() != 1) return database.commit();
  if (marker_.empty()) writeMarker();
  const fs::path folder = absoluteFolder(connection.folder());
  const fs::path kept = keptJournal(folder, token_);
  keepJournal(connection.file().string() + "-journal", kept.string());
  try {
    database.commit();
  } catch (...) {
    keepJournal({}, {});
    throw;
  }
  keepJournal({}, {});
  std::error_code ec;
  if (fs::exists(kept, ec)) committed_.push_back(folder);
}

void CommitGroup::finish() {
  finished_ = true;
  if (!marker_.empty()) {
    sync_points::Reached();
    ::unlink(marker_.c_str());
    atomic_save::SyncFolderOf(marker_);
  }
  std::error_code ec;
  for (const fs::path& f : committed_) fs::remove(keptJournal(f, token_), ec);
  if (lockFd_ >= 0) ::close(lockFd_), lockFd_ = -1;
}

void CommitGroup::takeBack() noexcept {
  try {
    for (const fs::path& f : committed_) {
      makeHot(f, token_);
      // The rollback now rather than at the next use, while no statement holds the file.
      for (const auto& c : Connection::openUnder(f))
        if (c->folder() == f) c->execute("SELECT count(*) FROM sqlite_master");
    }
  } catch (...) {
    // The marker stays: the next open of a member finishes the rollback.
    if (lockFd_ >= 0) ::close(lockFd_), lockFd_ = -1;
    return;
  }
  if (!marker_.empty()) {
    ::unlink(marker_.c_str());
    atomic_save::SyncFolderOf(marker_);
  }
  if (lockFd_ >= 0) ::close(lockFd_), lockFd_ = -1;
}

void CommitGroup::recoverAt(const fs::path& folder) {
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
                      name.substr(kMarkerPrefix.size(), name.size() - kMarkerPrefix.size() - kMarkerSuffix.size()));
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
    if (!marked) fs::remove(keptJournal(folder, token), ec);
  }
}

}  // namespace db
