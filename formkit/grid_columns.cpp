// Choosing and titling a grid's columns.
#include "formkit/grid_columns.h"

#include <QHeaderView>

#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_fit.h"
#include "platform/db/data_set.h"
#include "platform/db/field_def.h"

// Hides the data set's columns, then shows the listed ones by field name, each at the next place
// from the left.
void ShowGridColumns(TDBHintGrid& grid, const std::vector<GridColumn>& columns) {
  db::DataSet* data = grid.DataSet();
  if (!data || !data->isOpen()) return;
  const std::vector<db::FieldDef>& defs = data->fieldDefs();
  for (int i = 0; i < static_cast<int>(defs.size()); ++i) grid.setColumnHidden(i, true);
  QHeaderView* header = grid.horizontalHeader();
  int place = 0;
  for (const GridColumn& column : columns) {
    int position = -1;
    for (int i = 0; i < static_cast<int>(defs.size()); ++i)
      if (QString::fromStdString(defs[i].name).compare(column.field, Qt::CaseInsensitive) == 0) position = i;
    // An unknown field is skipped and takes up no place.
    if (position < 0) continue;
    grid.setColumnHidden(position, false);
    if (!column.title.isEmpty()) grid.Model()->SetTitleCaption(position, column.title);
    // Each move shifts other sections, so the visual index is asked anew: for C, A out of A B C, A
    // is at 1 once C has moved.
    header->moveSection(header->visualIndex(position), place++);
  }
  grid_fit::FitColumns(grid);
}
