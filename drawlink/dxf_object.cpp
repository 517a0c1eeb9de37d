// The drawing object: its layers, merging, tidying, statistics and the saving of selections. Its
// reading and writing of DXF files are in dxf_object_files.cpp, above the reader and the writer.
#include "drawlink/dxf_object.h"

#include <algorithm>
#include <iterator>

#include "drawlink/dxf_insert.h"

namespace drawlink {

// Holds the layers of a drawing and works on them as a whole. Layers are found by exact name, and
// the ways of adding one here check that name first, which keeps names unique. Merging moves
// entities list by list and links the moved inserts to blocks only at the end; tidying, outline,
// extents and statistics are walks over layers and their lists. A selection is saved by lending
// its lists to a temporary drawing, whose guard returns them when the save ends or throws.
DXF_Unit UnitOfCode(int code) {
  // The US survey units are the foot of 1200/3937 m and its multiples.
  static const DXF_Unit kUnits[] = {{0, ""},
                                    {0.0254, "инчове"},
                                    {0.3048, "футове"},
                                    {1609.344, "мили"},
                                    {0.001, "милиметри"},
                                    {0.01, "сантиметри"},
                                    {1, "метри"},
                                    {1000, "километри"},
                                    {2.54e-8, "микроинчове"},
                                    {2.54e-5, "хилядни от инча"},
                                    {0.9144, "ярдове"},
                                    {1e-10, "ангстрьоми"},
                                    {1e-9, "нанометри"},
                                    {1e-6, "микрометри"},
                                    {0.1, "дециметри"},
                                    {10, "декаметри"},
                                    {100, "хектометри"},
                                    {1e9, "гигаметри"},
                                    {1.495978707e11, "астрономически единици"},
                                    {9.4607304725808e15, "светлинни години"},
                                    {3.0856775814913673e16, "парсеци"},
                                    {1200.0 / 3937, "геодезически футове на САЩ"},
                                    {100.0 / 3937, "геодезически инчове на САЩ"},
                                    {3600.0 / 3937, "геодезически ярдове на САЩ"},
                                    {6336000.0 / 3937, "геодезически мили на САЩ"}};
  // The table is indexed by the code itself, so the order of its rows matters: code 4 gives 0.001
  // m. A negative code, or one from 25 up, falls back to row 0, with zero metres and an empty
  // name.
  return code >= 0 && code < static_cast<int>(std::size(kUnits)) ? kUnits[code] : kUnits[0];
}

DXF_Object::DXF_Object(const std::string& name) : DXF_name(name) {}
DXF_Object::~DXF_Object() = default;

DXF_Layer* DXF_Object::layer(const std::string& name) const {
  for (const auto& l : layer_lists)
    if (l->layer_name == name) return l.get();
  return nullptr;
}

DXF_Layer& DXF_Object::new_layer(const std::string& name, bool allow_existing) {
  if (DXF_Layer* found = layer(name)) {
    if (!allow_existing) throw DXF_exception("Attempted to create layer with existing name");
    return *found;
  }
  layer_lists.push_back(std::make_unique<DXF_Layer>(name));
  return *layer_lists.back();
}

DXF_Layer& DXF_Object::add_layer(std::unique_ptr<DXF_Layer> layer) {
  // The parameter hides the method of the same name, hence this->. A refused layer is destroyed as
  // the exception leaves, since the call already owns it.
  if (this->layer(layer->layer_name)) throw DXF_exception("Attempted to add layer with existing name");
  layer_lists.push_back(std::move(layer));
  return *layer_lists.back();
}

void DXF_Object::add_entity_to_layer(std::unique_ptr<DXF_Entity> e, const std::string& name) {
  DXF_Layer* target = layer(name);
  if (!target) throw DXF_exception("Attempted to add to unnamed layer");
  target->add_entity_to_layer(std::move(e));
}

DXF_Layer& DXF_Object::create_or_find_layer(const std::string& name) {
  if (DXF_Layer* found = layer(name)) return *found;
  DXF_Layer& created = new_layer(name, false);
  // The new layer is already in the list when it is counted, so the first one gets colour 1, and a
  // layer added to three others gets 4.
  created.layer_colour = num_layers();
  return created;
}

void DXF_Object::merge_files(DXF_Object& other) {
  Entity_List& blocks = create_or_find_layer(kBlockLayer).create_or_find_list_type(kBlockList);
  // The inserts are linked once everything has moved: a layer before "0" may refer to its blocks.
  std::vector<Insert_*> moved_inserts;
  for (const auto& source_layer : other.layer_lists) {
    DXF_Layer& target_layer = create_or_find_layer(source_layer->layer_name);
    for (Entity_List* source : source_layer->entity_lists) {
      // The references to layers and lists stay good while more are added, because the vectors
      // hold pointers and only these move when a vector grows.
      Entity_List& target = target_layer.create_or_find_list_type(source->name);
      while (!source->entities.empty()) {
        DXF_Entity& moved = target.add_entity_to_list(std::move(source->entities.back()));
        // The move leaves a null pointer in the last place, which must go before the loop looks at
        // the back again. Entities are thus taken last first.
        source->entities.pop_back();
        if (auto* insert = dynamic_cast<Insert_*>(&moved)) moved_inserts.push_back(insert);
      }
    }
  }
  for (Insert_* insert : moved_inserts) insert->update_block_links(&blocks);
}

void DXF_Object::remove_empty_layers_and_lists() {
  // Both loops run backwards by index, so that an erasure shifts only places already visited.
  for (auto l = layer_lists.size(); l-- > 0;) {
    DXF_Layer& layer = *layer_lists[l];
    for (auto i = layer.entity_lists.size(); i-- > 0;) {
      Entity_List& list = *layer.entity_lists[i];
      // The name passed lives in the list about to be freed. That works because deleteF does all
      // its comparing of names before it frees anything.
      if (list.entities.empty()) layer.deleteF(list.name, true);
    }
    // Tested after the lists are cleared, so a layer that held only empty lists goes too.
    if (layer.entity_lists.empty()) layer_lists.erase(layer_lists.begin() + static_cast<std::ptrdiff_t>(l));
  }
}

// Lines are appended to what strings already holds. Their layer and list pointers are borrowed and
// last only as long as the drawing keeps those objects.
void DXF_Object::copy_to_strings(std::vector<DXF_OutlineLine>& strings) const {
  strings.push_back({DXF_name});
  for (const auto& layer : layer_lists) {
    strings.push_back({"  " + layer->layer_name, layer.get()});
    for (Entity_List* list : layer->entity_lists) strings.push_back({"    " + list->name, layer.get(), list});
  }
}

void DXF_Object::max_min_extents(Point3D& emax, Point3D& emin) const {
  for (const auto& layer : layer_lists) layer->max_min_extents(emax, emin);
}

DXF_Statistics DXF_Object::counters() const {
  DXF_Statistics s;
  for (const auto& layer : layer_lists) {
    ++s.layers_in_existence;
    for (const Entity_List* list : layer->entity_lists) {
      ++s.Ent_lists_in_existence;
      list->count_into(s);
    }
  }
  return s;
}

// selection_lists

namespace {

// Gives every lent list back to its layer, however the save ends.
class LentLists {
public:
  LentLists(DXF_Object& drawing, std::vector<Entity_List*>& lists) : drawing_(drawing), lists_(lists) {}
  // The lists leave the temporary layers first, and then get their own parent back. As the
  // temporary layers don't own them, deleteF with false frees nothing.
  ~LentLists() {
    for (auto l = drawing_.layer_lists.size(); l-- > 0;) {
      DXF_Layer& layer = *drawing_.layer_lists[l];
      for (auto i = layer.entity_lists.size(); i-- > 0;)
        if (i < layer.entity_lists.size()) layer.deleteF(layer.entity_lists[i]->name, false);
    }
    // Only a list that was reached before a failure has saved_layer set; the others keep their
    // parent untouched.
    for (Entity_List* list : lists_)
      if (list->saved_layer) list->parent_layer = std::exchange(list->saved_layer, nullptr);
  }
  LentLists(const LentLists&) = delete;
  LentLists& operator=(const LentLists&) = delete;

private:
  DXF_Object& drawing_;
  std::vector<Entity_List*>& lists_;
};

}  // namespace

void selection_lists::save_to_DXF_file(const std::string& filename) {
  DXF_Object selection;
  selection.Max_font = source_.Max_font;
  selection.ViewPort1 = source_.ViewPort1;
  // Declared after selection, so it is destroyed before it and still finds the temporary layers
  // alive.
  const LentLists lent(selection, lists);
  for (Entity_List* list : lists) {
    if (!list->parent_layer) throw DXF_exception("Списъкът " + list->name + " не е в слой");
    DXF_Layer& target = selection.new_layer(list->parent_layer->layer_name, true);
    target.layer_colour = list->parent_layer->layer_colour;
    // Must precede the lending, which overwrites parent_layer with the temporary layer.
    list->saved_layer = list->parent_layer;
    target.lend_entity_list(*list);
  }
  selection.save_to_file(filename);
}

void selection_lists::find_closest_2D_point(const Point3D& p, DXF_Entity*& e, Point3D& point) const {
  double best = kNoVertexDistance;
  DXF_Entity* nearest = nullptr;
  for (const Entity_List* list : lists) {
    DXF_Entity* candidate = nullptr;
    // The strict comparison keeps the earlier list on a tie: squared distances 9, 4 and 4 choose
    // the second list.
    if (const double d = list->closest_vertex_square_distance_2D(p, candidate); d < best) best = d, nearest = candidate;
  }
  if (!nearest) return;
  e = nearest;
  point = nearest->closest_vertex(p);
}

void selection_lists::is_inside_object(const Point3D& p, DXF_Entity*& e, Point3D& point) const {
  // Only point is reset; e keeps the caller's value when nothing holds p.
  point = origin3D;
  for (const Entity_List* list : lists)
    if (DXF_Entity* holder = list->find_bounding_object(p)) {
      e = holder;
      point = holder->closest_vertex(p);
      return;
    }
}

}  // namespace drawlink
