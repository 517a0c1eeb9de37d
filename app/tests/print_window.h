// The print window of the tests' CAD4 maps, typed into "Отпечатване на карта": at 1 : 1000, the
// 200 x 100 m of the properties' corner (X the northing, Y the easting).
#pragma once

#include <QLineEdit>

#include <utility>

#include "app/reports/print/map_print_dlg.h"

namespace program_test {

inline void TypeCornerPrintWindow(TMapPrintDlg& dialog) {
  dialog.edScale->setText("1000");
  for (auto [edit, text] :
       {std::pair{dialog.edXMin, "2000"}, {dialog.edYMin, "1000"}, {dialog.edXMax, "2100"}, {dialog.edYMax, "1200"}})
    edit->setText(text);
}

}  // namespace program_test
