// DXF_Layer: a layer of a DXF drawing, holding one entity list per entity class.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawlink/entity_list.h"

namespace drawlink {

class DXF_Layer {
public:
  explicit DXF_Layer(const std::string& name);
  ~DXF_Layer();
  DXF_Layer(const DXF_Layer&) = delete;
  DXF_Layer& operator=(const DXF_Layer&) = delete;

  std::string layer_name;  // compared exactly, case and all
  int layer_colour = 0;
  bool layer_on = false;
  // The lists in order; the layer owns those it was given, and only lends a place to those of a
  // selection being saved.
  std::vector<Entity_List*> entity_lists;

  // The names of the lists, in step with entity_lists.
  std::vector<std::string> list_names() const;
  // Into the list of the entity's class, created when missing. An entity coloured by block or by
  // layer takes the layer's colour.
  bool add_entity_to_layer(std::unique_ptr<DXF_Entity> e);
  // Exception "Attempted to add two lists with same name" when the layer has one of that name.
  Entity_List& add_entity_list(std::unique_ptr<Entity_List> L);
  // A list of another layer, shown here until it is taken back with deleteF; the same check.
  void lend_entity_list(Entity_List& L);
  Entity_List& create_or_find_list_type(const std::string& name);
  // Takes every list of that name out, the last first; destroys the layer's own when free_it,
  // and gives them back otherwise.
  std::vector<std::unique_ptr<Entity_List>> deleteF(const std::string& name, bool free_it);
  int num_lists() const { return static_cast<int>(entity_lists.size()); }
  void max_min_extents(Point3D& emax, Point3D& emin) const;
  Entity_List* find_list(const std::string& name) const;

private:
  void check_new_list(const std::string& name) const;

  std::vector<std::unique_ptr<Entity_List>> owned_;
};

}  // namespace drawlink
