// Entity_List: the entities of one class on one layer, in the order they were added; it owns them.
#pragma once

#include <memory>
#include <string>

#include "drawlink/dxf_entity.h"

namespace drawlink {

class DXF_Layer;

class Entity_List {
public:
  // name: the class name of its members ("Point_", "Text_", … "Block_").
  explicit Entity_List(const std::string& name);
  ~Entity_List();
  Entity_List(const Entity_List&) = delete;
  Entity_List& operator=(const Entity_List&) = delete;

  std::string name;
  DXF_Layer* parent_layer = nullptr;  // not owned
  DXF_Layer* saved_layer = nullptr;   // the parent while the list is lent to another drawing
  Entities entities;

  DXF_Entity& add_entity_to_list(std::unique_ptr<DXF_Entity> e);
  // Destroys e when it is a member.
  bool remove_entity(const DXF_Entity* e);
  int num_entities() const { return static_cast<int>(entities.size()); }
  int count_points() const;
  int count_lines() const;
  int count_polys_open() const;
  int count_polys_closed() const;
  void max_min_extents(Point3D& emax, Point3D& emin) const;
  void draw_primitives(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const;
  void draw_vertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const;
  // The display colour of every member; the colour indexes stay.
  void setcolour(Colour col);
  // The smallest distance of a member, kNoVertexDistance at most; e becomes the first member at
  // that distance and stays as it was when none is nearer.
  double closest_vertex_square_distance_2D(const Point3D& p, DXF_Entity*& e) const;
  // The first member that holds p, or null.
  DXF_Entity* find_bounding_object(const Point3D& p) const;
  void count_into(DXF_Counters& counters) const;
};

}  // namespace drawlink
