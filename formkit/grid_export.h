// The entry points of the grid export: one call hands a grid on the screen to the export dialog.
// InitReportsUnit names the views file and the user first. The save-file question and the opening
// of a written document with the desktop's program can be replaced (grid_export_hooks.h).
#pragma once

#include <string>

#include "formkit/grid_export_hooks.h"

class QTableView;
class QTableWidget;
class QWidget;
class TfrmSaveRep;

void InitReportsUnit(const std::string& iniFileName, const std::string& userName);

// A data grid, a grid of texts whose row 0 holds the titles, a master grid with its detail grid.
void PrintGrid(QTableView* grid, const std::string& callerName, const std::string& header, const std::string& totals,
               const std::string& footer);
void PrintStrGrid(QTableWidget* grid, const std::string& callerName, const std::string& header,
                  const std::string& totals, const std::string& footer);
void PrintGridMD(QTableView* master, QTableView* detail, const std::string& callerName, const std::string& header,
                 const std::string& totals, const std::string& footer);

// The dialog open now, null when there is none.
extern TfrmSaveRep* frmSaveRep;
