// Feeds arbitrary bytes to the DXF import as a file, into a map of one empty layer: it must end
// without a crash, a leak or a hang, whatever the drawing holds (extrusions, arcs, texts of any
// characters). An import that fails must leave the layer as it was: empty. The drawing noded in
// memory and the same drawing through chain generation in the layer must leave the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_import.h"
#include "drawlink/dxf_parser.h"
#include "drawlink/fuzz/fuzz_scratch.h"
#include "drawlink/tests/live_rows.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/transaction.h"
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

const std::filesystem::path& Folder() {
  static const FuzzScratchFolder folder("dxf_import_fuzz");
  return folder.path();
}

// The map the runs share, of one empty layer. Each run imports inside a transaction of its own
// that is rolled back after it, so that every run finds the layer empty and all of them use one
// connection: opening a layer afresh (its schema read, its statements prepared) costs more than
// most runs.
struct Target {
  Target() : layerFolder((Folder() / "map" / "000").string() + "/") {
    std::filesystem::create_directories(layerFolder);
    TLayer::CreateLayerDatabase(layerFolder.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0,
                                nullptr, 0xFF);
    TUserObjects::CreateTable(layerFolder.c_str(), 0, nullptr);
    map.AddLayer(1, "Слой", layerFolder);
    MessageBoxes::SetPresenter([](const std::string&, const std::string&, int) { return MessageBoxes::IDOK; });
  }
  ~Target() {
    map.Close();
    db::Database::open(layerFolder)->disconnect();
    db::Database::open((Folder() / "map").string() + "/")->disconnect();
  }
  TLayer& Layer() { return *map.GetLayer(1); }

  std::string layerFolder;
  TMap map;
};

// One import of the file, in a transaction rolled back after it: what it made and refused, its
// warnings, the live rows it left; a failure as its message, with the layer checked empty again.
std::vector<std::string> ImportOnce(Target& target, const std::string& input, double segment, bool intersect,
                                    bool noded) {
  std::vector<std::string> result;
  std::unique_ptr<drawlink::TDXFParser> opened;
  try {
    opened = std::make_unique<drawlink::TDXFParser>(input, nullptr, nullptr, drawlink::DXF_Notices{});
  } catch (const Exception& e) {
    // A file the reader cannot take is refused as the import dialog refuses it, by a message naming it.
    if (std::string(e.what()).find(input) == std::string::npos) std::abort();
    return {e.what()};
  }
  {
    const TTransaction undone(*target.Layer().Get_Database());
    drawlink::TDXFParser& parser = *opened;
    parser.FillTree(nullptr, nullptr);
    drawlink::TDXFImportExport import(&target.map, nullptr);
    import.DefaultLID = 1;
    import.SegmentLength = segment;
    import.IntersectLines = intersect;
    import.NodeInMemory = noded;
    try {
      const drawlink::DXF_ImportCounts counts = import.Import(parser);
      result = drawlink::LiveRows(target.Layer());
      result.push_back(std::to_string(counts.made) + " made, " + std::to_string(counts.refused) + " refused");
      result.insert(result.end(), counts.warnings.begin(), counts.warnings.end());
    } catch (const Exception& e) {
      if (Rows(target.Layer()) != 0) std::abort();
      result = {e.what()};
    }
  }
  if (Rows(target.Layer()) != 0) std::abort();
  return result;
}

}  // namespace

// The drawing noded in memory must leave what chain generation in the layer leaves, line by line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Target target;
  const std::string input = (Folder() / "in.dxf").string();
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // A segment length from the data, so that large and tiny arcs alike are tried.
  const double segment = size > 1 ? 0.01 * (1 + data[1]) : 1.0;
  const bool intersect = size > 2 && (data[2] & 1) != 0;
  if (ImportOnce(target, input, segment, intersect, true) != ImportOnce(target, input, segment, intersect, false))
    std::abort();
  return 0;
}
