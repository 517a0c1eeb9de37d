// CImportPrimitives: the records of the layer blocks as primitives of the current layer: geodetic
// points with their register rows, lines (by kind onto the history and project layers, a
// duplicate onto the auxiliary one), signs, texts and the markers of the contours; the user
// indexes and line classes they are checked by, and the rows from before the run they meet again.
#pragma once

#include <string>
#include <vector>

#include "app/core/import/import_layers.h"
#include "formatbank/fbank_typedefs.h"
#include "planemath/plane_types.h"
#include "utils/coordinates.h"

class CSDGeosets;

class CImportPrimitives : public CImportLayers {
public:
  static int GetPolygonType(int contourType, const std::string& layerName) {
    return import_rules::PolygonType(contourType, layerName);
  }
  // The chain type of a line of class 0 with that user index in the current layer.
  int LineClassFromUserObject(int userIndex);

  // A polygon the run made and then refused, taken out of its table whole: it never was in the map,
  // so no day of the layer's history shows it. Made in this run, it is neither formed nor labelled.
  static void ErasePolygon(TPrimitivePG* polygons, int info);
  // The hook of the polygon former: the area of a formed polygon into its register row.
  void OnPolygonFormed(TPrimitivePG* polygon);

  // The markers and the points of a layer that the end labels, by Info, in the order made.
  const std::vector<int>& PolygonsToLabel(int lid) const { return Listed(PolygonLabelLists, lid); }
  const std::vector<int>& PointsToLabel(int lid) const { return Listed(PointLabelLists, lid); }
  // A line whose class is refused: no contour it closes is made.
  bool LineRefused(int number) { return *RefusedLines.Find(number) == 1; }

protected:
  using CImportLayers::CImportLayers;

  struct Placed {
    TPrimitivePG* polygons = nullptr;
    int info = 0;
  };

  // The records of a layer block, as the reader's callbacks give them.
  void PlacePoint(int code, int number, double first, double second, double height, int symbolClass, int heightClass,
                  const std::string& layerName);
  void PlaceLine(int code, int number, int lineClass, const formatbank::LinePoint* points, int pointCount,
                 const std::string& layerName);
  void PlaceSign(int code, double first, double second, double angle, const std::string& layerName);
  void PlaceText(int code, double first, double second, double angle, const std::string& text,
                 const std::string& layerName);

  // The register of the geodetic points of a layer block: the cadastre's, the regulation plan's or
  // the forestry plan's; null for a block whose layer keeps none (the floor schemes).
  CSDGeosets* PointRegister(const std::string& layerName) const;
  // Whether the layer holds the line already (a second import of a file): it is then refused as
  // the duplicate it is, before the crossings would cut the one held into pieces.
  bool HeldLine(TLayer& layer, const std::vector<PlanePnt_st>& vertices);
  // The layer whose rows from before the run a record meets again; null in a new map.
  TLayer* HeldLayer() const { return NewMapMode ? nullptr : CurrentLayer; }
  // A line of a class outside 0 to 4 is reported and marked, so that no contour it closes is made.
  bool LineClassRefused(int number, int lineClass);
  bool Admitted(int kindFlag, const std::string& layerName) const;
  int CheckedUserIndex(int kind, int code, const char* kindName);
  // The register's number of a point of the file; one it cannot keep is said and left out.
  std::string RegisterNumber(int number);
  // A geodetic point of the checked user index at its point of the file, listed for its label; its
  // Info, or 0 when the engine refused it.
  int GeneratePoint(int code, double first, double second, double height, int symbolClass, int heightClass);
  // A text of the file (MIK) at its point of the file; its Info, or 0 when the engine refused it.
  int GenerateText(int code, double first, double second, double rotation, const std::string& text,
                   std::uint8_t alignment);
  // The tests every contour passes before anything is made; the user index of its polygon.
  bool ContourAdmitted(int& type, const int* lines, int lineCount, const std::string& layerName,
                       const std::string& shownNumber, int& userIndex);
  // An unformed marker in the layer, listed for its layer's labels.
  bool CreatePolygon(TLayer* layer, int userIndex, TUPoint at, int type, Placed& placed);
};
