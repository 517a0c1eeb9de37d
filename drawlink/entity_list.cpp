// The entity lists of a layer.
#include "drawlink/entity_list.h"

#include <algorithm>

namespace drawlink {

// Passes each question about a list on to its members and combines their answers: the counts are
// summed, the extents pass through every member, and the two searches walk the members in
// insertion order. Members live on the heap behind unique_ptr, so growth of the list never moves
// an entity, and raw pointers handed out hold until that entity is removed or the list goes.
Entity_List::Entity_List(const std::string& name) : name(name) {}
Entity_List::~Entity_List() = default;

DXF_Entity& Entity_List::add_entity_to_list(std::unique_ptr<DXF_Entity> e) {
  entities.push_back(std::move(e));
  return *entities.back();
}

bool Entity_List::remove_entity(const DXF_Entity* e) {
  // The pointer is only compared, never followed, so an address that belongs to no member simply
  // gives false.
  const auto at = std::find_if(entities.begin(), entities.end(), [e](const auto& m) { return m.get() == e; });
  if (at == entities.end()) return false;
  entities.erase(at);
  return true;
}

namespace {

// Takes a pointer to a member function, so that the four counts share one loop; an empty list
// gives 0.
template <class Count>
int SumOf(const Entities& entities, Count count) {
  int sum = 0;
  for (const auto& e : entities) sum += ((*e).*count)();
  return sum;
}

}  // namespace

int Entity_List::count_points() const { return SumOf(entities, &DXF_Entity::count_points); }
int Entity_List::count_lines() const { return SumOf(entities, &DXF_Entity::count_lines); }
int Entity_List::count_polys_open() const { return SumOf(entities, &DXF_Entity::count_polys_open); }
int Entity_List::count_polys_closed() const { return SumOf(entities, &DXF_Entity::count_polys_closed); }

// Both points go through every member in turn, so the caller sets their starting values; an empty
// list leaves them untouched.
void Entity_List::max_min_extents(Point3D& emax, Point3D& emin) const {
  for (const auto& e : entities) e->max_min_extents(emax, emin);
}

void Entity_List::draw_primitives(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  for (const auto& e : entities) e->Draw(canvas, map_fn, OCS);
}

void Entity_List::draw_vertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  for (const auto& e : entities) e->DrawVertices(canvas, map_fn, OCS);
}

void Entity_List::setcolour(Colour col) {
  for (const auto& e : entities) e->colour = col;
}

double Entity_List::closest_vertex_square_distance_2D(const Point3D& p, DXF_Entity*& e) const {
  // For distances 9, 4, 4 the second member wins: 4 < 9 replaces the first, 4 < 4 does not replace
  // the second.
  double best = kNoVertexDistance;
  for (const auto& m : entities)
    if (const double d = m->closest_vertex_square_distance_2D(p); d < best) best = d, e = m.get();
  return best;
}

DXF_Entity* Entity_List::find_bounding_object(const Point3D& p) const {
  for (const auto& e : entities)
    if (e->is_point_inside_object2D(p)) return e.get();
  return nullptr;
}

void Entity_List::count_into(DXF_Counters& counters) const {
  for (const auto& e : entities) e->count_into(counters);
}

}  // namespace drawlink
