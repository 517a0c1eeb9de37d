// The kind of an exchange file for the import: its extension names the point formats and the ZEM
// files, and the VERSION of its header tells the CAD versions and the ZEM versions apart.
#pragma once

#include <string>

namespace formatbank {
class TCadZemHeader;
}

enum class ImportKind { None, ZEM, CAD1, CAD2, CAD3, CAD4, Q97, KOR, KPT, PAD4, RGO };

// "ZEM", "CAD4", "PAD4", ...; empty for None.
const char* KindName(ImportKind kind);

// What the extension alone says (compared without regard to case): ZEM for ".zem", the point
// formats for theirs, None for every other file, which its header judges as a CAD file.
ImportKind NamedKind(const std::string& fileName);
// KOR, KPT, PAD4 and RGO take no header.
bool NeedsHeader(ImportKind named);

struct KindVerdict {
  ImportKind kind = ImportKind::None;  // None: refused with the text
  std::string refusal;
};

// The kind of the file, or its refusal. A file that needs its header and has none is refused as
// not recognised; a new map is never made from a point list.
KindVerdict KindOfFile(const std::string& fileName, bool newMap, const formatbank::TCadZemHeader* header);
