// The program's version text, "%d.%d.%d.%d", written into every map attribute record and compared
// when a map is opened.
#pragma once

#include <string>

std::string GetProgramVersion();
