// Sub-compartments added as an import adds them: the import flag set, each row with its area, all
// in one transaction of the forestry database. The figure is the cost of 100 000 of them against
// appending the same rows through the table layer's cursor in one transaction (paired runs, best
// of several): what the register adds to the bare append is its redaction log.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/semantic/forestry/sd_leso.h"
#include "bench/paired_runs.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCompartments = 1000;  // sub-compartments a..j of compartments 1..1000 in ten lots
constexpr int kPairs = 3;

TSDPodotdelData row(int k) {
  TSDPodotdelData d;
  d.DL = std::to_string(k / (kCompartments * 10) + 1);
  d.OTDEL = k / 10 % kCompartments + 1;
  d.PODOTDEL = std::string(1, static_cast<char>('a' + k % 10));
  d.VIDGORA.Set(1 + k % 5);
  d.DVID.Set(1 + k % 11);
  d.WASR.Set(40 + k % 80);
  d.grarea = 1000 + k % 5000;
  return d;
}

// A new forestry database in a fresh folder, open as layer 7.
std::string freshFolder() {
  char pattern[] = "/tmp/trvleso-bench-XXXXXX";
  return std::string(mkdtemp(pattern)) + "/";
}

int importRows() {
  const std::string dir = freshFolder();
  CSDLeso leso(nullptr);
  leso.Open(dir, 7);
  leso.CreateNew();
  leso.ImportMode = true;
  leso.Database->begin();
  for (int k = 0; k < kRows; ++k) leso.Podotdeli().AddPodotdel(row(k), k + 1);
  leso.Database->commit();
  leso.Close();
  std::filesystem::remove_all(dir);
  return kRows;
}

int appendRows() {
  const std::string dir = freshFolder();
  CSDLeso leso(nullptr);
  leso.Open(dir, 7);
  leso.CreateNew();
  db::Table t(leso.Database, "PODOTDELI");
  t.open();
  leso.Database->begin();
  for (int k = 0; k < kRows; ++k) {
    const TSDPodotdelData d = row(k);
    t.append();
    semantic::writeRow(t, semantic::podotdelColumns(), d);
    t.fieldByName("GR_ID").setInt(k + 1);
    t.post();
  }
  leso.Database->commit();
  t.close();
  leso.Close();
  std::filesystem::remove_all(dir);
  return kRows;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto [append, import] = BestOfPairs(kPairs, appendRows, importRows);
  std::printf(
      "%d sub-compartments: cursor append %.0f ms (%.1f us each), import add %.0f ms (%.1f us each); ratio %.2f\n",
      kRows, append * 1e3, append * 1e6 / kRows, import * 1e3, import * 1e6 / kRows, import / append);
  benchmark::Shutdown();
  return 0;
}
