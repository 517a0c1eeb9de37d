// The alignment byte of the exchange formats and its two-letter code: horizontal 0x00 left
// ("L"), 0x60 centre ("C"), 0xC0 right ("R"); vertical 0x00 top ("T"), 0x06 centre ("C"),
// 0x0C bottom ("D"); the byte is the sum of the two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string AlignToStr(std::uint8_t align);
// An empty text gives 0; one letter gives top.
std::uint8_t StrToAlign(std::string_view text);
