// TIA_AidDlg: what every input-aid dialog shares. It stands at the right edge of the main window,
// takes the locator's echo off the view while shown and gives it back when it closes, leaves and
// comes back for picks on the map (the owner's pick events run while it is hidden), enables OK only
// with every value field filled, marks the first field that is not a number, and shows the text of
// a construction that fails, keeping itself open. TCoordFields is a pair of coordinate fields in
// the surveyors' order: "X" the northing (world y), "Y" the easting (world x).
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "utils/coordinates.h"
#include "viewkit/locator_types.h"

class QAction;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TBundles;
class TLocator;
class TPanelWst;

namespace input_aid {

// "%.3f": how every aid shows a coordinate.
QString Coordinate(double value);
// A typed number as the program reads it, with "." or "," as the decimal separator whatever the
// locale; false for a text that is not a finite number.
bool ParseNumber(const QString& text, double& value);

}  // namespace input_aid

struct TCoordFields {
  QLineEdit* x;  // shows the northing
  QLineEdit* y;  // shows the easting
  void Show(const TUPoint& p) const;
  // Adds the two fields with their labels to the grid at the row.
  void AddTo(QGridLayout& grid, int row, const QString& xLabel, const QString& yLabel) const;
};

class TIA_AidDlg : public QDialog {
public:
  // States every aid shares; its picks count from kFirstPick.
  static constexpr std::uint8_t kDone = 0, kShown = 1, kFirstPick = 2;

  std::uint8_t State() const { return state_; }
  const TUPoint& ResultPoint() const { return result_; }
  QAction* acOK;

protected:
  // A dialog without a view draws nothing and leaves the echo alone.
  TIA_AidDlg(QWidget* owner, TBundles* bundles, TPanelWst* view);

  // Placement at creation: the right edge 15 pixels inside the main window's; or centred on it.
  void PlaceAtRight();
  void CentreOnMain();

  // A new line field with its component name.
  QLineEdit* Field(const char* name, QWidget* parent = nullptr);
  TCoordFields CoordFields(const char* xName, const char* yName, QWidget* parent = nullptr);
  // The OK and cancel buttons on the action acOK; OK is enabled while every field given is filled.
  void MakeButtons(QPushButton* ok, QPushButton* cancel, std::initializer_list<QLineEdit*> required);
  void UpdateOk();

  // Runs the dialog modally until it ends other than for a pick; pick handles each pick state.
  // True when it ended with OK.
  bool Run(const std::function<void(std::uint8_t)>& pick);
  // Closes the dialog for a pick of that state.
  void LeaveFor(std::uint8_t pickState);
  void RedrawView();

  // The field's number; on failure its text is selected and it has the focus.
  bool Read(QLineEdit* field, double& value);
  bool Read(const TCoordFields& fields, TUPoint& p);
  // The OK of an aid: the construction under the guard; its failure text is shown and the dialog
  // stays open, on success the result is kept, the state is kDone and the dialog ends with OK.
  void Finish(const std::function<TUPoint()>& compute);
  // A message of the aid, shown plainly.
  static void Tell(const QString& text);

  // Picks that keep the points through the dialog's hiding and showing.
  virtual bool KeepsPoints(std::uint8_t state) const { return state >= kFirstPick; }
  // The dialog's own handlers of showing and closing (the protocol's echo is the base's).
  virtual void FormShow() {}
  virtual void FormClose() {}
  // Sets the points to (0, 0) as the dialog closes other than for a pick: its marks vanish.
  virtual void ClearPoints() {}

  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  TPanelWst* view_;
  TBundles* bundles_;
  std::uint8_t state_ = kDone;
  TUPoint result_{};

private:
  std::vector<QLineEdit*> required_;
  TLocator* echoLocator_ = nullptr;
  TEchoType echo_ = enNone;
};
