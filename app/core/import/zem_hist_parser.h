// CZEMHistParser: a first pass over a ZEM file that learns which CADASTER contours are actual,
// history or project (from DATATYPE of their ZEMIMOTI rows) and, for every line, the kinds of the
// contours it bounds. The import then places each polygon, line and register row into the layer
// and database of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/core/base/containers/hash_storage.h"
#include "formatbank/zem_reader.h"

// The number of a property as a ZEM row gives it.
struct ZEM_PGCadNum {
  std::int32_t identm = 0;
  std::int32_t identi = 0;
  std::int32_t identn = 0;
  friend bool operator==(const ZEM_PGCadNum&, const ZEM_PGCadNum&) = default;
};

namespace zem_prepass {

constexpr std::uint16_t kActual = 1, kHistory = 2, kProject = 4;

// identm * 1000000 + identi * 1000 + identn, in 64 bits: the parts of a file reach any 32-bit value.
std::int64_t CadNumberKey(const ZEM_PGCadNum& number);
// The kind of a property by its DATATYPE.
std::uint16_t KindFromDataType(const std::string& dataType);

struct CadNumHash {
  std::uint32_t operator()(const ZEM_PGCadNum& number) const {
    const auto key = static_cast<std::uint64_t>(CadNumberKey(number));
    return static_cast<std::uint32_t>(key ^ (key >> 32));
  }
};

}  // namespace zem_prepass

class CZEMHistParser : public formatbank::TZEMReader {
public:
  // A contour or line number -> kind bits; the type the import engine reads.
  using KindMap = CHashStorage<std::uint16_t, std::int32_t>;
  using NumberMap = CHashStorage<std::int32_t, ZEM_PGCadNum, zem_prepass::CadNumHash>;
  // A contour number met again in CADASTER, with the line of the file where it was.
  struct Repeat {
    std::int32_t number = 0;
    int line = 0;
  };

  CZEMHistParser(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase* errors);

  KindMap ContourKinds{kBuckets};
  KindMap LineKinds{kBuckets};
  NumberMap NumberToContour{kBuckets};
  const std::vector<Repeat>& RepeatedContours() const { return repeated_; }
  // The pass read the file to its end without a stop.
  bool Finished() const { return finished_; }
  // The (line, contour) pairs of the CADASTER contours, in file order.
  const std::vector<std::pair<std::int32_t, std::int32_t>>& Lines() const { return lineContours_; }

protected:
  void PostProcess() override;
  void PutCONTUR(int type, int number, double x, double y, const int* lines, int count,
                 const std::string& layerName) override;
  void PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA, int line) override;
  void PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                   const std::string& DATATYPE, bool VAVOD, formatbank::TDateTime REGDATE,
                   formatbank::TDateTime ENDDATE, double STOJNOST, double DANOCENKA, const std::string& PREMAH,
                   const std::string& PROM, int TYPRAZP, const std::string& ZAKON, int line) override;

private:
  static constexpr std::uint32_t kBuckets = 4093;
  std::vector<std::pair<std::int32_t, std::int32_t>> lineContours_;  // (line, contour)
  std::vector<Repeat> repeated_;
  bool finished_ = false;
};
