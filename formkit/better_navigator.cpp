// The captioned navigator: the buttons share its width in one row.
#include "formkit/better_navigator.h"

#include <QHBoxLayout>

// Puts the inherited buttons in one row without gaps, all expanding to share the width. The same
// loop fills the captions, by button position, and the set of enabled buttons.
TBetterNavigator::TBetterNavigator(QWidget* parent) : TDataNavigator(parent) {
  setObjectName("TBetterNavigator");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < kNavButtonCount; ++i) {
    const auto b = static_cast<TNavigateBtn>(i);
    Button(b)->setAutoRaise(true);
    Button(b)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(Button(b));
    captions_ << kNavButtonTexts[i].caption;
    enableButtons_.insert(b);
  }
  // This must follow the loop, which fills the captions_ it passes on.
  SetShowCaptions(true);
}

void TBetterNavigator::SetShowCaptions(bool show) {
  showCaptions_ = show;
  applyCaptions(show, captions_);
}

// While captions are hidden the list is only stored; SetShowCaptions(true) applies it later.
void TBetterNavigator::SetCaptions(const QStringList& captions) {
  captions_ = captions;
  if (showCaptions_) applyCaptions(true, captions_);
}

void TBetterNavigator::SetEnableButtons(const std::set<TNavigateBtn>& buttons) {
  enableButtons_ = buttons;
  for (int i = 0; i < kNavButtonCount; ++i)
    Button(static_cast<TNavigateBtn>(i))->setEnabled(buttons.count(static_cast<TNavigateBtn>(i)) > 0);
  update();
}
