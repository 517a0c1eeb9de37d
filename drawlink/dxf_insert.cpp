// Blocks and inserts. Linking, drawing and describing walk from an insert into its block and from
// there into the inserts it holds; a block met again on the way ends the walk as a missing block.
#include "drawlink/dxf_insert.h"

#include <cmath>

#include "drawlink/dxf_output.h"
#include "drawlink/entity_list.h"

namespace drawlink {

namespace {

// Group 70 of a block: it has attribute definitions.
constexpr int kBlockFlags = 2;
// Group 66: whether attributes follow the insert.
constexpr int kNoAttribsFollow = 0, kAttribsFollow = 1;

}  // namespace

// Block_

Block_::Block_(const std::string& name, const Point3D& base) : name(name), basepoint(base) {
  // The block's matrix moves its base point to the origin, so that an insert can place the block
  // by its own point: base (10, 5, 0) gives a shift of (-10, -5, 0). A base at the origin needs no
  // matrix.
  if (!p1_eq_p2_3D(base, origin3D)) set_OCS_WCS(TranslateMatrix(p1_minus_p2(origin3D, base)));
}

// Marks the block as being walked. Insert_::block refuses a marked block, which keeps a block that
// holds itself, directly or through others, from recursing without end. Each method that can enter
// nested blocks needs a Walk as a named local, so that the mark covers its whole loop.
Block_::Walk::Walk(const Block_& block) : block_(block) { block_.walking_ = true; }

void Block_::update_block_links(Entity_List* blocks) {
  const Walk walk(*this);
  // Only inserts refer to blocks; other entities are passed over.
  for (const auto& e : entities)
    if (auto* insert = dynamic_cast<Insert_*>(e.get())) insert->update_block_links(blocks);
}

void Block_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  const Walk walk(*this);
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  for (const auto& e : entities) e->Draw(canvas, map_fn, M);
}

void Block_::DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  const Walk walk(*this);
  for (const auto& e : entities) e->DrawVertices(canvas, map_fn, OCS);
}

// Takes no Walk, because an insert writes just the name of its block and does not enter it. The
// entities must stand between BLOCK and ENDBLK.
void Block_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  file.text_group(0, "BLOCK");
  file.text_group(8, layer_name);
  file.text_group(2, name);
  file.int_group(70, kBlockFlags);
  write_DXF_Point(file, 10, basepoint);
  for (const auto& e : entities) e->write_to_DXF(file, layer_name);
  file.text_group(0, "ENDBLK");
}

std::string Block_::details() const {
  const Walk walk(*this);
  std::vector<std::string> lines = {"Name :\t" + name, "Base :\t" + Point3DToStr(basepoint)};
  for (const auto& e : entities) {
    lines.emplace_back();
    lines.push_back(e->details());
  }
  return join_lines(lines);
}

// Counts what the block itself holds; the contents of a block inserted in it are not added, as
// Insert_::count_into does not follow the reference.
void Block_::count_into(DXF_Counters& counters) const {
  for (const auto& e : entities) e->count_into(counters);
}

// Insert_

Insert_::Insert_(const Point3D& OCS, const Point3D& p, const Point3D& scale, double rotation, int col,
                 std::vector<std::unique_ptr<Attrib_>>&& attribs, const std::string& blockname)
    : Point_(OCS, p, col), blockname(blockname), scale(scale), rotation(degrees_to_radians(rotation)) {
  // The matrix depends on p1, scale and rotation, so it is built here, after all three have their
  // values.
  Insert_::init_OCS_WCS_matrix(OCS);
  // Checked before the first attribute is moved, so the loop below stays within kMaxAttribs.
  if (attribs.size() > kMaxAttribs)
    throw Exception("This version only handles " + std::to_string(kMaxAttribs) + " ATTRIBs");
  num_attribs = static_cast<int>(attribs.size());
  for (int i = 0; i < num_attribs; ++i) this->attribs[i] = std::move(attribs[i]);
}

// Reads the members p1, scale and rotation, with rotation already in radians; a change to one of
// them needs another call before the insert is drawn.
void Insert_::init_OCS_WCS_matrix(const Point3D& OCS) {
  OCS_axis = OCS;
  Point3D Ax, Ay;
  arbitrary_axes(OCS, Ax, Ay);
  Matrix m = MatrixMultiply(identity, ZRotateMatrix(std::cos(-rotation), std::sin(-rotation)));
  m = MatrixMultiply(m, ScaleMatrix(scale));
  m = MatrixMultiply(m, TranslateMatrix(p1));
  set_OCS_WCS(MatrixMultiply(m, CreateTransformation(Ax, Ay, OCS)));
}

void Insert_::missing_block() const { throw Exception("Block reference " + blockname + " not found"); }

// Finds the block by its exact name on first use and keeps the pointer; of two blocks with one
// name the first in the list is taken. Throws when no list was linked, no block has the name, or
// the block is already being walked.
Block_& Insert_::block() const {
  if (!blockptr) {
    if (!block_source) missing_block();
    for (const auto& e : block_source->entities) {
      auto* candidate = dynamic_cast<Block_*>(e.get());
      if (candidate && candidate->name == blockname) {
        blockptr = candidate;
        break;
      }
    }
    if (!blockptr) missing_block();
  }
  // Tested on every call, also for a pointer found earlier, since the mark depends on the walk
  // under way.
  if (blockptr->walking_) missing_block();
  return *blockptr;
}

// The list is stored before block() is called, which searches it. An insert without a block name
// is linked to the list only; a named one continues into its block, so a missing or circular
// reference throws here already.
void Insert_::update_block_links(Entity_List* blocks) {
  block_source = blocks;
  if (!blockname.empty()) block().update_block_links(blocks);
}

void Insert_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  // The attributes stand where the file puts them, in the insert's context, not in the block's.
  for (int i = 0; i < num_attribs; ++i) attribs[i]->Draw(canvas, map_fn, OCS);
  Matrix buffer;
  // The insert's matrix is combined with the one it was given, and the block combines its own with
  // the result, so nested inserts add up their placements.
  block().Draw(canvas, map_fn, update_transformations(OCS_WCS(), OCS, buffer));
}

void Insert_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_point(file, layer_name);
  if (!blockname.empty()) file.text_group(2, blockname);
  // The three factors are written together or not at all: a scale of (2, 1, 1) writes 41, 42 and
  // 43, and (1, 1, 1) writes none.
  if (scale.x != 1 || scale.y != 1 || scale.z != 1) {
    file.real_group(41, scale.x);
    file.real_group(42, scale.y);
    file.real_group(43, scale.z);
  }
  // Kept in radians, written in degrees as it was given to the constructor.
  if (rotation != 0) file.real_group(50, radians_to_degrees(rotation));
  if (num_attribs == 0) {
    file.int_group(66, kNoAttribsFollow);
    return;
  }
  // The flag promises a sequence of attributes that SEQEND has to close; without attributes the
  // method has returned above and writes no SEQEND.
  file.int_group(66, kAttribsFollow);
  for (int i = 0; i < num_attribs; ++i) attribs[i]->write_to_DXF(file, layer_name);
  file.text_group(0, "SEQEND");
}

std::string Insert_::details() const {
  std::vector<std::string> lines = {point_details(), "Block \t" + blockname, "Scaling\t" + Point3DToStr(scale),
                                    "Rotation\t" + float_out(radians_to_degrees(rotation)),
                                    "Attribs \t" + std::to_string(num_attribs)};
  for (int i = 0; i < num_attribs; ++i) {
    lines.emplace_back();
    lines.push_back(std::to_string(i + 1) + " : " + attribs[i]->details());
  }
  lines.emplace_back();
  lines.push_back("----BLOCK-----");
  // Describes the whole block, and through it the blocks of nested inserts; throws when the block
  // is missing or already being described.
  lines.push_back(block().details());
  lines.push_back("---ENDBLOCK---");
  return join_lines(lines);
}

void Insert_::count_into(DXF_Counters& counters) const {
  Point_::count_into(counters);
  for (int i = 0; i < num_attribs; ++i) attribs[i]->count_into(counters);
}

}  // namespace drawlink
