// The import dialog over CAD4 files of generated partitions (Voronoi cells with long and short,
// bent, spiked and sliver borders, zero-length segments and enclaves), a LINE per border and a
// CONTUR per cell, at the scale of metres, hundreds of metres and kilometres, with "Пресичане на
// линии" off (the dialog's default) and on: every cell is one parcel whose area is GEOS's area of
// the cell, and a parcel not formed is reported with its reason.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "layerstore/find.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/tests/voronoi_partition.h"

namespace partition_import_test {

using namespace shell_test;

using voronoi_partition::Scale;
using voronoi_partition::detail::KeyOf;

// A LINE per border, a CONTUR per cell naming its lines, a POZEMLIMOTI row per cell.
void WriteCad4(const std::string& path, const voronoi_partition::Partition& partition) {
  using formatbank::CAD4LinePoint;
  const formatbank::TDateTime birth{40000};
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, cad4_contour_map::kEkatte);
  w.StartLAYER("CADASTER");
  int point = 0;
  for (std::size_t b = 0; b < partition.Borders.size(); ++b) {
    std::vector<CAD4LinePoint> points;
    double length = 0;
    const auto& p = partition.Borders[b].Points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      points.push_back({++point, p[i].x, p[i].y, 0, 0, 0});
      if (i > 0) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    }
    w.PutLINE(0, static_cast<int>(b) + 1, 2, birth, formatbank::kNullDate, length, points.data(),
              static_cast<int>(points.size()));
  }
  for (std::size_t c = 0; c < partition.Cells.size(); ++c) {
    const voronoi_partition::Cell& cell = partition.Cells[c];
    std::vector<int> lines;
    for (int b : cell.Borders) lines.push_back(b + 1);
    w.PutCONTUR(2, cad4_contour_map::Ident(static_cast<int>(c)), cell.Inside.x, cell.Inside.y, birth,
                formatbank::kNullDate, lines.data(), static_cast<int>(lines.size()));
  }
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(static_cast<int>(partition.Borders.size()));
  w.PutNUMCONTURS(static_cast<int>(partition.Cells.size()));
  w.EndControl();
  cad4_contour_map::WritePropertyRows(w, static_cast<int>(partition.Cells.size()));
}

class PartitionImportTest : public MapDocumentTest, public ::testing::WithParamInterface<Scale> {};

TEST_P(PartitionImportTest, EveryCellIsOneParcelOfItsArea) {
  const Scale& scale = GetParam();
  const voronoi_partition::Partition partition = voronoi_partition::Make(scale, {2000, 2000});
  SCOPED_TRACE(testing::Message() << "seed " << partition.SeedUsed);
  const std::string file = (dir_ / "cells.cad").string();
  WriteCad4(file, partition);

  CMapDocument& map = NewMap("Карта", cad4_contour_map::kEkatte);
  (void)map;
  TImportDlg dialog(nullptr, false, *manager_);
  std::vector<TGraphError> reported;
  dialog.ShowErrors = [&](TImportErrorsDlg& errors) {
    reported.assign(errors.Lists.GraphErrors.begin(), errors.Lists.GraphErrors.end());
  };
  dialog.show();
  dialog.cbIntersect->setChecked(scale.Crossing);
  dialog.edFile->setText(QString::fromStdString(file));
  QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
  ASSERT_TRUE(manager_->Document);
  std::vector<std::string> texts;
  for (const TGraphError& e : reported) texts.push_back(e.text);
  EXPECT_EQ(std::vector<std::string>{}, texts);

  TLayer* layer = manager_->Document->Map.GetLayer(0);
  ASSERT_TRUE(layer);
  TPrimitivePG* pg = layer->Get_PG();
  std::vector<bool> met(partition.Cells.size(), false);
  std::size_t polygons = 0;
  TFind find;
  for (bool hit = find.FindFirst(pg, {0, 0, 20000, 20000}, 0, nullptr); hit; hit = find.FindNext()) {
    ++polygons;
    const TUPoint at = pg->Get_Pos();
    for (std::size_t c = 0; c < partition.Cells.size(); ++c) {
      const voronoi_partition::Cell& cell = partition.Cells[c];
      if (std::fabs(at.x - cell.Inside.x) > 1e-6 || std::fabs(at.y - cell.Inside.y) > 1e-6) continue;
      SCOPED_TRACE(testing::Message() << "cell " << c << " at " << std::fixed << at.x << ", " << at.y);
      met[c] = true;
      EXPECT_TRUE(pg->Get_IsFormed());
      voronoi_partition::ExpectArea(cell, pg->Get_Area());
    }
  }
  EXPECT_EQ(partition.Cells.size(), polygons);
  for (std::size_t c = 0; c < met.size(); ++c) EXPECT_TRUE(met[c]) << "cell " << c << " has no polygon";
}

// The partition written, a new map made and the dialog run on the file, "Пресичане на линии" as
// given or as it comes: the texts of the errors list.
class DialogImportTest : public MapDocumentTest {
protected:
  std::vector<std::string> Import(const voronoi_partition::Partition& partition, std::optional<bool> crossing) {
    const std::string file = (dir_ / "lines.cad").string();
    WriteCad4(file, partition);
    NewMap("Карта", cad4_contour_map::kEkatte);
    TImportDlg dialog(nullptr, false, *manager_);
    std::vector<std::string> texts;
    dialog.ShowErrors = [&](TImportErrorsDlg& errors) {
      for (const TGraphError& e : errors.Lists.GraphErrors) texts.push_back(e.text);
    };
    dialog.show();
    EXPECT_FALSE(dialog.cbIntersect->isChecked()) << "the default";
    if (crossing) dialog.cbIntersect->setChecked(*crossing);
    dialog.edFile->setText(QString::fromStdString(file));
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
    return texts;
  }
};

// Four lines of a bow tie, crossing uncut (the dialog's default): neither marker is formed, and the
// report names the crossing.
using UnformedImportTest = DialogImportTest;

TEST_F(UnformedImportTest, AContourOverLinesCrossingUncutIsReportedWithTheCrossing) {
  voronoi_partition::Partition bowTie;
  for (const auto& [a, b] : std::vector<std::pair<TUPoint, TUPoint>>{{{3000, 3000}, {3010, 3010}},
                                                                     {{3010, 3010}, {3010, 3000}},
                                                                     {{3010, 3000}, {3000, 3010}},
                                                                     {{3000, 3010}, {3000, 3000}}})
    bowTie.Borders.push_back({{a, b}});
  for (const TUPoint at : {TUPoint{3002, 3005}, TUPoint{3008, 3005}})
    bowTie.Cells.push_back({{}, {}, {0, 1, 2, 3}, at, 0, 0});
  const std::vector<std::string> texts = Import(bowTie, std::nullopt);
  const std::string crossing = ": линиите се пресичат в точка (3005.000, 3005.000)";
  EXPECT_EQ((std::vector<std::string>{"Контурът с маркер в точка (3002.000, 3005.000) не е формиран" + crossing,
                                      "Контурът с маркер в точка (3008.000, 3005.000) не е формиран" + crossing}),
            texts);
}

// The shapes that real maps hold, each a file of its lines as drawn and a CONTUR per marker naming
// the lines along its face, with "Пресичане на линии" off and on: every marker is one parcel of
// GEOS's area of its face, but where lines cross without a node, or touch without one and part a
// face, while crossing is off: there a marker is formed to its face's area or not formed, and the
// report names the place. An overshoot under the millimetre of
// the tolerance cannot be drawn in CAD4, which keeps millimetres.
class HardCaseImportTest : public DialogImportTest,
                           public ::testing::WithParamInterface<std::tuple<voronoi_partition::HardCase, bool>> {};

TEST_P(HardCaseImportTest, EveryMarkerIsOneParcelOfItsFaceOrItsCrossingIsNamed) {
  const auto& [hard, crossing] = GetParam();
  const voronoi_partition::Partition partition = voronoi_partition::AsPartition(hard);
  const std::vector<std::string> texts = Import(partition, crossing);
  ASSERT_TRUE(manager_->Document);
  const bool refused = !crossing && !hard.Crossings.empty();
  TPrimitivePG* pg = manager_->Document->Map.GetLayer(0)->Get_PG();
  std::vector<std::string> expected;
  for (const voronoi_partition::Cell& cell : partition.Cells) {
    SCOPED_TRACE(testing::Message() << "marker at " << std::fixed << cell.Inside.x << ", " << cell.Inside.y);
    TFind find;
    bool hit = find.FindFirst(pg, {0, 0, 20000, 20000}, 0, nullptr);
    while (hit && KeyOf(pg->Get_Pos()) != KeyOf(cell.Inside)) hit = find.FindNext();
    ASSERT_TRUE(hit);
    if (!refused || pg->Get_IsFormed()) {
      EXPECT_TRUE(pg->Get_IsFormed());
      voronoi_partition::ExpectArea(cell, pg->Get_Area());
      continue;
    }
    char marker[96];
    std::snprintf(marker, sizeof marker, "Контурът с маркер в точка (%.3f, %.3f) не е формиран: ", cell.Inside.x,
                  cell.Inside.y);
    const auto named = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
      return std::any_of(hard.Crossings.begin(), hard.Crossings.end(), [&](TUPoint at) {
        return text.rfind(marker, 0) == 0 && voronoi_partition::NamesCrossing(text.substr(std::strlen(marker)), at);
      });
    });
    EXPECT_NE(texts.end(), named) << testing::PrintToString(texts);
    if (named != texts.end()) expected.push_back(*named);
  }
  EXPECT_EQ(expected, texts) << "nothing else is reported";
}

std::vector<voronoi_partition::HardCase> DrawableInCad4() {
  std::vector<voronoi_partition::HardCase> cases = voronoi_partition::HardCases({3000, 3000}, 10);
  std::erase_if(cases, [](const voronoi_partition::HardCase& c) { return !c.Meant.empty(); });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HardCaseImportTest,
                         ::testing::Combine(::testing::ValuesIn(DrawableInCad4()), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "_crossing" : "_uncut");
                         });

INSTANTIATE_TEST_SUITE_P(Scales, PartitionImportTest,
                         ::testing::Values(Scale{"metres", 10, 20, false}, Scale{"hundreds", 400, 30, false},
                                           Scale{"hundreds_crossing", 400, 30, true},
                                           Scale{"kilometres", 6000, 30, false},
                                           Scale{"kilometres_crossing", 6000, 30, true}),
                         voronoi_partition::NameOf);

}  // namespace partition_import_test
