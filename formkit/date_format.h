// The program's form of a date on screen, for code with and without widgets.
#pragma once

namespace formkit {

// The program's form of a date on screen (Qt's format letters), whatever the machine's locale:
// the one the exchange files write.
inline constexpr const char* kDateDisplayFormat = "dd.MM.yyyy";

}  // namespace formkit
