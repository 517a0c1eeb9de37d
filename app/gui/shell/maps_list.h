// The known maps as the maps dialog lists them, without the window: the folder label of a map and
// the name of its own folder, the rows of a folder in the chosen order, the map behind a row, the map folders found in
// a folder, and a map's record read from its attribute file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/base/config/base_map_attr.h"

class CDocManager;

// One row of the maps grid, made from a known map.
struct TMapListElem {
  int EKATTE = 0;
  std::string Name;
  TDateTime Creation = 0;
  std::string Path;  // the map folder of the known map it was made from
};

using KnownMaps = std::vector<std::unique_ptr<CBaseMapAttr>>;

// How the dialog shows the known maps. The settings live as long as the program and are not saved.
struct MapsViewSettings {
  static constexpr int kEkatteColumn = 0;
  static constexpr int kNameColumn = 1;
  static constexpr int kCreationColumn = 2;
  static constexpr int kFolderColumn = 3;    // tells apart maps of one name, code and day
  static constexpr int kNoSortColumn = 255;  // the configuration's order

  int SortColumn = kNoSortColumn;
  bool SortDescending = false;
  bool ByFolders = true;   // list only the maps of the selected folder
  bool FullNames = false;  // folder labels are whole paths

  // The same column again reverses the order; another column sorts it ascending.
  void SetMapsSortColumn(int column);
};

// The folder that holds the map folder: its last name, or its whole path with full names; empty
// when the map folder lies in the root or the path has no folder above it.
std::string GetMapFolderLabel(std::string_view path, bool fullNames);

// The map folder itself: its name, or its whole path with full names, without the final separator.
std::string GetMapFolderName(std::string_view path, bool fullNames);

// The non-empty labels of the known maps, each once, in the order of the folder list.
std::vector<std::string> FolderLabels(const KnownMaps& maps, bool fullNames);

// The rows of the grid: none without a selected folder; with ByFolders the maps whose label is the
// selected one, else all; sorted stably, so that equal keys keep the configuration's order.
std::vector<TMapListElem> BuildMapList(const KnownMaps& maps, const std::optional<std::string>& selectedLabel,
                                       const MapsViewSettings& view);
// Whether a comes before b by the sort column and direction.
bool MapListElemLess(const TMapListElem& a, const TMapListElem& b, const MapsViewSettings& view);
// Whether name a comes before name b, upper-cased, by the character codes of the maps' code page.
bool MapNameLess(std::string_view a, std::string_view b);

// The first known map of that folder; null when none.
CBaseMapAttr* FindKnownMap(const KnownMaps& maps, std::string_view path);
// Whether the map of that folder is the open document.
bool IsOpenMap(const CDocManager& documents, std::string_view path);

// The sub-folders of a folder (ending in the separator), as folder + name + "/", by name; files
// are passed over.
std::vector<std::string> MapFolderCandidates(const std::string& folder);

// The map's record from its attribute file, without the path. False when the file cannot be read
// or parsed; invalid attributes raise EMapDocument.
bool ReadMapAttributeFile(const std::filesystem::path& file, CBaseMapAttr& map);
// The folder of a file, with the separator: the path a map of that attribute file is known by.
std::string MapFolderOfFile(const std::filesystem::path& file);
