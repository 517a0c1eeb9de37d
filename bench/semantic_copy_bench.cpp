// The copy of the registers of 1 000 copied land parcels, each with a street, a locality and one
// right whose owner and document (with its issuer) come along, into a target whose dictionaries
// hold 2 000 names against one whose dictionaries hold 200: the figure is the ratio of the two
// (paired runs on fresh copies of the two targets, best of several). The source's names are among
// the target's, so every entry is found rather than added.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/mapops/semantic_copy.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "bench/paired_runs.h"
#include "bench/town_map.h"
#include "layerstore/prim_kind.h"
#include "platform/db/database.h"

namespace {

constexpr int kParcels = 1000;
constexpr int kSourceNames = 50;  // streets, localities and issuers the parcels use
constexpr int kSmall = 200, kLarge = 2000;
constexpr int kPairs = 5;
constexpr int kSourceNumber = 1, kTargetNumber = 2;  // cadastre layers without a PAD database
constexpr int kNewInfoBase = 100000;

std::string Scratch(const char* name) {
  std::string pattern = std::string("/tmp/trv-semcopy-") + name + "-XXXXXX";
  return std::string(mkdtemp(pattern.data())) + "/";
}

TSDRechnikData Entry(int code, const std::string& name) { return {kTownEkatte, code, "ул.", name}; }

std::string Name(int k) { return "Име " + std::to_string(k); }

// A cadastre database with dictionaries of `names` entries each, the source's among them.
std::string Target(TownMap& map, int names) {
  const std::string dir = Scratch("target");
  CSDCadaster target(nullptr, &map);
  target.Open(dir, kTargetNumber);
  target.CreateNew();
  target.Database->begin();
  for (CSDRechnik* dictionary : {&target.Ulici(), &target.Mestnosti(), &target.Izdateli()})
    for (int k = 0; k < names; ++k) dictionary->AddRechnik(Entry(k + 1, Name(k)));
  target.Database->commit();
  target.Close();
  return dir;
}

void Source(CSDCadaster& source) {
  source.CreateNew();
  source.Database->begin();
  std::int32_t streets[kSourceNames], localities[kSourceNames], issuers[kSourceNames];
  for (int k = 0; k < kSourceNames; ++k) {
    streets[k] = source.Ulici().AddRechnik(Entry(k + 1, Name(k)));
    localities[k] = source.Mestnosti().AddRechnik(Entry(k + 1, Name(k)));
    issuers[k] = source.Izdateli().AddRechnik(Entry(k + 1, Name(k)));
  }
  for (int k = 1; k <= kParcels; ++k) {
    TSDImotPozemlenData land;
    land.eknm = kTownEkatte;
    land.identm = 1;
    land.identi = k;
    land.ulic = streets[k % kSourceNames];
    land.mestnost = localities[k % kSourceNames];
    const std::int32_t imot = source.Imoti().AddImot(land, k);
    source.Imoti().EditImotPozemlen(imot, land, false);
    TSDPersonData owner;
    owner.person = std::to_string(7000000000LL + k);
    owner.name = "Собственик " + std::to_string(k);
    TSDDocData doc;
    doc.eknm = kTownEkatte;
    doc.docnum = std::to_string(k);
    doc.izdatel = issuers[k % kSourceNames];
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.person_id = source.Persons().AddPerson(owner);
    right.regdoc = source.Docs().AddDoc(doc);
    right.regdate = 45000;
    right.pravotype = 1;
    source.Prava().AddPravo(right, CSDPrava::kAcceptAll);
  }
  source.Database->commit();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TownMap map;
  const std::string sourceDir = Scratch("source");
  CSDCadaster source(nullptr, &map);
  source.Open(sourceDir, kSourceNumber);
  Source(source);
  const std::string small = Target(map, kSmall), large = Target(map, kLarge);
  CSDCadaster target(nullptr, &map);
  double best[2] = {1e9, 1e9};
  int problems = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    const std::string* bases[2] = {&small, &large};
    for (int side = 0; side < 2; ++side) {
      const std::string dir = Scratch("run");
      std::filesystem::copy(*bases[side], dir, std::filesystem::copy_options::recursive);
      target.Open(dir, kTargetNumber);
      best[side] =
          std::min(best[side], Seconds([&] {
                     TSemanticDataCopy copy(source, target);
                     for (int k = 1; k <= kParcels; ++k)
                       copy.CopySemanticData(prim_kind::Polygon, kSourceNumber, kNewInfoBase + k, kTargetNumber, k);
                     problems += static_cast<int>(copy.Problems().size());
                     return problems;
                   }));
      target.Close();
      std::filesystem::remove_all(dir);
    }
  }
  if (problems != 0) std::printf("problems told: %d\n", problems);
  std::printf(
      "Registers of %d parcels copied: target dictionaries of %d names %.1f ms, of %d names %.1f ms; ratio %.2f\n",
      kParcels, kSmall, best[0] * 1e3, kLarge, best[1] * 1e3, best[1] / best[0]);
  source.Close();
  for (const std::string& dir : {sourceDir, small, large}) std::filesystem::remove_all(dir);
  benchmark::Shutdown();
  return 0;
}
