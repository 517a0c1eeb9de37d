// libFuzzer target of a floor scheme's load into its layer: the graphics stream is a blob of the
// cadastre database, which other workstations write too. A load either regenerates the stream's
// records into the layer or, for a damaged stream or a failure of the layer, leaves the layer as
// it was; in both cases the layer is out of redaction and out of direct writing afterwards.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_class.h"
#include "layerstore/user_objects.h"
#include "utils/exception.h"
#include "utils/memory_stream.h"

namespace {

// Every kind table this build has: a load looks at them all for what it left behind.
int AllKinds() {
  int kinds = 0;
  for (int kind = 1; kind <= kTableKinds; ++kind)
    if (HasPrimitiveClass(kind)) kinds |= 1 << (kind - 1);
  return kinds;
}

constexpr TUWindow kSchemeWindow{0, 0, 1000, 1000};
constexpr int kScale = 1000;
constexpr double kEps = 0.001;
constexpr tagPOINT kDpi{300, 300};

TLayer& Layer() {
  static const std::unique_ptr<TLayer> layer = [] {
    const std::string folder = "/dev/shm/semantic_layer_load_fuzz_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(folder);
    TLayer::CreateLayerDatabase(folder.c_str(), kSchemeWindow, kScale, kEps, kEps, kDpi, 0, nullptr, 0, nullptr,
                                AllKinds());
    TUserObjects::CreateTable(folder.c_str(), 0, nullptr);
    return std::make_unique<TLayer>(folder.c_str(), 0);
  }();
  return *layer;
}

bool Whole(TMemoryStream& memory) {
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer cursor({}, {});
  return cursor.CheckStream(&stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TLayer& layer = Layer();
  TMemoryStream memory;
  memory.LoadFromBuffer(data, static_cast<std::int64_t>(size));
  const bool whole = size > 0 && Whole(memory);
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer streamer({}, [](int, std::int32_t) {});
  try {
    const bool loaded = streamer.ReadLayer(&stream, &layer);
    if (loaded != whole || (!loaded && (stream.Position() != 0 || BulkGeneration::HoldsPrimitives(layer))))
      __builtin_trap();
  } catch (const Exception&) {
    if (BulkGeneration::HoldsPrimitives(layer)) __builtin_trap();
  }
  if (layer.Get_InRedaction() || layer.DirectWrite != 0) __builtin_trap();
  if (!layer.ClearLayer()) __builtin_trap();
  return 0;
}
