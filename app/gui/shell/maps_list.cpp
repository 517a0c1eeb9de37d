// The known maps as the maps dialog lists them.
#include "app/gui/shell/maps_list.h"

#include <algorithm>
#include <system_error>

#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "platform/db/cyrillic_collation.h"
#include "utils/cp1251.h"

namespace fs = std::filesystem;

namespace {

// Turns the known maps into the labels and rows the dialog shows, and finds a map again by the
// path of its folder. Paths use '/' between names, and those built here also end in it;
// GetMapFolderLabel and GetMapFolderName cut them up, FolderLabels gathers the labels, and
// BuildMapList filters by label and sorts the copied rows. MapNameLess gives the folder list and
// the grid one text order. No state is kept between calls: the list and the view settings are
// passed in.
constexpr char kSeparator = '/';
// Where a character without a byte in the code page goes: behind every one that has a byte.
constexpr int kBeyondCodePage = 0x100;

// The character codes by which names are ordered: the maps' Windows-1251 bytes.
std::vector<int> CodePageCodes(std::string_view utf8) {
  // Decoding stops at the first sequence nextCodePoint refuses, so such a name is ordered by the
  // part before it.
  std::vector<int> codes;
  codes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!cp1251::detail::nextCodePoint(utf8, i, cp)) break;
    const int byte = cp1251::detail::encodeCodePoint(cp);
    // A negative result means no byte in the code page. The offset lifts the character above 0xFF
    // and keeps such characters in code point order: U+0100 becomes 0x200.
    codes.push_back(byte >= 0 ? byte : kBeyondCodePage + static_cast<int>(cp));
  }
  return codes;
}

}  // namespace

void MapsViewSettings::SetMapsSortColumn(int column) {
  // Choosing column 1 three times gives ascending, descending, ascending; kNoSortColumn stays
  // ascending however often it is set.
  if (column == SortColumn)
    SortDescending = column == kNoSortColumn ? false : !SortDescending;
  else
    SortDescending = false;
  SortColumn = column;
}

std::string GetMapFolderLabel(std::string_view path, bool fullNames) {
  // "/data/maps/x/" loses its final separator, above becomes "/data/maps" and the label is "maps",
  // or all of above with full names. For "/x/" above is empty, so there is no label.
  if (!path.empty() && path.back() == kSeparator) path.remove_suffix(1);
  const std::size_t mapFolder = path.rfind(kSeparator);
  if (mapFolder == std::string_view::npos) return {};
  const std::string_view above = path.substr(0, mapFolder);
  const std::size_t last = above.rfind(kSeparator);
  if (last == std::string_view::npos) return {};
  return std::string(fullNames ? above : above.substr(last + 1));
}

std::string GetMapFolderName(std::string_view path, bool fullNames) {
  if (!path.empty() && path.back() == kSeparator) path.remove_suffix(1);
  const std::size_t mapFolder = path.rfind(kSeparator);
  return std::string(fullNames || mapFolder == std::string_view::npos ? path : path.substr(mapFolder + 1));
}

std::vector<std::string> FolderLabels(const KnownMaps& maps, bool fullNames) {
  std::vector<std::string> labels;
  for (const auto& map : maps) {
    std::string label = GetMapFolderLabel(map->Path, fullNames);
    if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end())
      labels.push_back(std::move(label));
  }
  // The folder list is sorted as the names are, equal ones by their exact text.
  std::sort(labels.begin(), labels.end(), [](const std::string& a, const std::string& b) {
    if (MapNameLess(a, b)) return true;
    return !MapNameLess(b, a) && a < b;
  });
  return labels;
}

bool MapNameLess(std::string_view a, std::string_view b) {
  return CodePageCodes(db::upperText(a)) < CodePageCodes(db::upperText(b));
}

bool MapListElemLess(const TMapListElem& a, const TMapListElem& b, const MapsViewSettings& view) {
  // Swapping the operands instead of negating the result leaves equal rows false both ways, as the
  // sort requires, so ties keep their order when descending too.
  const TMapListElem& first = view.SortDescending ? b : a;
  const TMapListElem& second = view.SortDescending ? a : b;
  switch (view.SortColumn) {
    case MapsViewSettings::kEkatteColumn: return first.EKATTE < second.EKATTE;
    case MapsViewSettings::kNameColumn: return MapNameLess(first.Name, second.Name);
    case MapsViewSettings::kCreationColumn: return first.Creation < second.Creation;
    // The whole path is compared, even when the grid shows only the folder's own name.
    case MapsViewSettings::kFolderColumn: return MapNameLess(first.Path, second.Path);
    default: return false;
  }
}

std::vector<TMapListElem> BuildMapList(const KnownMaps& maps, const std::optional<std::string>& selectedLabel,
                                       const MapsViewSettings& view) {
  std::vector<TMapListElem> list;
  if (!selectedLabel) return list;
  for (const auto& map : maps) {
    // The selected label must have been made with the same FullNames setting, or no map matches
    // it.
    if (view.ByFolders && GetMapFolderLabel(map->Path, view.FullNames) != *selectedLabel) continue;
    list.push_back({map->EKNM, map->Name, map->Creation, map->Path});
  }
  std::stable_sort(list.begin(), list.end(),
                   [&view](const TMapListElem& a, const TMapListElem& b) { return MapListElemLess(a, b, view); });
  return list;
}

// Paths must match exactly, the final separator included. The list owns the returned object, so
// the pointer is good only while its entry stays there.
CBaseMapAttr* FindKnownMap(const KnownMaps& maps, std::string_view path) {
  for (const auto& map : maps)
    if (map->Path == path) return map.get();
  return nullptr;
}

bool IsOpenMap(const CDocManager& documents, std::string_view path) {
  return documents.IsDocumentOpen() && documents.Document->Path == path;
}

std::vector<std::string> MapFolderCandidates(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives no entries; an error while stepping to the next
  // entry still throws.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> candidates;
  // The parts are simply joined, which is why the folder must already end in the separator.
  for (const std::string& name : names) candidates.push_back(folder + name + kSeparator);
  return candidates;
}

bool ReadMapAttributeFile(const fs::path& file, CBaseMapAttr& map) {
  CSISection root;
  CSITextParser parser;
  if (!parser.ReadFile(file, root)) return false;
  map.Read(root, false);
  return true;
}

std::string MapFolderOfFile(const fs::path& file) { return file.parent_path().string() + kSeparator; }
