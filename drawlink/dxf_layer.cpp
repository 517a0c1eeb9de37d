// Layers and their entity lists.
#include "drawlink/dxf_layer.h"

#include <algorithm>

namespace drawlink {

DXF_Layer::DXF_Layer(const std::string& name) : layer_name(name) {}
DXF_Layer::~DXF_Layer() = default;

std::vector<std::string> DXF_Layer::list_names() const {
  std::vector<std::string> names;
  for (const Entity_List* L : entity_lists) names.push_back(L->name);
  return names;
}

Entity_List* DXF_Layer::find_list(const std::string& name) const {
  const auto at = std::find_if(entity_lists.begin(), entity_lists.end(), [&name](auto* L) { return L->name == name; });
  return at == entity_lists.end() ? nullptr : *at;
}

bool DXF_Layer::add_entity_to_layer(std::unique_ptr<DXF_Entity> e) {
  if (e->colour_index == kColourByBlock || e->colour_index == kColourByLayer) e->setcolour_index(layer_colour);
  create_or_find_list_type(e->class_name()).add_entity_to_list(std::move(e));
  return true;
}

void DXF_Layer::check_new_list(const std::string& name) const {
  if (find_list(name)) throw Exception("Attempted to add two lists with same name");
}

Entity_List& DXF_Layer::add_entity_list(std::unique_ptr<Entity_List> L) {
  check_new_list(L->name);
  L->parent_layer = this;
  entity_lists.push_back(L.get());
  owned_.push_back(std::move(L));
  return *entity_lists.back();
}

void DXF_Layer::lend_entity_list(Entity_List& L) {
  check_new_list(L.name);
  L.parent_layer = this;
  entity_lists.push_back(&L);
}

Entity_List& DXF_Layer::create_or_find_list_type(const std::string& name) {
  if (Entity_List* found = find_list(name)) return *found;
  return add_entity_list(std::make_unique<Entity_List>(name));
}

std::vector<std::unique_ptr<Entity_List>> DXF_Layer::deleteF(const std::string& name, bool free_it) {
  // Every entry of the name leaves the layer before any list is freed: a list the layer names twice
  // is read no more once it is gone.
  std::vector<Entity_List*> named;
  std::erase_if(entity_lists, [&](Entity_List* L) {
    if (L->name != name) return false;
    named.push_back(L);
    return true;
  });
  std::vector<std::unique_ptr<Entity_List>> taken;
  for (auto L = named.rbegin(); L != named.rend(); ++L) {
    const auto own = std::find_if(owned_.begin(), owned_.end(), [L](const auto& o) { return o.get() == *L; });
    if (own == owned_.end()) continue;  // a lent list goes back to its layer, a freed one is gone
    if (!free_it) taken.push_back(std::move(*own));
    owned_.erase(own);
  }
  return taken;
}

void DXF_Layer::max_min_extents(Point3D& emax, Point3D& emin) const {
  for (const Entity_List* L : entity_lists) L->max_min_extents(emax, emin);
}

}  // namespace drawlink
