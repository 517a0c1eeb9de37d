// Writes a whole file so that a crash never leaves half of it: the bytes go to a temporary file in
// the same folder, are flushed to the disk and then renamed over the target.
#pragma once

#include <filesystem>
#include <string_view>

namespace ini {

// Replaces the file with the bytes; raises Exception (Bulgarian message naming the file) on failure,
// leaving the old file as it was.
void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view bytes);

}  // namespace ini
