// IMapReports: the report services and the Word template catalogue of a map document. They are
// built by the reports, which the shell does not link: the program installs their maker at start,
// and a document made without one gives its databases no report services and offers no templates.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CMapDocument;
class CSDReportServicesImp;
class IIOServicesBase;
class TPrimitive;

class IMapReports {
public:
  virtual ~IMapReports() = default;

  // The services handed to the semantic databases; they live as long as this object.
  virtual CSDReportServicesImp* Services() = 0;
  // The object picked on a map view for a report, which the report reads on its next run; null:
  // none (the user gave up).
  virtual void SetLastPrimitive(TPrimitive* primitive) = 0;
  // The same services as the editing tools' windows take them, for a view that cannot see them.
  virtual IIOServicesBase& MapServices() = 0;
  // Reads the catalogue from the folder (ending in the separator), replacing what it held.
  virtual void LoadTemplates(const std::string& folder) = 0;
  // The services' echo over the map view just painted; nothing while no report draws one.
  virtual void PaintOverlay() = 0;
};

// Made after the document's bundles are loaded.
using MapReportsMaker = std::function<std::unique_ptr<IMapReports>(CMapDocument& document)>;

// Every document made afterwards gets its reports from the maker; an empty one takes it away.
void SetMapReportsMaker(MapReportsMaker maker);
const MapReportsMaker& GetMapReportsMaker();
