// TClfSelector: the classifier field of the record and search sheets: a number box, the entry's
// text and a lookup button that opens the search window. The user types a number and Enter, or
// picks from the window; the program reads the choice with GetSelectedClfData.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

#include "formkit/clf_data.h"
#include "formkit/clf_selector_site.h"

class TClfDataSet;
class TClfSelectorWnd;

class TClfSelector : public QWidget, public ClfSelectorSite {
public:
  static constexpr double kDefaultRatio = 0.3;

  explicit TClfSelector(QWidget* parent = nullptr);
  ~TClfSelector() override;

  // As tall as a line edit of the font; wide enough for the number, a few letters and the button.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  TClfData* GetSelectedClfData() const override { return selected_; }
  void SelectClf(const TClfData& key);
  void UnselectClf() override;
  void UpdateData() override;
  void ShowSelectedClf();
  void AlignInnerControls() override;

  double NumberTextRatio() const { return ratio_; }
  void SetNumberTextRatio(double ratio);
  TClfDataSet* ClfDataSet() const override { return dataSet_; }
  void SetClfDataSet(TClfDataSet* dataSet) override;
  void ForgetEntry() override { selected_ = nullptr; }

  std::function<void()> OnClfChanged;

  QLineEdit* NumberBox() const { return number_; }
  QLineEdit* TextBox() const { return text_; }
  QToolButton* LookupButton() const { return button_; }
  TClfSelectorWnd* LookupWindow() const { return window_.get(); }

  void OnChangeClfClick();

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnClfNumberKeyDown();
  // The entry of the typed number chosen; false when the text names none.
  bool TakeTypedNumber();
  void choose(TClfData* entry);
  bool hasSelection() const { return selected_ || haveCopy_; }

  QLineEdit* number_;
  QLineEdit* text_;
  QToolButton* button_;
  std::unique_ptr<TClfSelectorWnd> window_;
  double ratio_ = kDefaultRatio;
  TClfDataSet* dataSet_ = nullptr;
  TClfData* selected_ = nullptr;
  TClfData copy_;
  bool haveCopy_ = false;
  bool typed_ = false;  // the number box holds what the user typed, not the choice
};
