// The group edit of the right sheet without the sheet: what its controls hold, the values read
// from them once, and the run that writes them into every right of the properties selected on a
// map view. A control left as the mode started it writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/shared_update.h"
#include "app/gui/semantic/cadastre/pravo_record.h"
#include "utils/calendar.h"

class CSDCadaster;

// An empty optional is a selector without a choice, a three-state box left grey or a date picker
// the user did not touch; an empty text is an empty edit.
struct PravoGroupTexts {
  std::optional<TDateTime> regdate;
  std::optional<std::int32_t> pravotype, vids, pridobivane;
  bool pridobivaneCleared = false;                  // the user emptied the selector
  std::optional<std::optional<TDateTime>> enddate;  // the box set: the date when checked, none when clear
  std::string chpart, znpart, docarea, comment;
  std::optional<bool> dop, proj;
  // the registration document
  std::optional<std::int32_t> doctype, izdatel;
  std::string docnum, doctom, docdelo, docreg, docbook;
  std::optional<TDateTime> docdate;
};

// The values a run writes; an empty optional leaves the stored value.
struct PravoGroupValues {
  std::optional<TDateTime> regdate;
  std::optional<std::int32_t> pravotype, vids;
  std::optional<OptionalInt> pridobivane;
  std::optional<OptionalDate> enddate;
  std::optional<std::int32_t> chpart;
  std::optional<double> znpart, docarea;
  std::optional<bool> dop, proj;
  std::optional<std::string> comment;
  std::optional<std::int32_t> doctype, izdatel;
  std::optional<std::string> docnum, doctom, docdelo, docreg, docbook;
  std::optional<TDateTime> docdate;
};

// Numerator, denominator and area are read in that order; the first that is no number is named and
// nothing is kept.
pravo::NumberFault ReadPravoGroupValues(const PravoGroupTexts& texts, PravoGroupValues& values);

void ApplyPravoGroupValues(const PravoGroupValues& values, TSDPravoData& right);
// The document's changed fields; false when the values change no field of a document.
bool ApplyPravoGroupDoc(const PravoGroupValues& values, TSDDocData& doc);

struct PravoGroupResult {
  int written = 0;
  int refused = 0;  // rights whose ideal parts would exceed one, left as they were
};

// Writes the values into every right of `imoti` in one transaction, each right tested against the
// property's rights as the run leaves them; a right whose parts would exceed one is left whole,
// its document too. A changed document that rights outside the run use as well changes only when
// `ask`, asked once before anything is written, says Yes; otherwise the run's rights get a copy.
// A failure rolls the whole run back and passes on.
PravoGroupResult SavePravoGroup(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti,
                                const PravoGroupValues& values, const semantic::AskYesNo& ask);
