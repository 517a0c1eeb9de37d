// The text of one bundle in a bundle INI file: blank-separated fields, integers in hexadecimal
// ("%x", no prefix) or decimal, numbers fixed-point with two decimals. Reading takes the fields
// from the left for as long as they are found; a field not found stays zero.
#pragma once

#include <string>
#include <string_view>

#include "viewkit/bundle_records.h"

namespace BundleText {

std::string Format(const TLineBundle& bundle);
std::string Format(const TTextBundle& bundle);
std::string Format(const TSymbolBundle& bundle);
std::string Format(const TPolygonBundle& bundle);

// An integer too large for 32 bits raises Exception naming the text.
void Parse(std::string_view text, TLineBundle& out);
void Parse(std::string_view text, TTextBundle& out);
void Parse(std::string_view text, TSymbolBundle& out);
void Parse(std::string_view text, TPolygonBundle& out);

}  // namespace BundleText
