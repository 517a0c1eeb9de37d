// CImportFinish: the end of a run. The side layers' redactions applied; the contours of every
// layer the run wrote formed and nested, those left unformed reported with the former's reason;
// the owners labelled; the codes the classifier does not list named; then the run committed.
// A stop or a failure takes the whole run back.
#pragma once

#include <vector>

#include "app/core/import/import_register_rows.h"

class TPrimitive;

class CImportFinish : public CImportRegisterRows {
protected:
  using CImportRegisterRows::CImportRegisterRows;

  // The end of the file: everything finished and committed, or taken back on a stop.
  void FinishRun();
  // A side layer at the end of the import: its redaction applied, then (history and project) its
  // contours formed and labelled.
  void FinishSideLayer(TLayer*& layer, bool finish);
  void FinishLayer(TLayer& layer);
  void FormLayerContours(TLayer& layer);
  void ReportUnformed(TLayer& layer);
  void LabelLayer(TLayer& layer, CSDBase* semantic);
  void LabelOwners(TLayer& layer, const std::vector<int>& infos, TPrimitive* owners);
  // One object's labels; its failure is reported and the labelling goes on with the next object,
  // but for a failure of the database itself, which ends the layer's labelling.
  void LabelOwner(TLayer& layer, TPrimitive* owner, int info);
  // The property rows of the run that carry a code the program's classifier does not list, named
  // once per code and column; the codes stay as the file gave them.
  void ReportUnlistedCodes();
  void CancelImport() noexcept;
};
