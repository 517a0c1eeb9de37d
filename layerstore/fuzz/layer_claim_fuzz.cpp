// libFuzzer target of the claim files a run leaves beside Layer.bin: the map folder is shared and a
// claim may be torn or foreign. The input gives the nine counters of Layer.bin (36 bytes), whether
// the layer's rows hold a claimed number (one byte), then the claim's bytes; each width of
// Layer.bin is the one the claim says the run wrote. After the open's give back every counter is as
// it was, or it named the last number of a stretch the claim names (its first number at least 0 and
// below its last) and now names where the stretch began; every width is as it was, or the claim
// names a stretch, the run alone and a raise from a width at least 0, to which it went back; the
// claim is gone.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "layerstore/layer_info_file.h"

namespace {

constexpr int kCounters = TLayerInfoFile::kTableKinds + 1;

int OffsetOf(int counter) {
  return counter < TLayerInfoFile::kTableKinds ? TLayerInfoFile::InfoCounterOffset(counter + 1)
                                               : TLayerInfoFile::kHistoryCounterOffset;
}

std::int32_t Load(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

std::int32_t CounterIn(const std::string& file, int counter) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(TLayerInfoFile::kFileSize), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return Load(reinterpret_cast<const std::uint8_t*>(bytes.data()) + OffsetOf(counter));
}

const std::string& Folder() {
  static const std::string folder = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("layer-claim-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 * kCounters + 1) return 0;
  const std::string& folder = Folder();
  const std::string layerBin = folder + "Layer.bin";
  TLayerInfoFile::CreateLayerInfoFile(folder.c_str());
  {
    std::fstream out(layerBin, std::ios::binary | std::ios::in | std::ios::out);
    for (int i = 0; i < kCounters; ++i) {
      out.seekp(OffsetOf(i));
      out.write(reinterpret_cast<const char*>(data + 4 * i), 4);
    }
  }
  const bool held = data[4 * kCounters] & 1;
  const std::uint8_t* claim = data + 4 * kCounters + 1;
  const std::size_t claimSize = size - (4 * kCounters + 1);
  // The claim's widths follow its nine records, its slots and its word of the run alone.
  constexpr std::size_t kWidths = 12 * kCounters + 8;
  const auto claimWord = [&](std::size_t at) {
    std::uint8_t word[4] = {};
    if (at < claimSize) std::memcpy(word, claim + at, std::min<std::size_t>(4, claimSize - at));
    return Load(word);
  };
  {
    std::fstream out(layerBin, std::ios::binary | std::ios::in | std::ios::out);
    for (int k = 1; k <= TLayerInfoFile::kTableKinds; ++k) {
      const std::int32_t written = claimWord(kWidths + 8 * static_cast<std::size_t>(k - 1) + 4);
      out.seekp(TLayerInfoFile::InfoCounterOffset(k) + 4);
      out.write(reinterpret_cast<const char*>(&written), 4);
    }
  }
  const std::string claimFile = layerBin + ".fuzz.run";
  std::ofstream(claimFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(claim), static_cast<std::streamsize>(claimSize));

  TLayerInfoFile file(folder.c_str());
  file.GiveBackDeadRuns([held](int, int, int) { return held; });

  for (int i = 0; i < kCounters; ++i) {
    const std::int32_t before = Load(data + 4 * i), after = CounterIn(layerBin, i);
    if (after == before) continue;
    if (held) std::abort();  // a committed run's numbers stay
    // The claim's record of the counter: 1, its first number, its last.
    std::uint8_t record[12] = {};
    const std::size_t at = 12 * static_cast<std::size_t>(i);
    if (at < claimSize) std::memcpy(record, claim + at, std::min<std::size_t>(12, claimSize - at));
    const std::int32_t base = Load(record + 4), last = Load(record + 8);
    if (Load(record) != 1 || base < 0 || base >= last || before != last || after != base)
      std::abort();
  }
  const std::int32_t alone = claimWord(12 * kCounters + 4);
  // A stretch the claim names: without one nothing shows that the run did not commit.
  bool stretch = false;
  for (int i = 0; i < kCounters; ++i) {
    const std::size_t at = 12 * static_cast<std::size_t>(i);
    const std::int32_t base = claimWord(at + 4), last = claimWord(at + 8);
    stretch = stretch || (claimWord(at) == 1 && base >= 0 && base < last);
  }
  for (int k = 1; k <= TLayerInfoFile::kTableKinds; ++k) {
    const std::size_t at = kWidths + 8 * static_cast<std::size_t>(k - 1);
    const std::int32_t before = claimWord(at), written = claimWord(at + 4);
    std::ifstream in(layerBin, std::ios::binary);
    in.seekg(TLayerInfoFile::InfoCounterOffset(k) + 4);
    std::uint8_t word[4] = {};
    in.read(reinterpret_cast<char*>(word), 4);
    const std::int32_t after = Load(word);
    if (after == written) continue;
    if (held || !stretch || alone < 1 || alone > TLayerInfoFile::kSessionCount + 1 || before < 0 ||
        before >= written || after != before)
      std::abort();
  }
  if (std::filesystem::exists(claimFile)) std::abort();
  return 0;
}
