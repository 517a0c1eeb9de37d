// TImportDXFDlg: the import of a DXF file into a map. The file opens into a structure tree of
// layers, entity kinds by colour and blocks; the user pairs DXF layers with map layers and kinds
// of a colour with user objects of the chosen map layer, and runs the import. TDXFFileInfo shows
// the statistics of the open file and the names its reader passed over.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_run_dlg.h"
#include "drawlink/dxf_settings.h"

class THintListBox;
class TMap;

namespace drawlink {

class TDXFParser;

class TDXFFileInfo : public QDialog {
public:
  explicit TDXFFileInfo(QWidget* owner);

  QLabel *Label1, *Label2;
  QListWidget *ListBox1, *Messages;
  QPushButton* BitBtn1;
};

class TImportDXFDlg : public TDXFRunDlg {
public:
  static constexpr int kUnset = -1;
  static constexpr const char* kDxfFilters = "ACAD DXF file (*.dxf);;DXF Reference Table (*.drt);;All files (*.*)";

  TImportDXFDlg(QWidget* owner, TMap* map, std::filesystem::path iniFile = DxfSettingsPath());
  ~TImportDXFDlg() override;

  QPushButton* Button1;
  QTreeWidget* TreeView1;
  QComboBox* ComboBox1;
  QLineEdit* edFilter;
  THintListBox* ListBox1;
  QPushButton* btnJoin;
  QMenu* PopupMenu1;
  QAction* Information1;
  TDXFFileInfo* DXFFileInfo;
  TDXFImpSettings* DXFImpSettings;
  // The five built-in images, then the colours of the tree.
  std::vector<QPixmap> ImageList3;

  int SelectedLID = kUnset, SelectedDxfType = kUnset, SelectedKind = kUnset;

  const TDXFParser* Drawing() const { return parser_.get(); }
  // Opens the file: the tree when the settings ask for it, the statistics and the names passed over.
  void OpenFile(const std::string& name);
  void Open1Click();
  void TreeView1Change();
  void ComboBox1Change();
  void RefreshUOList();
  void Joinfields1Click();
  void btnImpExpClick();
  void reject() override;

private:
  TMap* map_;
  std::unique_ptr<TDXFParser> parser_;
  std::vector<std::string> skipped_;
};

}  // namespace drawlink
