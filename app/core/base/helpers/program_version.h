// The program's version text, "%d.%d.%d.%d", written into every map attribute record and compared
// when a map is opened.
#pragma once

#include <string>

inline constexpr const char* kProductName = "Тарвик 2004";

std::string GetProgramVersion();

// Orders two version texts part by part as numbers (missing parts are 0): below 0 when `stored`
// is older than `running`, 0 when equal, above 0 when newer. A text that is no version (empty, or
// with other characters) counts as older than every version.
int CompareProgramVersions(const std::string& stored, const std::string& running);
