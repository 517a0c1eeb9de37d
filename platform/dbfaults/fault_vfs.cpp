// The fault VFS and allocator: thin layers over SQLite's defaults that count and, when armed, fail.
#include "platform/dbfaults/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace db_faults {

namespace {

// Stands between SQLite and its default VFS and allocator to count writes, syncs and allocations
// and to fail chosen ones. install() fetches the real allocator and VFS and puts the layer's own
// in their place; from then on calls are passed to the real ones. Writes, syncs and allocations
// first ask injected(), which counts them in the shared Fault and compares the count with what
// arm() set. The members of Fault are atomic because SQLite may be used from several threads.
struct Fault {
  std::atomic<int> counts[3] = {};
  std::atomic<int> armedOp{-1};
  std::atomic<int> nth{0};
  std::atomic<int> rc{SQLITE_OK};
  std::atomic<bool> persistent{true};
  std::atomic<bool> fired{false};
};

Fault& fault() {
  static Fault f;
  return f;
}

// The code the call of `op` fails with, SQLITE_OK when it goes through.
int injected(Op op) {
  Fault& f = fault();
  const int kind = static_cast<int>(op);
  // fetch_add() gives each call its own number even across threads, so a one-time fault hits a
  // single call. Calls are counted whether or not a fault is armed.
  const int n = f.counts[kind].fetch_add(1) + 1;
  if (f.armedOp.load() != kind) return SQLITE_OK;
  const int at = f.nth.load();
  // With nth 3, calls 1 and 2 pass and call 3 fails; call 4 fails too only when persistent.
  if (n == at || (n > at && f.persistent.load())) {
    f.fired = true;
    return f.rc.load();
  }
  return SQLITE_OK;
}

// --- the VFS -------------------------------------------------------------------------------------

sqlite3_vfs* gReal = nullptr;
// Static storage, since SQLite keeps the pointer it is given at registration.
sqlite3_vfs gVfs;

// The file as SQLite sees it, the real one's storage right behind it.
struct FaultFile {
  // Must stay first: SQLite handles the file as a sqlite3_file and reads the methods from its
  // start.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int fClose(sqlite3_file* f) {
  sqlite3_file* real = realOf(f);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int fRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
}
int fWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
  // Asked before the real write, so a failed write leaves no bytes in the file.
  if (const int rc = injected(Op::Write)) return rc;
  return realOf(f)->pMethods->xWrite(realOf(f), data, n, at);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int fSync(sqlite3_file* f, int flags) {
  if (const int rc = injected(Op::Sync)) return rc;
  return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int fUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int fReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
// Version 2: shared memory passed on, no memory mapping (the layer maps nothing).
const sqlite3_io_methods kMethods = {
    2,        fClose,  fRead,   fWrite,  fTruncate, fSync,       fSize,     fLock,   fUnlock, fReserved,
    fControl, fSector, fDevice, fShmMap, fShmLock,  fShmBarrier, fShmUnmap, nullptr, nullptr,
};

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FaultFile*>(file);
  // Points just past this struct, into the extra room that install() asks for through szOsFile.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // Cleared first, so that after the real open a set pointer means there is a file to close.
  f->real->pMethods = nullptr;
  f->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, f->real, flags, outFlags);
  // SQLite closes a file that failed to open only when it has methods: ours close the real one.
  if (f->real->pMethods) f->base.pMethods = &kMethods;
  return rc;
}

// The real functions get gReal, the object they belong to, not the layer's copy.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) { return gReal->xDelete(gReal, name, syncDir); }
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int vFullPath(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }

// --- the allocator -------------------------------------------------------------------------------

sqlite3_mem_methods gRealMemory;

// The armed code only has to differ from SQLITE_OK here; SQLite sees the null and reports running
// out of memory itself.
void* mMalloc(int n) { return injected(Op::Allocation) ? nullptr : gRealMemory.xMalloc(n); }
void mFree(void* p) { gRealMemory.xFree(p); }
// On an injected failure the old block is untouched and still the caller's, as with realloc().
void* mRealloc(void* p, int n) { return injected(Op::Allocation) ? nullptr : gRealMemory.xRealloc(p, n); }
int mSize(void* p) { return gRealMemory.xSize(p); }
int mRoundup(int n) { return gRealMemory.xRoundup(n); }
int mInit(void* data) { return gRealMemory.xInit(data); }
void mShutdown(void* data) { gRealMemory.xShutdown(data); }

std::atomic<bool> gInstalled{false};

}  // namespace

bool install() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (gInstalled) return true;
  // The layer's VFS of temporary files has found its default already.
  if (sqlite3_vfs_find("trv-memory-temp")) return false;
  // sqlite3_config() is refused once SQLite is initialized, and the lookup above initializes it.
  // Connections must be closed before this shutdown.
  sqlite3_shutdown();
  // Read before the layer's own methods are set; afterwards this would return them, and mMalloc()
  // would call itself.
  if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &gRealMemory) != SQLITE_OK) return false;
  static const sqlite3_mem_methods memory = {mMalloc, mFree, mRealloc, mSize, mRoundup, mInit, mShutdown, nullptr};
  if (sqlite3_config(SQLITE_CONFIG_MALLOC, &memory) != SQLITE_OK) return false;
  if (sqlite3_initialize() != SQLITE_OK) return false;
  // Looked up before registration for the same reason: later the default is the layer itself.
  gReal = sqlite3_vfs_find(nullptr);
  if (!gReal) return false;
  gVfs = *gReal;  // its other functions read only its own app data, which goes with them
  gVfs.pNext = nullptr;
  gVfs.zName = "trv-faults";
  // SQLite allocates this many bytes for a file: the layer's struct, then the real VFS's own.
  gVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + gReal->szOsFile;
  gVfs.xOpen = vOpen;
  gVfs.xDelete = vDelete;
  gVfs.xAccess = vAccess;
  gVfs.xFullPathname = vFullPath;
  // The 1 makes it the default, so connections that name no VFS go through it.
  if (sqlite3_vfs_register(&gVfs, 1) != SQLITE_OK) return false;
  gInstalled = true;
  return true;
}

bool installed() { return gInstalled; }

void arm(Op op, int nth, int rc, bool persistent) {
  reset();
  Fault& f = fault();
  f.nth = nth;
  f.rc = rc;
  f.persistent = persistent;
  // Stored last, so a call on another thread that sees the kind armed also sees its nth and code.
  f.armedOp = static_cast<int>(op);
}

void disarm() { fault().armedOp = -1; }

int count(Op op) { return fault().counts[static_cast<int>(op)].load(); }

bool fired() { return fault().fired.load(); }

// Clears the counts of all kinds but leaves an armed fault in place, to count again from zero.
void reset() {
  Fault& f = fault();
  for (auto& c : f.counts) c = 0;
  f.fired = false;
}

}  // namespace db_faults
