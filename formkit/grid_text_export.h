// The grid export to a delimited text file in Windows-1251: a line of captions, a line per row and
// the totals line, each ended by CR LF. A text that holds the delimiter, a quote or a line break is
// put in double quotes with its quotes doubled, so that the file reads back into the same cells.
#pragma once

#include <filesystem>
#include <string>

#include "formkit/export_grid.h"
#include "formkit/export_job.h"
#include "formkit/progress_mngr_base.h"

namespace GridTextExport {

// The bytes of the file.
std::string TableText(TExportGrid& grid, const TExportJob& job, TProgressMngrBase* progress);
// Writes the file whole or not at all; raises Exception, or cp1251::EncodeError for a text that
// Windows-1251 cannot hold.
void WriteFile(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
               TProgressMngrBase* progress);

}  // namespace GridTextExport
