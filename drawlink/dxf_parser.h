// TDXFParser: a DXF drawing at the service of the exchange dialogs and the converter. It reads a
// file, shows the drawing's statistics and its structure as a tree of layers, entity kinds by
// colour and blocks, and walks the drawing layer by layer, telling of each entity the import takes.
#pragma once

#include <QPixmap>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/colours.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_reader.h"

class QTreeWidget;

namespace drawlink {

class TDXFParser {
public:
  // Images of the tree that the dialog puts first: a layer on, a layer off, a block's entity, a block.
  static constexpr int kLayerOnImage = 1, kLayerOffImage = 2, kBlockEntityImage = 3, kBlockImage = 4;
  // A layer node of the tree keeps its layer's whole name under this role, its image under Qt::UserRole.
  static constexpr int kLayerNameRole = Qt::UserRole + 1;

  // Reads the file: the names passed over go to skipped, the notices to the busy box; the empty
  // layers and lists are dropped. Exception when the file cannot be read.
  TDXFParser(const std::string& fileName, std::vector<std::string>* skipped, std::vector<QPixmap>* images,
             const DXF_Notices& notices);

  // For export: a new, empty drawing of that name.
  explicit TDXFParser(const std::string& fileName);

  std::unique_ptr<DXF_Object> Drawing;
  std::vector<QPixmap>* Images = nullptr;  // not owned
  Point3D MaxExtent, MinExtent;

  // Each gets the DXF layer's name and the entity's place in its list first; unset ones are not called.
  std::function<void(const std::string& name, int colourIndex)> OnLayer;
  std::function<void(const std::string& name, int index, const Point3D& p1, const Point3D& p2, Colour colour)> OnLine;
  std::function<void(const std::string& name, int index, double radius, const Point3D& centre, Colour colour)> OnCircle;
  // Angles in radians.
  std::function<void(const std::string& name, int index, const Point3D& centre, double radius, double angle1,
                     double angle2, Colour colour)>
      OnArc;
  std::function<void(const std::string& name, int index, const Point3D& p, Colour colour)> OnPoint;
  std::function<void(const std::string& name, int index, const Point3D& p1, const Point3D& p2, const std::string& text,
                     double height, Colour colour, int hor_just, double rotation)>
      OnText;
  // bulges: one per vertex, or null when every segment is straight.
  std::function<void(const std::string& name, int index, int count, const Point3D* vertices, const double* bulges,
                     Colour colour, bool closed)>
      OnPolyline;
  // Increments in per cent.
  std::function<void(double increment)> OnWalkProgress;

  std::int32_t CurveCount = 0, PointCount = 0, TextCount = 0;

  // The statistics of the open drawing and its tree; either may be absent.
  void FillTree(QTreeWidget* tree, QStringList* stats);
  // The notifications give each entity as the file has it, in its object's plane: the entity being
  // told of (Walking) has the matrix into the world's and its line in the file.
  void Walk();
  const DXF_Entity* Walking() const { return walking_; }

  // The DXF colour index 1 to 255 nearest to a colour, the lowest of equals.
  static int NearestColourIndex(Colour colour);

  // The export side. A layer name in use: DXF_exception "Attempted to create layer with existing name".
  void AddLayer(const std::string& name, int colourIndex);
  // Each entity goes to the layer of that exact name, made when missing.
  void AddPolyline(const std::string& layer, int count, const Point3D* vertices, Colour colour, bool closed);
  // The rotation in degrees; without a text style.
  void AddText(const std::string& layer, const Point3D& p1, const Point3D& p2, const std::string& text, double height,
               Colour colour, int hor_just, int vert_just, double rotation);
  // In the text style the writer names after the symbol font.
  void AddSymbolText(const std::string& layer, const Point3D& p1, const Point3D& p2, const std::string& text,
                     double height, Colour colour, int hor_just, int vert_just, double rotation, int font);
  void AddPoint(const std::string& layer, const Point3D& p, Colour colour);
  // A release 12 file.
  void SaveToFile(const std::string& name) const { Drawing->save_to_file(name); }

private:
  void SortLayers();

  const DXF_Entity* walking_ = nullptr;
};

}  // namespace drawlink
