// A small tmpfs mounted for a test that wants a real file system to fill up, where the machine lets
// the process mount one (root, and a kernel that allows it); unmounted when it goes. Header-only,
// so that the tests of any library use it without linking the fault library.
#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace db_faults {

class SmallTmpfs {
public:
  // Mounts `kilobytes` at `at` (made when missing), with room for `files` files and folders when
  // given (the mount's own folder is one of them); why not, in reason(), when it could not.
  SmallTmpfs(std::filesystem::path at, int kilobytes, int files = 0) : at_(std::move(at)) {
    if (::geteuid() != 0) {
      reason_ = "mounting a tmpfs needs root";
      return;
    }
    std::filesystem::create_directories(at_);
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (files > 0) options += ",nr_inodes=" + std::to_string(files);
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      reason_ = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return at_; }

  // Fills the file system with a file of its own until about `leftKilobytes` stay free.
  void fillLeaving(int leftKilobytes) const {
    struct statvfs space {};
    if (::statvfs(at_.c_str(), &space) != 0) return;
    const long long left = static_cast<long long>(space.f_bavail) * static_cast<long long>(space.f_bsize);
    std::ofstream filler(at_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (long long written = 0; written + leftKilobytes * 1024LL < left && filler; written += 4096) filler << block;
  }
  // Room again.
  void empty() const {
    std::error_code ignored;
    std::filesystem::remove(at_ / "filler", ignored);
  }

private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace db_faults
