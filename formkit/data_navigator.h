// TDataNavigator: what both data navigators share: ten buttons bound to a data set that move
// through it and edit it, enabled by where the cursor stands and whether the data set is being
// edited. The write buttons act on tables; a query can only be browsed.
#pragma once

#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>

#include "formkit/nav_button.h"
#include "platform/db/data_set.h"

class TDataNavigator : public QWidget, public db::DataSetObserver {
public:
  inline static const QString kDeleteQuestion = "Изтриване на записа?";

  explicit TDataNavigator(QWidget* parent = nullptr);
  ~TDataNavigator() override;

  void SetDataSet(db::DataSet* dataSet);
  db::DataSet* DataSet() const { return dataSet_; }

  void BtnClick(TNavigateBtn button);
  QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }

  bool ConfirmDelete = true;
  // Called before and after the action of a button (after it also when nothing was done).
  std::function<void(TNavigateBtn)> BeforeAction;
  std::function<void(TNavigateBtn)> OnClick;

  // Every non-empty line among the first ten becomes the hint of that button.
  void SetHints(const QStringList& hints);
  const QStringList& Hints() const { return hints_; }

  void dataSetEvent(db::DataSet& dataSet, db::DataSetEvent event) override;
  void dataSetDestroyed(db::DataSet&) override { SetDataSet(nullptr); }

protected:
  // Puts the captions (from the list, in button order) under the glyphs, or takes them away.
  void applyCaptions(bool show, const QStringList& captions);
  void ActiveChanged();
  void changeEvent(QEvent* event) override;

private:
  void DataChanged();
  void EditingChanged();
  void act(TNavigateBtn button);
  void cursorEnds(bool& atStart, bool& atEnd);

  std::array<QToolButton*, kNavButtonCount> buttons_{};
  db::DataSet* dataSet_ = nullptr;
  QStringList hints_;
  bool probing_ = false;
};
