// The C library's file calls taken over: counted, failed and cut short under the watched folder.
// The definitions below take the place of the C library's in the whole test program (the program
// and every shared library it loads, SQLite too, resolve them here first); each passes on to the
// C library's own through dlsym.
#undef _FORTIFY_SOURCE  // its inline wrappers of open() would stand beside the definitions here
#include "platform/dbfaults/call_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace call_faults {

namespace {

// Replaces the C library's writing file calls so that a test can count them, fail a chosen one, or
// end the process as a power cut would. A replacement checks whether its path or descriptor lies
// under the watched root; if so, step() counts the call in the one mutex-guarded State and picks
// an errno, and the real call follows only when that is 0. While a cut is set, changes leave undo
// records, syncs drop the records they make lasting, and cut() plays back the rest. Nothing is
// counted until watch() names a root.
template <typename Fn>
Fn realOf(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The static makes the lookup happen once for each place of use. RTLD_NEXT skips this program's
// own definition, which would otherwise call itself without end.
#define TRV_REAL(name)                                                           \
  static const auto real_##name = call_faults::realOf<decltype(&::name)>(#name); \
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
  std::string old;  // the bytes that were at offset
  // The size before the change. Setting it back shrinks a file that grew and lengthens one that
  // was cut short.
  off_t oldSize = 0;
  std::string from;   // the name a rename moved
  std::string saved;  // a link to the file a rename replaced or a removal took
};

struct State {
  std::mutex mutex;
  std::string root;  // absolute, without a separator at its end; empty watches nothing
  // Atomic, so that calls pass without taking the mutex while nothing is watched.
  std::atomic<bool> watching{false};
  int calls = 0, syncs = 0, folderSyncs = 0;
  Calls which = Calls::All;
  int nth = 0, error = 0;
  // fired stays set after disarm(), so a test can ask for it later; arm() and reset() clear it.
  bool persistent = false, armed = false, fired = false;
  int cutAt = 0;  // the sync to cut at, 0 for none
  std::string keep;
  int kept = 0;
  std::vector<Undo> undo;
};

State& state() {
  static State s;
  return s;
}

// The calls this file makes itself are not watched.
thread_local bool tInside = false;

// The mutex is not recursive: a replaced call made on the same thread while it is held would lock
// the thread out, so this mark lets such calls straight through. The former value is put back at
// the end, which allows scopes to nest.
struct Inside {
  bool was = tInside;
  Inside() { tInside = true; }
  ~Inside() { tInside = was; }
};

// The character after the root must be a separator: with the root "/a/db", "/a/db/x" is under it
// and "/a/db2" is not.
bool under(const State& s, const std::string& path) {
  return path == s.root ||
         (path.size() > s.root.size() && path.compare(0, s.root.size(), s.root) == 0 && path[s.root.size()] == '/');
}

// Works on the text alone: "/a/./b/../c" becomes "/a/c", and symbolic links are not followed.
// pathOfFd() gives the kernel's resolved path, so a root reached through a link would not match
// the descriptors of its files.
std::string absolutePath(const char* path) {
  if (!path) return {};
  if (path[0] == '/') return std::filesystem::path(path).lexically_normal().string();
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return (std::filesystem::path(cwd) / path).lexically_normal().string();
}

std::string pathOfFd(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  // readlink() writes no terminating null, so the length comes from n. Pipes and sockets give
  // names like "pipe:[7]", which cannot lie under an absolute root.
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Device and inode together name a file whatever its path, which is how a later sync through a
// descriptor finds the records it settles.
bool identity(const std::string& path, dev_t& dev, ino_t& ino) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  dev = st.st_dev, ino = st.st_ino;
  return true;
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat() rather than stat(), so a symbolic link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// The bytes of the file from offset, at most count; its size in `size`.
std::string bytesAt(int fd, off_t offset, std::size_t count, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  size = st.st_size;
  if (offset >= size) return {};
  // Clamped to what the file holds: 50 bytes asked from offset 80 of a 100-byte file give 20. The
  // clamp also lets callers pass a huge count to mean "to the end".
  std::string out(std::min<std::size_t>(count, static_cast<std::size_t>(size - offset)), '\0');
  TRV_REAL(pread);
  const ssize_t n = real_pread(fd, out.data(), out.size(), offset);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Has to run before the change, while the old bytes and size can still be read. A write past the
// end leaves `old` empty but still records the size, which is enough to take the growth back.
void noteBytes(State& s, int fd, const std::string& path, off_t offset, std::size_t count) {
  Undo u{Undo::Kind::Bytes, path};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  u.dev = st.st_dev, u.ino = st.st_ino, u.offset = offset;
  u.old = bytesAt(fd, offset, count, u.oldSize);
  s.undo.push_back(std::move(u));
}

// Filed under the identity of the parent folder, not of the file, because a sync of that folder is
// what makes the entry last.
void noteFolderChange(State& s, Undo u) {
  if (!identity(folderOf(u.path), u.dev, u.ino)) return;
  s.undo.push_back(std::move(u));
}

// A link to the file in the keeping folder, so that a cut can put it back.
std::string keepLink(State& s, const std::string& path) {
  // A hard link keeps the content alive once its own name is gone. The counter goes up even when
  // link() fails, so no name is used twice; the empty result tells cut() there is nothing to put
  // back.
  const std::string saved = s.keep + "/" + std::to_string(++s.kept);
  return ::link(path.c_str(), saved.c_str()) == 0 ? saved : std::string();
}

// Everything not synced taken back, newest first, and the process gone, as a power cut leaves it.
[[noreturn]] void cut(State& s) {
  TRV_REAL(open);
  TRV_REAL(pwrite);
  TRV_REAL(ftruncate);
  TRV_REAL(rename);
  TRV_REAL(unlink);
  TRV_REAL(rmdir);
  // Newest first, because a record holds the path as it was when made: a file written as "a" and
  // then renamed to "b" must be "a" again before its bytes are restored. Likewise the files
  // created in a new folder go before its rmdir().
  for (auto it = s.undo.rbegin(); it != s.undo.rend(); ++it) {
    const Undo& u = *it;
    switch (u.kind) {
      case Undo::Kind::Bytes: {
        // Without O_CREAT, so a file that no longer has this name is skipped rather than created
        // empty.
        const int fd = real_open(u.path.c_str(), O_WRONLY | O_CLOEXEC, 0);
        if (fd < 0) break;
        // For a 100-byte file with 50 bytes written at 80, the 20 old bytes return to 80 and the
        // size drops from 130 to 100.
        if (!u.old.empty()) (void)!real_pwrite(fd, u.old.data(), u.old.size(), u.offset);
        (void)!real_ftruncate(fd, u.oldSize);
        ::close(fd);
        break;
      }
      case Undo::Kind::Created: real_unlink(u.path.c_str()); break;
      case Undo::Kind::Renamed:
        real_rename(u.path.c_str(), u.from.c_str());
        if (!u.saved.empty()) real_rename(u.saved.c_str(), u.path.c_str());
        break;
      case Undo::Kind::Removed:
        if (!u.saved.empty()) real_rename(u.saved.c_str(), u.path.c_str());
        break;
      case Undo::Kind::MadeFolder: real_rmdir(u.path.c_str()); break;
    }
  }
  ::kill(::getpid(), SIGKILL);
  // SIGKILL runs no destructors and flushes no buffers. The loop keeps the function from ever
  // returning, as [[noreturn]] demands.
  for (;;) ::pause();
}

// One watched call: counted, cut at, or failed; the errno to fail it with, 0 to let it run.
int step(State& s, bool sync, bool folder = false) {
  ++s.calls;
  if (sync) {
    ++s.syncs;
    // Comes before syncStep() drops any record, so the work this sync would have saved is undone
    // as well.
    if (s.cutAt > 0 && s.syncs == s.cutAt) cut(s);
  }
  if (folder) ++s.folderSyncs;
  const bool counted = s.which == Calls::All || folder;
  const int n = s.which == Calls::All ? s.calls : s.folderSyncs;
  // With nth 2, call 1 passes, call 2 fails, and call 3 fails only if persistent. Under
  // FolderSyncs the other calls are still counted in `calls` but never fail.
  if (!s.armed || !counted || n < s.nth || (n > s.nth && !s.persistent)) return 0;
  s.fired = true;
  return s.error;
}

// The state, locked, when the call is watched: its path is under the root and the call is not
// one of this file's own.
struct Watched {
  // Locked for as long as the Watched lives, so counting and recording by one thread are not mixed
  // with another's. An empty Watched holds no lock and tells the caller to go straight to the real
  // call.
  std::unique_lock<std::mutex> lock;
  State* s = nullptr;
  std::string path;
  explicit operator bool() const { return s != nullptr; }
};

Watched watchedPath(std::string path) {
  State& s = state();
  // Tested before the lock is taken: with tInside set, this thread may hold the mutex already.
  if (tInside || !s.watching.load()) return {};
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.root.empty() || !under(s, path)) return {};
  return {std::move(lock), &s, std::move(path)};
}

Watched watchedName(const char* name) {
  // The same test ahead of absolutePath() spares unwatched calls the work of building a path.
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

bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

int openWatched(const std::string& path, int flags, const std::function<int()>& open) {
  Watched w = writes(flags) ? watchedPath(path) : Watched{};
  if (!w) return open();
  const Inside inside;
  // Failing ahead of the real open leaves the disk untouched: no file is created and none is
  // emptied.
  if (const int error = step(*w.s, false)) return failWith(error);
  const bool recording = w.s->cutAt > 0;
  // Asked before the open, since afterwards a file just created could not be told from an old one.
  const bool existed = recording && exists(path);
  if (recording && existed && (flags & O_TRUNC)) {
    TRV_REAL(open);
    const int fd = real_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    // O_TRUNC empties the file inside the open itself, so its whole content is recorded first; the
    // huge count is clamped in bytesAt().
    if (fd >= 0) noteBytes(*w.s, fd, path, 0, static_cast<std::size_t>(-1) / 2), ::close(fd);
  }
  const int fd = open();
  if (fd >= 0 && recording && !existed && (flags & O_CREAT)) noteFolderChange(*w.s, {Undo::Kind::Created, path});
  return fd;
}

// The offset a write() without a position writes at.
off_t positionOf(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // With O_APPEND the kernel writes at the end whatever the file position says, so the size is the
  // offset to record.
  if (flags >= 0 && (flags & O_APPEND)) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
  }
  return ::lseek(fd, 0, SEEK_CUR);
}

int writeStep(int fd, off_t offset, std::size_t count, bool positioned) {
  Watched w = watchedFd(fd);
  if (!w) return 0;
  const Inside inside;
  if (const int error = step(*w.s, false)) return error;
  // Recorded after step(), so a write that is made to fail leaves no undo record.
  if (w.s->cutAt > 0) noteBytes(*w.s, fd, w.path, positioned ? offset : positionOf(fd), count);
  return 0;
}

int syncStep(int fd) {
  Watched w = watchedFd(fd);
  if (!w) return 0;
  const Inside inside;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  const bool folder = known && S_ISDIR(st.st_mode);
  // A sync made to fail returns here with its records kept, so a later cut still takes those
  // changes back.
  if (const int error = step(*w.s, true, folder)) return error;
  // What the sync keeps: the file's bytes, or the changes of the folder's entries.
  if (w.s->cutAt > 0 && known) {
    std::erase_if(w.s->undo, [&](const Undo& u) {
      // For a file `folder` is false and only its Bytes records match; for a folder it is true and
      // only the entry changes recorded under it match.
      return u.dev == st.st_dev && u.ino == st.st_ino && (u.kind == Undo::Kind::Bytes) != folder;
    });
  }
  return 0;
}

}  // namespace

void watch(const std::filesystem::path& root) {
  State& s = state();
  const Inside inside;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.root = root.empty() ? std::string() : absolutePath(root.c_str());
  while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
  // Set last, under the lock; an empty root turns the watching off.
  s.watching = !s.root.empty();
}

void arm(int nth, int error, bool persistent, Calls which) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Counting restarts at zero, so nth is relative to this call. The sync count that cutAtSync()
  // compares with restarts too.
  s.calls = s.syncs = s.folderSyncs = 0;
  s.which = which;
  s.fired = false;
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
  return which == Calls::All ? s.calls : s.folderSyncs;
}

int syncs() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.syncs;
}

bool fired() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fired;
}

void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // An armed fault stays armed and counts its nth call afresh from here.
  s.calls = s.syncs = s.folderSyncs = 0;
  s.fired = false;
}

void cutAtSync(int nth, const std::filesystem::path& keep) {
  State& s = state();
  const Inside inside;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls = s.syncs = 0;
  s.cutAt = nth;
  s.keep = absolutePath(keep.c_str());
  // Changes made before this point count as already on the disk and are not taken back.
  s.undo.clear();
}

}  // namespace call_faults

// --- the C library's calls ------------------------------------------------------------------------

using call_faults::failWith;

namespace {

mode_t modeOf(int flags, va_list args) {
  // The mode may be read only when the flags promise it, as va_arg on a missing argument is
  // undefined. O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared.
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

std::string pathAt(int dirfd, const char* path) {
  if (!path) return {};
  // An absolute path ignores dirfd, and AT_FDCWD means the working folder; otherwise the name is
  // joined to the path of the folder dirfd has open.
  if (path[0] == '/' || dirfd == AT_FDCWD) return call_faults::absolutePath(path);
  return (std::filesystem::path(call_faults::pathOfFd(dirfd)) / path).lexically_normal().string();
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(open);
  // Opens for reading only are never watched, so they skip the path work.
  if (!call_faults::writes(flags)) return real_open(path, flags, mode);
  return call_faults::openWatched(call_faults::absolutePath(path), flags, [&] { return real_open(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(open64);
  if (!call_faults::writes(flags)) return real_open64(path, flags, mode);
  return call_faults::openWatched(call_faults::absolutePath(path), flags,
                                  [&] { return real_open64(path, flags, mode); });
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  TRV_REAL(openat);
  if (!call_faults::writes(flags)) return real_openat(dirfd, path, flags, mode);
  return call_faults::openWatched(pathAt(dirfd, path), flags, [&] { return real_openat(dirfd, path, flags, mode); });
}

ssize_t write(int fd, const void* data, size_t count) {
  TRV_REAL(write);
  // The 0 is a placeholder: with `positioned` false, writeStep() finds the offset through
  // positionOf().
  if (const int error = call_faults::writeStep(fd, 0, count, false)) return failWith(error);
  return real_write(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  TRV_REAL(pwrite);
  if (const int error = call_faults::writeStep(fd, offset, count, true)) return failWith(error);
  return real_pwrite(fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset) {
  TRV_REAL(pwrite64);
  if (const int error = call_faults::writeStep(fd, offset, count, true)) return failWith(error);
  return real_pwrite64(fd, data, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int n) {
  TRV_REAL(writev);
  std::size_t count = 0;
  // The parts land one after another, so one record over their total length covers them, and the
  // call counts once.
  for (int i = 0; i < n; ++i) count += parts[i].iov_len;
  if (const int error = call_faults::writeStep(fd, 0, count, false)) return failWith(error);
  return real_writev(fd, parts, n);
}

int ftruncate(int fd, off_t size) noexcept {
  TRV_REAL(ftruncate);
  // Treated as a write from the new end onward: cutting 100 bytes to 40 records the 60 from offset
  // 40, while growing the file records only its old size.
  if (const int error = call_faults::writeStep(fd, size, static_cast<std::size_t>(-1) / 2, true))
    return failWith(error);
  return real_ftruncate(fd, size);
}

int ftruncate64(int fd, off64_t size) noexcept {
  TRV_REAL(ftruncate64);
  if (const int error = call_faults::writeStep(fd, size, static_cast<std::size_t>(-1) / 2, true))
    return failWith(error);
  return real_ftruncate64(fd, size);
}

int fsync(int fd) {
  TRV_REAL(fsync);
  if (const int error = call_faults::syncStep(fd)) return failWith(error);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  TRV_REAL(fdatasync);
  if (const int error = call_faults::syncStep(fd)) return failWith(error);
  return real_fdatasync(fd);
}

int rename(const char* from, const char* to) noexcept {
  TRV_REAL(rename);
  // Judged by the target name alone.
  call_faults::Watched w = call_faults::watchedName(to);
  if (!w) return real_rename(from, to);
  const call_faults::Inside inside;
  if (const int error = call_faults::step(*w.s, false)) return failWith(error);
  call_faults::Undo u{call_faults::Undo::Kind::Renamed, w.path};
  u.from = call_faults::absolutePath(from);
  const bool recording = w.s->cutAt > 0;
  // Linked before the rename, which would drop the replaced file for good.
  if (recording && call_faults::exists(w.path)) u.saved = call_faults::keepLink(*w.s, w.path);
  const int rc = real_rename(from, to);
  if (rc == 0 && recording) call_faults::noteFolderChange(*w.s, std::move(u));
  return rc;
}

int unlink(const char* path) noexcept {
  TRV_REAL(unlink);
  call_faults::Watched w = call_faults::watchedName(path);
  if (!w) return real_unlink(path);
  const call_faults::Inside inside;
  if (const int error = call_faults::step(*w.s, false)) return failWith(error);
  call_faults::Undo u{call_faults::Undo::Kind::Removed, w.path};
  const bool recording = w.s->cutAt > 0;
  // The link must exist before the name goes; the record itself is added only once the unlink has
  // succeeded.
  if (recording) u.saved = call_faults::keepLink(*w.s, w.path);
  const int rc = real_unlink(path);
  if (rc == 0 && recording) call_faults::noteFolderChange(*w.s, std::move(u));
  return rc;
}

int rmdir(const char* path) noexcept {
  TRV_REAL(rmdir);
  call_faults::Watched w = call_faults::watchedName(path);
  if (!w) return real_rmdir(path);
  const call_faults::Inside inside;
  if (const int error = call_faults::step(*w.s, false)) return failWith(error);
  return real_rmdir(path);
}

int remove(const char* path) noexcept {
  struct stat st {};
  // Sent to the replacements here, because the C library's own remove() would reach its inner
  // calls unseen. lstat() makes a symbolic link to a folder go to unlink(), not rmdir().
  if (::lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) return rmdir(path);
  return unlink(path);
}

int mkdir(const char* path, mode_t mode) noexcept {
  TRV_REAL(mkdir);
  call_faults::Watched w = call_faults::watchedName(path);
  if (!w) return real_mkdir(path, mode);
  const call_faults::Inside inside;
  if (const int error = call_faults::step(*w.s, false)) return failWith(error);
  const int rc = real_mkdir(path, mode);
  if (rc == 0 && w.s->cutAt > 0) call_faults::noteFolderChange(*w.s, {call_faults::Undo::Kind::MadeFolder, w.path});
  return rc;
}

}  // extern "C"
