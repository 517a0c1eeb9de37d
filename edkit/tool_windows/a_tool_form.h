// TAToolForm: the base of the small floating tool windows beside the map views. A frameless window
// that stays above the others, with its own caption bar and a button on it that rolls the window
// up to the bar and down again. Each window keeps its own height to return to, so rolling one
// window never changes another's.
#pragma once

#include <QWidget>

class QPushButton;
class TToolHeader;

class TAToolForm : public QWidget {
public:
  static constexpr int kRollupButtonSize = 12;
  // What stays of a rolled-up window below its caption bar (its frame).
  static constexpr int kRolledUpFrame = 4;

  explicit TAToolForm(QWidget* owner = nullptr);
  ~TAToolForm() override;

  // Rolls the window up to its caption bar, or down to the height it had; callable from code.
  void bnRollupClick();
  bool RolledUp() const { return savedHeight_ > 0; }

  TToolHeader* Header;
  QPushButton* bnRollup;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The window's own activation handling never runs: a tool window does not take the activation
  // part of the main window's state (its caption bar still follows it).
  bool event(QEvent* event) override;

private:
  void placeRollupButton();

  int savedHeight_ = 0;
};
