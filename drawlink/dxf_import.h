// TDXFImportExport, the import direction: turns the polylines, lines, circles, arcs, texts and
// points of a drawing read by the structure parser into chains, texts and geodetic points of the
// map's layers. The map layer of each DXF layer and the user object of each entity come from the
// correspondence list, else from the defaults. Every target layer is written in one transaction
// that commits only when the whole drawing is in: a failure or a stop leaves the layers as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_parser.h"
#include "utils/coordinates.h"

class TLayer;
class TMap;
class TPrimitiveCH;
class TPrimitiveGS;
class TPrimitiveTX;
class TTransaction;

namespace drawlink {

class TReferencesTable;

// What an import made, and what it did not take: refused by the engine or outside the map's
// coordinates, and left out (block references and entities of other kinds).
struct DXF_ImportCounts {
  int made = 0;
  int refused = 0;
  int left_out = 0;
};

// Raised by the progress handler's stop.
class DXF_ImportStopped : public Exception {
public:
  DXF_ImportStopped();
};

class TDXFImportExport {
public:
  static constexpr int kChainClass = 2;

  TDXFImportExport(TMap* map, TReferencesTable* refTable);
  // Cancels the layers still open: only a finished import commits.
  ~TDXFImportExport();
  TDXFImportExport(const TDXFImportExport&) = delete;
  TDXFImportExport& operator=(const TDXFImportExport&) = delete;

  TDXFParser* Parser = nullptr;  // not owned
  TReferencesTable* RefTable;    // not owned, may be null
  TMap* Map;
  int CurrentLID = -1;
  TLayer* TargetLayer = nullptr;
  TPrimitiveCH* CH = nullptr;
  TPrimitiveTX* TX = nullptr;
  TPrimitiveGS* GS = nullptr;
  int DefaultLID = 0;
  int DefaultChainIndex = 0, DefaultTextIndex = 0, DefaultPointIndex = 0;
  double SegmentLength = 1.0;
  bool IntersectLines = false;
  bool DoChains = true, DoTexts = true, DoPoints = true;
  // Told the increments in per cent; returns false to stop the import.
  std::function<bool(double increment)> OnProgress;

  // The whole drawing into the map: Exception before anything is written for a segment length of
  // 0 or below, "Layer not found !" for a target the map lacks, DXF_ImportStopped on a stop; after
  // any of them the layers are as they were. A warning box tells what was refused or left out.
  DXF_ImportCounts Import(TDXFParser& parser);
  const DXF_ImportCounts& Counts() const { return counts_; }

  void OpenTargetLayer(int lid);

private:
  struct OpenLayer;

  void Prologue(const std::string& dxfLayer, int dxfType, Colour colour, int defaultIndex, int& userIndex);
  void PutPolyline(const std::string& name, int count, const Point3D* vertices, const double* bulges, Colour colour,
                   bool closed);
  void PutLine(const std::string& name, const Point3D& p1, const Point3D& p2, Colour colour);
  void PutCircle(const std::string& name, double radius, const Point3D& centre, Colour colour);
  void PutArc(const std::string& name, const Point3D& centre, double radius, double angle1, double angle2, Colour colour);
  void PutText(const std::string& name, const Point3D& p, const std::string& text, Colour colour, double rotation);
  void PutPoint(const std::string& name, const Point3D& p, Colour colour);
  void Chain(const std::vector<TUPoint>& points, int userIndex, bool cross);
  void Result(int code, void* kind);
  void CommitAll();
  void CancelAll();
  int LeftOut(const DXF_Object& drawing) const;

  std::map<int, std::unique_ptr<OpenLayer>> open_;
  DXF_ImportCounts counts_;
};

}  // namespace drawlink
