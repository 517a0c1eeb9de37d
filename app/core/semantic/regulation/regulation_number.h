// The numbers of regulation contours in their outside forms: the packed code of the exchange files
// (regnum * 100000000 + regkv * 10000 + regpar * 100 + regnn), the dotted text, and the short text
// of labels and lists (the block, and the plot in Roman numerals).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/semantic/regulation/regulation_records.h"

// The four parts of a packed code, by truncating division; false when the first part does not fit
// a 32-bit number (the parts are then to be ignored).
bool SplitRegConturCode(std::int64_t code, std::int32_t& regnum, std::int32_t& regkv, std::int32_t& regpar,
                        std::int32_t& regnn);

// Up to four dotted numbers after any leading non-digits; short forms are aligned to the right
// ("12" is block 12, "12.3" block 12 plot 3). False for a text without digits, an empty number
// after a dot or a number of more than nine digits; the parts are then to be ignored.
bool ParseRegConturNumber(std::string_view text, std::int32_t& regnum, std::int32_t& regkv, std::int32_t& regpar,
                          std::int32_t& regnn);

// "<block>" or "<block>.<plot in Roman numerals>".
std::string FormatRegKvPar(const TSDRegConturiData& contur);
