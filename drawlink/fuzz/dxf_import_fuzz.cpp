// Feeds arbitrary bytes to the DXF import as a file, into a fresh map of one layer: it must end
// without a crash, a leak or a hang, whatever the drawing holds (extrusions, arcs, texts of any
// characters). An import that fails must leave the layer as it was: empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drawlink/dxf_import.h"
#include "drawlink/dxf_parser.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

int Rows(TLayer& layer) {
  db::Query q(layer.Get_Database(),
              "SELECT (SELECT COUNT(*) FROM CH) + (SELECT COUNT(*) FROM TX) + "
              "(SELECT COUNT(*) FROM GS)");
  q.open();
  return q.first() ? static_cast<int>(q.field(0).asInt()) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dxf_import_fuzz_" + std::to_string(::getpid()));
  const std::string input = (folder / "in.dxf").string(), map = (folder / "map").string() + "/",
                    layerFolder = map + "000/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(layerFolder);
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  MessageBoxes::SetPresenter([](const std::string&, const std::string&, int) { return MessageBoxes::IDOK; });
  TLayer::CreateLayerDatabase(layerFolder.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0,
                              nullptr, 0xFF);
  TUserObjects::CreateTable(layerFolder.c_str(), 0, nullptr);
  {
    TMap target;
    target.AddLayer(1, "Слой", layerFolder);
    drawlink::TDXFParser parser(input, nullptr, nullptr, drawlink::DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    drawlink::TDXFImportExport import(&target, nullptr);
    import.DefaultLID = 1;
    // A segment length from the data, so that large and tiny arcs alike are tried.
    import.SegmentLength = size > 1 ? 0.01 * (1 + data[1]) : 1.0;
    try {
      import.Import(parser);
    } catch (const Exception&) {
      if (Rows(*target.GetLayer(1)) != 0) std::abort();
    }
  }
  db::Database::open(layerFolder)->disconnect();
  db::Database::open(map)->disconnect();
  std::filesystem::remove_all(folder);
  return 0;
}
