// DXF_Writer: writes a drawing as an ASCII DXF file of release 12: the header, the VPORT, STYLE
// and LAYER tables, the blocks of layer "0" and the entities of every layer.
#pragma once

#include <string>
#include <vector>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_output.h"

namespace drawlink {

class DXF_Writer {
public:
  // Exception naming the file when it cannot be created.
  DXF_Writer(const std::string& filename, const DXF_Object& drawing);

  // The whole file; Exception naming it when it cannot be written, and no file is left behind.
  void write_file();

  void write_header();
  void write_tables();
  void write_vport_information();
  void write_style_information();
  void write_layer_information();
  void write_blocks();
  void write_entities();

  Point3D extmin, extmax;

  // The name a layer gets in the file: the characters the format forbids (<>/\":;?*|=,`) and
  // control characters become "_", an empty name is "0". Names are compared without regard to
  // case, as AutoCAD does: layers whose names differ only in case are one layer of the file, with
  // the name and colour of the first of them.
  static std::string legal_layer_name(const std::string& name);
  static std::string layer_key(const std::string& legal_name);
  // Entities taken back for a number that is not finite.
  int skipped() const { return skipped_; }

private:
  void write_entity(const DXF_Entity& e, const std::string& layer_name);

  DXF_Output file_;
  const DXF_Object& drawing_;
  // The file's name of each layer of the drawing, by its place.
  std::vector<std::string> names_;
  int skipped_ = 0;
};

}  // namespace drawlink
