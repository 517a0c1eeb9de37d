// A folder made read-only for a test: bound over itself and the binding remounted read-only, where
// the machine lets the process mount (root); the binding goes with the object. Files opened before
// stay writable through their descriptors, as on a share whose rights were taken away. Header-only,
// so that the tests of any library use it without linking the fault library.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace db_faults {

class ReadOnlyBind {
public:
  explicit ReadOnlyBind(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
      reason_ = "a bind mount needs root";
      return;
    }
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      reason_ = std::string("no bind mount here: ") + std::strerror(errno);
      return;
    }
    bound_ = true;
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      reason_ = std::string("the binding stays writable: ") + std::strerror(errno);
  }
  ~ReadOnlyBind() {
    if (bound_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ReadOnlyBind(const ReadOnlyBind&) = delete;
  ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

  bool readOnly() const { return bound_ && reason_.empty(); }
  const std::string& reason() const { return reason_; }

private:
  std::string folder_;
  bool bound_ = false;
  std::string reason_;
};

}  // namespace db_faults
