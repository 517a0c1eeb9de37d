// The scratch folder of a fuzz target, in memory where the system has a memory file system: every
// run writes its input there and saves what it made, and on a disk each save's syncs and each
// scan of a shared temporary folder would cost more than the run itself. It goes at the exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class FuzzScratchFolder {
public:
  explicit FuzzScratchFolder(const std::string& name) {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    folder_ = base / (name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  ~FuzzScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  FuzzScratchFolder(const FuzzScratchFolder&) = delete;
  FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }

private:
  std::filesystem::path folder_;
};
