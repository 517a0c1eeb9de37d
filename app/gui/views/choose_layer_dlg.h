// TChooseLayerDlg: the layer to copy the selection into (copy mode) or to empty (delete mode). It
// lists the open layers other than the current one; semantic data can be copied only between
// cadastre layers, and a project is reflected only when semantic data is copied.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "ui_choose_layer_dlg.h"

class CMapDocument;

namespace choose_layer {
struct TChoice {
  int lid;
  std::string name;
};
// The open layers of the map's list other than the current one (with it, when asked), in list
// order, each named by the layer-kind table or, for an ID it lacks, by the list.
std::vector<TChoice> Choices(CMapDocument& document, bool withCurrent = false);
// Both layers are cadastre layers (0, 1, 2 or 18).
bool SemanticCopyAllowed(int targetLid, int currentLid);
}  // namespace choose_layer

// The form is laid out in choose_layer_dlg.ui; the mode names the button and hides the copy options.
class TChooseLayerDlg : public QDialog, public Ui::TChooseLayerDlg {
public:
  static constexpr int kCopyModeHeight = 196;
  static constexpr int kDeleteModeHeight = 148;

  TChooseLayerDlg(QWidget* owner, bool deleteMode, CMapDocument& document);

  bool Execute(const QString& question);
  // The LID of the chosen layer, -1 when none is chosen.
  int GetSelectedLayer() const;

  void FormCreate();
  void cbLayersChange();
  void CopySemDataCheckBoxClick();

private:
  CMapDocument& document_;
  // The states of the two boxes the last time each was enabled.
  bool semanticRemembered_ = false;
  bool projectRemembered_ = false;
};
