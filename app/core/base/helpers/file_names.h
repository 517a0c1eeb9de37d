// Names of scratch and report files, made from the time. A name is never one that is taken:
// two reports of one minute, or two scratch files of one millisecond, get a number behind it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "utils/calendar.h"

// "ddmmyy_hhnnss" and the milliseconds, unpadded: 2.1.2026 08:05:09.042 gives "020126_08050942".
std::string DateTimeFileName(TDateTime when);
// "dd_mm_yyyy__hh_nn" (no seconds).
std::string MakeReportFileName(TDateTime when);

// The local date and time now, to the millisecond.
TDateTime CurrentDateTime();

// The folder "Trv2003" of the program's scratch files under the system's temporary folder.
std::filesystem::path ScratchFolder();
// A scratch file of the current time with the extension (".emf"), in the scratch folder.
std::filesystem::path MakeTempFileName(std::string_view extension);
// A report file of the time with the extension in the reports folder.
std::filesystem::path MakeReportFilePath(const std::filesystem::path& reportsFolder, TDateTime when,
                                         std::string_view extension);
// folder / stem + extension, or with "_2", "_3", ... behind the stem when that file exists.
std::filesystem::path UnusedFileName(const std::filesystem::path& folder, std::string_view stem,
                                     std::string_view extension);
