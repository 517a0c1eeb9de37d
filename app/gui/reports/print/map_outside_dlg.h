// "Текстове за извънкартно оформление": the eighteen lines of a decoration with their fonts, kept
// in ".out" files; the decoration changes only on OK.
#pragma once

#include <QDialog>

#include <array>

#include "app/gui/reports/print/text_element.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TMapOutsideDlg : public QDialog {
public:
  explicit TMapOutsideDlg(TOutsideBlocks& blocks, QWidget* parent = nullptr);

  // The edits block by block in the decoration's order, line 1 first: edUpperLeft1 .. edDownRight3.
  std::array<QLineEdit*, 18> Edits{};
  // The font button on the right of each edit.
  std::array<QToolButton*, 18> FontButtons{};
  QPushButton* bnOK;
  QPushButton* bnCancel;
  QPushButton* bnSave;
  QPushButton* bnLoad;

  QLineEdit* Edit(int block, int line) const { return Edits[static_cast<std::size_t>(block * 3 + line)]; }
  // The texts and fonts of the edits as blocks.
  TOutsideBlocks EditedBlocks() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void SpeedButton1Click(int index);
  void bnOKClick();
  void bnSaveClick();
  void bnLoadClick();
  void ShowBlocks(const TOutsideBlocks& blocks, bool keepTitle);

  TOutsideBlocks& blocks_;
  QFont titleFont_;
  QString titleText_;
};
