// The C library's file calls taken over: counted, failed and cut short under the watched folder.
// The definitions below take the place of the C library's in the whole test program (the program
// and every shared library it loads, SQLite too, resolve them here first); each passes on to the
// C library's own through dlsym.
#undef _FORTIFY_SOURCE  // its inline wrappers of open() would stand beside the definitions here
#include "platform/filefaults/file_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace file_faults {

namespace {

// RTLD_NEXT starts the lookup after the object that holds this code, so it finds the C library's
// function and not the definition of the same name below, which would call itself without end.
template <typename Fn>
Fn realOf(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Declares real_name inside the calling function. The static makes the lookup happen once, at the
// first call, and decltype takes the exact signature from the system header, so each name needs no
// type written out.
#define TRV_REAL(name)                                                           \
  static const auto real_##name = file_faults::realOf<decltype(&::name)>(#name); \
  (void)real_##name

// What a power cut takes back: bytes of a file not synced, or a change of a folder not synced.
struct Undo {
  enum class Kind { Bytes, Created, Renamed, Removed, MadeFolder };
  Undo(Kind k, std::string p) : kind(k), path(std::move(p)) {}
  Kind kind;
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;  // the file's (bytes) or its folder's (changes of a folder): the sync that keeps it
  off_t offset = 0;
  // Only bytes that existed before the change; what a write added past the old end is dropped by
  // cutting the file back to oldSize.
  std::string old;  // the bytes that were at offset
  off_t oldSize = 0;
  std::string from;   // the name a rename moved
  std::string saved;  // a link to the file a rename replaced or a removal took
};

// Sizes an array indexed by the values of Calls, so FolderSyncs has to stay the last of them: it
// has the value 7, which gives 8 counters.
constexpr int kCounts = static_cast<int>(Calls::FolderSyncs) + 1;

// The one set of data shared by the taken-over calls and the control functions. The mutex guards
// every field but watching, which is atomic so that an unwatched call can be let through without
// waiting for a lock.
struct State {
  std::mutex mutex;
  std::string root;  // absolute, without a separator at its end; empty watches nothing
  std::atomic<bool> watching{false};
  int counts[kCounts] = {};
  Calls which = Calls::All;
  int nth = 0, error = 0;
  bool persistent = false, armed = false, fired = false;
  std::string firedPath;
  std::function<bool(const std::string&)> filter;
  std::vector<const void*> leftOut;  // the bases of the shared objects left out
  // Kept apart from counts because it also includes syncs from libraries left out and of files the
  // filter rejects.
  int syncs = 0;                     // every sync under the root, for the cut
  int cutAt = 0;                     // the sync to cut at, 0 for none
  bool tracking = false;
  std::string keep;
  int kept = 0;
  std::vector<Undo> undo;
  // Keyed by device and inode, which a rename leaves unchanged, so after several renames the entry
  // holds the latest name.
  std::map<std::pair<dev_t, ino_t>, std::string> renamedTo;  // where a tracked file went since
  bool recording() const { return cutAt > 0 || tracking; }
};

State& state() {
  // Built at first use, because a library's start-up code may open files before the globals of
  // this file would be ready.
  static State s;
  return s;
}

// The calls this file makes itself are not watched.
thread_local bool tInside = false;

// Marks the thread as working for this file. The earlier value is restored rather than false, so
// an inner guard does not end the outer one's protection.
struct Inside {
  bool was = tInside;
  Inside() { tInside = true; }
  ~Inside() { tInside = was; }
};

// The separator is checked so that a root of /a/b takes in /a/b and /a/b/c but not /a/bc.
bool under(const State& s, const std::string& path) {
  return path == s.root ||
         (path.size() > s.root.size() && path.compare(0, s.root.size(), s.root) == 0 && path[s.root.size()] == '/');
}

// Works on the text alone: the file need not exist and links are not followed. A null path becomes
// an empty string, which lies under no watched root, so the real call gets to judge it.
std::string absolutePath(const char* path) {
  if (!path) return {};
  if (path[0] == '/') return std::filesystem::path(path).lexically_normal().string();
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return (std::filesystem::path(cwd) / path).lexically_normal().string();
}

// readlink writes no terminating zero, hence the length taken from its result. A pipe or socket
// gives a text that is no absolute path, so it is never under the root.
std::string pathOfFd(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

bool identity(const std::string& path, dev_t& dev, ino_t& ino) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  dev = st.st_dev, ino = st.st_ino;
  return true;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The bytes of the file from offset, at most count; its size in `size`.
std::string bytesAt(int fd, off_t offset, std::size_t count, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  size = st.st_size;
  if (offset >= size) return {};
  // Limits the read to what the file holds: with a size of 10, an offset of 8 and a count of 5,
  // two bytes are asked for. Callers rely on this when they pass a huge count to mean up to the
  // end.
  std::string out(std::min<std::size_t>(count, static_cast<std::size_t>(size - offset)), '\0');
  TRV_REAL(pread);
  const ssize_t n = real_pread(fd, out.data(), out.size(), offset);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Has to run before the change it records, while the old bytes and size are still there. Anything
// but a regular file is passed over, since it has no contents to put back.
void noteBytes(State& s, int fd, const std::string& path, off_t offset, std::size_t count) {
  Undo u{Undo::Kind::Bytes, path};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  u.dev = st.st_dev, u.ino = st.st_ino, u.offset = offset;
  u.old = bytesAt(fd, offset, count, u.oldSize);
  s.undo.push_back(std::move(u));
}

// Called once the change has succeeded. The entry takes the identity of the parent folder, because
// it is that folder's sync which makes the change last.
void noteFolderChange(State& s, Undo u) {
  if (!identity(folderOf(u.path), u.dev, u.ino)) return;
  s.undo.push_back(std::move(u));
}

// A link to the file in the keeping folder, so that a cut can put it back.
std::string keepLink(State& s, const std::string& path) {
  // A hard link keeps the contents reachable after the original name is gone, and needs the same
  // file system. The counter gives each link its own name; an empty result means there is nothing
  // to put back.
  const std::string saved = s.keep + "/" + std::to_string(++s.kept);
  return ::link(path.c_str(), saved.c_str()) == 0 ? saved : std::string();
}

// The bytes a write not synced replaced put back, newest first; a file removed since (or whose
// name now holds another file) keeps its removal. The files put back are added to `files`.
void undoBytes(const State& s, const Undo& u, std::set<std::pair<dev_t, ino_t>>* files) {
  TRV_REAL(open);
  TRV_REAL(pwrite);
  TRV_REAL(ftruncate);
  const auto key = std::make_pair(u.dev, u.ino);
  const auto moved = s.renamedTo.find(key);
  // A null files means the cut that also undoes renames: by the time a write is reached, newer
  // renames have been reversed and the recorded path is right again. powerCut() leaves renames in
  // place, so it looks up where the file went.
  const std::string& path = files && moved != s.renamedTo.end() ? moved->second : u.path;
  const int fd = real_open(path.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct stat st {};
  // When renames are left in place, the name may by now belong to another file, so device and
  // inode must match before anything is written to it.
  if (!files || (::fstat(fd, &st) == 0 && st.st_dev == u.dev && st.st_ino == u.ino)) {
    // Old bytes first, then the old length. If 5 bytes were written at offset 8 of a 10-byte file,
    // the two replaced bytes go back at 8 and the length drops from 13 to 10.
    if (!u.old.empty()) (void)!real_pwrite(fd, u.old.data(), u.old.size(), u.offset);
    (void)!real_ftruncate(fd, u.oldSize);
    if (files) files->insert(key);
  }
  ::close(fd);
}

// Everything not synced taken back, newest first, and the process gone, as a power cut leaves it.
[[noreturn]] void cut(State& s) {
  TRV_REAL(rename);
  TRV_REAL(unlink);
  TRV_REAL(rmdir);
  // Backwards, so that names are right when older entries need them. After a write to a and a
  // rename of a to b, the rename is reversed first and the write is then undone under a.
  for (auto it = s.undo.rbegin(); it != s.undo.rend(); ++it) {
    const Undo& u = *it;
    switch (u.kind) {
      case Undo::Kind::Bytes: undoBytes(s, u, nullptr); break;
      case Undo::Kind::Created: real_unlink(u.path.c_str()); break;
      case Undo::Kind::Renamed:
        // The moved file must leave the name before the file it had replaced can return to it.
        real_rename(u.path.c_str(), u.from.c_str());
        if (!u.saved.empty()) real_rename(u.saved.c_str(), u.path.c_str());
        break;
      case Undo::Kind::Removed:
        if (!u.saved.empty()) real_rename(u.saved.c_str(), u.path.c_str());
        break;
      // Entries made inside the folder are newer, so those not synced are already gone; rmdir
      // leaves a folder that still holds something.
      case Undo::Kind::MadeFolder: real_rmdir(u.path.c_str()); break;
    }
  }
  ::kill(::getpid(), SIGKILL);
  // SIGKILL ends the process without destructors, exit handlers or flushed buffers. The loop only
  // ensures that this function never returns to its caller.
  for (;;) ::pause();
}

// Finds the shared object that contains the return address and compares its load address with the
// listed ones. A caller that cannot be placed counts as not left out.
bool leftOut(const State& s, const void* caller) {
  if (s.leftOut.empty() || !caller) return false;
  Dl_info info{};
  if (::dladdr(caller, &info) == 0) return false;
  return std::find(s.leftOut.begin(), s.leftOut.end(), info.dli_fbase) != s.leftOut.end();
}

// One watched call of a kind: cut at, counted, or failed; the errno to fail it with, 0 to let it
// run.
int step(State& s, const std::string& path, const void* caller, Calls kind, bool folderSync = false) {
  // Stands before the filter and the left-out check, so that every sync under the root moves the
  // cut nearer. The cut comes before the nth sync takes effect: with cutAt 1, nothing written
  // since cutAtSync() has been kept.
  if (kind == Calls::Syncs && s.cutAt > 0 && ++s.syncs == s.cutAt) cut(s);
  if (leftOut(s, caller) || (s.filter && !s.filter(path))) return 0;
  ++s.counts[static_cast<int>(Calls::All)];
  ++s.counts[static_cast<int>(kind)];
  if (folderSync) ++s.counts[static_cast<int>(Calls::FolderSyncs)];
  // Without this test a call of another kind could fail while the counter stands at nth: after the
  // second folder sync the FolderSyncs count stays 2, and a following write would match it.
  const bool ofKind = s.which == Calls::All || s.which == kind || (s.which == Calls::FolderSyncs && folderSync);
  const int n = s.counts[static_cast<int>(s.which)];
  // With nth 2, the first matching call passes, the second fails, and the third passes again
  // unless the fault is persistent. The fault stays armed after it fires; only the count moves
  // past it.
  if (!s.armed || !ofKind || n < s.nth || (n > s.nth && !s.persistent)) return 0;
  if (!s.fired) s.firedPath = path;
  s.fired = true;
  return s.error;
}

// The state, locked, when the call is watched: its path is under the root and the call is not
// one of this file's own.
struct Watched {
  // Held as long as the Watched lives, so the step, its log entry and any real call made in the
  // same scope are one unit for other threads.
  std::unique_lock<std::mutex> lock;
  State* s = nullptr;
  std::string path;
  explicit operator bool() const { return s != nullptr; }
};

Watched watchedPath(std::string path) {
  State& s = state();
  // Tested before locking: the mutex is not recursive, and a thread already inside this file may
  // be holding it.
  if (tInside || !s.watching.load()) return {};
  std::unique_lock<std::mutex> lock(s.mutex);
  // The root is read again under the lock, since watch() may have changed it after the flag was
  // read.
  if (s.root.empty() || !under(s, path)) return {};
  return {std::move(lock), &s, std::move(path)};
}

Watched watchedName(const char* name) {
  // The same test as in watchedPath(), made early to save working out a path for nothing;
  // watchedFd() does so too.
  if (tInside || !state().watching.load()) return {};
  return watchedPath(absolutePath(name));
}

Watched watchedFd(int fd) {
  if (tInside || !state().watching.load()) return {};
  return watchedPath(pathOfFd(fd));
}

int failWith(int error) {
  errno = error;
  return -1;
}

// O_CREAT counts even with read-only access, since such an open can still make a file. Plain
// read-only opens are neither counted nor failed.
bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// The path serves for watching and logging, while the open passed in makes the real call with the
// caller's own arguments. That lets open, open64 and openat share these steps.
int openWatched(const std::string& path, int flags, const void* caller, const std::function<int()>& open) {
  Watched w = writes(flags) ? watchedPath(path) : Watched{};
  if (!w) return open();
  const Inside inside;
  if (const int error = step(*w.s, path, caller, Calls::Opens)) return failWith(error);
  const bool recording = w.s->recording();
  // Asked before the real open, after which a file just created could not be told from an older
  // one.
  const bool existed = recording && exists(path);
  if (recording && existed && (flags & O_TRUNC)) {
    // O_TRUNC empties the file as it opens, so the contents are read first through a separate
    // descriptor. The count stands for the whole file.
    TRV_REAL(open);
    const int fd = real_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd >= 0) noteBytes(*w.s, fd, path, 0, static_cast<std::size_t>(-1) / 2), ::close(fd);
  }
  const int fd = open();
  if (fd >= 0 && recording && !existed && (flags & O_CREAT)) noteFolderChange(*w.s, {Undo::Kind::Created, path});
  return fd;
}

// The offset a write() without a position writes at.
off_t positionOf(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // With O_APPEND the system writes at the end of the file whatever the current position is;
  // otherwise lseek by 0 reports the position without moving it.
  if (flags >= 0 && (flags & O_APPEND)) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
  }
  return ::lseek(fd, 0, SEEK_CUR);
}

// Gives the errno to fail with, or 0 to go on, also when the descriptor is not watched. It runs
// before the real write because it logs the bytes about to be replaced, and it releases the lock
// on return.
int writeStep(int fd, off_t offset, std::size_t count, bool positioned, const void* caller) {
  Watched w = watchedFd(fd);
  if (!w) return 0;
  const Inside inside;
  if (const int error = step(*w.s, w.path, caller, Calls::Writes)) return error;
  if (w.s->recording()) noteBytes(*w.s, fd, w.path, positioned ? offset : positionOf(fd), count);
  return 0;
}

int syncStep(int fd, const void* caller) {
  Watched w = watchedFd(fd);
  if (!w) return 0;
  const Inside inside;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  const bool folder = known && S_ISDIR(st.st_mode);
  // Returns before the log is touched, so a sync made to fail keeps nothing and a later cut still
  // undoes those changes.
  if (const int error = step(*w.s, w.path, caller, Calls::Syncs, folder)) return error;
  // What the sync keeps: the file's bytes, or the changes of the folder's entries.
  if (w.s->recording() && known) {
    // The comparison picks the entries by what was synced: for a file, its Bytes; for a folder,
    // everything but Bytes. Syncing a new file therefore does not keep its name until its folder
    // is synced too.
    std::erase_if(w.s->undo, [&](const Undo& u) {
      return u.dev == st.st_dev && u.ino == st.st_ino && (u.kind == Undo::Kind::Bytes) != folder;
    });
  }
  return 0;
}

// Where a tracked file went: its bytes are put back there.
void noteRenamed(State& s, const std::string& to) {
  dev_t dev = 0;
  ino_t ino = 0;
  // Runs after the rename, when the new name already leads to the moved file's inode.
  if (s.tracking && identity(to, dev, ino)) s.renamedTo[{dev, ino}] = to;
}

// Whether the call is watched is decided by the target name, whose folder also becomes the one
// whose sync keeps the rename.
int renameBy(const char* from, const char* to, const void* caller) {
  TRV_REAL(rename);
  Watched w = watchedName(to);
  if (!w) return real_rename(from, to);
  const Inside inside;
  if (const int error = step(*w.s, w.path, caller, Calls::Renames)) return failWith(error);
  Undo u{Undo::Kind::Renamed, w.path};
  u.from = absolutePath(from);
  const bool recording = w.s->recording();
  // The link must be made before the rename, which takes the replaced file's name away.
  if (recording && exists(w.path)) u.saved = keepLink(*w.s, w.path);
  const int rc = real_rename(from, to);
  if (rc == 0 && recording) {
    noteRenamed(*w.s, w.path);
    noteFolderChange(*w.s, std::move(u));
  }
  return rc;
}

int unlinkBy(const char* path, const void* caller) {
  TRV_REAL(unlink);
  Watched w = watchedName(path);
  if (!w) return real_unlink(path);
  const Inside inside;
  if (const int error = step(*w.s, w.path, caller, Calls::Removals)) return failWith(error);
  Undo u{Undo::Kind::Removed, w.path};
  const bool recording = w.s->recording();
  // Taken before the removal, because afterwards there is no name left to link from.
  if (recording) u.saved = keepLink(*w.s, w.path);
  const int rc = real_unlink(path);
  if (rc == 0 && recording) noteFolderChange(*w.s, std::move(u));
  return rc;
}

int rmdirBy(const char* path, const void* caller) {
  TRV_REAL(rmdir);
  Watched w = watchedName(path);
  if (!w) return real_rmdir(path);
  const Inside inside;
  // Folder removals share the Removals count with unlink.
  if (const int error = step(*w.s, w.path, caller, Calls::Removals)) return failWith(error);
  return real_rmdir(path);
}

int mkdirBy(const char* path, mode_t mode, const void* caller) {
  TRV_REAL(mkdir);
  Watched w = watchedName(path);
  if (!w) return real_mkdir(path, mode);
  const Inside inside;
  if (const int error = step(*w.s, w.path, caller, Calls::MadeFolders)) return failWith(error);
  const int rc = real_mkdir(path, mode);
  if (rc == 0 && w.s->recording()) noteFolderChange(*w.s, {Undo::Kind::MadeFolder, w.path});
  return rc;
}

// The caller holds the mutex. An armed fault stays armed, so after reset() its nth call is counted
// from the start again.
void clearCounts(State& s) {
  for (int& c : s.counts) c = 0;
  s.fired = false;
  s.firedPath.clear();
}

}  // namespace

void watch(const std::filesystem::path& root) {
  State& s = state();
  const Inside inside;
  std::lock_guard<std::mutex> lock(s.mutex);
  std::error_code ec;
  // Links are resolved here because paths read back from descriptors come resolved too. The folder
  // need not exist yet; if resolving fails, the path is empty and watching is off.
  s.root = root.empty() ? std::string() : std::filesystem::weakly_canonical(absolutePath(root.c_str()), ec).string();
  while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
  s.watching = !s.root.empty();
}

// Replaces any earlier fault. The filter and the libraries left out stay as they were.
void arm(Calls which, int nth, int error, bool persistent) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  clearCounts(s);
  s.which = which;
  s.nth = nth, s.error = error, s.persistent = persistent, s.armed = true;
}

void disarm() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.armed = false;
}

int count(Calls which) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.counts[static_cast<int>(which)];
}

bool fired() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fired;
}

std::string firedPath() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.firedPath;
}

void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  clearCounts(s);
}

// Any function of the library will do, since only the load address is stored. An address that
// belongs to no loaded object is ignored, and entries stay for the life of the process.
void leaveOut(const void* symbol) {
  Dl_info info{};
  if (::dladdr(symbol, &info) == 0) return;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.leftOut.push_back(info.dli_fbase);
}

void setFilter(std::function<bool(const std::string&)> filter) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The filter is called with the mutex held, so it must not call the functions of this interface
  // that lock it, such as count(); that would block the thread on itself.
  s.filter = std::move(filter);
}

// Clearing the log makes the present state the starting point: changes made earlier are treated as
// kept. An nth of 0 turns the cut off.
void cutAtSync(int nth, const std::filesystem::path& keep) {
  State& s = state();
  const Inside inside;
  std::lock_guard<std::mutex> lock(s.mutex);
  clearCounts(s);
  s.syncs = 0;
  s.cutAt = nth;
  s.keep = absolutePath(keep.c_str());
  s.undo.clear();
}

// What the files hold at this moment counts as kept, whether or not it was synced.
void track() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.tracking = true;
  s.undo.clear();
  s.renamedTo.clear();
}

void untrack() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.tracking = false;
  s.undo.clear();
  s.renamedTo.clear();
}

int powerCut() {
  State& s = state();
  const Inside inside;
  std::lock_guard<std::mutex> lock(s.mutex);
  std::set<std::pair<dev_t, ino_t>> files;
  // Newest first, so the oldest entry has the last word. If a synced A was overwritten by B and
  // then C, the log holds A and B; going backwards writes B, then A.
  for (auto it = s.undo.rbegin(); it != s.undo.rend(); ++it)
    if (it->kind == Undo::Kind::Bytes) undoBytes(s, *it, &files);
  s.tracking = false;
  s.undo.clear();
  s.renamedTo.clear();
  // The set holds each device and inode once, so a file with many undone writes counts as one.
  return static_cast<int>(files.size());
}

}  // namespace file_faults

// --- the C library's calls ------------------------------------------------------------------------

using file_faults::failWith;

namespace {

// Callers pass a mode only with these flags, and reading an argument that was not passed is
// undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; a plain folder
// open would otherwise match.
mode_t modeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// As in openat itself, an absolute path ignores the folder descriptor and AT_FDCWD means the
// current folder; otherwise the descriptor's own path is put in front.
std::string pathAt(int dirfd, const char* path) {
  if (!path) return {};
  if (path[0] == '/' || dirfd == AT_FDCWD) return file_faults::absolutePath(path);
  return (std::filesystem::path(file_faults::pathOfFd(dirfd)) / path).lexically_normal().string();
}

}  // namespace

// A macro because it must expand in the taken-over function itself. Inside a helper it would give
// an address in this code, and leaveOut() could not recognise the calling library.
#define TRV_CALLER __builtin_return_address(0)

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(open);
  if (!file_faults::writes(flags)) return real_open(path, flags, mode);
  return file_faults::openWatched(file_faults::absolutePath(path), flags, TRV_CALLER,
                                  [&] { return real_open(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(open64);
  if (!file_faults::writes(flags)) return real_open64(path, flags, mode);
  return file_faults::openWatched(file_faults::absolutePath(path), flags, TRV_CALLER,
                                  [&] { return real_open64(path, flags, mode); });
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(openat);
  if (!file_faults::writes(flags)) return real_openat(dirfd, path, flags, mode);
  return file_faults::openWatched(pathAt(dirfd, path), flags, TRV_CALLER,
                                  [&] { return real_openat(dirfd, path, flags, mode); });
}

ssize_t write(int fd, const void* data, size_t count) {
  TRV_REAL(write);
  if (const int error = file_faults::writeStep(fd, 0, count, false, TRV_CALLER)) return failWith(error);
  return real_write(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  TRV_REAL(pwrite);
  if (const int error = file_faults::writeStep(fd, offset, count, true, TRV_CALLER)) return failWith(error);
  return real_pwrite(fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset) {
  TRV_REAL(pwrite64);
  if (const int error = file_faults::writeStep(fd, offset, count, true, TRV_CALLER)) return failWith(error);
  return real_pwrite64(fd, data, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int n) {
  TRV_REAL(writev);
  std::size_t count = 0;
  // The parts land one after another, so they are logged and counted as a single write of their
  // total length.
  for (int i = 0; i < n; ++i) count += parts[i].iov_len;
  if (const int error = file_faults::writeStep(fd, 0, count, false, TRV_CALLER)) return failWith(error);
  return real_writev(fd, parts, n);
}

int ftruncate(int fd, off_t size) noexcept {
  TRV_REAL(ftruncate);
  // Logs everything from the new size on. Cutting 10 bytes to 4 saves the last six and the size
  // 10; growing 4 to 10 saves no bytes, only the size 4 to return to.
  if (const int error = file_faults::writeStep(fd, size, static_cast<std::size_t>(-1) / 2, true, TRV_CALLER))
    return failWith(error);
  return real_ftruncate(fd, size);
}

int ftruncate64(int fd, off64_t size) noexcept {
  TRV_REAL(ftruncate64);
  if (const int error = file_faults::writeStep(fd, size, static_cast<std::size_t>(-1) / 2, true, TRV_CALLER))
    return failWith(error);
  return real_ftruncate64(fd, size);
}

int fsync(int fd) {
  TRV_REAL(fsync);
  // Does not return when this is the sync chosen for the cut.
  if (const int error = file_faults::syncStep(fd, TRV_CALLER)) return failWith(error);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  TRV_REAL(fdatasync);
  if (const int error = file_faults::syncStep(fd, TRV_CALLER)) return failWith(error);
  return real_fdatasync(fd);
}

int rename(const char* from, const char* to) noexcept { return file_faults::renameBy(from, to, TRV_CALLER); }

int unlink(const char* path) noexcept { return file_faults::unlinkBy(path, TRV_CALLER); }

int rmdir(const char* path) noexcept { return file_faults::rmdirBy(path, TRV_CALLER); }

int remove(const char* path) noexcept {
  struct stat st {};
  // lstat, so that a link to a folder is unlinked rather than passed to rmdir. If it fails, the
  // unlink path reports the error.
  if (::lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) return file_faults::rmdirBy(path, TRV_CALLER);
  return file_faults::unlinkBy(path, TRV_CALLER);
}

int mkdir(const char* path, mode_t mode) noexcept { return file_faults::mkdirBy(path, mode, TRV_CALLER); }

}  // extern "C"
