// The one place where the Windows paths of the stored files (configuration, known maps) meet the
// local file system. Stored paths use backslashes and may begin with a drive letter; a path inside
// the program's folder is stored as ".\" and the rest of it. Reading resolves relative paths against
// the folder they belong to and handles ".." as a path step, never as text; a drive letter names
// the root of the local file system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Appends the separator unless the path ends with one; an empty path raises Exception, since the
// root is never meant.
void AddTrailingSeparator(std::string& path);

// A stored path as a local one, relative paths resolved against `base`; empty stays empty.
std::filesystem::path LocalPath(std::string_view stored, const std::filesystem::path& base);
// A local path in the stored form, as Linux writes it: slashes, absolute from the root. Stored
// paths with backslashes (of the program's Windows versions) still read.
std::string StoredPath(const std::filesystem::path& local);

// A stored path of the configuration as a local one. ".\x" and "..\x" are steps from the program's
// folder; ".x" (written by the program's Windows versions without a folder boundary) continues the
// folder's own name, as those versions meant it.
std::filesystem::path ExpandProgramPath(std::string_view stored, const std::filesystem::path& programFolder);
// "./" and the rest of the path when it lies inside the program's folder (whole folder names
// only), else the stored form of the path.
std::string MakeProgramRelativePath(const std::filesystem::path& local, const std::filesystem::path& programFolder);

// The folder of the running program file.
std::filesystem::path ExecutableFolder();
