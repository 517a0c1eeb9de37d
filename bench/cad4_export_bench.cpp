// The CAD4 export: a cadastre layer of 100 000 parcels against one of 10 000, each parcel its own
// closed chain and formed polygon; and the register tables of 100 000 properties with owners,
// rights, documents and addresses against 10 000. The engine walks each kind once and writes
// each record once, so ten times the parcels should cost about ten times the time; a step that
// searched or sorted per record would cost a hundred. Printed as the ratio, best of paired runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "app/core/export/cad4_export.h"
#include "bench/headless_bench_main.h"
#include "bench/paired_runs.h"
#include "bench/program_folder.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

constexpr int kPairs = 3;
constexpr double kAllowedRatio = 12;
constexpr double kCell = 20;

// A map whose actual cadastre holds side x side parcels.
struct ParcelMap {
  ParcelMap(const std::string& name, int side) : program(name), map(program.NewMap()) {
    TLayer& layer = *map.GetLayer(0, true);
    const double extent = side * kCell;
    layer.BeginRedaction(TLayer::WindToQuad({-1, -1, extent + 1, extent + 1}), "");
    layer.Get_Database()->begin();
    TPrimitiveCH* ch = layer.Get_CH();
    TPrimitivePG* pg = layer.Get_PG();
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        const double x = c * kCell, y = r * kCell;
        ch->InsertRecord();
        ch->Set_PointsCount(5);
        const TUPoint ring[] = {{x, y}, {x + kCell, y}, {x + kCell, y + kCell}, {x, y + kCell}, {x, y}};
        for (int i = 0; i < 5; ++i) ch->Set_Points(i, ring[i]);
        ch->Set_ChainType(1);
        ch->Set_Window({x, y, x + kCell, y + kCell});
        const std::int32_t chain = ch->Get_Info();
        ch->PostRecord(true, true);
        pg->InsertRecord();
        pg->Set_Pos({x + kCell / 2, y + kCell / 2});
        pg->Set_PGType(1);
        pg->Set_ChainsList(&chain, 1);
        pg->Set_Window({x, y, x + kCell, y + kCell});
        pg->PostRecord(true, true);
      }
    layer.Get_Database()->commit();
    layer.ApplyRedaction();
    map.Map.UpdateExtent(true);
  }

  // The CADASTER block of the whole map, its file dropped.
  int Blocks() {
    CADExportFlags flags;
    CCAD4Export exporter((program.root / "out.cad").string(), nullptr, nullptr, &flags, &map, 0, false, false, nullptr,
                         [] { return 46188.0; });
    exporter.ExportLayerBlock(map.Map.Get_Extent(), "CADASTER");
    exporter.Discard();
    return exporter.LineOffset;
  }

  BenchProgram program;
  CMapDocument& map;
};

void BM_Cad4GraphicBlocks(benchmark::State& state) {
  ParcelMap small("cad4_export_bench_small", 100), large("cad4_export_bench_large", 316);
  for (auto _ : state) {
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return small.Blocks(); }, [&] { return large.Blocks(); });
    const double ratio = measured / anchor;
    std::printf("10 000 parcels %.3f s, 99 856 parcels %.3f s, ratio %.2f (limit %.0f)\n", anchor, measured, ratio,
                kAllowedRatio);
    state.counters["ratio"] = ratio;
    if (ratio > kAllowedRatio) state.SkipWithError("the graphic blocks grow faster than n log n");
  }
}
BENCHMARK(BM_Cad4GraphicBlocks)->Iterations(1)->Unit(benchmark::kSecond);

// A map whose actual cadastre holds `count` land properties without polygons, each with an owner, a
// right, a document and an address of its own, on 500 streets of 50 localities, under 100 orders.
struct RegisterMap {
  RegisterMap(const std::string& name, int count) : program(name), map(program.NewMap()) {
    map.GetLayer(0, true);
    auto& cadastre = *map.RegisterOf<CSDCadaster>(0);
    cadastre.Imoti().Open();
    const auto series = [count](const std::string& insert) {
      return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
             ") " + insert;
    };
    cadastre.Database->begin();
    for (const std::string& sql : std::initializer_list<std::string>{
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO Ulici (ID,"
             " Name, Prefix, Eknm, CodUlic) SELECT i, 'Улица ' || i, 'ул.', 68134, 1000 + i FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) INSERT INTO Mestnosti (ID,"
             " Name, Eknm, CodMest) SELECT i, 'Местност ' || i, 68134, i FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) INSERT INTO Izdateli (ID,"
             " Name, Eknm, CodIzd) SELECT i, 'Издател ' || i, 68134, i FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) INSERT INTO Zapovedi (ID,"
             " EKNM, ZAPNUM, ZAPDATE, IZDATEL) SELECT i, 68134, 'З-' || i, 44000, i % 20 + 1 FROM n",
             series("INSERT INTO IMOTI (ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, ULIC, MESTNOST, ADDRNUM, REGDOC,"
                    " VIDT_n14, VIDS, REGDATE) SELECT i, 68134, i / 1000 + 1, i % 1000 + 1, 0, 0, i % 500 + 1,"
                    " i % 50 + 1, i / 500, i % 100 + 1, 2, 1, 45000 FROM n"),
             series("INSERT INTO DOCS (ID, EKNM, DOCTYPE, DOCNUM, DOCDATE, REGDATE, IZDATEL) SELECT i, 68134, 1,"
                    " 'Д-' || i, 44500, 44600, i % 20 + 1 FROM n"),
             // Personal numbers: ten digits, whose sums of bytes lie close together.
             series(
                 "INSERT INTO Persons (ID, Person, SubType, Name, Zip, Ulic, AddrNum, Sperson) SELECT i,"
                 " printf('%010d', 7000000000 + i * 37), 1, 'Собственик ' || i, 1000, i % 500 + 1, i / 500, 0 FROM n"),
             series("INSERT INTO PRAVA (ID, IMOT_ID, PERSON_ID, REGDOC, REGDATE, PRAVOTYPE, CHPART, ZNPART, DOCAREA,"
                    " VIDS, DOP, PROJ) SELECT i, i, i, i, 45000, 1, 1, 2, 100, 1, 0, 0 FROM n")})
      db::Query(cadastre.Database, sql).exec();
    cadastre.Database->commit();
  }

  // The register tables of the whole map, the file dropped.
  int Tables() {
    CADExportFlags flags;
    CCAD4Export exporter((program.root / "out.cad").string(), nullptr, nullptr, &flags, &map, 0, false, false, nullptr,
                         [] { return 46188.0; });
    exporter.ExportTables(0);
    exporter.Discard();
    return static_cast<int>(exporter.OrderOffsets.size());
  }

  BenchProgram program;
  CMapDocument& map;
};

void BM_Cad4RegisterTables(benchmark::State& state) {
  RegisterMap small("cad4_tables_bench_small", 10000), large("cad4_tables_bench_large", 100000);
  for (auto _ : state) {
    const auto [anchor, measured] = BestOfPairs(
        kPairs, [&] { return small.Tables(); }, [&] { return large.Tables(); });
    const double ratio = measured / anchor;
    std::printf("10 000 properties %.3f s, 100 000 properties %.3f s, ratio %.2f (limit %.0f)\n", anchor, measured,
                ratio, kAllowedRatio);
    state.counters["ratio"] = ratio;
    if (ratio > kAllowedRatio) state.SkipWithError("the register tables grow faster than n log n");
  }
}
BENCHMARK(BM_Cad4RegisterTables)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
