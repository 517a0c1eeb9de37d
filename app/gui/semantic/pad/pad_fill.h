// What a row of a PAD search gives the record sheet that asked for it: for each sheet and kind of
// property the columns, the controls they go into and how. The property and right sheets fill only
// what the user left empty; the person sheet takes every column that has a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db {
class DataSet;
}

namespace padfill {

// The sheets that carry the PAD panel.
enum class PadSheet { kImot, kPerson, kPravo };

enum class PadStep {
  kText,         // the column's text into an edit
  kInteger,      // the column as a decimal integer into an edit
  kReal,         // the column in its shortest general form into an edit
  kClassifier,   // the entry whose number is the column, in a selector
  kDate,         // the column's date into a date picker, always replaced
  kFloorsBelow,  // the column less the second column, both needed, into an edit
  kIdealPart,    // numerator and denominator (second column, second control); a percentage as a fraction
};

struct PadFillRule {
  const char* column;
  const char* control;
  PadStep step;
  const char* second = nullptr;         // kFloorsBelow, kIdealPart
  const char* secondControl = nullptr;  // kIdealPart
};

// The rules of the sheet for a property of that kind (0 land, 1 building, 2 self-contained
// object, others none); the person sheet has one set for all.
std::vector<PadFillRule> FillRules(PadSheet sheet, int imotKind);

// The controls of a sheet as the fill sees them, by their names.
class PadFillTarget {
public:
  virtual std::string Text(const char* control) const = 0;
  virtual void SetText(const char* control, const std::string& text) = 0;
  virtual bool HasSelection(const char* control) const = 0;
  // None clears the selection.
  virtual void SelectNumber(const char* control, std::optional<std::int32_t> number) = 0;
  virtual void SetDate(const char* control, double date) = 0;

protected:
  ~PadFillTarget() = default;
};

// Copies the current row of `row` into the controls by the sheet's rules. A column the row lacks
// is passed over.
void FillFromRow(PadSheet sheet, int imotKind, db::DataSet& row, PadFillTarget& target);

// A PAD share as the right sheet enters it: a numerator of -1 marks a percentage in the
// denominator's column, entered as hundredths of a percent over 10 000; otherwise both as integers.
std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> IdealPart(std::optional<std::int64_t> numerator,
                                                                              std::optional<double> denominator);

}  // namespace padfill
