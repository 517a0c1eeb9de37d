// Feeds arbitrary bytes as an archive to the restore path of the archiver: it must end without a
// crash or a leak, with a result code, and must never write outside its target folder nor leave
// anything there but plain files and folders.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/archive/sqx_binding.h"

namespace {

namespace fs = std::filesystem;

std::int32_t GoOn(void*, const std::uint8_t*) { return sqx::kGoOn; }

// One scratch folder per process: the archive beside a root that holds only the target.
struct Scratch {
  Scratch() : folder(fs::temp_directory_path() / ("sqx_extract_fuzz_" + std::to_string(getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(root);
    if (binding.Load() != sqx::kOk) __builtin_trap();
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  fs::path archive = folder / "in.sqx";
  fs::path root = folder / "root";
  fs::path target = root / "target";
  SqxBinding binding;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  std::ofstream(scratch.archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::uint8_t options[sqx::kExtractOptionsSize] = {};
  sqx::PutWord(options, 0, sqx::kExtractOptionsSize);
  sqx::PutText(options, sqx::kExtractFolderAt, sqx::kExtractOptionsSize, scratch.target.string());
  sqx::FileList list{};
  scratch.binding.InitFileList(list);
  if (scratch.binding.AddFileList("*.*", list) != sqx::kOk) __builtin_trap();
  const int result = scratch.binding.ExtractFiles(scratch.archive.string(), list, options, &GoOn, nullptr);
  scratch.binding.DoneFileList(list);
  if (result == sqx::kMissing || result == sqx::kStopped) __builtin_trap();
  for (const auto& entry : fs::directory_iterator(scratch.folder))
    if (entry.path() != scratch.archive && entry.path() != scratch.root) __builtin_trap();
  for (const auto& entry : fs::directory_iterator(scratch.root))
    if (entry.path() != scratch.target) __builtin_trap();
  if (fs::exists(scratch.target))
    for (const auto& entry : fs::recursive_directory_iterator(scratch.target))
      if (!entry.is_regular_file() && !entry.is_directory()) __builtin_trap();
  fs::remove_all(scratch.target);
  return 0;
}
