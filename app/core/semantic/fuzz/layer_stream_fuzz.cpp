// libFuzzer target of the floor scheme's graphics stream: the stream is a blob of the cadastre
// database, which other workstations write too. Walked record by record, it must end without a
// crash or an overlong allocation, the check of the whole stream must say whether the walk reached
// its end on a record boundary and keep the position, and the records read must write out to a
// stream that reads back to the same records, byte for byte when written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "utils/memory_stream.h"

namespace {

// Writes every record read from `memory` into `written`; returns the end of the last one read.
std::size_t Walk(TMemoryStream& memory, TMemoryStream& written) {
  MemoryPrimitiveStream stream(memory), out(written);
  CLayerStreamer cursor({}, {});
  std::size_t wholeUpTo = 0;
  for (bool ok = cursor.ReadFirst(&stream); ok; ok = cursor.ReadNext()) {
    if (!CLayerStreamer::WriteRecord(&out, cursor.Header(), *cursor.Current())) __builtin_trap();
    wholeUpTo = stream.Position();
  }
  if (cursor.Current() != nullptr) __builtin_trap();
  return wholeUpTo;
}

std::string Content(const TMemoryStream& memory) {
  return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
}

// Checked from the start, which the check keeps.
bool Whole(TMemoryStream& memory) {
  memory.SetPosition(0);
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer cursor({}, {});
  const bool whole = cursor.CheckStream(&stream);
  if (stream.Position() != 0) __builtin_trap();
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream input;
  input.LoadFromBuffer(data, static_cast<std::int64_t>(size));
  const bool whole = Whole(input);
  TMemoryStream first, second;
  const std::size_t wholeUpTo = Walk(input, first);
  if (whole != (wholeUpTo == size)) __builtin_trap();
  // Reserved bytes and negative lengths are not kept, yet every record keeps its size.
  if (static_cast<std::size_t>(first.Size()) != wholeUpTo || !Whole(first)) __builtin_trap();
  Walk(first, second);
  if (Content(second) != Content(first)) __builtin_trap();
  return 0;
}
