// The faults of the program's own file calls: a test program that links this library has its
// pwrite, write, fsync, fdatasync, rename, unlink and ftruncate go through it before the C library,
// its libraries' calls too. Armed, it fails the nth call of a kind with the errno asked, once or
// from then on, as a disk that filled up or broke. A call counts when it reaches a regular file
// (rename and unlink: a path) that the filter admits and comes from none of the libraries left out
// (SQLite's, whose files the fault VFS fails). Beside it, the power cut of SQLite's crash tests: from
// track() on, each file under a folder written since its last sync keeps the content it had then,
// and powerCut() puts that content back in every one of them, as the machine finds its disk after a
// power cut at that moment; the process then ends without another write.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace file_faults {

enum class Op { Write, Sync, Rename, Unlink };
inline constexpr int kOps = 4;

// Fails the nth call of `op` from now (1-based) with `error`; every later one too when persistent.
// Resets every count.
void arm(Op op, int nth, int error, bool persistent = true);
// No fault from now; the counts go on.
void disarm();
// The calls of `op` since the last arm() or reset(), failed ones included.
int count(Op op);
bool fired();
// The file of the first call that failed since arm().
std::string firedPath();
void reset();

// The calls made from the shared object that holds `symbol` (a function of that library) are not
// counted nor failed.
void leaveOut(const void* symbol);
// Only the files whose path the filter admits count (all regular files when none is set).
void setFilter(std::function<bool(const std::string& path)> filter);

// Disarms and resets at the end of the scope.
class Scope {
public:
  Scope() { reset(); }
  ~Scope() {
    disarm();
    setFilter(nullptr);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// The power cut. From now on every write or truncation of a regular file under `root`, whoever
// makes it, keeps the file's content as of its last fsync or fdatasync (or of this call); untrack()
// forgets them all.
void track(const std::filesystem::path& root);
void untrack();
// Puts back the lasting content of every file written since its last sync: a file made since is
// left empty. Returns how many files lost writes. Nothing of the program may write after it.
int powerCut();

}  // namespace file_faults
