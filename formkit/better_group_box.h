// TBetterGroupBox: the group box of the dialogs: a check box in its frame line switches every
// control inside on or off, a caption button rolls it up to its title line, and the checked radio
// button inside is read and set as an index (its "Tag" property by default). With its enable box
// the group takes the focus by Tab and Space switches it, as a click on the box does.
#pragma once

#include <QGroupBox>

#include <functional>

class TBetterGroupBox : public QGroupBox {
public:
  static constexpr int kRolledUpHeight = 14;

  explicit TBetterGroupBox(QWidget* parent = nullptr);

  bool Checked() const { return checked_; }
  void SetEnable(bool checked);
  // The check alone, the controls inside left as they are: the state a form laid out with the box
  // empty starts in, as one built in code did, its controls added after the check was set.
  void SetEnableMark(bool checked);
  bool Minimized() const { return minimized_; }
  void SetMinimized(bool minimized);
  bool CaptionCenter() const { return captionCenter_; }
  void SetCaptionCenter(bool center);
  bool ShowEnableBtn() const { return showEnableBtn_; }
  void SetShowEnableBtn(bool show);
  bool ShowMinimizeBtn() const { return showMinimizeBtn_; }
  void SetShowMinimizeBtn(bool show);

  int rbGetIndex() const;
  void rbSetIndex(int index);
  // How a radio button's index is told; an empty function restores the default.
  void SetrbIndexFunc(std::function<int(QObject*)> indexOf);
  static int _rbGetIdx_(QObject* child);

  QRect CalcBtnRect() const;
  QRect CalcEnableBtnRect() const;
  int CaptionLeft() const;  // where the caption starts, as painted

  std::function<void()> OnCheck;
  std::function<void()> OnMinimize;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;  // QGroupBox takes Space for itself before keyPressEvent

private:
  void ChangeEnableState();
  void ToggleEnable();  // the user's switch of the enable box
  void ChangeState();
  QList<QWidget*> childControls() const;

  bool checked_ = true;
  bool captionCenter_ = false;
  bool showEnableBtn_ = true;
  bool showMinimizeBtn_ = true;
  bool minimized_ = false;
  int savedHeight_ = 0;
  std::function<int(QObject*)> indexOf_ = &TBetterGroupBox::_rbGetIdx_;
};
