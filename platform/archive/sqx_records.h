// The archiver's calling contract: the layouts of the records passed to and from it, its result
// codes and the types of its entry points. The program and the archiver library share it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sqx {

// Results of the archiving entry points.
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kStopped = 2926;  // the call-back answered "stop"
inline constexpr std::int32_t kMissing = -1;    // the library or the entry point is not there
// Numbered errors of the library.
inline constexpr std::int32_t kErrOpenArchive = 3001;
inline constexpr std::int32_t kErrReadFile = 3002;
// After kErrWriteArchive and kErrWriteFile errno holds the system's reason of the failed write.
inline constexpr std::int32_t kErrWriteArchive = 3003;
inline constexpr std::int32_t kErrUnsafeName = 3004;
inline constexpr std::int32_t kErrReadArchive = 3005;
inline constexpr std::int32_t kErrWriteFile = 3006;
inline constexpr std::int32_t kErrBadList = 3007;
inline constexpr std::int32_t kErrBadOptions = 3008;
inline constexpr std::int32_t kErrNotSupported = 3009;  // an entry point the program never calls

// The add options: 3740 bytes; the base folder of the names, zero-terminated, at 1128.
inline constexpr std::size_t kAddOptionsSize = 3740;
inline constexpr std::size_t kAddBaseFolderAt = 1128;
// The extract options: 828 bytes; the target folder, zero-terminated, at 556.
inline constexpr std::size_t kExtractOptionsSize = 828;
inline constexpr std::size_t kExtractFolderAt = 556;

// The progress record handed to the call-back: the file in work (zero-terminated) at 4, the event
// kind at 572 and the percentage done at 576.
inline constexpr std::size_t kProgressNameAt = 4;
inline constexpr std::size_t kProgressEventAt = 572;
inline constexpr std::size_t kProgressPercentAt = 576;
inline constexpr std::size_t kProgressSize = 580;
inline constexpr std::int32_t kEventPercent = 0;
inline constexpr std::int32_t kEventAddFile = 5;
inline constexpr std::int32_t kEventExtractFile = 6;

// The call-back's answers.
inline constexpr std::int32_t kGoOn = 1;
inline constexpr std::int32_t kStop = 0;

// The file list: three 32-bit words that the library fills; all zero is an empty list.
using FileList = std::array<std::uint32_t, 3>;

using Callback = std::int32_t (*)(void* userData, const std::uint8_t* progress);
using InitFileListFn = void (*)(FileList* list);
using DoneFileListFn = void (*)(FileList* list);
using AddFileListFn = std::int32_t (*)(const char* name, FileList* list);
using ArchiveFilesFn = std::int32_t (*)(const char* archive, FileList* list, const std::uint8_t* options,
                                        Callback callback, void* userData);
// The entry points that only must be present.
using OtherFn = std::int32_t (*)();

// Little-endian 32-bit values and zero-terminated texts at their offsets.
inline void PutWord(std::uint8_t* record, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::uint32_t GetWord(const std::uint8_t* record, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t(record[at + i]) << (8 * i);
  return value;
}
// The text is cut to the room before `end`, keeping its terminating zero.
inline void PutText(std::uint8_t* record, std::size_t at, std::size_t end, std::string_view text) {
  const std::size_t length = std::min(text.size(), end - at - 1);
  std::memcpy(record + at, text.data(), length);
  record[at + length] = 0;
}
inline std::string GetText(const std::uint8_t* record, std::size_t at, std::size_t end) {
  const auto* begin = reinterpret_cast<const char*>(record + at);
  return std::string(begin, strnlen(begin, end - at));
}

}  // namespace sqx
