// DXF_Object: a DXF drawing in memory, a list of layers, with the values that hold for the whole
// drawing: the active viewport and the number of text styles. They belong to the drawing, so that
// a drawing built for export never carries a viewport or fonts of a file read before it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_layer.h"

namespace drawlink {

enum class AutoCADVersion { R10, R11andR12, R13, R14, ACAD2000, ACAD2004, ACAD2007, ACAD2010, ACAD2013, ACAD2018 };

struct DXF_Notices;

// The active viewport: its reals and integers, each at the place of its DXF group in the lists
// below (lower-left and upper-right corner, view centre, snap base and spacing, grid spacing, view
// direction and target, view height, aspect ratio, lens length, clips, snap rotation, view twist;
// view mode, circle zoom, fast zoom, UCS icon, snap, grid, snap style, snap isopair).
struct TVPORT {
  static constexpr std::array<int, 25> kRealGroups = {10, 20, 11, 21, 12, 22, 13, 23, 14, 24, 15, 25, 16,
                                                      26, 36, 17, 27, 37, 40, 41, 42, 43, 44, 50, 51};
  static constexpr std::array<int, 8> kIntGroups = {71, 72, 73, 74, 75, 76, 77, 78};

  std::array<double, kRealGroups.size()> reals{};
  std::array<int, kIntGroups.size()> ints{};
};

// What a drawing holds: its entities by kind, its entity lists and its layers.
struct DXF_Statistics : DXF_Counters {
  int Ent_lists_in_existence = 0;
  int layers_in_existence = 0;
};

// One line of a drawing's outline and what it stands for.
struct DXF_OutlineLine {
  std::string text;
  DXF_Layer* layer = nullptr;
  Entity_List* list = nullptr;
};

class DXF_Object {
public:
  static constexpr int kNoFont = -1;
  static inline const std::string kBlockList = "Block_";
  static inline const std::string kBlockLayer = "0";

  explicit DXF_Object(const std::string& name = "Untitled");
  // Reads a DXF file: the names the reader passes over go to skipped (when given), what it shows on
  // the way to the notices. Exception when the file cannot be read; errors inside it are shown by
  // the reader, and the drawing holds what was read before them.
  DXF_Object(const std::string& filename, std::vector<std::string>* skipped, const DXF_Notices& notices);
  ~DXF_Object();
  DXF_Object(const DXF_Object&) = delete;
  DXF_Object& operator=(const DXF_Object&) = delete;

  std::string DXF_name;
  std::vector<std::unique_ptr<DXF_Layer>> layer_lists;
  Point3D emax = origin3D, emin = origin3D;
  AutoCADVersion AutoCAD_version = AutoCADVersion::R11andR12;
  // The highest text style number in use, kNoFont for none: the STYLE table has one more.
  int Max_font = kNoFont;
  TVPORT ViewPort1;
  // The entities of the drawing (not of its blocks) that the reader passed over, by DXF name.
  std::map<std::string, int> passed_over;
  // Its $INSUNITS code, 0 when none is told.
  int Units = 0;

  // Writes the drawing as a release 12 DXF file; Exception naming the file when it cannot, and
  // then no file of that name is left behind.
  void save_to_file(const std::string& filename) const;
  int num_layers() const { return static_cast<int>(layer_lists.size()); }
  DXF_Layer* layer(const std::string& name) const;
  // DXF_exception "Attempted to create layer with existing name" unless allow_existing.
  DXF_Layer& new_layer(const std::string& name, bool allow_existing);
  // DXF_exception "Attempted to add layer with existing name".
  DXF_Layer& add_layer(std::unique_ptr<DXF_Layer> layer);
  // DXF_exception "Attempted to add to unnamed layer" when there is no such layer.
  void add_entity_to_layer(std::unique_ptr<DXF_Entity> e, const std::string& name);
  // A new layer is coloured by its place in the list, counted from 1.
  DXF_Layer& create_or_find_layer(const std::string& name);
  // Moves every entity of other into this drawing, layer by layer and list by list; the other
  // keeps its layers and lists, empty.
  void merge_files(DXF_Object& other);
  void remove_empty_layers_and_lists();
  void copy_to_strings(std::vector<DXF_OutlineLine>& strings) const;
  const Point3D& get_min_extent() const { return emin; }
  const Point3D& get_max_extent() const { return emax; }
  AutoCADVersion get_acad_ver() const { return AutoCAD_version; }
  void max_min_extents(Point3D& emax, Point3D& emin) const;
  // Counted over the drawing's contents, the blocks' and the inserts' attributes too.
  DXF_Statistics counters() const;
};

// The length a drawing's $INSUNITS code names: its metres, 0 for a code that names none (0 and
// the codes unknown); its name in the plural, empty with it.
struct DXF_Unit {
  double metres = 0;
  const char* name = "";
};
DXF_Unit UnitOfCode(int code);

// Entity lists picked from a drawing, borrowed, not owned.
class selection_lists {
public:
  explicit selection_lists(const DXF_Object& source) : source_(source) {}

  std::vector<Entity_List*> lists;

  // The selected lists as a drawing of their own, on layers named after theirs, with the source
  // drawing's viewport and text styles. Two lists of one class from layers of one name raise the
  // layer's exception. The lists are back with their layers afterwards, also after a failure.
  void save_to_DXF_file(const std::string& filename);
  // The nearest entity below kNoVertexDistance and its nearest vertex; both unchanged when none.
  void find_closest_2D_point(const Point3D& p, DXF_Entity*& e, Point3D& point) const;
  // The first entity holding p and its nearest vertex; point is the origin when none holds it.
  void is_inside_object(const Point3D& p, DXF_Entity*& e, Point3D& point) const;

private:
  const DXF_Object& source_;
};

}  // namespace drawlink
