// Writing an 8-bit 10 000 x 10 000 photo-like raster into a layer's tiles (TDibToLayerstore::Run)
// against a floor of the same tile pixels, already cut, written through the raster table itself
// (insert, Set_DIBits, post) in one transaction. Each run writes into a fresh layer; main prints
// the ratio of paired runs in the same process, which must stay at most 1.5.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "edkit/transform/dib_to_layerstore.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "rasterkit/dibitmap.h"

namespace {

namespace fs = std::filesystem;

// At 8 bits a pixel takes one byte and a row of 10 000 needs no padding to a multiple of four, so
// the raster holds 100 000 000 bytes.
constexpr std::uint32_t kSide = 10000;
constexpr int kBits = 8;
constexpr int kPairs = 3;
constexpr double kAllowedRatio = 1.5;
// One-metre pixels: 10 000 / 254 dpi of an inch is a metre.
constexpr int kScale = 10000;
constexpr tagPOINT kDpi{254, 254};
constexpr int kAllKinds = 0xFF;

// Entry i is grey level i, so a pixel's byte is its own shade. The raster and the layer database
// are both given this palette.
std::vector<RGBQUAD> Greys() {
  std::vector<RGBQUAD> palette;
  for (int i = 0; i < 256; ++i) palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  return palette;
}

// Smooth shades with grain and edges, as a scanned sheet or an aerial photograph has them.
const DIBitmap_cl& Photo() {
  // Built on the first call and kept for the life of the process, so all runs write the same
  // pixels and none of them pays for making them again once Cut() has run.
  static const std::unique_ptr<DIBitmap_cl> photo = [] {
    const std::vector<RGBQUAD> palette = Greys();
    DIBitmap_st d;
    d.width = d.height = kSide;
    d.bitCount = kBits;
    d.colourCount = 256;
    d.palette = palette.data();
    auto bitmap = std::make_unique<DIBitmap_cl>(d);
    std::uint8_t* pixels = bitmap->GetDIBdataRef();
    // A fixed seed: the grain, and with it the whole picture, is the same in every process, which
    // keeps timings comparable.
    std::uint32_t grain = 12345;
    for (std::uint32_t r = 0; r < kSide; ++r)
      for (std::uint32_t c = 0; c < kSide; ++c) {
        // Unsigned arithmetic wraps at 32 bits, as this generator needs. The top three bits are
        // taken below, a grain of 0 to 7.
        grain = grain * 1103515245u + 12345u;
        const std::uint32_t edge = ((c / 400 + r / 300) & 1) * 60;
        // Rows are RowBytes apart, not width apart. The sum is at most 124 + 83 + 60 + 7 = 274, in
        // the last rows and columns; the cast keeps the low eight bits, so 274 is stored as 18.
        pixels[std::size_t{r} * bitmap->RowBytes() + c] =
            static_cast<std::uint8_t>(c / 80 + r / 120 + edge + (grain >> 29));
      }
    return bitmap;
  }();
  return *photo;
}

// The process id keeps two benchmarks running at once apart, and the name keeps the layers of one
// pair apart. What an earlier run left in the folder is removed first. The path returned ends in a
// slash.
std::string FreshLayer(const char* name) {
  const fs::path folder = fs::temp_directory_path() / ("dib_to_layerstore_bench-" + std::to_string(getpid()) + name);
  fs::remove_all(folder);
  const std::string path = folder.string() + "/";
  const std::vector<RGBQUAD> palette = Greys();
  TLayer::CreateLayerDatabase(path.c_str(), {0, 0, kSide, kSide}, kScale, 0.001, 0.001, kDpi, 256, palette.data(), 0,
                              nullptr, kAllKinds);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  return path;
}

// The database is disconnected before its folder is deleted, so the files do not go from under
// that connection.
void Drop(const std::string& path) {
  db::Database::open(path)->disconnect();
  fs::remove_all(path);
}

// The tiles of the raster cut in advance, with their windows.
struct CutTiles {
  // The two vectors run in parallel: windows[i] is the place of pixels[i].
  std::vector<TUWindow> windows;
  std::vector<std::unique_ptr<DIBitmap_cl>> pixels;
};

const CutTiles& Cut() {
  static const CutTiles cut = [] {
    CutTiles c;
    // The cast is valid because the bitmap itself was not created const; it is shared by all runs,
    // so its pixels must stay unchanged.
    DIBitmap_cl& photo = const_cast<DIBitmap_cl&>(Photo());
    // Side and windows come from TDibToLayerstore itself, so the floor follows its tiling if that
    // changes.
    const int side = TDibToLayerstore::TileSide(kBits);
    c.windows = TDibToLayerstore::TileWindows(photo.GetDIBwind(), side, side);
    // A window's lower corner serves directly as the tile's pixel offset. The full side is asked
    // for at the edges of the raster too.
    for (const TUWindow& w : c.windows)
      c.pixels.push_back(std::make_unique<DIBitmap_cl>(photo, NxString(), DIB_LOADED, nullptr,
                                                       static_cast<std::uint32_t>(w.XMin),
                                                       static_cast<std::uint32_t>(w.YMin), side, side));
    return c;
  }();
  return cut;
}

std::size_t Floor(const std::string& path) {
  TLayer layer(path.c_str(), 0);
  layer.DirectWrite = 1;
  const CutTiles& cut = Cut();
  // The area reaches from the origin to the upper corner of the last window, which relies on the
  // last window being the farthest one.
  layer.BeginRedaction(TLayer::WindToQuad({0, 0, cut.windows.back().XMax, cut.windows.back().YMax}), "");
  auto& rs = *static_cast<TPrimitiveRS*>(layer.Get_Prim(prim_kind::Raster));
  {
    // The inner scope ends the transaction, already committed, before the redaction is cancelled.
    TTransaction transaction(*layer.Get_Database());
    for (std::size_t i = 0; i < cut.windows.size(); ++i) {
      DIBitmap_cl& tile = *cut.pixels[i];
      // The record is opened first, then filled with window, position and pixels, and posted last.
      rs.InsertRecord();
      rs.Set_Window(cut.windows[i]);
      rs.Set_Pos({cut.windows[i].XMin, cut.windows[i].YMin});
      rs.Set_DIBits(tile.GetDIBdataRef(), {static_cast<int>(tile.DIBwidth()), static_cast<int>(tile.DIBheight())});
      rs.PostRecord(true, true);
    }
    transaction.Commit();
  }
  layer.CancelRedaction();
  return cut.windows.size();
}

// Run alone is timed: the store is made before.
double TimedRun(const std::string& path) {
  DIBitmap_cl& photo = const_cast<DIBitmap_cl&>(Photo());
  TDibToLayerstore store(path.c_str(), &photo, nullptr, photo.GetDIBnumColors(), photo.GetDIBpalette());
  return Seconds([&] {
    store.Run();
    return 0;
  });
}

void BM_DibToLayerstoreRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshLayer("bm");
    state.ResumeTiming();
    DIBitmap_cl& photo = const_cast<DIBitmap_cl&>(Photo());
    TDibToLayerstore(path.c_str(), &photo, nullptr, photo.GetDIBnumColors(), photo.GetDIBpalette()).Run();
    state.PauseTiming();
    Drop(path);
    // The library expects a running timer when an iteration ends, so it is resumed even though
    // nothing is left to measure.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DibToLayerstoreRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Makes the photo and the tiles before any timing; otherwise the first Floor would be charged
  // for the cutting.
  Cut();
  benchmark::RunSpecifiedBenchmarks();
  double floor = 1e9, run = 1e9;
  for (int i = 0; i < kPairs; ++i) {
    const std::string a = FreshLayer("floor"), m = FreshLayer("run");
    // The floor's time takes in opening the layer and the redaction around the transaction, not
    // the inserts alone.
    floor = std::min(floor, Seconds([&] { return Floor(a); }));
    // Each side keeps its own minimum, so the ratio may join two different pairs: floors of 2.0,
    // 2.2 and 2.1 s with runs of 2.9, 2.7 and 2.8 s give 2.7 / 2.0 = 1.35.
    run = std::min(run, TimedRun(m));
    Drop(a);
    Drop(m);
  }
  std::printf(
      "%u x %u %d-bit raster into %zu tiles: floor (cut tiles inserted through the raster table) %.0f ms, "
      "TDibToLayerstore::Run %.0f ms; ratio %.2f (must be at most %.1f)\n",
      kSide, kSide, kBits, Cut().windows.size(), floor * 1e3, run * 1e3, run / floor, kAllowedRatio);
  benchmark::Shutdown();
  return 0;
}
