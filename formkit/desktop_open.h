// A document the program wrote, opened with the desktop's program for its type, and the one wording
// that says where it was written.
#pragma once

#include <filesystem>
#include <string>

namespace desktop_open {

// Opens the file with the desktop's program for its type; false when the desktop names none, so that
// the caller can say where the file is instead of nothing happening.
bool OpenWritten(const std::filesystem::path& file);

// "Документът е записан във файла <file>".
std::string SavedInText(const std::filesystem::path& file);
// Added to the saying when no program showed the document.
inline constexpr const char* kNoProgram = "\nНяма програма, с която да бъде отворен.";

}  // namespace desktop_open
