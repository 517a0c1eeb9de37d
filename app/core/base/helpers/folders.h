// Copying and deleting whole folders: the user-object templates copied into every new layer, map
// folders deleted from disk, scratch files cleared.
#pragma once

#include <filesystem>
#include <string_view>

// Copies the entries of `source` whose names match the mask ("*.*", "UO.*", "*.layerstore"; case
// does not matter), entering only sub-folders that match it too, and replacing files in `target`,
// which is made when missing. The number of files copied; 0 when the source folder is missing;
// -1 at the first failed copy (the files copied before it stay).
int CopyFolder(const std::filesystem::path& source, const std::filesystem::path& target, std::string_view mask);

// Deletes the folder with everything in it, read-only files too; links are removed, never followed.
// Failures of single entries are passed over; the result is whether the folder itself went.
bool DeleteFolder(const std::filesystem::path& folder);
