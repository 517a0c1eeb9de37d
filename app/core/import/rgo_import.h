// CRGOImport: the visible points of the stations of an RGO file into the geodetic points of one
// cadastre layer. Stations and visible points are found by their number in the layer's register
// and their class; each station's list is replaced, with the distance and direction of the points
// whose measure the file keeps, and the station is joined by a line to each point the file marks.
// Nothing is made but the lines: points missing from the layer are reported.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "app/core/import/point_layer_target.h"
#include "formatbank/base_rgo_reader.h"
#include "utils/coordinates.h"

namespace rgo_flags {
// The reader's record names the columns of a visible-point line the other way round: its `second`
// is the file's first 0/1 column and its `first` the second, which marks a point joined by a line
// without a kept measure.
inline bool FirstColumn(const formatbank::RGOVisPnt& p) { return p.second; }
inline bool SecondColumn(const formatbank::RGOVisPnt& p) { return p.first; }
inline formatbank::RGOVisPnt ByColumns(int number, int type, bool firstColumn, bool secondColumn) {
  return formatbank::RGOVisPnt{number, type, secondColumn, firstColumn};
}
}  // namespace rgo_flags

class CRGOImport : public CPointFileImport<formatbank::TBaseRGOReader> {
public:
  // A connecting line: class 10, never split at crossings.
  static constexpr int kLineUserIndex = 10, kLineType = 254;

  using CPointFileImport::CPointFileImport;

protected:
  void PreProcess() override {}
  void PostProcess() override;
  void PreProcessPoints() override;
  void PostProcessPoints() override {}
  void PutPoint(int number, int type, std::vector<formatbank::RGOVisPnt>& visible) override;

private:
  struct Found {
    int info;
    TUPoint at;
  };
  // The live point of the class among the register's rows of the number; reports the failed query.
  enum class Lookup { Found, NoRows, NoPoint, Failed };
  Lookup FindPoint(TPrimitiveGS& cursor, int number, int type, Found& found);
  void ConnectVisible(int station, TUPoint from, const std::vector<Found>& joined);

  // Station and point of every line drawn, so that a station listed twice is joined once.
  std::set<std::pair<int, int>> joined_;
};
