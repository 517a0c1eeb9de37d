// Resampling an 8 000 x 8 000 24-bit bitmap by a general affine matrix, nearest pixel, against
// QImage::transformed with the fast transformation on the same pixels. The bitmap must be at least
// as fast; main prints the ratio from paired runs in the same process, then the time of the same
// resampling from a file-backed bitmap (far past the band budget) into a new file.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTransform>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/paired_runs.h"
#include "planemath/plane_geometry.h"
#include "rasterkit/dibitmap.h"

namespace {

constexpr std::uint32_t kSide = 8000;
// A turn of about 17 degrees with unequal scales, a shear and a shift: no special case applies.
constexpr double kA = 0.95, kB = 0.3, kC = -0.28, kD = 0.9, kE = 120, kF = -75;

std::string TempName(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A photo-like 24-bit bitmap and the same pixels as a QImage (rows top-down there).
struct Pictures {
  std::unique_ptr<DIBitmap_cl> bitmap;
  QImage image;
};

const Pictures& Source() {
  static const Pictures pictures = [] {
    Pictures p;
    DIBitmap_st d;
    d.width = d.height = kSide;
    d.bitCount = 24;
    p.bitmap = std::make_unique<DIBitmap_cl>(d);
    std::uint8_t* pixels = p.bitmap->GetDIBdataRef();
    const std::uint32_t stride = p.bitmap->RowBytes();
    for (std::uint32_t r = 0; r < kSide; ++r)
      for (std::uint32_t c = 0; c < kSide; ++c) {
        std::uint8_t* px = pixels + std::size_t{r} * stride + 3 * std::size_t{c};
        px[0] = static_cast<std::uint8_t>(c / 31 + r);
        px[1] = static_cast<std::uint8_t>(r / 17 + (c ^ r));
        px[2] = static_cast<std::uint8_t>((c + r) / 63);
      }
    p.image = QImage(kSide, kSide, QImage::Format_BGR888);
    for (std::uint32_t r = 0; r < kSide; ++r)
      std::memcpy(p.image.scanLine(static_cast<int>(kSide - 1 - r)), pixels + std::size_t{r} * stride, 3 * kSide);
    return p;
  }();
  return pictures;
}

TrMatrix33_cl Matrix() {
  TrMatrix33_cl m;
  m(0, 0) = kA, m(0, 1) = kB, m(1, 0) = kC, m(1, 1) = kD, m(2, 0) = kE, m(2, 1) = kF;
  return m;
}

std::uint64_t BitmapTransform(DIBitmap_cl& source, const NxString& fileName) {
  std::unique_ptr<DIBitmap_cl> result;
  source.TransfDIB(Matrix(), source.GetDIBwind(), result, 0, 1, 1, fileName, nullptr);
  return std::uint64_t{result->DIBwidth()} * result->DIBheight();
}

std::uint64_t QImageTransform() {
  // The same mapping with image rows running down.
  const QTransform world(kA, kB, kC, kD, kE, kF), flip(1, 0, 0, -1, 0, kSide);
  const QImage result = Source().image.transformed(flip * world * flip, Qt::FastTransformation);
  return std::uint64_t(result.width()) * std::uint64_t(result.height());
}

void BM_QImageTransformed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QImageTransform());
}
BENCHMARK(BM_QImageTransformed)->Unit(benchmark::kMillisecond);

void BM_BitmapTransfDIB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BitmapTransform(*Source().bitmap, NxString()));
}
BENCHMARK(BM_BitmapTransfDIB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto [qimage, bitmap] = BestOfPairs(
      3, [] { return QImageTransform(); }, [] { return BitmapTransform(*Source().bitmap, NxString()); });
  std::printf(
      "%u x %u 24-bit image by a general affine matrix, nearest pixel: QImage::transformed %.0f ms, TransfDIB %.0f "
      "ms; bitmap/QImage speed ratio %.2f (must be at least 1)\n",
      kSide, kSide, qimage * 1e3, bitmap * 1e3, qimage / bitmap);
  const std::string sourceName = TempName("rasterkit_resample_source.bmp");
  const std::string resultName = TempName("rasterkit_resample_result.bmp");
  {
    DIBitmap_cl file(*Source().bitmap, NxString(sourceName.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
    const double seconds = Seconds([&] { return BitmapTransform(file, NxString(resultName.c_str())); });
    std::printf("the same from a file-backed bitmap (%.2f GB) into a new file (%.2f GB): %.1f s\n",
                std::filesystem::file_size(sourceName) / 1e9, std::filesystem::file_size(resultName) / 1e9, seconds);
  }
  DIBitmap_cl::DeleteDIB(NxString(sourceName.c_str()));
  DIBitmap_cl::DeleteDIB(NxString(resultName.c_str()));
  benchmark::Shutdown();
  return 0;
}
