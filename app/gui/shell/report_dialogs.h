// The report dialogs that the main window runs and lends the map: the sketches and cards made from
// report forms and the Word reports made from the document's templates. A dialog that needs
// something from the map ends its run with a result that says so; the main window lets the user
// pick it and runs the dialog again.
#pragma once

#include <string>
#include <vector>

#include "app/core/document/made_objects.h"
#include "utils/coordinates.h"

class ReportDialog {
public:
  // The result of a Word report's run that asks for the map.
  static constexpr int kWantsMap = 4;

  virtual ~ReportDialog() = default;
  virtual int Execute(int mode) = 0;
  // What the user picked on the map, for the next run: a polygon by its Info, or a window (none
  // when the user gave none).
  virtual void SetLastPrimitive(int info) = 0;
  virtual void SetLastWindow(const TUWindow* window) = 0;
  // What the report wrote into the map and the host removes when the report is closed.
  virtual std::vector<MadeObject> MadeObjects() const { return {}; }
};

// A Word template of the document's catalogue, as far as the main window reads it.
struct WordTemplate {
  std::string name;
  std::string hint;  // the prompt while the user picks on the map
  int dialogType = 0;
  int polygonType = 0;      // the polygon type of the object to pick
  std::vector<int> layers;  // the LIDs of the layers it fits
  // An office template the catalogue could not take: `name` says which and why; shown on every
  // layer and not to be chosen.
  bool unusable = false;
};

// The Word report dialogs, named after what they produce.
enum class WordDialog {
  kSkica,    // a property sketch, lent a polygon
  kTrgo,     // lent a window
  kImotReg,  // the property register, lent a polygon
  kTrasK,    // one run, lent nothing
  kRepK,     // the benchmark card on a layer of its own
  kApart,    // the apartment sketch, lent a polygon with only the current layer shown
};

// The dialog of a template's DialogType; a type without a dialog of its own makes the sketch.
WordDialog WordDialogOf(int dialogType);
