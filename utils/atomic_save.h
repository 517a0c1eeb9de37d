// Saving a file whole: its bytes go to a temporary beside the target, reach the disk, and are then
// renamed over the target, whose folder entry is then synced too. A failure at any step leaves the
// old file as it was and raises the save's error; a temporary left by a killed program is removed
// by the next save of the same file. Header-only, so that every library saves the same way.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "utils/exception.h"
#include "utils/sync_points.h"
#include "utils/write_failure.h"

namespace atomic_save {

inline constexpr std::string_view kTempMark = ".part-";

[[noreturn]] inline void Fail(const std::filesystem::path& target, int error) {
  write_failure::Throw(error, target.string());
}

// A whole-file write lock of the open file description, without waiting: a file whose lock can be
// taken (a save's temporary, a mark of work under way) was left by a program that died. It holds
// against every other open of the file, in this process too, until its descriptor closes.
inline bool TryLockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Syncs the folder entry of a file (after a rename or removal there); 0 or the system's error.
inline int SyncFolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  sync_points::Reached();
  const int error = ::fsync(dir) == 0 ? 0 : errno;
  ::close(dir);
  return error;
}

// The temporaries of saves of `target` beside it, living or left by a killed program.
inline std::vector<std::filesystem::path> TempsOf(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = target.filename().string() + std::string(kTempMark);
  std::vector<std::filesystem::path> temps;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(prefix) && name.size() == prefix.size() + 6) temps.push_back(item.path());
  }
  return temps;
}

// Removes the temporaries of `target` that no living save holds.
inline void RemoveStale(const std::filesystem::path& target) {
  for (const std::filesystem::path& temp : TempsOf(target)) {
    const int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (TryLockWhole(fd)) ::unlink(temp.c_str());
    ::close(fd);
  }
}

// Puts a complete file in the target's place: its bytes reach the disk, it is renamed over the
// target, and the folder entry is synced. Throws, naming the target, when a step fails; the target
// is the old file until the rename.
inline void PutInPlace(const std::filesystem::path& written, const std::filesystem::path& target) {
  // A library may have written the file through a file of its own: sync what the name holds.
  const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(target, errno);
  sync_points::Reached();
  const int synced = ::fdatasync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (synced) Fail(target, synced);
  sync_points::Reached();
  if (::rename(written.c_str(), target.c_str()) != 0) Fail(target, errno);
  if (const int error = SyncFolderOf(target)) Fail(target, error);
}

// One save of a file. Write through Write or fd(), or let a library write the file at TempPath();
// Commit puts it in place. A save not committed removes its temporary.
class File {
public:
  explicit File(std::filesystem::path target) : target_(std::move(target)) {
    RemoveStale(target_);
    std::string temp = target_.string() + std::string(kTempMark) + "XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(target_, errno);
    temp_ = temp;
    TryLockWhole(fd_);
    // The permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) {
      ::fchmod(fd_, old.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
  }
  ~File() { Abandon(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::filesystem::path& Target() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }
  int fd() const { return fd_; }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Failed(errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The temporary reaches the disk under the target's name; throws, the old file untouched, when
  // any step fails.
  void Commit() {
    try {
      PutInPlace(temp_, target_);
    } catch (const Exception&) {
      Abandon();
      throw;
    }
    temp_.clear();
    ::close(std::exchange(fd_, -1));
  }

  // Removes the temporary; the target stays as it was.
  void Abandon() noexcept {
    if (!temp_.empty()) ::unlink(temp_.c_str()), temp_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

private:
  [[noreturn]] void Failed(int error) {
    Abandon();
    Fail(target_, error);
  }

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

// Replaces the file with the bytes.
inline void WriteWhole(const std::filesystem::path& target, std::string_view bytes) {
  File file(target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace atomic_save
