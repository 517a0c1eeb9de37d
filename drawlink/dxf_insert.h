// Blocks and their inserts: a block is a named group of entities drawn relative to its base point;
// an insert places it, turned, scaled and moved, with up to 16 attributes of its own.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "drawlink/dxf_texts.h"

namespace drawlink {

class Block_ : public DXF_Entity {
public:
  Block_(const std::string& name, const Point3D& base);

  std::string name;
  Point3D basepoint;
  Entities entities;  // owned

  void update_block_links(Entity_List* blocks) override;
  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Block_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  // A block has no place of its own: its inserts have.
  void max_min_extents(Point3D& emax, Point3D& emin) const override {}
  double closest_vertex_square_distance_2D(const Point3D& p) const override { return kFarBlock; }
  Point3D closest_vertex(const Point3D& p) const override { return {kFarBlock, kFarBlock, kFarBlock}; }
  // Its contents count; the block itself is no entity of the drawing.
  void count_into(DXF_Counters& counters) const override;

  static constexpr double kFarBlock = 1e9;

  // Marks the block as being walked while it lives: an insert that meets a block so marked has
  // found a block that contains itself, which counts as missing, so that every walk ends.
  class Walk {
  public:
    explicit Walk(const Block_& block);
    ~Walk() { block_.walking_ = false; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

  private:
    const Block_& block_;
  };

private:
  mutable bool walking_ = false;
  friend class Insert_;
};

class Insert_ : public Point_ {
public:
  static constexpr int kMaxAttribs = 16;

  // The rotation in degrees. More than kMaxAttribs attributes raise Exception before any is taken.
  Insert_(const Point3D& OCS, const Point3D& p, const Point3D& scale, double rotation, int col,
          std::vector<std::unique_ptr<Attrib_>>&& attribs, const std::string& blockname);

  int num_attribs = 0;
  std::array<std::unique_ptr<Attrib_>, kMaxAttribs> attribs;
  std::string blockname;
  Point3D scale;
  double rotation;                      // radians
  mutable Block_* blockptr = nullptr;   // resolved once, not owned
  Entity_List* block_source = nullptr;  // where the blocks are looked up, not owned

  // The block of that name; Exception "Block reference … not found" when there is none, or when
  // it is one being walked (a block that contains itself).
  Block_& block() const;

  // Turned counter-clockwise by the rotation, then scaled, moved to the insertion point and
  // carried into world coordinates: the insert always has a matrix.
  void init_OCS_WCS_matrix(const Point3D& OCS) override;
  void update_block_links(Entity_List* blocks) override;
  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Insert_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void count_into(DXF_Counters& counters) const override;

private:
  [[noreturn]] void missing_block() const;
};

}  // namespace drawlink
