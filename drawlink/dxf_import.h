// TDXFImportExport: the converter between a map and a DXF drawing, one run in one direction.
// Import: the polylines, lines, circles, arcs, texts and points of a drawing read by the structure
// parser become chains, texts and geodetic points of the map's layers. The map layer of each DXF
// layer and the user object of each entity come from the correspondence list, else from the
// defaults. Every target layer is written in one transaction that commits only when the whole
// drawing is in: a failure or a stop leaves the layers as they were.
// Export (dxf_export.cpp): the open layers of the map, or what of them lies in a window, become
// DXF layers, polylines, texts and points, named automatically or by the correspondence list; the
// file is written only when the whole walk is done.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawlink/dxf_parser.h"
#include "utils/coordinates.h"
#include "utils/pulse.h"

class TBundles;
class TLayer;
class TMap;
class TPrimitive;
class TPrimitiveCH;
class TPrimitiveGS;
class TPrimitiveTX;
class TTransaction;

namespace drawlink {

class TReferencesTable;

// What an import made, and what it did not take: refused by the engine or outside the map's
// coordinates, and left out (block references, entities of other kinds, kinds not asked for),
// these also by DXF name. The warnings name the entity's line in the file: a text kept with
// substitutes, an entity refused.
struct DXF_ImportCounts {
  int made = 0;
  int refused = 0;
  int left_out = 0;
  std::map<std::string, int> left_out_by_kind;
  std::vector<std::string> warnings;
  // The box of what was made, in the map's coordinates; meaningless while nothing was made.
  TUWindow drawn{};
};

// The lines of an import's result box: what was made, refused and left out, and the first warnings.
std::vector<std::string> ImportSummary(const DXF_ImportCounts& counts);

// Raised by the progress handler's stop.
class DXF_ImportStopped : public EUserBreak {
public:
  DXF_ImportStopped();
};
class DXF_ExportStopped : public EUserBreak {
public:
  DXF_ExportStopped();
};

// The DXF justifications of a text's or symbol's alignment byte (groups 72 and 73).
struct DxfJustify {
  int horizontal;
  int vertical;
  bool operator==(const DxfJustify&) const = default;
};

class TDXFImportExport {
public:
  static constexpr int kChainClass = 2;
  static constexpr double kTextHeight = 3.0, kSymbolHeight = 10.0;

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
  // The chains are noded in memory and written once at the end, in a layer whose lines the drawing
  // does not meet; false sends each line through chain generation in the layer, as an editing
  // command does.
  bool NodeInMemory = true;
  // The drawing's coordinates are taken in the unit its header names ($INSUNITS) and brought to the
  // map's metres; false takes them as they are, as for a drawing without a unit.
  bool ScaleToMetres = true;
  // Told the increments in per cent; returns false to stop the run.
  std::function<bool(double increment)> OnProgress;

  // The export's settings.
  TBundles* Bundles;  // the map's, not owned; may be null (symbols then have no characters)
  std::string DefaultDxfLayer;
  Colour PolylineColour = 0, TextColour = 0, SymbolColour = 0, PointColour = 0;
  bool AutoExport = true, ByType = false, DoSymbols = true, ExportMode = false;

  // The export is restricted to the window.
  void SetWindow(const TUWindow& window);
  // The map into the file; an empty name walks and writes nothing. The file is written only when
  // the walk ended: a failure or a stop (DXF_ExportStopped) leaves none.
  void Export(const std::string& fileName);

  static std::string CleanLayerName(std::string name);
  static DxfJustify DxfJustification(int alignment);
  // The map layer's colour in the automatic mode, by its place in the map's list.
  static Colour LayerColourAt(int position);

  // The whole drawing into the map: Exception before anything is written for a segment length of
  // 0 or below, "Layer not found !" for a target the map lacks, DXF_ImportStopped on a stop; after
  // any of them the layers are as they were. The caller tells the user the result (ImportSummary).
  DXF_ImportCounts Import(TDXFParser& parser);
  const DXF_ImportCounts& Counts() const { return counts_; }
  // What the last import did not take and its warnings, as lines for the information form.
  std::vector<std::string> Report() const;

  void OpenTargetLayer(int lid);

private:
  struct OpenLayer;

  void Prologue(const std::string& dxfLayer, int dxfType, Colour colour, int defaultIndex, int& userIndex);
  void PutPolyline(const std::string& name, int count, const Point3D* vertices, const double* bulges, Colour colour,
                   bool closed);
  void PutLine(const std::string& name, const Point3D& p1, const Point3D& p2, Colour colour);
  void PutCircle(const std::string& name, double radius, const Point3D& centre, Colour colour);
  void PutArc(const std::string& name, const Point3D& centre, double radius, double angle1, double angle2,
              Colour colour);
  void PutText(const std::string& name, const Point3D& p, const std::string& text, Colour colour, double rotation);
  void PutPoint(const std::string& name, const Point3D& p, Colour colour);
  void Chain(const std::vector<TUPoint>& points, int userIndex, bool cross);
  // A point of the drawing in metres.
  Point3D Metres(const Point3D& p) const { return {p.x * unit_, p.y * unit_, p.z * unit_}; }
  // The points of an arc in the object's plane, in pieces of SegmentLength, into the world.
  std::vector<TUPoint> ArcPoints(const Point3D& centre, double radius, double start, double sweep) const;
  // Each entity is written under a savepoint of its own: committed when the engine made it, rolled
  // back when it refused it.
  void BeginEntity();
  void Refuse(const std::string& reason);
  // The points the entity under way covers, which its result adds to the drawn box when it is made.
  void Covers(const std::vector<TUPoint>& points);
  // The engine's answer for the entity: refused, or made with `info` its row (noded: the noder's).
  void Result(int code, TPrimitive* kind, int info, bool noded = false);
  void TellMade();
  // Whether a noded layer held lines within the reach of the drawing: they go into throughEngine_.
  bool MetLayerLines();
  // The line into the noder of the target layer when it has one; false when the engine takes it.
  bool Noded(const std::vector<TUPoint>& points, int userIndex, bool cross, bool arc);
  void CommitAll();
  void CancelAll();
  void CountLeftOut(const DXF_Object& drawing);
  // The entity being imported: its line, its matrix into the world's.
  int EntityLine() const;
  pMatrix EntityOCS() const;
  // The export's walk, one map layer at a time.
  struct ExportTarget {
    std::string layer;
    Colour colour;
  };
  void ReportProgress(double step);
  void ExportLayer(TLayer& layer, int position, double step);
  ExportTarget Target(int kind, int userIndex, Colour fallback);
  void ExportChains(TLayer& layer);
  void ExportTexts(TLayer& layer, bool labels);
  void ExportPoints(TLayer& layer);
  void ExportSymbols(TLayer& layer);

  std::map<int, std::unique_ptr<OpenLayer>> open_;
  std::unique_ptr<TTransaction> entity_;
  // What the entities made, told to the map's listener after the commit.
  struct Made {
    int lid;
    TPrimitive* kind;
    int info;
    bool noded;
  };
  std::vector<Made> made_;
  // The layers of this import that chain generation in the layer takes.
  std::set<int> throughEngine_;
  DXF_ImportCounts counts_;
  TUWindow covered_{};
  // The metres of one unit of the drawing under import.
  double unit_ = 1;

  std::unique_ptr<TDXFParser> drawing_;
  TUWindow window_{};
  bool useWindow_ = false;
  std::string layerName_;
  int layerPosition_ = 0;
  Colour layerColour_ = 0;
  // By-type mode: the user indexes of the current map layer that have their DXF layer, by kind;
  // texts and labels share one list.
  std::vector<int> chainIndexes_, textIndexes_, pointIndexes_, symbolIndexes_;
  int maxFont_ = -1;
};

}  // namespace drawlink
