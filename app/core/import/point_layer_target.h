// CPointLayerTarget: the cadastre layer that a point file (KOR, KPT, RGO) writes, with its
// register of geodetic points. It is opened once for the points, in a redaction over the whole
// plane, written directly; its layer and register stay in one transaction to the end, so that the
// file lands whole when the reading ends (a stop included) and not at all when it fails.
#pragma once

#include <memory>
#include <string>

#include "app/core/import/import_reports.h"
#include "app/core/import/import_run.h"
#include "app/core/import/run_coincidence.h"
#include "app/core/semantic/cadastre/imot_records.h"

class CMapDocument;
class CSDCadaster;
class TLayer;
class TPrimitiveGS;
class TProgressMngrBase;
struct TGeoPoint;
struct TSDGeosetData;

class CPointLayerTarget {
public:
  static constexpr const char* kLayerAccessError = "Грешка при достъп до слоя: ";

  // Makes the layer when the map never had it; EMapDocument leaves.
  CPointLayerTarget(CMapDocument& document, int lid, const CImportReports& reports);
  ~CPointLayerTarget();
  CPointLayerTarget(const CPointLayerTarget&) = delete;
  CPointLayerTarget& operator=(const CPointLayerTarget&) = delete;

  // Takes the layer for the points. A layer without a cadastre register, one the document cannot
  // give or one another redaction holds is reported; then nothing is open and the points are
  // passed over.
  void Open(bool importMode);
  // Makes what was written lasting: the map's extent, the labels (when asked), the redaction.
  void Close(bool labels);
  // Takes everything written back; never throws.
  void Rollback() noexcept;
  // Runs the reading; what it wrote is taken back when it leaves by an exception.
  template <class Read>
  void ReadWhole(Read read) {
    try {
      read();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // Writes one point of the file with its register row. A point on an existing one of its class
  // (the engine's coincidence) updates that point, keeping its visible points, and its row: the
  // measures MX, MY, MH when keepMeasures is false, else nothing of the row.
  void PutPoint(int type, const TGeoPoint& at, int signClass, int heightClass, const TSDGeosetData& row,
                bool keepMeasures);

  // The register number of a point the file names: empty when the file has none; one longer than
  // the register's column is said, and the point keeps none.
  std::string RegisterNumber(int number) const;
  // A real of the file as a register value: none when the file has none.
  static OptionalDouble Measure(double value);

  CMapDocument& Document;
  const int Lid;
  CSDCadaster* const Cadastre;
  const CImportReports& Reports;
  TLayer* Layer = nullptr;  // while open
  TPrimitiveGS* Points = nullptr;

private:
  void Forget();

  CImportRun run_;
  // The run's coincidence search: a file of dense detail points meets the layer's whole-metre
  // boxes many times over.
  CRunCoincidence coincidence_;
  int maxPointIndex_ = 0;
  bool importMode_ = false;
};

// The frame of an import of a point file: its reader, its reports at the reader's place and its
// target layer, and a reading that takes back what it wrote when it fails.
template <class TReader>
class CPointFileImport : public TReader {
public:
  // Loads the file (Exception when it cannot be read) and makes the layer when the map lacks it.
  CPointFileImport(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                   CMapDocument* document, int layerId)
      : TReader(file, progress, errors), reports_(errors, *this), target_(*document, layerId, reports_) {}

  // Reads the file into the layer; an exception takes back what was written before it leaves.
  void Execute() {
    target_.ReadWhole([this] { TReader::Execute(); });
  }

protected:
  CImportReports reports_;
  CPointLayerTarget target_;
};
