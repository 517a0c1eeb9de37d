// The value of one table field as a row is read: nothing yet, an integer, a real, a text, a
// boolean or a date.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

using Variant = std::variant<std::monostate, std::int64_t, double, std::string, bool, TDateTime>;

}  // namespace formatbank
