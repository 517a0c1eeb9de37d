// THintListBox: a list box that shows a row too wide for it in a hint and narrows its rows to the
// text typed into it or given by SetFilter, through its filter engine, one unit with it. Each row
// carries an object (its index after SetItems).
#pragma once

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "formkit/filter_type.h"

class TBetterHintWindow;
class THintListBox;

// TListBoxFilterEngine: narrows a list box to the rows that match a text by moving the others into
// a hidden list and back, so that the rows keep their objects and come back when the text changes.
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

class THintListBox : public QListWidget {
public:
  explicit THintListBox(QWidget* parent = nullptr);
  ~THintListBox() override;

  void SetFilter(const QString& text);
  void SetFilterType(TFilterType type);
  TFilterType FilterType() const { return filterType_; }
  void SetItems(const QStringList& items);
  void DoFilter(const QString& text) { engine_.DoFilter(text); }
  TListBoxFilterEngine& Engine() { return engine_; }
  const QString& TypedText() const { return typedText_; }
  // The hint shown for the row under the mouse, or nullptr.
  const TBetterHintWindow* ShownHint() const;

  // Set by the combo box that dropped the list down: Esc closes it without accepting.
  std::function<void()> OnCloseDropDown;

  // Row access of the filter engine.
  void AddRow(const QString& text, const QVariant& object, const QString& upper = {});
  void RemoveRow(int row) { delete takeItem(row); }
  QString RowText(int row) const { return item(row)->text(); }
  QVariant RowObject(int row) const { return item(row)->data(Qt::UserRole); }
  QString RowUpperText(int row) const { return item(row)->data(kUpperRole).toString(); }

protected:
  static constexpr int kUpperRole = Qt::UserRole + 1;

  // Called for each new row before it enters the list.
  virtual void prepareRow(QListWidgetItem*) {}
  // Esc: the check list always ends there, the plain list only when a combo box dropped it down.
  virtual bool escapeEndsTyping() const { return static_cast<bool>(OnCloseDropDown); }
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void hideHint();

  int hintedRow_ = -1;
  std::unique_ptr<TBetterHintWindow> hint_;
  QString typedText_;
  TFilterType filterType_ = ftFirstLetter;
  TListBoxFilterEngine engine_;
};
