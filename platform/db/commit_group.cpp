// A group of commits: its marker written, its members' journals kept until the commit point.
#include "platform/db/commit_group.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/group_journals.h"
#include "platform/db/memory_temp_files.h"
#include "utils/atomic_save.h"
#include "utils/sync_points.h"
#include "utils/write_failure.h"

namespace db {

namespace {

namespace fs = std::filesystem;
using namespace group_journals;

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

std::string CommitGroup::markerContent() const {
  std::string content = "trv commit group\n";
  for (const fs::path& f : folders_) content += f.lexically_relative(root_).string() + "\n";
  return content;
}

void CommitGroup::writeMarker() {
  const fs::path marker = root_ / markerName(token_);
  atomic_save::WriteWhole(marker, markerContent());
  lockFd_ = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
  if (lockFd_ < 0 || !atomic_save::TryLockWhole(lockFd_)) {
    const int error = errno;
    ::unlink(marker.c_str());
    throw DbWriteError(write_failure::CauseOf(error), marker.string());
  }
  marker_ = marker;
}

bool CommitGroup::restoreMarker() noexcept {
  // The bytes in place, synced where the disk still lets; a marker the disk keeps names the group
  // to the next open of a member, which takes back what this process could not.
  const int fd = ::open(marker_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string content = markerContent();
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                       ::fdatasync(fd) == 0 && atomic_save::SyncFolderOf(marker_) == 0;
  // The old descriptor locks the removed file: the lock moves to the new one.
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = fd;
  atomic_save::TryLockWhole(fd);
  return written;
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
    // A journal kept aside means the file holds the commit: whether it reached the disk is unknown
    // (the folder's sync after the rename failed), so it is taken back with the members before it.
    std::error_code ec;
    if (fs::exists(kept, ec)) committed_.push_back(folder);
    throw;
  }
  keepJournal({}, {});
  std::error_code ec;
  if (fs::exists(kept, ec)) committed_.push_back(folder);
}

void CommitGroup::finish() {
  if (!marker_.empty()) {
    sync_points::Reached();
    const bool removed = ::unlink(marker_.c_str()) == 0;
    const int error = removed ? atomic_save::SyncFolderOf(marker_) : errno;
    if (error != 0) {
      // Whether the commit point reached the disk is unknown: every member is taken back, and the
      // marker stays until they all are.
      if (removed && !restoreMarker()) mustTakeBack(token_);
      finished_ = true;
      takeBack();
      throw DbWriteError(write_failure::CauseOf(error), marker_.string());
    }
  }
  finished_ = true;
  std::error_code ec;
  for (const fs::path& f : committed_) fs::remove(keptJournal(f, token_), ec);
  if (lockFd_ >= 0) ::close(lockFd_), lockFd_ = -1;
}

void CommitGroup::takeBack() noexcept {
  bool whole = true;
  for (const fs::path& f : committed_) {
    try {
      makeHot(f, token_, Connection::schemaChangedAt);
    } catch (...) {
      whole = false;
    }
  }
  // Let go first, so that a member's recovery below may finish the group as a dead one's.
  if (lockFd_ >= 0) ::close(lockFd_), lockFd_ = -1;
  // The rollback now rather than at the next use, while no statement holds the file; where the
  // disk still fails, the connection tries again before its next use.
  for (const fs::path& f : committed_) {
    for (const auto& c : Connection::openUnder(f)) {
      if (c->folder() != f) continue;
      c->recoverBeforeUse();
      try {
        c->recover();
      } catch (...) {
        whole = false;
      }
    }
  }
  // Otherwise the marker stays: the next open of a member finishes the rollback. A whole rollback's
  // marker the disk does not let go names nothing left to take back; the next recovery removes it.
  if (whole && !marker_.empty()) group_journals::removeMarker(marker_);
}

}  // namespace db
