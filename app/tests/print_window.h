// The print window of the tests' CAD4 maps, typed into "Отпечатване на карта": at 1 : 1000, the
// 200 x 100 m of the properties' corner (X the northing, Y the easting), wherever the map's grid
// starts; and the printer dialog's own file printer, as the user picks it.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

#include <filesystem>
#include <utility>

#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/reports/print/map_print_dlg.h"

namespace program_test {

inline void TypeCornerPrintWindow(TMapPrintDlg& dialog, cad4_contour_map::Origin origin = {}) {
  dialog.edScale->setText("1000");
  for (auto [edit, value] : {std::pair{dialog.edXMin, origin.y},
                             {dialog.edYMin, origin.x},
                             {dialog.edXMax, origin.y + 100},
                             {dialog.edYMax, origin.x + 200}})
    edit->setText(QString::number(value, 'f', 0));
}

// The printer dialog's own file printer, as the user picks it, with the file's name typed.
inline void PrintToFile(QPrintDialog& setup, const std::filesystem::path& file) {
  auto* printers = setup.findChild<QComboBox*>("printers");
  ASSERT_NE(printers, nullptr);
  const int pdf = printers->findText("PDF", Qt::MatchContains);
  ASSERT_GE(pdf, 0) << "no file printer";
  printers->setCurrentIndex(pdf);
  auto* name = setup.findChild<QLineEdit*>("filename");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(file.string()));
  setup.accept();
}

}  // namespace program_test
