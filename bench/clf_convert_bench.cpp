// The classifier conversion of 20 000 and of 200 000 properties, all three classifiers, every
// property with a code to convert and a tenth of them differing (overwritten after Yes to all):
// ten times the properties must cost about ten times the time, since the files are read once, each
// code is one lookup and the writes are one transaction. Each size is a map of its own, converted
// in turn, the best of several pairs giving the ratio.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/clf_convert_dlg.h"
#include "headless_app.h"
#include "paired_runs.h"
#include "program_folder.h"
#include "utils/message_box.h"

namespace {

constexpr int kFew = 20000, kMany = 200000, kPairs = 2, kEkatte = 68134, kCodes = 40;

// A classifier store with kCodes codes of each of the six types and files mapping code c of the
// older regulation to c + 100 of the newer.
void Prepare(const std::filesystem::path& folder, CSDClf& clf) {
  clf.CreateTable();
  for (const int type : {1, 2, 6})
    for (int c = 1; c <= kCodes; ++c) clf.Add(type, c, "код " + std::to_string(c));
  for (const int type : {14, 13, 15})
    for (int c = 1; c <= kCodes; ++c) clf.Add(type, c + 100, "код " + std::to_string(c + 100));
  std::filesystem::create_directories(folder / "cnvnom");
  for (const char* name :
       {"cnvvtp14.txt", "cnvntp14.txt", "cnvfps14.txt", "cnvvtp5.txt", "cnvntp5.txt", "cnvfps5.txt"}) {
    std::ofstream file(folder / "cnvnom" / name);
    for (int c = 1; c <= kCodes; ++c) file << c + 100 << ", " << c << "\n";
  }
}

double ConvertSeconds(BenchProgram& program, CSDClf& clf, const std::filesystem::path& folder, int properties) {
  CMapDocument& map = program.NewMap();
  auto& cadaster = map.CurrentRegister<CSDCadaster>();
  semantic::execSql(*cadaster.Database,
                    "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, VIDT, NTP, FUNC, VidT_n14)"
                    " WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < :last)"
                    " SELECT :e, n / 2000 + 1, n % 2000 + 1, 0, 0, n % :codes + 1, n % :codes + 1, n % :codes + 1,"
                    " CASE WHEN n % 10 = 0 THEN (n + 1) % :codes + 101 END FROM k",
                    {{"last", properties - 1}, {"e", kEkatte}, {"codes", kCodes}});
  TTConvertClfDlg::KeptAnswer() = MessageBoxes::IDNO;
  const double seconds = Seconds([&] {
    TTConvertClfDlg dialog(nullptr, cadaster, clf, folder);
    dialog.btnConvertClick();
    return dialog.result();
  });
  const auto converted =
      semantic::selectInts(*cadaster.Database, "SELECT COUNT(*) FROM IMOTI WHERE FUNC_n14 = FUNC + 100");
  if (converted.front() != properties) std::fprintf(stderr, "not every property was converted\n");
  program.manager.CloseDocument(true);
  return seconds;
}

}  // namespace

int main(int argc, char* argv[]) {
  UseOffscreenWithoutDisplay();
  QApplication application(argc, argv);
  MessageBoxes::SetPresenter([](const std::string&, const std::string&, int flags) {
    return (flags & 0xF) == MessageBoxes::MB_YESNOALL ? MessageBoxes::IDYESTOALL : MessageBoxes::IDOK;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  BenchProgram program("clf_convert_bench");
  CSDClf clf(program.root / "clf", "BenchClf");
  Prepare(program.root / "conversion", clf);
  double few = 1e9, many = 1e9;
  for (int pair = 0; pair < kPairs; ++pair) {
    few = std::min(few, ConvertSeconds(program, clf, program.root / "conversion", kFew));
    many = std::min(many, ConvertSeconds(program, clf, program.root / "conversion", kMany));
  }
  std::printf("Classifier conversion of %d properties: %.1f ms; of %d: %.1f ms, %.2f times (about 10 at most)\n", kFew,
              few * 1e3, kMany, many * 1e3, many / few);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
