// TListBoxFilterEngine: narrows a list box to the rows that match a text by moving the others into
// a hidden list and back, so that the rows keep their objects and come back when the text changes.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "formkit/filter_type.h"

class THintListBox;

class TListBoxFilterEngine {
public:
  explicit TListBoxFilterEngine(THintListBox* listBox) : listBox_(listBox) {}

  void SetFilterType(TFilterType type) { filterType_ = type; }
  TFilterType FilterType() const { return filterType_; }

  void DoFilter(const QString& text);
  void PrepareFirstLetterFilter();
  // Keeps one row for each object of the list (an empty list changes nothing).
  void DoFilterByListOfIDS(QList<QVariant> ids);
  void ClearHidden() { hidden_.clear(); }
  int HiddenCount() const { return static_cast<int>(hidden_.size()); }

  void DoFirstLetterFilter();
  void DoStartingFilter(const QString& text);
  void DoContianingFilter(const QString& text);
  void DoEqualFilter(const QString& text);

private:
  struct Row {
    QString text;
    QVariant object;
    QString upper;  // the text as the filters compare it, kept while hidden
  };
  template <class Test>
  void narrow(const QString& text, Test passes);
  void restoreAll();

  THintListBox* listBox_;
  QList<Row> hidden_;
  QString firstLetterText_;
  TFilterType filterType_ = ftFirstLetter;
  bool found_ = false;
};
