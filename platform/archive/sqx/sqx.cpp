// The archiver library: the thirteen entry points over ZIP archives (libzip). The program loads it
// by name and calls the file lists, the adding and the extracting; the rest answer that they are not
// supported. A new archive is written beside the old one and renamed over it only when complete and
// on the disk; so are the extracted files over those of their names, all of them once every entry
// is written; an archive whose names leave the target folder is refused before anything is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/archive/sqx_records.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"
#include "utils/sync_points.h"
#include "utils/write_failure.h"

#define SQX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;

// The lists live here; the caller's three words hold the list's number and its length.
struct Lists {
  std::mutex lock;
  std::map<std::uint32_t, std::vector<std::string>> names;
  std::uint32_t last = 0;
};
Lists& AllLists() {
  static Lists lists;
  return lists;
}

constexpr std::size_t kListId = 0;
constexpr std::size_t kListCount = 1;
constexpr std::size_t kCopyChunk = 1 << 16;
constexpr int kPercentAll = 100;
const char* const kAllNames[] = {"*.*", "*"};

std::vector<std::string> NamesOf(const sqx::FileList& list) {
  Lists& lists = AllLists();
  std::lock_guard guard(lists.lock);
  const auto found = lists.names.find(list[kListId]);
  return found == lists.names.end() ? std::vector<std::string>{} : found->second;
}

// Tells the caller's call-back what is in work; false when it asked to stop.
class Progress {
public:
  Progress(sqx::Callback callback, void* userData) : callback_(callback), userData_(userData) {}
  bool File(std::int32_t event, const std::string& name) { return Tell(event, name, 0); }
  bool Percent(int percent) { return Tell(sqx::kEventPercent, name_, percent_ = percent); }
  // Asks again at the last percentage, while libzip writes.
  bool Again() { return Tell(sqx::kEventPercent, name_, percent_); }
  bool Stopped() const { return stopped_; }

private:
  bool Tell(std::int32_t event, const std::string& name, int percent) {
    if (stopped_) return false;
    name_ = name;
    std::uint8_t record[sqx::kProgressSize] = {};
    sqx::PutText(record, sqx::kProgressNameAt, sqx::kProgressEventAt, name);
    sqx::PutWord(record, sqx::kProgressEventAt, static_cast<std::uint32_t>(event));
    sqx::PutWord(record, sqx::kProgressPercentAt, static_cast<std::uint32_t>(percent));
    if (callback_ && callback_(userData_, record) == sqx::kStop) stopped_ = true;
    return !stopped_;
  }

  sqx::Callback callback_;
  void* userData_;
  std::string name_;
  int percent_ = 0;
  bool stopped_ = false;
};

// A name is taken only when it stays inside the target folder: relative, without a ".." step.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string step = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (step == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool Selected(const std::vector<std::string>& wanted, const std::string& name) {
  for (const std::string& w : wanted)
    for (const char* all : kAllNames)
      if (w == all || w == name) return true;
  return false;
}

int CancelIfStopped(zip_t*, void* state) { return static_cast<Progress*>(state)->Again() ? 0 : 1; }

void TellPercent(zip_t*, double done, void* state) {
  static_cast<Progress*>(state)->Percent(static_cast<int>(done * kPercentAll));
}

// The errno a failed write of libzip left, or EIO when it names none.
int WriteErrorOf(zip_t* archive) {
  zip_error_t* error = zip_get_error(archive);
  return zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) ? zip_error_code_system(error)
                                                                                    : EIO;
}

std::int32_t Discard(zip_t* archive, const fs::path& partial, std::int32_t result, int writeError = 0) {
  zip_discard(archive);
  std::error_code ignored;
  fs::remove(partial, ignored);
  if (writeError) errno = writeError;
  return result;
}

// The files of one extraction. Each entry is written to a temporary beside its target, and its
// write-back starts at once, so that the disk works while the next entry is inflated. Only when
// every entry is written do they reach the disk, together, and get renamed into place, each
// folder synced once: a sync per file would wait for the disk two thousand times. A run that
// stops or fails removes its temporaries and replaces no file.
class Extraction {
public:
  Extraction() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    newFileMode_ = 0666 & ~mask;
  }
  ~Extraction() { Abandon(); }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // Makes the folders up to the file's (or the folder's own); false when one cannot be made.
  bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    for (fs::path f = folder; !f.empty() && !fs::exists(f, error) && !error; f = f.parent_path()) {
      created_.insert(f);
      changedFolders_.insert(f.parent_path());  // a new folder's entry lives in its parent
    }
    fs::create_directories(folder, error);
    return !error;
  }

  // Writes the entry to a temporary for the target; false with the result (and errno after a
  // failed write) when it cannot.
  bool Write(zip_t* archive, zip_uint64_t index, const fs::path& target, Progress& progress, std::uint64_t& done,
             std::uint64_t total, std::int32_t& result) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) return (result = sqx::kErrReadArchive), false;
    result = sqx::kOk;
    int writeError = 0;
    const int fd = OpenTemporary(target);
    if (fd < 0) writeError = errno;
    zip_int64_t got = 0;
    while (!writeError && result == sqx::kOk && (got = zip_fread(entry, buffer_.data(), buffer_.size())) > 0) {
      if (!WriteAll(fd, buffer_.data(), static_cast<std::size_t>(got))) {
        writeError = errno;
        break;
      }
      done += static_cast<std::uint64_t>(got);
      if (!progress.Percent(total ? static_cast<int>(done * kPercentAll / total) : kPercentAll)) result = sqx::kStopped;
    }
    if (!writeError && result == sqx::kOk && got < 0) result = sqx::kErrReadArchive;
    zip_fclose(entry);
    if (fd >= 0) {
      // Not a sync: the kernel only begins to write the file out.
      if (!writeError && result == sqx::kOk) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      if (::close(fd) != 0 && !writeError) writeError = errno;
    }
    if (writeError) {
      result = sqx::kErrWriteFile;
      errno = writeError;
    }
    return result == sqx::kOk;
  }

  // Every file written reaches the disk and takes its target's place; false with errno set when a
  // step fails (the files renamed until then stay in place, each whole).
  bool PutAllInPlace() {
    for (const Pending& p : pending_) {
      const int fd = ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Fail(errno);
      sync_points::Reached();
      const int synced = ::fdatasync(fd) == 0 ? 0 : errno;
      ::close(fd);
      if (synced) return Fail(synced);
    }
    for (Pending& p : pending_) {
      sync_points::Reached();
      if (::rename(p.temp.c_str(), p.target.c_str()) != 0) return Fail(errno);
      p.temp.clear();
      changedFolders_.insert(p.target.parent_path());
    }
    for (const fs::path& folder : changedFolders_)
      if (const int error = atomic_save::SyncFolderOf(folder / ".")) return Fail(error);
    pending_.clear();
    return true;
  }

  void Abandon() noexcept {
    for (const Pending& p : pending_)
      if (!p.temp.empty()) ::unlink(p.temp.c_str());
    pending_.clear();
  }

private:
  struct Pending {
    fs::path temp, target;
  };

  // A temporary named as a save's (atomic_save), so that one a killed run left is removed by the
  // next save of the file; -1 when it cannot be made. A folder this run made holds none yet.
  int OpenTemporary(const fs::path& target) {
    if (!created_.contains(target.parent_path())) atomic_save::RemoveStale(target);
    std::string temp = target.string() + std::string(atomic_save::kTempMark) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    pending_.push_back({temp, target});
    // The permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode_);
    return fd;
  }

  static bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes += n, size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Fail(int error) {
    Abandon();
    errno = error;
    return false;
  }

  std::vector<char> buffer_ = std::vector<char>(kCopyChunk);
  std::vector<Pending> pending_;
  std::set<fs::path> created_;
  std::set<fs::path> changedFolders_;
  mode_t newFileMode_ = 0;
};

}  // namespace

SQX_EXPORT void SqxInitFileList(sqx::FileList* list) {
  Lists& lists = AllLists();
  std::lock_guard guard(lists.lock);
  (*list)[kListId] = ++lists.last;
  (*list)[kListCount] = 0;
  lists.names[(*list)[kListId]];
}

SQX_EXPORT void SqxDoneFileList(sqx::FileList* list) {
  Lists& lists = AllLists();
  std::lock_guard guard(lists.lock);
  lists.names.erase((*list)[kListId]);
  list->fill(0);
}

// A list never initialised (all zero) is made on its first name.
SQX_EXPORT std::int32_t SqxAddFileList(const char* name, sqx::FileList* list) {
  if (!name || !*name) return sqx::kErrBadList;
  if ((*list)[kListId] == 0) SqxInitFileList(list);
  Lists& lists = AllLists();
  std::lock_guard guard(lists.lock);
  const auto found = lists.names.find((*list)[kListId]);
  if (found == lists.names.end()) return sqx::kErrBadList;
  found->second.emplace_back(name);
  (*list)[kListCount] = static_cast<std::uint32_t>(found->second.size());
  return sqx::kOk;
}

SQX_EXPORT std::int32_t SqxAddFiles(const char* archiveName, sqx::FileList* list, const std::uint8_t* options,
                                    sqx::Callback callback, void* userData) {
  if (!archiveName || !*archiveName || !list) return sqx::kErrBadList;
  if (!options || sqx::GetWord(options, 0) != sqx::kAddOptionsSize) return sqx::kErrBadOptions;
  const fs::path base = sqx::GetText(options, sqx::kAddBaseFolderAt, sqx::kAddOptionsSize);
  const fs::path final = archiveName;
  const fs::path partial = final.string() + ".part";
  Progress progress(callback, userData);
  int error = 0;
  zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return sqx::kErrWriteArchive;
  for (const std::string& name : NamesOf(*list)) {
    if (!progress.File(sqx::kEventAddFile, name)) return Discard(archive, partial, sqx::kStopped);
    const fs::path file = base / name;
    // libzip opens the file only when the archive is written (-1: to its end): an unreadable one
    // fails here, by name.
    if (!std::ifstream(file, std::ios::binary)) return Discard(archive, partial, sqx::kErrReadFile);
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (!source) return Discard(archive, partial, sqx::kErrReadFile);
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      return Discard(archive, partial, sqx::kErrWriteArchive);
    }
  }
  zip_register_progress_callback_with_state(archive, 0.01, TellPercent, nullptr, &progress);
  zip_register_cancel_callback_with_state(archive, CancelIfStopped, nullptr, &progress);
  if (zip_close(archive) != 0)
    return progress.Stopped() ? Discard(archive, partial, sqx::kStopped)
                              : Discard(archive, partial, sqx::kErrWriteArchive, WriteErrorOf(archive));
  std::error_code ignored;
  // A stop answered to the last report, after libzip stopped asking, still wins.
  if (progress.Stopped()) return fs::remove(partial, ignored), sqx::kStopped;
  try {
    atomic_save::PutInPlace(partial, final);
  } catch (const write_failure::Error& e) {
    fs::remove(partial, ignored);
    errno = e.error();
    return sqx::kErrWriteArchive;
  }
  return sqx::kOk;
}

SQX_EXPORT std::int32_t SqxExtractFiles(const char* archiveName, sqx::FileList* list, const std::uint8_t* options,
                                        sqx::Callback callback, void* userData) {
  if (!archiveName || !list) return sqx::kErrBadList;
  if (!options || sqx::GetWord(options, 0) != sqx::kExtractOptionsSize) return sqx::kErrBadOptions;
  const fs::path target = sqx::GetText(options, sqx::kExtractFolderAt, sqx::kExtractOptionsSize);
  const std::vector<std::string> wanted = NamesOf(*list);
  int error = 0;
  zip_t* archive = zip_open(archiveName, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return sqx::kErrOpenArchive;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<std::pair<zip_uint64_t, std::string>> entries;
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      zip_discard(archive);
      return sqx::kErrReadArchive;
    }
    const std::string name = stat.name;
    if (!SafeName(name)) {
      zip_discard(archive);
      return sqx::kErrUnsafeName;
    }
    if (!Selected(wanted, name)) continue;
    entries.emplace_back(static_cast<zip_uint64_t>(i), name);
    if (stat.valid & ZIP_STAT_SIZE) total += stat.size;
  }
  Progress progress(callback, userData);
  Extraction extraction;
  std::uint64_t done = 0;
  std::int32_t result = sqx::kOk;
  for (const auto& [index, name] : entries) {
    if (!progress.File(sqx::kEventExtractFile, name)) {
      result = sqx::kStopped;
      break;
    }
    const fs::path file = target / fs::path(name).lexically_normal();
    const bool folder = name.back() == '/' || name.back() == '\\';
    if (!extraction.MakeFolders(folder ? file : file.parent_path())) {
      result = sqx::kErrWriteFile;
      break;
    }
    if (!folder && !extraction.Write(archive, index, file, progress, done, total, result)) break;
  }
  zip_discard(archive);
  if (result == sqx::kOk && !extraction.PutAllInPlace()) result = sqx::kErrWriteFile;
  return result;
}

SQX_EXPORT std::int32_t SqxInitArcFileList() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxDoneArcFileList() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxAddArchiveComment() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxAddFileComments() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxTestFiles() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxDeleteFiles() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxListFiles() { return sqx::kErrNotSupported; }
SQX_EXPORT std::int32_t SqxRepairFiles() { return sqx::kErrNotSupported; }
