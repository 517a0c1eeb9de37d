// The grid export to DOCX documents: one grid as a centred title, one table and a footer; a master
// grid with its detail grid as one table per master record, headed by a merged row describing it.
#pragma once

#include <filesystem>

#include "formkit/export_grid.h"
#include "formkit/export_job.h"
#include "formkit/progress_mngr_base.h"

namespace GridWordExport {

// Both write the file whole or not at all and raise docx::DocxError when it cannot be written.
void WordFromGrid(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
                  TProgressMngrBase* progress);
// The master columns describe each master record; the detail columns make its table.
void WordMasterDetail(const std::filesystem::path& fileName, TExportGrid& master, const TExportJob& masterJob,
                      TExportGrid& detail, const std::vector<TExportColumn>& detailColumns,
                      TProgressMngrBase* progress);

}  // namespace GridWordExport
