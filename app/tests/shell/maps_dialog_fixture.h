// The maps dialogs' tests: map folders with an attribute file of their own, the known maps of the
// configuration, the registry of the windows, and the modal dialogs answered as a user answers them.
#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>

#include <filesystem>
#include <string>

#include "app/core/base/config/base_map_attr.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "formkit/tests/message_box_answer.h"
#include "map_document_fixture.h"
#include "utils/calendar.h"

namespace shell_test {

inline TDateTime Day(int year, int month, int day) {
  return static_cast<TDateTime>(calendar::DayOfDate({year, month, day}));
}

// The attribute file of a map in the folder, which is made when missing.
inline void WriteAttributeFile(const std::filesystem::path& folder, const std::string& name, int eknm,
                               TDateTime creation = Day(2003, 2, 1)) {
  std::filesystem::create_directories(folder);
  CBaseMapAttr map;
  map.Name = name;
  map.EKNM = eknm;
  map.Creation = creation;
  CSISection root;
  map.Write(root, false);
  ASSERT_TRUE(CSITextParser().WriteFile(folder / CMapDocAttributes::kFileName, root));
}

// Types the path into the name field of the next file dialog and confirms it as the user does; with
// asTyped the dialog's own check of the path is passed over, so that it takes
// even a path it would refuse (a folder gone meanwhile).
inline void answerNextFileDialog(const std::string& path, bool asTyped = false) {
  whenModal<QFileDialog>([path, asTyped](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    QDialog* asDialog = dialog;  // the file dialog's own accept checks the path first
    if (asTyped)
      asDialog->QDialog::accept();
    else
      asDialog->accept();
  });
}

inline void cancelNextFileDialog() {
  whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
}

class MapsDialogTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    TMapsManageDlg::View = MapsViewSettings{};
    QLocale::setDefault(QLocale::c());
  }
  // A known map that need not be on the disk.
  CBaseMapAttr& Known(const std::string& name, int eknm, const std::string& path, TDateTime creation = 0) {
    return config_->AddMap(name, eknm, creation, 0, 0, path);
  }
  std::string Folder(const std::string& relative) const { return (dir_ / relative).string() + "/"; }

  ShellWindows windows_;
};

}  // namespace shell_test
