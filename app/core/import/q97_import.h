// CQ97Import: a Q97 or QMF file into the layers of the open map. Each record goes by its layer type
// to the target cadastre layer, the regulation layer (LID 4) or the utility-lines layer (LID 19),
// each opened at its first record in a redaction over the whole plane and written directly: lines,
// texts, signs, contour markers with their property or regulation-contour rows, and geodetic points
// with their register rows and the points visible from them, which may come later in the file. At
// the end the contours of every layer touched are formed, their areas brought into their rows,
// and the labels made. The import is one unit: a stop or a failure leaves the map as before it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/import/import_filters.h"
#include "app/core/import/import_reports.h"
#include "app/core/import/import_run.h"
#include "app/core/import/run_coincidence.h"
#include "formatbank/base_q97_reader.h"
#include "layerstore/prim_kind.h"
#include "utils/local_array.h"

class CMapDocument;
class CSDCadaster;
class CSDRegulacia;
class TLayer;
class TPointCoincidence;
class TPrimitive;
class TPrimitiveGS;
struct TGeoPoint;
class TProgressMngrBase;
struct TSDGeosetData;

class CQ97Import : public formatbank::TBaseQ97Reader {
public:
  // A visible point as the file names it, and the point made for it (record 0 while not met).
  struct CVisPoint {
    int number, userIndex, record, lid;
  };

  // Makes the target layer when the map never had it; EMapDocument leaves.
  CQ97Import(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
             CMapDocument* document, int targetLID, const TImportFilters* filter, bool intersect);
  ~CQ97Import() override;

  // Reads the file into the map; an exception takes the whole import back before it leaves.
  void Execute();

  // The LIDs of the layers the import opened, in opening order.
  const std::vector<int>& OpenedLayers() const { return opened_; }

protected:
  void PreProcess() override {}
  void PostProcess() override;
  void PreProcessHeader() override {}
  void PostProcessHeader() override {}
  void PreProcessLayer() override;
  void PostProcessLayer() override;
  void PutLINE(int number, int code, int lineClass, int value4, double real1, double real2, formatbank::TDateTime birth,
               formatbank::TDateTime death, int layerType, int count, const formatbank::Q97Point* points) override;
  void PutTEXT(int number, double x, double y, int textType, int value5, int value6, double real7, double real8,
               double real9, double angle, int value11, int value12, int value13, formatbank::TDateTime birth,
               formatbank::TDateTime death, int layerType, const std::string& text) override;
  void PutSIGN(int number, int code, double x, double y, double angle, formatbank::TDateTime birth,
               formatbank::TDateTime death, int layerType) override;
  void PutMARKER(int prefix, int district, int property, int building, int contourKind, double x, double y,
                 formatbank::TDateTime birth, formatbank::TDateTime death, int layerType) override;
  void PutV(int number, int value2, double x, double y, formatbank::TDateTime birth, formatbank::TDateTime death,
            int layerType) override;
  void PutGEO(int number, int code, int pointClass, int heightClass, double x, double y, double height, double mx,
              double my, double mh, formatbank::TDateTime birth, formatbank::TDateTime death, int layerType,
              std::vector<int>& visiblePoints) override;
  void PutTERENT(int number, double x, double y, double height, formatbank::TDateTime birth,
                 formatbank::TDateTime death, int layerType) override;
  void PutF(int, double, double, double, double, double, double, double, double, double, int) override {}

private:
  // A layer the import writes, with the largest user indexes of its own classes.
  struct ImportLayer {
    TLayer* layer = nullptr;
    int lid = 0;
    int kind = -1;  // of the layer-kind table: 1 cadastre, 3 regulation
    int maxUserIndexes[prim_kind::kCount] = {};
    bool textsStale = false;
    // The run's coincidence search over the point table it was made for: dense detail points meet
    // the layer's whole-metre boxes many times over.
    CRunCoincidence coincidence;
  };
  // The points a G record still waits for, under the Info of the point that sees them.
  struct Pending {
    int viewerNumber;
    std::vector<CVisPoint> points;
  };
  using PointKey = std::tuple<int, int, int>;  // number, user index, LID

  // The layer of a record, opened at its first record; null when its type names none, the filter
  // holds it back (kind flag, then the flag of the layer's kind) or the layer cannot be had.
  ImportLayer* Admitted(int layerType, int kindFlag);
  ImportLayer* Open(int lid);
  int Checked(ImportLayer& layer, int kind, int userIndex, const char* kindName) const;
  int LineClassOfUserObject(int userIndex, int layerType, ImportLayer& layer) const;
  // The dates of the primitive of that Info, when the record has any.
  void SetDates(ImportLayer& layer, TPrimitive& table, int info, formatbank::TDateTime birth,
                formatbank::TDateTime death);
  // A point of a V or T record with its register row.
  void PutSinglePoint(int number, int userIndex, double x, double y, double height, formatbank::TDateTime birth,
                      formatbank::TDateTime death, int layerType);
  void AddRegisterRow(ImportLayer& layer, int info, const TSDGeosetData& row);
  // The layer's point table with its coincidence search, made again when the table was reopened.
  TPointCoincidence& Coincidence(ImportLayer& layer, TPrimitiveGS*& points);
  // The register's number of a point; one longer than the register's column is said, and the point
  // keeps none.
  std::string RegisterNumber(int lid, int number);
  // A point of the file: GS_Generate through the layer's search, with the dates set after it.
  bool GeneratePoint(ImportLayer& layer, int* info, int userIndex, const TGeoPoint& at, int pointClass, int heightClass,
                     const TLocalArray<unsigned int, 0>* visible, formatbank::TDateTime birth,
                     formatbank::TDateTime death);
  int FindPoint(const PointKey& key) const;
  void ResolveVisiblePoints(ImportLayer& layer);
  void CloseImportLayer(ImportLayer& layer);
  // False when the user stopped the forming.
  bool FormContours(ImportLayer& layer);
  void Rollback() noexcept;

  CMapDocument* document_;
  CImportReports reports_;
  const TImportFilters* filter_;
  const int targetLid_;
  const bool intersect_;
  int ekatte_;
  CSDCadaster* targetSD_;
  CSDRegulacia* regulationSD_;
  std::map<int, ImportLayer> layers_;  // by LID
  std::vector<int> opened_;
  bool targetTried_ = false;
  std::map<PointKey, int> pointIndex_;             // the first point made for each key
  std::map<int, std::map<int, Pending>> pending_;  // by LID, then by the viewer's Info
  CImportRun run_;
};
