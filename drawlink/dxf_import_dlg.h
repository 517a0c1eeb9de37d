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
#include <optional>
#include <string>
#include <vector>

#include "drawlink/dxf_run_dlg.h"
#include "drawlink/dxf_settings.h"
#include "utils/coordinates.h"

class THintListBox;
class TMap;

namespace drawlink {

class TDXFParser;
struct DXF_ImportCounts;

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
  // In the place of ListBox1 while the tree's current node is no kind of objects: what to choose.
  QLabel* lbUOHint;
  QMenu* PopupMenu1;
  QAction* Information1;
  TDXFFileInfo* DXFFileInfo;
  TDXFImpSettings* DXFImpSettings;
  // The five built-in images, then the colours of the tree.
  std::vector<QPixmap> ImageList3;

  int SelectedLID = kUnset, SelectedDxfType = kUnset, SelectedKind = kUnset;

  const TDXFParser* Drawing() const { return parser_.get(); }
  // The box of everything the dialog's imports made, in the map's coordinates; none while they made nothing.
  const std::optional<TUWindow>& Drawn() const { return drawn_; }
  // Opens the file: the tree when the settings ask for it, the statistics and the names passed over.
  void OpenFile(const std::string& name);
  // The name typed into edFile opened, unless it is the file open already (Enter, or edFile left).
  void OpenTyped();
  void Open1Click();
  void TreeView1Change();
  void ComboBox1Change();
  void RefreshUOList();
  void Joinfields1Click();
  void btnImpExpClick();
  void reject() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // ListBox1 while a kind node is the tree's current node, else the hint of what to choose.
  void ShowUOListOrHint();
  // The import's end told in a box, whatever it was.
  void TellResult(RunEnd end, const DXF_ImportCounts* counts);

  TMap* map_;
  std::unique_ptr<TDXFParser> parser_;
  std::string opened_;  // the name of the file parser_ holds
  std::optional<TUWindow> drawn_;
  std::vector<std::string> skipped_;
};

}  // namespace drawlink
