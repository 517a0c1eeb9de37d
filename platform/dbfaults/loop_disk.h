// A small ext4 file system on a loop device for a test that wants a real power cut, and the cut
// itself. Header-only, so that the tests of any library use it without linking the fault library.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace db_faults {

// A small ext4 file system on a loop device, mounted for the test where the machine lets the
// process (root, a loop device, mkfs.ext4); why not, in reason(). Shut down as a power cut shuts a
// disk: what the journal has not committed and no sync wrote is lost.
class Ext4Disk {
public:
  explicit Ext4Disk(const std::filesystem::path& dir) : image_(dir / "ext4.img"), at_(dir / "ext4") {
    if (::geteuid() != 0) {
      reason_ = "mounting a loop device needs root";
      return;
    }
    std::filesystem::create_directories(at_);
    if (std::system(
            ("truncate -s 64M '" + image_.string() + "' && mkfs.ext4 -q -F '" + image_.string() + "' >/dev/null 2>&1")
                .c_str()) != 0) {
      reason_ = "no ext4 file system can be made here (mkfs.ext4)";
      return;
    }
    if (!Mount()) reason_ = "no loop device can be mounted here";
  }
  ~Ext4Disk() {
    if (mounted_) Unmount();
  }
  Ext4Disk(const Ext4Disk&) = delete;
  Ext4Disk& operator=(const Ext4Disk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return at_; }

  // The power cut: the file system stops at once, its journal not flushed; mounted again, it holds
  // what was synced.
  bool PowerCut() {
    constexpr unsigned long kShutdown = _IOR('X', 125, std::uint32_t);  // EXT4_IOC_SHUTDOWN
    std::uint32_t noLogFlush = 2;                                       // EXT4_GOING_FLAGS_NOLOGFLUSH
    const int fd = ::open(at_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool shut = fd >= 0 && ::ioctl(fd, kShutdown, &noLogFlush) == 0;
    if (fd >= 0) ::close(fd);
    return shut && Unmount() && Mount();
  }

private:
  bool Mount() {
    mounted_ = std::system(("mount -o loop '" + image_.string() + "' '" + at_.string() + "' 2>/dev/null").c_str()) == 0;
    return mounted_;
  }
  bool Unmount() {
    mounted_ = std::system(("umount '" + at_.string() + "'").c_str()) != 0;
    return !mounted_;
  }

  std::filesystem::path image_, at_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace db_faults
