// The interposed calls: each finds the C library's own through the dynamic linker, counts and, when
// armed, fails; the power cut's record of unsynced files is kept on the way.
#include "platform/filefaults/file_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace file_faults {

namespace {

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using SyncFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using UnlinkFn = int (*)(const char*);
using TruncateFn = int (*)(int, off_t);

struct RealCalls {
  PwriteFn pwrite = Real<PwriteFn>("pwrite");
  PwriteFn pwrite64 = Real<PwriteFn>("pwrite64");
  WriteFn write = Real<WriteFn>("write");
  SyncFn fsync = Real<SyncFn>("fsync");
  SyncFn fdatasync = Real<SyncFn>("fdatasync");
  RenameFn rename = Real<RenameFn>("rename");
  UnlinkFn unlink = Real<UnlinkFn>("unlink");
  TruncateFn ftruncate = Real<TruncateFn>("ftruncate");
  TruncateFn ftruncate64 = Real<TruncateFn>("ftruncate64");
};

const RealCalls& real() {
  static const RealCalls calls;
  return calls;
}

struct Fault {
  std::atomic<int> counts[kOps] = {};
  std::atomic<int> armedOp{-1};
  std::atomic<int> nth{0};
  std::atomic<int> error{0};
  std::atomic<bool> persistent{true};
  std::atomic<bool> fired{false};
  std::mutex mutex;  // the filter, the objects left out and the path fired
  std::string firedPath;
  std::function<bool(const std::string&)> filter;
  std::vector<const void*> leftOut;
};

Fault& fault() {
  static Fault f;
  return f;
}

// A file written since its last sync, with what it held then.
struct Unsynced {
  std::string path;
  std::string content;
};

struct Tracking {
  std::mutex mutex;
  std::atomic<bool> on{false};
  std::string root;  // ends with a separator
  std::map<std::pair<dev_t, ino_t>, Unsynced> files;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t n = readlink(link, path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool LeftOut(const void* caller) {
  Fault& f = fault();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.leftOut.empty()) return false;
  Dl_info info{};
  if (!caller || dladdr(caller, &info) == 0) return false;
  for (const void* base : f.leftOut)
    if (base == info.dli_fbase) return true;
  return false;
}

bool Admitted(const std::string& path) {
  Fault& f = fault();
  std::lock_guard<std::mutex> lock(f.mutex);
  return !f.filter || f.filter(path);
}

// The errno the call fails with, 0 when it goes through.
int Injected(Op op, const std::string& path, const void* caller) {
  if (LeftOut(caller) || !Admitted(path)) return 0;
  Fault& f = fault();
  const int kind = static_cast<int>(op);
  const int n = f.counts[kind].fetch_add(1) + 1;
  if (f.armedOp.load() != kind) return 0;
  const int at = f.nth.load();
  if (n == at || (n > at && f.persistent.load())) {
    if (!f.fired.exchange(true)) {
      std::lock_guard<std::mutex> lock(f.mutex);
      f.firedPath = path;
    }
    return f.error.load();
  }
  return 0;
}

// The file a descriptor names when it is one the calls count (a regular file, or a folder for a
// sync); empty otherwise.
std::string CountedPath(int fd, bool folders, struct stat& status) {
  if (fstat(fd, &status) != 0) return {};
  if (!S_ISREG(status.st_mode) && !(folders && S_ISDIR(status.st_mode))) return {};
  std::string path = PathOf(fd);
  return path.empty() ? std::string("?") : path;
}

// Before a write or truncation of fd goes through: its content as of its last sync is kept.
void KeepLasting(int fd, const struct stat& status, const std::string& path) {
  Tracking& t = tracking();
  if (!t.on.load() || !S_ISREG(status.st_mode)) return;
  std::lock_guard<std::mutex> lock(t.mutex);
  if (path.compare(0, t.root.size(), t.root) != 0) return;
  const auto key = std::make_pair(status.st_dev, status.st_ino);
  if (t.files.count(key)) return;
  Unsynced& file = t.files[key];
  file.path = path;
  file.content.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  while (got < file.content.size()) {
    const ssize_t n = pread(fd, file.content.data() + got, file.content.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  file.content.resize(got);
}

void Synced(const struct stat& status) {
  Tracking& t = tracking();
  if (!t.on.load()) return;
  std::lock_guard<std::mutex> lock(t.mutex);
  t.files.erase(std::make_pair(status.st_dev, status.st_ino));
}

void Renamed(const char* from, const char* to) {
  Tracking& t = tracking();
  if (!t.on.load()) return;
  std::error_code ec;
  const std::string source = std::filesystem::absolute(from, ec).lexically_normal().string();
  const std::string target = std::filesystem::absolute(to, ec).lexically_normal().string();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto& [key, file] : t.files)
    if (file.path == source) file.path = target;
}

template <class Call>
ssize_t Written(int fd, const void* caller, Call call) {
  struct stat status {};
  const std::string path = CountedPath(fd, false, status);
  if (path.empty()) return call();
  if (const int error = Injected(Op::Write, path, caller)) {
    errno = error;
    return -1;
  }
  KeepLasting(fd, status, path);
  return call();
}

int SyncedBy(SyncFn sync, int fd, const void* caller) {
  struct stat status {};
  const std::string path = CountedPath(fd, true, status);
  if (path.empty()) return sync(fd);
  if (const int error = Injected(Op::Sync, path, caller)) {
    errno = error;
    return -1;
  }
  const int rc = sync(fd);
  if (rc == 0) Synced(status);
  return rc;
}

std::string AbsolutePath(const char* path) {
  std::error_code ec;
  return std::filesystem::absolute(path ? path : "", ec).lexically_normal().string();
}

int Truncated(TruncateFn truncate, int fd, off_t size) {
  struct stat status {};
  const std::string path = CountedPath(fd, false, status);
  if (!path.empty()) KeepLasting(fd, status, path);
  return truncate(fd, size);
}

}  // namespace

void arm(Op op, int nth, int error, bool persistent) {
  reset();
  Fault& f = fault();
  f.nth = nth;
  f.error = error;
  f.persistent = persistent;
  f.armedOp = static_cast<int>(op);
}

void disarm() { fault().armedOp = -1; }

int count(Op op) { return fault().counts[static_cast<int>(op)].load(); }

bool fired() { return fault().fired.load(); }

std::string firedPath() {
  Fault& f = fault();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.firedPath;
}

void reset() {
  Fault& f = fault();
  for (auto& c : f.counts) c = 0;
  f.fired = false;
}

void leaveOut(const void* symbol) {
  Dl_info info{};
  if (dladdr(symbol, &info) == 0) return;
  Fault& f = fault();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.leftOut.push_back(info.dli_fbase);
}

void setFilter(std::function<bool(const std::string&)> filter) {
  Fault& f = fault();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.filter = std::move(filter);
}

void track(const std::filesystem::path& root) {
  Tracking& t = tracking();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::error_code ec;
  std::string folder = std::filesystem::weakly_canonical(root, ec).string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  t.root = folder;
  t.files.clear();
  t.on = true;
}

void untrack() {
  Tracking& t = tracking();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.on = false;
  t.files.clear();
}

int powerCut() {
  Tracking& t = tracking();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.on = false;
  int lost = 0;
  for (const auto& [key, file] : t.files) {
    const int fd = open(file.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) continue;  // removed since: the removal is taken as lasting
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_dev == key.first && status.st_ino == key.second) {
      ++lost;
      std::size_t put = 0;
      while (put < file.content.size()) {
        const ssize_t n =
            real().pwrite(fd, file.content.data() + put, file.content.size() - put, static_cast<off_t>(put));
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
      }
      real().ftruncate(fd, static_cast<off_t>(file.content.size()));
    }
    close(fd);
  }
  t.files.clear();
  return lost;
}

}  // namespace file_faults

using file_faults::Op;

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t n, off_t at) {
  const void* caller = __builtin_return_address(0);
  return file_faults::Written(fd, caller, [&] { return file_faults::real().pwrite(fd, data, n, at); });
}

ssize_t pwrite64(int fd, const void* data, size_t n, off_t at) {
  const void* caller = __builtin_return_address(0);
  return file_faults::Written(fd, caller, [&] { return file_faults::real().pwrite64(fd, data, n, at); });
}

ssize_t write(int fd, const void* data, size_t n) {
  const void* caller = __builtin_return_address(0);
  return file_faults::Written(fd, caller, [&] { return file_faults::real().write(fd, data, n); });
}

int fsync(int fd) { return file_faults::SyncedBy(file_faults::real().fsync, fd, __builtin_return_address(0)); }

int fdatasync(int fd) { return file_faults::SyncedBy(file_faults::real().fdatasync, fd, __builtin_return_address(0)); }

int rename(const char* from, const char* to) noexcept {
  if (const int error = file_faults::Injected(Op::Rename, file_faults::AbsolutePath(to), __builtin_return_address(0))) {
    errno = error;
    return -1;
  }
  const int rc = file_faults::real().rename(from, to);
  if (rc == 0) file_faults::Renamed(from, to);
  return rc;
}

int unlink(const char* path) noexcept {
  if (const int error =
          file_faults::Injected(Op::Unlink, file_faults::AbsolutePath(path), __builtin_return_address(0))) {
    errno = error;
    return -1;
  }
  return file_faults::real().unlink(path);
}

int ftruncate(int fd, off_t size) noexcept { return file_faults::Truncated(file_faults::real().ftruncate, fd, size); }

int ftruncate64(int fd, off_t size) noexcept {
  return file_faults::Truncated(file_faults::real().ftruncate64, fd, size);
}

}  // extern "C"
