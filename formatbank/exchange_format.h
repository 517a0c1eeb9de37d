// Which reader takes an exchange file: by its extension, and for the files of the CAD and ZEM
// family by the version their header gives (read by the header sniffer), as the import dialog and
// the batch import choose.
#pragma once

#include <string>

namespace formatbank {

enum class ExchangeFormat { Unknown, ZEM, CAD1, CAD2, CAD3, CAD4, PAD4, Q97, KOR, KPT, RGO };

// The message for a file that fits no reader.
inline constexpr const char* kUnknownFileMessage = "Посоченият файл не е разпознат.";

// The format of a file: ".kor", ".kpt", ".pad" and ".rgo" by their extension alone, ".q97" and
// ".qmf" as Q97 whatever their header holds, ".zem" of version 1 or 2 as ZEM, any other file of
// version 1 to 4 as CAD1 to CAD4; Unknown otherwise (a ZEM file of version 3 or 4 too). Extensions
// are compared without regard to case. Throws the sniffer's Exception when a file it must read
// cannot be opened or is empty.
ExchangeFormat ChooseReader(const std::string& fileName);

}  // namespace formatbank
