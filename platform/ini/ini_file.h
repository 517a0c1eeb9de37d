// The class library's TIniFile: the same reads and writes as TMemIniFile, but every change is
// written to the file at once (atomically), as the window system's profile functions do.
#pragma once

#include "platform/ini/mem_ini_file.h"

namespace ini {

class TIniFile : public TMemIniFile {
public:
  explicit TIniFile(std::filesystem::path fileName) : TMemIniFile(std::move(fileName), Flush::EveryChange) {}
};

}  // namespace ini
