// The walk of the writers over a grid's rows, with the dialog's gauge advanced and the window
// messages let through after each row.
#pragma once

#include "formkit/export_grid.h"
#include "formkit/progress_mngr_base.h"

class TGridWalk {
public:
  TGridWalk(TExportGrid& grid, TProgressMngrBase* progress) : grid_(grid), progress_(progress) {}

  void First() {
    if (progress_) {
      progress_->SetInterval(0, grid_.RowCount());
      progress_->SetProgress(0);
    }
    grid_.First();
  }
  void Next() {
    grid_.Next();
    if (progress_) progress_->IncProgress(1);
  }
  bool AtEnd() const { return grid_.AtEnd(); }

private:
  TExportGrid& grid_;
  TProgressMngrBase* progress_;
};
