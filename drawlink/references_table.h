// TReferencesTable: the correspondence list of the DXF exchange. It pairs DXF layer names with map
// layers (by LID, in both directions) and, under each layer pair, DXF entity kinds and colours with
// user objects of that layer; it shows itself as rows of labels and colour swatches in a scroll
// area and is kept as a ".drt" file.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QScrollArea>

#include <memory>
#include <string>
#include <vector>

#include "drawlink/colours.h"

namespace drawlink {

// DXF entity kinds of the list.
enum DxfKind {
  kDxfPolyline = 0,
  kDxfLine = 1,
  kDxfArc = 2,
  kDxfCircle = 3,
  kDxfText = 4,
  kDxfPoint = 5,
  kDxfSymbol = 6
};

// Texts are UTF-8 here and at most 255 bytes of Windows-1251 in the file.
struct TRefLayerRecord {
  std::string DxfLayer;
  // The map layer: its position in the map's layer list for the export, its LID for the import, as
  // the lists other programs write number it.
  int MapLayer = 0;
  int PrimitiveCount = 0;
  std::string Caption;
  bool operator==(const TRefLayerRecord&) const = default;
};

struct TRefPrimitiveRecord {
  int Tag = -1;  // the place of the DXF tree item it came from, -1 when none
  int Colour = 0;
  std::string Caption;
  int DxfType = kDxfPolyline;
  int UserIndex = 0;
  bool operator==(const TRefPrimitiveRecord&) const = default;
};

struct TRefPrimitives {
  QLabel* Label = nullptr;
  QFrame* Swatch = nullptr;
  TRefPrimitiveRecord Record;
};

struct TRefLayers {
  QLabel* Label = nullptr;
  TRefLayerRecord Record;
  std::vector<std::unique_ptr<TRefPrimitives>> Primitives;
};

class TReferencesTable {
public:
  // The ".drt" records: a layer record, then its primitive records, little-endian, no header.
  static constexpr std::size_t kLayerRecordSize = 520, kPrimitiveRecordSize = 272, kMaxText = 255;

  // host: where the rows are drawn (may be null: a list without rows); editColours: swatches open
  // a colour dialog when clicked.
  TReferencesTable(QScrollArea* host, bool editColours);
  ~TReferencesTable();
  TReferencesTable(const TReferencesTable&) = delete;
  TReferencesTable& operator=(const TReferencesTable&) = delete;

  std::vector<std::unique_ptr<TRefLayers>> Layers;
  bool EditColours;
  QScrollArea* Host;
  int SelectedLayer = -1, SelectedPrimitive = -1;
  Colour StartColour = 0xFFFFFF, EndColour = 0;
  bool AutoColours = false;

  int Count() const { return static_cast<int>(Layers.size()); }
  void AddLayer(const TRefLayerRecord& record);
  // To the selected layer entry; false after a message when there is none.
  bool AddPrimitive(const TRefPrimitiveRecord& record, bool redraw);
  void DeleteSelected();
  void Clear();
  // Exactly equal names; selects the entry found. out: the entry, or the last one looked at.
  bool FindLayer(const std::string& name, TRefLayerRecord& out);
  bool FindPrimitiveInSelectedLayer(int dxfType, int colour, TRefPrimitiveRecord& out) const;
  bool FindPrimitive(int mapLayer, int dxfType, int userIndex, TRefPrimitiveRecord& primitive,
                     TRefLayerRecord& layer) const;
  // Each false after a message when the file cannot be written or read.
  bool SaveToFile(const std::string& fileName) const;
  bool LoadFromFile(const std::string& fileName);
  // The ".drt" bytes of the list; Exception when a text has a character Windows-1251 lacks.
  std::string Bytes() const;
  void Refresh();

private:
  void Select(int layer, int primitive);
  void PickColour(int layer, int primitive);
  void ApplyAutoColours();
  QLabel* SelectedLabel() const;
  void FreeRows();
};

}  // namespace drawlink
