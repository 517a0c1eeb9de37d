// The archiver's binding: dlopen by name, the entry points by their exported names.
#include "platform/archive/sqx_binding.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

// Load fills a table of addresses by walking kEntryNames in order, and the wrappers pick their
// function from it by these enumerators. The two lists must therefore keep the same order and
// length, or a wrapper would call a function through the wrong signature. Load has to succeed
// first: until then every slot is null and the wrappers call nothing.
enum Entry : std::size_t {
  kInitFileList,
  kDoneFileList,
  kAddFileList,
  kInitArcFileList,
  kDoneArcFileList,
  kAddArchiveComment,
  kAddFileComments,
  kAddFiles,
  kExtractFiles,
  kTestFiles,
  kDeleteFiles,
  kListFiles,
  kRepairFiles,
};

}  // namespace

const std::array<const char*, SqxBinding::kEntryCount> SqxBinding::kEntryNames = {
    "SqxInitFileList",      "SqxDoneFileList",    "SqxAddFileList", "SqxInitArcFileList", "SqxDoneArcFileList",
    "SqxAddArchiveComment", "SqxAddFileComments", "SqxAddFiles",    "SqxExtractFiles",    "SqxTestFiles",
    "SqxDeleteFiles",       "SqxListFiles",       "SqxRepairFiles"};

// Follows the link to the executable, so the result does not depend on the working directory; when
// the link cannot be read it falls back to ".".
std::string SqxBinding::ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

int SqxBinding::Load(const std::string& path) {
  // Releases an earlier library first, so even a failed Load leaves the previous one unbound.
  Unload();
  const std::string file = path.empty() ? (std::filesystem::path(ProgramFolder()) / kLibraryName).string() : path;
  // RTLD_NOW makes unresolved functions fail here instead of at their first call.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return sqx::kMissing;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    entries_[i] = dlsym(handle_, kEntryNames[i]);
    if (!entries_[i]) {
      // Also clears the slots already filled.
      Unload();
      return sqx::kMissing;
    }
  }
  return sqx::kOk;
}

void SqxBinding::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  // After dlclose the old addresses would dangle.
  entries_.fill(nullptr);
}

void SqxBinding::InitFileList(sqx::FileList& list) const {
  if (auto* init = reinterpret_cast<sqx::InitFileListFn>(Entry(kInitFileList))) init(&list);
}

void SqxBinding::DoneFileList(sqx::FileList& list) const {
  if (auto* done = reinterpret_cast<sqx::DoneFileListFn>(Entry(kDoneFileList))) done(&list);
}

int SqxBinding::AddFileList(const std::string& name, sqx::FileList& list) const {
  auto* add = reinterpret_cast<sqx::AddFileListFn>(Entry(kAddFileList));
  return add ? add(name.c_str(), &list) : sqx::kMissing;
}

int SqxBinding::AddFiles(const std::string& archive, sqx::FileList& list, const std::uint8_t* options,
                         sqx::Callback callback, void* userData) const {
  auto* run = reinterpret_cast<sqx::ArchiveFilesFn>(Entry(kAddFiles));
  return run ? run(archive.c_str(), &list, options, callback, userData) : sqx::kMissing;
}

int SqxBinding::ExtractFiles(const std::string& archive, sqx::FileList& list, const std::uint8_t* options,
                             sqx::Callback callback, void* userData) const {
  auto* run = reinterpret_cast<sqx::ArchiveFilesFn>(Entry(kExtractFiles));
  return run ? run(archive.c_str(), &list, options, callback, userData) : sqx::kMissing;
}
