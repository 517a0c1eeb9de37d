// IMapThemeFilter: what the map document asks of its two thematic filters (the display filter,
// kept in the attribute file, and the marking filter, kept in memory only). The filters are built
// by the map views, which the shell does not link: the program installs their maker at start, and
// a document made without one has no filters (its attribute file then carries no filter section).
#pragma once

#include <functional>
#include <memory>

class CMapDocument;
class CSelectedPrims;
class CSISection;
class IThemeFilter;

class IMapThemeFilter {
public:
  virtual ~IMapThemeFilter() = default;

  // Reads its section under the root of the attribute file; a failure raises EMapDocument and
  // leaves the filter as it was.
  virtual void Load(const CSISection& root) = 0;
  // Writes its section under the root of the attribute file.
  virtual void Save(CSISection& root) const = 0;
  // Builds its results again from the registers of the open map.
  virtual void Rebuild() = 0;
  // What map drawing is given: the filter highlighting the records of the selection that is drawn
  // (none: nothing is highlighted); a view gives none back once its drawing ends.
  virtual IThemeFilter& Drawing(const CSelectedPrims* selection) = 0;
};

// Makes a filter of the document; `marking` false for the display filter.
using ThemeFilterMaker = std::function<std::unique_ptr<IMapThemeFilter>(CMapDocument& document, bool marking)>;

// Every document made afterwards gets its filters from the maker; an empty one takes it away.
void SetThemeFilterMaker(ThemeFilterMaker maker);
const ThemeFilterMaker& GetThemeFilterMaker();
