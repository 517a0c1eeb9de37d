// Feeds arbitrary bytes to the DXF reader as a file: it must end without a crash, a leak or a
// hang, answering every question OK (or Cancel, when the first byte is odd). Whatever drawing it
// reads is described, measured and written out again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_reader.h"
#include "drawlink/fuzz/fuzz_scratch.h"
#include "utils/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFolder folder("dxf_reader_fuzz");
  static const std::string input = (folder.path() / "in.dxf").string(), output = (folder.path() / "out.dxf").string();
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int answer = size > 0 && (data[0] & 1) ? MessageBoxes::IDCANCEL : MessageBoxes::IDOK;
  MessageBoxes::SetPresenter([answer](const std::string&, const std::string&, int) { return answer; });
  std::vector<std::string> skipped;
  drawlink::DXF_Object drawing(input, &skipped, drawlink::DXF_Notices{});
  drawing.remove_empty_layers_and_lists();
  drawlink::Point3D emax{-1e300, -1e300, -1e300}, emin{1e300, 1e300, 1e300};
  drawing.max_min_extents(emax, emin);
  (void)drawing.counters();
  for (const auto& layer : drawing.layer_lists)
    for (const drawlink::Entity_List* list : layer->entity_lists)
      for (const auto& e : list->entities) (void)e->details();
  try {
    drawing.save_to_file(output);
  } catch (const Exception&) {
    // A file that cannot be written is refused with a message: that is its answer.
  }
  return 0;
}
