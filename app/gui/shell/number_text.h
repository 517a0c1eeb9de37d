// Numbers typed into the shell's dialogs: "." is the only decimal separator, whatever locale the
// windowing library set, and the whole text must be the number (blanks around it aside).
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<double> ReadDecimal(std::string_view text);  // none also for infinities and NaN
std::optional<int> ReadWhole(std::string_view text);
// The shortest text that reads back to the same number.
std::string DecimalText(double value);
