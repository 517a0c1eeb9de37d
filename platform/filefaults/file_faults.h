// The file calls of the process under one folder, failed or cut short as a failing disk or a power
// cut would: the C library's calls that create, write, sync, rename or remove (open for writing,
// write, pwrite, writev, ftruncate, fsync, fdatasync, rename, unlink, remove, rmdir, mkdir), made by
// the program itself and by the libraries it loads, SQLite's too, taken over in the test program that
// links this library. Calls the C library makes inside itself (fwrite, fclose) are not seen.
//
// A fault fails the nth counted call of a kind from arm() with the errno asked, once or from then
// on. A call counts when it is under the watched folder, the filter admits its file and it comes
// from no library left out (SQLite's, whose files the fault VFS fails).
//
// Two power cuts. cutAtSync(): at the nth sync every write not yet synced by its file's sync and
// every creation, rename and removal not yet synced by its folder's is undone and the process
// killed; a test runs the work in a child and reads what the disk kept. track() and powerCut(): the
// cut of SQLite's crash tests, called by the test at a moment of its choice, which puts back what
// each file held at its last sync and leaves the folders' entries as they stand.
// Its definitions of the C library's calls stand in the whole program that links it: a program
// links no other layer that takes the same calls over.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace file_faults {

// The folder whose files and folders are watched; empty watches nothing.
void watch(const std::filesystem::path& root);

// The kinds of calls a fault counts: every one, or one kind (FolderSyncs: the syncs of folders, the
// step that makes a creation, rename or removal last; they are Syncs too).
enum class Calls { All, Opens, Writes, Syncs, Renames, Removals, MadeFolders, FolderSyncs };
inline constexpr Calls kKinds[] = {Calls::Opens,   Calls::Writes,   Calls::Syncs,
                                   Calls::Renames, Calls::Removals, Calls::MadeFolders};

// Fails the nth counted call of `which` from now (1-based) with `error`; every later one of it too
// when persistent. Resets every count.
void arm(Calls which, int nth, int error, bool persistent);
// No fault from now; the counts go on.
void disarm();
// The counted calls of the kind since the last arm() or reset(), failed ones included.
int count(Calls which = Calls::All);
bool fired();
// The file of the first call that failed since arm().
std::string firedPath();
void reset();

// The calls made from the shared object that holds `symbol` (a function of that library) are
// neither counted nor failed; a power cut still drops their writes.
void leaveOut(const void* symbol);
// Of the watched files only those the filter admits are counted (all when none is set).
void setFilter(std::function<bool(const std::string& path)> filter);

// Disarms and resets at its start and end, and forgets the filter at its end.
class Scope {
public:
  Scope() {
    disarm();
    reset();
  }
  ~Scope() {
    disarm();
    setFilter(nullptr);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// In the process that is to die: the cut at the nth sync (1-based) from now. Files removed or
// replaced are kept as links in `keep`, a folder beside the watched one on its file system.
void cutAtSync(int nth, const std::filesystem::path& keep);

// From now on every write or truncation of a file under the watched folder, whoever makes it, is
// noted until the file's fsync or fdatasync; untrack() forgets them.
void track();
void untrack();
// Puts back what every file written since its last sync held then (a file made since is left
// empty) and stops tracking. Returns how many files lost writes. Nothing of the program may write
// after it.
int powerCut();

}  // namespace file_faults
