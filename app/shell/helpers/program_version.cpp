// The version comes from the build: the project's version in four parts.
#include "app/shell/helpers/program_version.h"

std::string GetProgramVersion() { return TRV_PROGRAM_VERSION; }
