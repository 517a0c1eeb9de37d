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
#include "utils/system_reason.h"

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
        c->throwIfBroken();
      } catch (...) {
        whole = false;
      }
    }
  }
  // Otherwise the marker stays: the next open of a member finishes the rollback.
  if (whole && !marker_.empty()) {
    ::unlink(marker_.c_str());
    atomic_save::SyncFolderOf(marker_);
  }
}

}  // namespace db
