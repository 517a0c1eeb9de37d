// TPrimitiveInfoDlg: the small window of the information tool. It shows one primitive of any layer
// of the map: its layer, kind, user object, identifying text, key, class, length, area or height,
// dates, points and the direction of a chain's first segment; empty and greyed without one. It is at
// least its design size and as wide as its texts need, within the screen.
#pragma once

#include <QWidget>

#include <vector>

#include "ui_primitive_info_dlg.h"

class CMapDocument;
class QLabel;
class TPrimitive;

// The window is laid out in primitive_info_dlg.ui; its rows are placed and sized to their texts by the code.
class TPrimitiveInfoDlg : public QWidget, public Ui::TPrimitiveInfoDlg {
public:
  // The design size: the least one.
  static constexpr int kClientWidth = 242, kClientHeight = 251;

  TPrimitiveInfoDlg(QWidget* owner, CMapDocument& document);

  // The primitive is a kind table positioned on it, not owned; null shows none.
  void SetPrimitive(TPrimitive* primitive);
  void ShowInfo();

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ShowNone();
  // The labels and boxes as wide as their texts need, the window as wide as they are, within the
  // screen.
  void FitToTexts();

  struct Row {
    QLabel* label;
    QWidget* box;
    int top, height;
  };
  std::vector<Row> rows_;
  int boxHeight_ = 0;  // a line's box
  int height_ = kClientHeight;

  CMapDocument& document_;
  TPrimitive* primitive_ = nullptr;
};
