// The files a group of commits leaves in its folders (commit_group.h): the marker in the folder
// above its members, naming them, and each member's rollback journal kept aside under the group's
// token. Recovering a folder finishes what a killed group left there, before a connection reads
// the folder's file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace db::group_journals {

// Called with a member's folder whose journal was made hot: its open connections must re-read.
using MadeHot = std::function<void(const std::filesystem::path& member)>;

std::string markerName(const std::string& token);
std::filesystem::path keptJournal(const std::filesystem::path& folder, const std::string& token);
// The folder absolute and normal, without a separator at its end.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder);
// A member's kept journal made hot again: SQLite rolls the member back at its next read.
void makeHot(const std::filesystem::path& folder, const std::string& token, const MadeHot& madeHot);
// A group of this process whose members must all be taken back though its marker may be gone (its
// commit point failed and the disk refused the marker's return): their kept journals are made hot
// at the next recovery, never taken for a committed group's.
void mustTakeBack(const std::string& token);
// The marker of a group of this process that was taken back whole, removed and its removal made
// lasting; false where the disk refused either. A marker left so is tried again at every recovery
// of this process (its members hold nothing of the group: it only must not stay for good).
bool removeMarker(const std::filesystem::path& marker) noexcept;
// Every marker left by removeMarker tried again; every group that died above the folder rolled
// back, and the kept journals of the groups that committed removed.
void recoverAt(const std::filesystem::path& folder, const MadeHot& madeHot);

}  // namespace db::group_journals
