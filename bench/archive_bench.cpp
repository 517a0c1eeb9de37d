// The map archive through the archiver's binding against the same files zipped and unzipped by
// plain libzip calls at the same compression, in paired runs: a folder of 2 000 files, 200 MB in
// all, archived and restored with a call-back that only counts.
// Goal: each way at most 1.25 times plain libzip; peak resident memory under 128 MB. A restore
// reports success only with its files on the disk, which plain libzip never waits for: the same
// libzip restore with its files synced afterwards is the floor it is also shown against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "platform/archive/sqx_binding.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr std::size_t kTotalBytes = 200u << 20;
constexpr std::size_t kBlock = 4096;
constexpr int kFolders = 20;  // the files spread over layer-like sub-folders
constexpr int kPairs = 3;
constexpr std::size_t kCopyChunk = 1 << 16;
constexpr std::uint32_t kBytesPerMegabyte = 1u << 20;

// Files of map-like content: blocks of noise between blocks of repeated records, so that deflate
// works as hard as on real tables.
void WriteFolder(const fs::path& folder, std::vector<std::string>& names) {
  std::mt19937 random(2004);
  std::vector<char> block(kBlock);
  const std::size_t blocksPerFile = kTotalBytes / kFiles / kBlock;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = std::to_string(i % kFolders) + "/file" + std::to_string(i) + ".db";
    fs::create_directories((folder / name).parent_path());
    std::ofstream out(folder / name, std::ios::binary);
    for (std::size_t b = 0; b < blocksPerFile; ++b) {
      const bool noise = random() % 2 == 0;
      for (std::size_t k = 0; k < kBlock; ++k)
        block[k] = noise ? static_cast<char>(random()) : static_cast<char>("record  "[k % 8] + (k / 64) % 4);
      out.write(block.data(), kBlock);
    }
    names.push_back(name);
  }
}

std::int32_t Count(void* counter, const std::uint8_t*) {
  ++*static_cast<std::int64_t*>(counter);
  return sqx::kGoOn;
}

struct Folders {
  fs::path root = fs::temp_directory_path() / ("archive_bench_" + std::to_string(getpid()));
  fs::path map = root / "map";
  std::vector<std::string> names;
  Folders() {
    fs::remove_all(root);
    WriteFolder(map, names);
  }
  ~Folders() { fs::remove_all(root); }
};

int ArchiveBySqx(const Folders& f, const fs::path& archive, std::int64_t& calls) {
  SqxBinding binding;
  if (binding.Load() != sqx::kOk) throw std::runtime_error("libsqx.so is not beside the benchmark");
  std::vector<std::uint8_t> options(sqx::kAddOptionsSize);
  sqx::PutWord(options.data(), 0, sqx::kAddOptionsSize);
  sqx::PutText(options.data(), sqx::kAddBaseFolderAt, sqx::kAddOptionsSize, f.map.string() + "/");
  sqx::FileList list{};
  for (const std::string& name : f.names) binding.AddFileList(name, list);
  const int result = binding.AddFiles(archive.string(), list, options.data(), &Count, &calls);
  binding.DoneFileList(list);
  return result;
}

int RestoreBySqx(const fs::path& archive, const fs::path& target, std::int64_t& calls) {
  SqxBinding binding;
  if (binding.Load() != sqx::kOk) throw std::runtime_error("libsqx.so is not beside the benchmark");
  std::vector<std::uint8_t> options(sqx::kExtractOptionsSize);
  sqx::PutWord(options.data(), 0, sqx::kExtractOptionsSize);
  sqx::PutText(options.data(), sqx::kExtractFolderAt, sqx::kExtractOptionsSize, target.string());
  sqx::FileList list{};
  binding.InitFileList(list);
  binding.AddFileList("*.*", list);
  const int result = binding.ExtractFiles(archive.string(), list, options.data(), &Count, &calls);
  binding.DoneFileList(list);
  return result;
}

int ArchiveByLibzip(const Folders& f, const fs::path& archive) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const std::string& name : f.names)
    zip_file_add(zip, name.c_str(), zip_source_file(zip, (f.map / name).c_str(), 0, -1), ZIP_FL_ENC_UTF_8);
  return zip_close(zip);
}

int RestoreByLibzip(const fs::path& archive, const fs::path& target) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  std::vector<char> buffer(kCopyChunk);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const fs::path file = target / zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    for (zip_int64_t got; (got = zip_fread(entry, buffer.data(), buffer.size())) > 0;) out.write(buffer.data(), got);
    zip_fclose(entry);
  }
  zip_discard(zip);
  return 0;
}

// The floor of a restore that must be on the disk when it reports success: the libzip restore,
// then each file synced, after all are written so that the disk takes them in one stream.
int RestoreByLibzipDurably(const fs::path& archive, const fs::path& target) {
  RestoreByLibzip(archive, target);
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (entry.is_regular_file() ? ::fdatasync(fd) : ::fsync(fd)) throw std::runtime_error("the sync failed");
    ::close(fd);
  }
  return 0;
}

void BM_ArchiveAndRestore(benchmark::State& state) {
  const Folders f;
  const fs::path sqxArchive = f.root / "map.sqx", zipArchive = f.root / "map.zip";
  std::int64_t calls = 0;
  for (auto _ : state) {
    const auto [zipAdd, sqxAdd] = BestOfPairs(
        kPairs, [&] { return ArchiveByLibzip(f, zipArchive); },
        [&] {
          if (ArchiveBySqx(f, sqxArchive, calls) != sqx::kOk) state.SkipWithError("the archive failed");
          return calls;
        });
    const auto restoreByLibzip = [&] {
      fs::remove_all(f.root / "by zip");
      return RestoreByLibzip(zipArchive, f.root / "by zip");
    };
    const auto [zipGet, sqxGet] = BestOfPairs(kPairs, restoreByLibzip, [&] {
      fs::remove_all(f.root / "by sqx");
      if (RestoreBySqx(sqxArchive, f.root / "by sqx", calls) != sqx::kOk) state.SkipWithError("the restore failed");
      return calls;
    });
    const auto [zipGetAgain, zipGetDurably] = BestOfPairs(kPairs, restoreByLibzip, [&] {
      fs::remove_all(f.root / "by zip");
      return RestoreByLibzipDurably(zipArchive, f.root / "by zip");
    });
    state.counters["archive_s"] = sqxAdd;
    state.counters["archive_over_libzip"] = sqxAdd / zipAdd;
    state.counters["restore_s"] = sqxGet;
    state.counters["restore_over_libzip"] = sqxGet / zipGet;
    state.counters["durable_libzip_over_libzip"] = zipGetDurably / zipGetAgain;
    state.counters["restore_over_durable_libzip"] = sqxGet / zipGetDurably;
    state.counters["archive_mb"] = static_cast<double>(fs::file_size(sqxArchive)) / kBytesPerMegabyte;
    state.counters["libzip_archive_mb"] = static_cast<double>(fs::file_size(zipArchive)) / kBytesPerMegabyte;
  }
  state.counters["callbacks"] = static_cast<double>(calls);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ArchiveAndRestore)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
