// The checks with which the program starts: its configuration (on a failure to read it the user
// may take the defaults or end the program) and its scratch folder.
#pragma once

#include <filesystem>

class CConfig;

// False when the program must end: the user refused the default configuration, or the scratch
// folder could not be made in the temporary folder, which must exist (the user was told).
bool PrepareStartUp(CConfig& config, const std::filesystem::path& scratchFolder);
