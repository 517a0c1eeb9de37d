// The grid export to XLSX workbooks of one sheet: one grid as title rows, a caption row, a row per
// record, the totals and footer rows; a master grid with its detail grid as a merged description
// row per master record followed by its detail rows.
#pragma once

#include <filesystem>
#include <vector>

#include "formkit/export_grid.h"
#include "formkit/export_job.h"
#include "formkit/progress_mngr_base.h"

namespace GridExcelExport {

// Both write the file whole or not at all and raise xlsx::XlsxError when it cannot be written.
// Every cell of the one grid's sheet is text, so that leading zeros and long numbers survive. The
// master and detail sheet writes a numeric column's numbers as number cells and the texts of the
// other columns as text cells, so that its numbers add up and its texts keep their zeros.
void ExcelFromGrid(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
                   TProgressMngrBase* progress);
void ExcelMasterDetail(const std::filesystem::path& fileName, TExportGrid& master, const TExportJob& masterJob,
                       TExportGrid& detail, const std::vector<TExportColumn>& detailColumns,
                       TProgressMngrBase* progress);

}  // namespace GridExcelExport
