// A VFS over the default one whose temporary files live in memory (see the header for why).
#include "platform/db/memory_temp_files.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "utils/atomic_save.h"
#include "utils/sync_points.h"

namespace db {

namespace {

// The files SQLite opens without a name and deletes on close: nothing of them is needed after a
// crash, so nothing of them needs the disk.
constexpr int kTemporaryKinds =
    SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB;

struct MemoryFile {
  sqlite3_file base;  // first, as SQLite sees it
  std::vector<char>* bytes;
};

std::vector<char>& bytesOf(sqlite3_file* file) { return *reinterpret_cast<MemoryFile*>(file)->bytes; }

int closeFile(sqlite3_file* file) {
  delete reinterpret_cast<MemoryFile*>(file)->bytes;
  return SQLITE_OK;
}

int readFile(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  const std::vector<char>& bytes = bytesOf(file);
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  const sqlite3_int64 available = std::clamp<sqlite3_int64>(size - offset, 0, amount);
  if (available > 0) std::memcpy(out, bytes.data() + offset, static_cast<std::size_t>(available));
  if (available == amount) return SQLITE_OK;
  // SQLite's rule for a read past the end: the rest zero-filled, and a short-read code.
  std::memset(static_cast<char*>(out) + available, 0, static_cast<std::size_t>(amount - available));
  return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  std::vector<char>& bytes = bytesOf(file);
  const auto at = static_cast<std::size_t>(offset), count = static_cast<std::size_t>(amount);
  const char* from = static_cast<const char*>(data);
  try {
    if (at > bytes.size()) bytes.resize(at);
    // Journals mostly append: the bytes past the end are copied in, not zeroed first.
    const std::size_t overwritten = std::min(count, bytes.size() - at);
    // An empty vector has no storage: memcpy wants a real pointer even for no bytes.
    if (overwritten > 0) std::memcpy(bytes.data() + at, from, overwritten);
    bytes.insert(bytes.end(), from + overwritten, from + count);
  } catch (const std::bad_alloc&) {
    return SQLITE_IOERR_NOMEM;
  }
  return SQLITE_OK;
}

// The storage stays for the next statement of the transaction; it goes when SQLite closes the file.
int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
  std::vector<char>& bytes = bytesOf(file);
  if (static_cast<std::size_t>(size) < bytes.size()) bytes.resize(static_cast<std::size_t>(size));
  return SQLITE_OK;
}

int syncFile(sqlite3_file*, int) { return SQLITE_OK; }

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  *size = static_cast<sqlite3_int64>(bytesOf(file).size());
  return SQLITE_OK;
}

int lockFile(sqlite3_file*, int) { return SQLITE_OK; }

int checkReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }

int sectorSize(sqlite3_file*) { return 0; }

int deviceCharacteristics(sqlite3_file*) { return 0; }

// Version 1: no shared memory, no memory mapping.
const sqlite3_io_methods kMemoryMethods = {
    1,        closeFile,         readFile,    writeFile,  truncateFile,          syncFile, fileSize, lockFile,
    lockFile, checkReservedLock, fileControl, sectorSize, deviceCharacteristics, nullptr,  nullptr,  nullptr,
    nullptr,  nullptr,           nullptr,
};

sqlite3_vfs* gDefault = nullptr;

// The real files keep the default's methods but for their sync, which is a sync point first.
const sqlite3_io_methods* gRealMethods = nullptr;
sqlite3_io_methods gWatchedMethods;

int watchedSync(sqlite3_file* file, int flags) {
  sync_points::Reached();
  return gRealMethods->xSync(file, flags);
}

std::mutex gKeptMutex;
std::string gKeptJournal, gKeptAs;

int deleteFile(sqlite3_vfs*, const char* name, int syncDir) {
  sync_points::Reached();
  {
    std::lock_guard<std::mutex> lock(gKeptMutex);
    if (!gKeptJournal.empty() && gKeptJournal == name) {
      if (std::rename(name, gKeptAs.c_str()) != 0) return SQLITE_IOERR_DELETE;
      return atomic_save::SyncFolderOf(gKeptAs) == 0 ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
    }
  }
  return gDefault->xDelete(gDefault, name, syncDir);
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if ((flags & kTemporaryKinds) == 0) {
    const int rc = gDefault->xOpen(gDefault, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) {
      static std::once_flag copied;
      std::call_once(copied, [&] {
        gRealMethods = file->pMethods;
        gWatchedMethods = *gRealMethods;
        gWatchedMethods.xSync = watchedSync;
      });
      if (file->pMethods == gRealMethods) file->pMethods = &gWatchedMethods;
    }
    return rc;
  }
  auto* memory = reinterpret_cast<MemoryFile*>(file);
  memory->base.pMethods = nullptr;  // SQLite closes nothing that failed to open
  try {
    memory->bytes = new std::vector<char>();
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  memory->base.pMethods = &kMemoryMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

}  // namespace

void keepJournal(std::string journal, std::string keptAs) {
  std::lock_guard<std::mutex> lock(gKeptMutex);
  gKeptJournal = std::move(journal), gKeptAs = std::move(keptAs);
}

const char* memoryTempVfs() {
  static sqlite3_vfs vfs;
  static std::once_flag registered;
  std::call_once(registered, [] {
    gDefault = sqlite3_vfs_find(nullptr);
    // The default's own functions are kept: they read only its app data, which goes with them.
    vfs = *gDefault;
    vfs.pNext = nullptr;
    vfs.zName = "trv-memory-temp";
    vfs.szOsFile = std::max(gDefault->szOsFile, static_cast<int>(sizeof(MemoryFile)));
    vfs.xOpen = openFile;
    vfs.xDelete = deleteFile;
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

}  // namespace db
