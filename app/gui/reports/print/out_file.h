// The ".out" files of the out-of-frame texts: INI files in Windows-1251 with six sections, one per
// block, and for each of its three lines the keys TextN, FontNameN, FontSizeN and FontStyleN.
#pragma once

#include <filesystem>

#include "app/gui/reports/print/text_element.h"

// The eighteen lines of the file read into the blocks: texts, face names, point sizes and styles;
// missing keys read their defaults, and a line's colour and character set stay as they were.
// Exception when the file exists but cannot be read.
void ReadOutFile(const std::filesystem::path& file, TOutsideBlocks& blocks);
// Writes the eighteen lines; Exception when a text cannot be written in Windows-1251 or the file
// cannot be written (nothing is left half-written).
void WriteOutFile(const std::filesystem::path& file, const TOutsideBlocks& blocks);
