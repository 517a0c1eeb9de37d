/*
 * Decides which importer kind a file gets, or the text it is refused with. NamedKind looks the
 * extension up in a table, NeedsHeader says whether that settles the matter, and KindOfFile goes
 * on to the header's version where it does not. Nothing here opens the file: the caller reads the
 * header and passes it in, or null.
 */
#include "app/gui/import/import_kind.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "formatbank/cad_zem_header.h"

namespace {

struct Named {
  const char* extension;
  ImportKind kind;
};

// Kept in lower case, because the file's extension is lowered before the comparison. ".cad" has no
// row: it gives None, which KindOfFile judges by version.
constexpr Named kNamed[] = {{".zem", ImportKind::ZEM}, {".kor", ImportKind::KOR}, {".kpt", ImportKind::KPT},
                            {".q97", ImportKind::Q97}, {".qmf", ImportKind::Q97}, {".pad", ImportKind::PAD4},
                            {".rgo", ImportKind::RGO}};

std::string LowerExtension(const std::string& fileName) {
  // The last dot counts, so "map.old.ZEM" gives ".zem". A name without a dot gives an empty
  // string, which matches no row.
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string extension = fileName.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

const char* KindName(ImportKind kind) {
  switch (kind) {
    case ImportKind::ZEM: return "ZEM";
    case ImportKind::CAD1: return "CAD1";
    case ImportKind::CAD2: return "CAD2";
    case ImportKind::CAD3: return "CAD3";
    case ImportKind::CAD4: return "CAD4";
    case ImportKind::Q97: return "Q97";
    case ImportKind::KOR: return "KOR";
    case ImportKind::KPT: return "KPT";
    case ImportKind::PAD4: return "PAD4";
    case ImportKind::RGO: return "RGO";
    case ImportKind::None: break;
  }
  return "";
}

ImportKind NamedKind(const std::string& fileName) {
  const std::string extension = LowerExtension(fileName);
  const auto found =
      std::find_if(std::begin(kNamed), std::end(kNamed), [&](const Named& n) { return extension == n.extension; });
  return found == std::end(kNamed) ? ImportKind::None : found->kind;
}

// None answers true as well, which sends a file with an unlisted extension on to the header.
bool NeedsHeader(ImportKind named) {
  return named != ImportKind::KOR && named != ImportKind::KPT && named != ImportKind::PAD4 && named != ImportKind::RGO;
}

KindVerdict KindOfFile(const std::string& fileName, bool newMap, const formatbank::TCadZemHeader* header) {
  const ImportKind named = NamedKind(fileName);
  if (!NeedsHeader(named)) {
    if (!newMap) return {named, {}};
    // The file kind as the user knows it from the file-open filters.
    const std::string shown = named == ImportKind::PAD4 ? "PAD" : KindName(named);
    return {ImportKind::None, "Не се поддържа създаване на нов обект от " + shown + " файл."};
  }
  const KindVerdict unknown{ImportKind::None, "Посоченият файл не е разпознат."};
  if (!header) return unknown;
  const double version = header->Version;
  if (named == ImportKind::ZEM) return version == 1.0 || version == 2.0 ? KindVerdict{ImportKind::ZEM, {}} : unknown;
  // Q97 needs a header to be present, but its version is not looked at.
  if (named == ImportKind::Q97) return {ImportKind::Q97, {}};
  constexpr ImportKind kCad[] = {ImportKind::CAD1, ImportKind::CAD2, ImportKind::CAD3, ImportKind::CAD4};
  // Version 3.0 equals v = 3 and takes kCad[2], CAD3; 2.5 equals no whole number and is refused.
  for (int v = 1; v <= 4; ++v)
    if (version == v) return {kCad[v - 1], {}};
  return unknown;
}
