// A drawing read from a DXF file and written to one, through the reader and the writer.
#include <filesystem>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_reader.h"
#include "drawlink/dxf_writer.h"

namespace drawlink {

DXF_Object::DXF_Object(const std::string& filename, std::vector<std::string>* skipped, const DXF_Notices& notices)
    : DXF_name(std::filesystem::path(filename).filename().string()) {
  DXF_Reader reader(filename);
  reader.set_skipped_list(skipped);
  reader.set_notices(notices);
  reader.read_file();
  emin = reader.get_min_extent();
  emax = reader.get_max_extent();
  AutoCAD_version = reader.get_acad_ver();
  ViewPort1 = reader.viewport();
  layer_lists = reader.release_control_of_layers();
  passed_over = reader.passed_over();
  Units = reader.units();
}

void DXF_Object::save_to_file(const std::string& filename) const {
  DXF_Writer writer(filename, *this);
  writer.write_file();
}

}  // namespace drawlink
