// TBetterNavigator: the navigator under the nomenclature grids: flat buttons with their captions
// under the glyphs, and a set of buttons that may be enabled at all.
#pragma once

#include <QStringList>
#include <set>

#include "formkit/data_navigator.h"

class TBetterNavigator : public TDataNavigator {
public:
  explicit TBetterNavigator(QWidget* parent = nullptr);

  const QStringList& Captions() const { return captions_; }
  void SetCaptions(const QStringList& captions);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool show);
  // Enables exactly these buttons now; the data set's own state may change them again later.
  void SetEnableButtons(const std::set<TNavigateBtn>& buttons);
  const std::set<TNavigateBtn>& EnableButtons() const { return enableButtons_; }

private:
  QStringList captions_;
  bool showCaptions_ = true;
  std::set<TNavigateBtn> enableButtons_;
};
