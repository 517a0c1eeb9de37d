// Dates as the desktop class library keeps them (TDateTime: days since 30.12.1899, the time of day
// as the fraction) and the small codes of periodic dates: pay days, month days, consume flags.
// Nothing here reads or changes a process-wide date setting.
#pragma once

#include <string>

#include "formkit/date_format.h"
#include "utils/calendar.h"

namespace formkit {

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
// The date moved by whole months; the day is capped at the last day of the month reached.
TDateTime IncMonth(TDateTime d, int months);

std::string strdt(TDateTime d);     // "dd.mm.yyyy"
std::string XMLstrdt(TDateTime d);  // "yyyy-mm-dd"
std::string strdttm(TDateTime d);   // "dd.mm.yyyy:hh:nn"
TDateTime MinDate(TDateTime a, TDateTime b);
TDateTime MaxDate(TDateTime a, TDateTime b);
bool BetweenDates(TDateTime d, TDateTime from, TDateTime to);
std::string cutGdate(const std::string& s);
// "dd.mm.yyyy", or "m/d/yyyy" when the text has a "/"; the text counts up to its first blank. On
// success d gets the whole days; on failure d stays and the answer is false.
bool AStrToDate(const std::string& s, TDateTime& d);

short EncodePayDay(short type, short day);
void DecodePayDay(short code, short& day, short& type);
short EncodeMonthDay(short day, short month);
void DecodeMonthDay(short code, short& day, short& month);
TDateTime GetPayDate(int year, int month, int day, int n);
std::string EncodeConsume(bool b1, bool b2, bool b3, bool b4, bool b5);
void DecodeConsume(const std::string& s, bool& b1, bool& b2, bool& b3, bool& b4, bool& b5);

}  // namespace formkit
