// The right that the right sheet writes: its three number edits read as numbers, the record of a
// new right, and the answer of the save to each result of the rights table's test. Pure, so that
// the rules of a save are tested without the sheet.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"

namespace pravo {

// An integer in decimal, or a real with "." as its only decimal separator; blanks around count
// for nothing and an empty text gives no value. False for a text that is no such number.
bool ReadInteger(const std::string& text, OptionalInt& value);
bool ReadReal(const std::string& text, OptionalDouble& value);

// A real in the shortest general form of at most 15 significant digits, as the number edits show it.
std::string GeneralText(double value);

// The edit that stopped the reading of the numbers.
enum class NumberFault { kNone, kChPart, kZnPart, kDocarea };

// Numerator, denominator and area, read in that order into the right; the first text that is no
// number stops the reading and names its edit.
NumberFault ReadNumbers(const std::string& chpart, const std::string& znpart, const std::string& docarea,
                        TSDPravoData& right);

// A new right of the property for the owner: no end, no manner of acquisition, no end document.
TSDPravoData NewPravo(std::uint32_t imotId, std::int32_t personId);

// What a save does with a result of the test of its right.
struct CheckReply {
  enum Kind { kWrite, kAsk, kRefuse };
  Kind kind = kWrite;
  const char* text = nullptr;
  const char* caption = nullptr;
  int flags = 0;  // of the message box
};
CheckReply ReplyToCheck(std::uint8_t code, bool newRight);
// Shows the reply's box when it has one: true when the save goes on to write.
bool Answer(const CheckReply& reply);

}  // namespace pravo
