// The structure parser: statistics, the tree and the walk of an imported drawing.
#include "drawlink/dxf_parser.h"

#include <QPainter>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_texts.h"
#include "utils/cp1251.h"

namespace drawlink {

namespace {

// Puts a DXF_Object to work for import and export. For import, FillTree sorts the layers, counts
// curves, points and texts and builds the tree; Walk then goes through the layers and hands each
// entity to the callback of its kind. Both use kKinds to decide which lists matter, and Walk sizes
// its progress steps by the counts FillTree left, so FillTree comes first when progress per entity
// is wanted. For export, the Add methods put new entities into named layers of the same drawing.
constexpr double kWholeWalk = 100.0;
constexpr int kSwatchSize = 20, kSwatchBox = 16;

// Layer names in the order of their Windows-1251 bytes; characters the code page lacks follow all of them.
std::u32string SortKey(const std::string& name) {
  // Each character becomes its code page byte, or its code point plus 0x100 when the page lacks
  // it, which puts it above all byte values. For example, й (U+0439) gives 0xE9, while é (U+00E9),
  // absent from the page, gives 0x1E9.
  std::u32string key;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    // A byte that does not decode counts as a code point of its own value, and i moves on by one
    // so that the loop ends.
    if (!cp1251::detail::nextCodePoint(name, i, cp)) cp = static_cast<unsigned char>(name[i++]);
    const int byte = cp1251::detail::encodeCodePoint(cp);
    key += byte >= 0 ? char32_t(byte) : cp + 0x100;
  }
  return key;
}

// Colour keeps red in the lowest byte: 0x102030 gives red 48, green 32 and blue 16.
QColor ToQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPixmap Swatch(Colour c) {
  QPixmap pixmap(kSwatchSize, kSwatchSize);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // drawRect with a one-pixel pen covers one pixel more than its size, so 15 gives a frame 16
  // pixels wide, and the fill takes the 14 by 14 inside it.
  painter.drawRect(0, 0, kSwatchBox - 1, kSwatchBox - 1);
  painter.fillRect(1, 1, kSwatchBox - 2, kSwatchBox - 2, ToQColor(c));
  return pixmap;
}

// The entity kinds the tree shows and the walk tells of, by the name of their list.
struct Kind {
  const char* list;
  const char* title;
  std::int32_t TDXFParser::*count;
};
// Lines, circles, arcs and polylines share CurveCount. A list whose name is not here is neither
// counted nor walked.
const Kind kKinds[] = {
    {"Line_", "Line ", &TDXFParser::CurveCount}, {"Point_", "Point ", &TDXFParser::PointCount},
    {"Text_", "Text ", &TDXFParser::TextCount},  {"Circle_", "Circle ", &TDXFParser::CurveCount},
    {"Arc_", "Arc ", &TDXFParser::CurveCount},   {"Polyline_", "Polyline ", &TDXFParser::CurveCount}};

const Kind* KindOf(const std::string& list) {
  for (const Kind& k : kKinds)
    if (list == k.list) return &k;
  return nullptr;
}

QTreeWidgetItem* Node(QTreeWidgetItem* parent, const QString& title, int image, const std::vector<QPixmap>* images) {
  auto* item = new QTreeWidgetItem(parent, QStringList{title});
  item->setData(0, Qt::UserRole, image);
  if (images && image >= 0 && image < int(images->size())) item->setIcon(0, QIcon((*images)[std::size_t(image)]));
  return item;
}

}  // namespace

TDXFParser::TDXFParser(const std::string& fileName, std::vector<std::string>* skipped, std::vector<QPixmap>* images,
                       const DXF_Notices& notices)
    : Drawing(std::make_unique<DXF_Object>(fileName, skipped, notices)), Images(images) {
  MaxExtent = Drawing->get_max_extent();
  MinExtent = Drawing->get_min_extent();
  Drawing->remove_empty_layers_and_lists();
}

TDXFParser::TDXFParser(const std::string& fileName) : Drawing(std::make_unique<DXF_Object>(fileName)) {}

// Takes a colour index as it is, while the entity methods below take a Colour and reduce it to the
// nearest index.
void TDXFParser::AddLayer(const std::string& name, int colourIndex) {
  Drawing->new_layer(name, false).layer_colour = colourIndex;
}

void TDXFParser::AddPolyline(const std::string& layer, int count, const Point3D* vertices, Colour colour, bool closed) {
  // The map's plane is the world's: no extrusion of its own, so a reader keeps the polyline flat.
  Drawing->create_or_find_layer(layer);
  Drawing->add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, count, vertices, NearestColourIndex(colour), closed),
                               layer);
}

void TDXFParser::AddText(const std::string& layer, const Point3D& p1, const Point3D& p2, const std::string& text,
                         double height, Colour colour, int hor_just, int vert_just, double rotation) {
  AddSymbolText(layer, p1, p2, text, height, colour, hor_just, vert_just, rotation, Text_::kNoFont);
}

void TDXFParser::AddSymbolText(const std::string& layer, const Point3D& p1, const Point3D& p2, const std::string& text,
                               double height, Colour colour, int hor_just, int vert_just, double rotation, int font) {
  Drawing->create_or_find_layer(layer);
  Drawing->add_entity_to_layer(std::make_unique<Text_>(WCS_Z, p1, p2, text, height, NearestColourIndex(colour),
                                                       hor_just, vert_just, rotation, font),
                               layer);
}

void TDXFParser::AddPoint(const std::string& layer, const Point3D& p, Colour colour) {
  Drawing->create_or_find_layer(layer);
  Drawing->add_entity_to_layer(std::make_unique<Point_>(WCS_Z, p, NearestColourIndex(colour)), layer);
}

int TDXFParser::NearestColourIndex(Colour colour) { return NearestAciIndex(colour); }

void TDXFParser::SortLayers() {
  // The sort changes the drawing's own layer order; being stable, it keeps layers with equal keys
  // in their former order.
  std::stable_sort(Drawing->layer_lists.begin(), Drawing->layer_lists.end(),
                   [](const auto& a, const auto& b) { return SortKey(a->layer_name) < SortKey(b->layer_name); });
}

void TDXFParser::FillTree(QTreeWidget* tree, QStringList* stats) {
  if (stats) {
    const DXF_Statistics s = Drawing->counters();
    *stats << QString("Layers : %1").arg(s.layers_in_existence) << QString("Entities : %1").arg(s.entities_in_existence)
           << QString("  Lines : %1").arg(s.num_of_lines) << QString("  Polylines : %1").arg(s.num_of_polylines)
           << QString("  Points : %1").arg(s.num_of_points) << QString("  Texts : %1").arg(s.num_of_texts);
  }
  SortLayers();
  for (int i = 0; i < Drawing->num_layers(); ++i) {
    const DXF_Layer& layer = *Drawing->layer_lists[std::size_t(i)];
    QTreeWidgetItem* root = nullptr;
    if (tree) {
      root = new QTreeWidgetItem(QStringList{QString::fromStdString("layer " + layer.layer_name + " ") +
                                             QString("%1 (%2)").arg(layer.layer_colour).arg(i)});
      const int image = layer.layer_on ? kLayerOnImage : kLayerOffImage;
      root->setData(0, Qt::UserRole, image);
      root->setData(0, kLayerNameRole, QString::fromStdString(layer.layer_name));
      if (Images && image < int(Images->size())) root->setIcon(0, QIcon((*Images)[std::size_t(image)]));
      tree->addTopLevelItem(root);
    }
    for (int position = 0; position < layer.num_lists(); ++position) {
      const Entity_List& list = *layer.entity_lists[std::size_t(position)];
      if (const Kind* kind = KindOf(list.name)) {
        // Counting goes on without a tree; the test after it also keeps root, which is null in
        // that case, from being used.
        this->*(kind->count) += list.num_entities();
        if (!tree) continue;
        std::vector<Colour> seen;
        for (int j = 0; j < list.num_entities(); ++j) {
          const Colour c = list.entities[std::size_t(j)]->colour;
          // One node stands for each colour in the list, numbered by the first entity that has it:
          // colours red, red, blue give nodes 0 and 2.
          if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
          seen.push_back(c);
          int image = -1;
          if (Images) {
            // The size before push_back is the index the new swatch will have.
            image = int(Images->size());
            Images->push_back(Swatch(c));
          }
          Node(root, QString("%1%2").arg(kind->title).arg(j), image, Images);
        }
      } else if (list.name == DXF_Object::kBlockList && tree) {
        QTreeWidgetItem* blocks =
            Node(root, QString::fromStdString(list.name) + QString(" (%1)").arg(position), kBlockImage, Images);
        for (const auto& e : list.entities) {
          const auto* block = dynamic_cast<const Block_*>(e.get());
          if (!block) continue;
          QTreeWidgetItem* node = Node(blocks, QString::fromStdString("BLOCK " + block->name), kBlockImage, Images);
          // A block without points gets no child nodes, not even for its entities.
          if (block->count_points() == 0) continue;
          Node(node, QString("Points %1").arg(block->count_points()), kBlockEntityImage, Images);
          for (std::size_t k = 0; k < block->entities.size(); ++k)
            Node(node, QString::fromStdString(block->entities[k]->proper_name()) + QString(" (%1)").arg(k),
                 kBlockEntityImage, Images);
        }
      }
    }
  }
}

void TDXFParser::Walk() {
  const std::int32_t total = CurveCount + PointCount + TextCount;
  const bool byEntity = total > 0;
  // Without counts the progress goes by layers, and with no layers the step is 0 to avoid dividing
  // by zero. With 3 curves, 1 point and 1 text each entity gives 20; with no counts and 4 layers
  // each layer gives 25.
  const double step = byEntity ? kWholeWalk / total : Drawing->num_layers() ? kWholeWalk / Drawing->num_layers() : 0;
  const auto progress = [this](double increment) {
    if (OnWalkProgress) OnWalkProgress(increment);
  };
  SortLayers();
  // Clears walking_ on every way out, also when a callback throws, so that Walking does not point
  // at an entity after the walk.
  struct Done {
    const DXF_Entity*& walking;
    ~Done() { walking = nullptr; }
  } done{walking_};
  for (const auto& layer : Drawing->layer_lists) {
    const std::string& name = layer->layer_name;
    if (OnLayer) OnLayer(name, layer->layer_colour);
    for (const Entity_List* list : layer->entity_lists) {
      if (!KindOf(list->name)) continue;
      for (int j = 0; j < list->num_entities(); ++j) {
        if (byEntity) progress(step);
        const DXF_Entity& e = *list->entities[std::size_t(j)];
        walking_ = &e;
        // The casts go from derived to base: Arc_ is a Circle_, and Circle_ and Line_ are each a
        // Point_, so testing a base earlier would send an arc to OnCircle or a line to OnPoint.
        if (const auto* pl = dynamic_cast<const Polyline_*>(&e)) {
          if (OnPolyline)
            OnPolyline(name, j, pl->numvertices(), pl->vertex_block.data(),
                       pl->bulges.empty() ? nullptr : pl->bulges.data(), e.colour, pl->closed);
        } else if (const auto* t = dynamic_cast<const Text_*>(&e)) {
          if (OnText)
            OnText(name, j, t->p1, t->align_pt, t->textstr, t->text_height, e.colour, t->hor_just, t->rotation);
        } else if (const auto* a = dynamic_cast<const Arc_*>(&e)) {
          if (OnArc) OnArc(name, j, a->p1, a->radius, a->angle1, a->angle2, e.colour);
        } else if (const auto* c = dynamic_cast<const Circle_*>(&e)) {
          if (OnCircle) OnCircle(name, j, c->radius, c->p1, e.colour);
        } else if (const auto* l = dynamic_cast<const Line_*>(&e)) {
          if (OnLine) OnLine(name, j, l->p1, l->p2, e.colour);
        } else if (const auto* p = dynamic_cast<const Point_*>(&e)) {
          if (OnPoint) OnPoint(name, j, p->p1, e.colour);
        }
      }
    }
    // Cleared after each layer so that the next OnLayer finds no entity left from the last one.
    walking_ = nullptr;
    if (!byEntity) progress(step);
  }
  progress(kWholeWalk);
}

}  // namespace drawlink
