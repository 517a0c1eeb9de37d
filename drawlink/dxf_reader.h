// DXF_Reader: reads an ASCII DXF file of release 10 and of releases 12 to 2018 into layers of
// entity lists. It reads the header (version, code page, extents, units), the LAYER and VPORT tables, the
// blocks and the entities, passes over every other section and entity, recording their names, and
// reports what it shows on the way through the notices it is given; its questions go through the
// message boxes.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_text_codec.h"

namespace drawlink {

// The reader's error, with the line it was found at; a negative line is not told.
class DXF_read_exception : public DXF_exception {
public:
  DXF_read_exception(const std::string& message, int line);
  int line;
};

// What the reader tells while it reads, shown by the busy box; each unset handler is not called.
struct DXF_Notices {
  std::function<void(const std::string& message, bool with_bar)> show;
  std::function<void(long long position, long long maximum)> progress;
  std::function<void()> hide;
};

class DXF_Reader {
public:
  static constexpr int kMaxVertices = 8192;
  static constexpr int kMaxAttribs = 16;
  // Values are cut to this many characters.
  static constexpr std::size_t kMaxValueChars = 255;

  // Exception naming the file when it cannot be read.
  explicit DXF_Reader(const std::string& filename);
  ~DXF_Reader();
  DXF_Reader(const DXF_Reader&) = delete;
  DXF_Reader& operator=(const DXF_Reader&) = delete;

  // Reads the whole file. What could not be read is told in one box at the end: the error that
  // ended the read (the layers hold what came before it), or the entities that could not be read
  // with the question whether to keep the rest; false when the user would not, and then the
  // layers are empty.
  bool read_file();
  // The problems met, each with its line in the file.
  const std::vector<std::string>& problems() const { return problems_; }
  const Point3D& get_min_extent() const { return extmin_; }
  const Point3D& get_max_extent() const { return extmax_; }
  AutoCADVersion get_acad_ver() const { return version_; }
  // The drawing's $INSUNITS code, 0 (none told) when the header has none.
  int units() const { return units_; }
  const std::string& acad_ver() const { return acad_ver_; }
  const TVPORT& viewport() const { return viewport_; }
  // The entities outside blocks passed over, also those broken, by DXF name.
  const std::map<std::string, int>& passed_over() const { return passed_over_; }
  std::vector<std::unique_ptr<DXF_Layer>> release_control_of_layers();
  // Names passed over are appended, repeats too; not owned.
  void set_skipped_list(std::vector<std::string>* skipped) { skipped_ = skipped; }
  void set_notices(DXF_Notices notices) { notices_ = std::move(notices); }
  // Destroys the layers without entity lists; whether any is left.
  bool remove_empty_layers();

  struct Group;
  class Groups;

private:
  struct EntityNumbers;
  struct Entity;

  void read_sections();
  // Each section reader: false when the data end inside it.
  bool read_header();
  bool read_tables();
  bool read_layer_table();
  bool read_vport_table();
  bool read_blocks();
  bool read_block();
  // Links the inserts inside blocks, dropping those that cannot be linked.
  void link_blocks();
  bool read_entities();
  // Reads one entity at the group 0 just read, asking what to do after an error in it; what it
  // makes goes to keep with the name of its layer.
  void read_entity_guarded(const std::function<void(std::unique_ptr<DXF_Entity>, const std::string&)>& keep);
  // The entity at the group 0 just read, or none for a name passed over; DXF_read_exception
  // "Error reading … entity" when its groups are broken.
  std::unique_ptr<DXF_Entity> read_entity(std::string& layer);
  // The entities of one run of groups; false for a name that is none of them.
  bool make_simple(const std::string& name, std::string& layer, std::unique_ptr<DXF_Entity>& made);
  // Each false when the entity's groups are broken.
  bool read_insert(std::string& layer, std::unique_ptr<DXF_Entity>& made);
  bool read_polyline(std::string& layer, std::unique_ptr<DXF_Entity>& made);
  bool read_lwpolyline(std::string& layer, std::unique_ptr<DXF_Entity>& made);
  // The next member of a sequence (the ATTRIBs of an INSERT, the VERTEXes of a POLYLINE) into e,
  // or its SEQEND read to its last group.
  enum class SequenceStep { Member, End, Broken };
  SequenceStep next_in_sequence(std::string_view member, Entity& e);
  std::unique_ptr<DXF_Entity> polyline_of(const Entity& e, bool curved) const;
  void check_vertex_limit(std::size_t count, const char* kind) const;
  // The entity's extrusion made a unit vector; DXF_read_exception for one of zero length.
  Point3D extrusion_of(const Entity& e) const;
  // The groups up to the next group 0 into e; false at the end of the data.
  bool read_entity_data(Entity& e);
  DXF_Layer& layer_of(const std::string& name);
  Entity_List* block_list() const;
  // Passes over groups up to the next 0/ENDSEC; false at the end of the data.
  bool skip_section();
  std::string text(std::string_view raw) const;
  void skip(const std::string& name);
  bool tell_problems(const std::string& fatal);
  void show(const std::string& message, bool with_bar = false) const;
  void scan_extents();

  std::string file_name_;
  std::ifstream in_;
  std::unique_ptr<Groups> groups_;
  std::vector<std::unique_ptr<DXF_Layer>> layers_;
  std::vector<std::string>* skipped_ = nullptr;
  DXF_Notices notices_;
  Point3D extmin_ = origin3D, extmax_ = origin3D;
  std::string acad_ver_;
  AutoCADVersion version_ = AutoCADVersion::R10;
  int units_ = 0;
  DXF_TextEncoding encoding_ = DXF_TextEncoding::Windows1251;
  TVPORT viewport_;
  bool in_block_ = false;
  std::map<std::string, int> passed_over_;
  std::vector<std::string> problems_;
  // Gathered for each polyline, reused.
  std::vector<Point3D> vertices_;
  std::vector<double> bulges_;
};

}  // namespace drawlink
