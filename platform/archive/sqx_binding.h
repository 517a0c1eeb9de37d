// SqxBinding: the archiver library loaded by name at run time with its thirteen entry points. A
// missing library or entry point leaves the binding empty: the list wrappers then do nothing and
// the others answer sqx::kMissing without calling anything.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/archive/sqx_records.h"

class SqxBinding {
public:
  static constexpr const char* kLibraryName = "libsqx.so";
  static constexpr std::size_t kEntryCount = 13;
  static const std::array<const char*, kEntryCount> kEntryNames;

  SqxBinding() = default;
  ~SqxBinding() { Unload(); }
  SqxBinding(const SqxBinding&) = delete;
  SqxBinding& operator=(const SqxBinding&) = delete;

  // An empty path loads the library from the folder of the program; 0 when it and all thirteen
  // entry points were found, else sqx::kMissing with nothing kept.
  int Load(const std::string& path = {});
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }

  void InitFileList(sqx::FileList& list) const;
  void DoneFileList(sqx::FileList& list) const;
  int AddFileList(const std::string& name, sqx::FileList& list) const;
  int AddFiles(const std::string& archive, sqx::FileList& list, const std::uint8_t* options, sqx::Callback callback,
               void* userData) const;
  int ExtractFiles(const std::string& archive, sqx::FileList& list, const std::uint8_t* options, sqx::Callback callback,
                   void* userData) const;

  // The folder of the running program, where the build and the installation put the library.
  static std::string ProgramFolder();

private:
  void* Entry(std::size_t index) const { return entries_[index]; }

  void* handle_ = nullptr;
  std::array<void*, kEntryCount> entries_{};
};
