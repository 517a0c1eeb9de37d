// The transactions of several database folders committed as one. Each folder is its own SQLite
// file, so each commit is atomic alone; a group keeps every member's rollback journal (renamed aside
// by the VFS instead of deleted) until all of them have committed, and names the members in a marker
// file in the folder above them all, written before the first commit. Removing the marker is the
// group's commit point. A connection that opens a folder holding a kept journal finishes what a
// killed program left: with the marker still there every member's journal is made hot again, so that
// SQLite rolls each member back; without it the group committed and the kept journals go.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace db {

class Database;

class CommitGroup {
public:
  // The folders of the databases that commit together; nothing is written yet.
  explicit CommitGroup(std::vector<std::filesystem::path> folders);
  // A group not finished takes back the members that committed.
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  // Ends one level of the handle's transaction inside the group (the outermost level commits it).
  void commit(Database& database);
  // The commit point: after it every member stays committed. Where the removal of the marker may
  // not have reached the disk, every member is taken back and the failure names the marker.
  void finish();

private:
  std::string markerContent() const;
  void writeMarker();
  bool restoreMarker() noexcept;  // false where the disk may not keep it
  void takeBack() noexcept;

  std::vector<std::filesystem::path> folders_;
  std::filesystem::path root_;
  std::string token_;
  std::filesystem::path marker_;  // empty until written
  int lockFd_ = -1;               // held on the marker while the group lives
  std::vector<std::filesystem::path> committed_;
  bool finished_ = false;
};

}  // namespace db
