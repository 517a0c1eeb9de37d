// The date functions of date_utils.h, on the program's civil calendar (utils/calendar.h).
#include "formkit/date_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace formkit {

namespace {

using calendar::CivilDate;

// Converts between calendar dates and day numbers whose fraction is the time of day, and packs the
// small codes of periodic dates. Dates pass through fromCivil() and toCivil(), which hand the
// calendar whole days only. Text comes in through AStrToDate(), which normalises it for
// parseDate(), and goes out through the strdt family. GetPayDate() builds on IncMonth() and on
// capping the day to the month's length. No state is kept between calls; only two-digit years
// depend on the clock.
TDateTime fromCivil(const CivilDate& date) { return static_cast<double>(calendar::DayOfDate(date)); }

// Floors rather than truncates, so a time before day 0 falls on the earlier day: -0.25 is day -1
// at 18:00.
CivilDate toCivil(TDateTime d) { return calendar::DateOfDay(static_cast<std::int64_t>(std::floor(d))); }

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// Day, month and year as numbers separated by "."; two-digit years fall into the current century.
std::optional<CivilDate> parseDate(const std::string& text, bool monthFirst) {
  std::vector<int> parts;
  // A value of -1 means no digit since the last separator, which tells a missing part from a zero.
  int value = -1, digits = 0;
  // Runs one step past the end with a made-up ".", which closes the last number without extra code
  // after the loop.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '.';
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (++digits > 4) return std::nullopt;
    } else if (c == '.' || (c == ' ' && i + 1 == text.size())) {
      if (value < 0) {
        if (i == text.size() && c == '.') break;  // the text ended with its separator
        return std::nullopt;
      }
      parts.push_back(value);
      value = -1, digits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (parts.size() != 3) return std::nullopt;
  int y = parts[2];
  // With the clock in 2024, 7 becomes 2007 and 99 becomes 2099; there is no sliding window.
  if (y < 100) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    y += (local.tm_year + 1900) / 100 * 100;
  }
  const int m = monthFirst ? parts[0] : parts[1];
  const int dd = monthFirst ? parts[1] : parts[0];
  const CivilDate date{y, m, dd};
  if (!calendar::IsValidDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

}  // namespace

TDateTime EncodeDate(int y, int m, int d) { return fromCivil({y, m, d}); }

TDateTime EncodeDateTime(int y, int m, int d, int hour, int minute, int second) {
  // The divisor is a double, so the division keeps the fraction: 06:00:00 gives 21600 / 86400.0 =
  // 0.25.
  return EncodeDate(y, m, d) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

void DecodeDate(TDateTime d, int& y, int& m, int& dd) {
  const CivilDate date = toCivil(d);
  y = date.year, m = date.month, dd = date.day;
}

// Keeps the time of day. 31.01.2023 plus 1 gives index 2023 * 12 + 0 + 1 = 24277, so year 2023,
// month 2, and the day is capped at 28.
TDateTime IncMonth(TDateTime d, int months) {
  const CivilDate date = toCivil(d);
  // Month arithmetic on months since year 0, floored so that moving back across January works.
  const std::int64_t monthIndex = static_cast<std::int64_t>(date.year) * 12 + (date.month - 1) + months;
  const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const int month = static_cast<int>(monthIndex - year * 12) + 1;
  const int day = std::min(date.day, calendar::DaysInMonth(year, month));
  return fromCivil({static_cast<int>(year), month, day}) + (d - std::floor(d));
}

std::string strdt(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return format("%02d.%02d.%04d", dd, m, y);
}

std::string XMLstrdt(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return format("%04d-%02d-%02d", y, m, dd);
}

std::string strdttm(TDateTime d) {
  // Whole minutes, as a clock shows them; the small term absorbs the binary fraction's error.
  const long long minutes = static_cast<long long>(std::floor((d - std::floor(d)) * 86400 + 1e-3)) / 60;
  return strdt(d) + format(":%02d:%02d", static_cast<int>(minutes / 60 % 24), static_cast<int>(minutes % 60));
}

TDateTime MinDate(TDateTime a, TDateTime b) { return a < b ? a : b; }

TDateTime MaxDate(TDateTime a, TDateTime b) { return a > b ? a : b; }

bool BetweenDates(TDateTime d, TDateTime from, TDateTime to) { return from <= d && d <= to; }

// Returns the first word between blanks: "  01.02.2024 10:30" gives "01.02.2024", and a text of
// blanks only gives an empty one.
std::string cutGdate(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(' ');
  const std::string trimmed = s.substr(first, last - first + 1);
  return trimmed.substr(0, trimmed.find(' '));
}

bool AStrToDate(const std::string& s, TDateTime& d) {
  const std::size_t blank = s.find(' ');
  // One blank is kept at the end, which parseDate() accepts there. A text that starts with a blank
  // is cut to that blank alone and fails.
  std::string text = blank == std::string::npos ? s : s.substr(0, blank + 1);
  const bool american = text.find('/') != std::string::npos;
  if (american)
    for (char& c : text)
      if (c == '/') c = '.';
  const std::optional<CivilDate> date = parseDate(text, american);
  if (!date) return false;
  d = fromCivil(*date);
  return true;
}

// Day 5 becomes 205 for type 0, 105 for type 2 and stays 5 otherwise. Days 1 to 100 keep the three
// ranges apart for DecodePayDay().
short EncodePayDay(short type, short day) {
  if (type == 0) return static_cast<short>(day + 200);
  if (type == 2) return static_cast<short>(day + 100);
  return day;
}

void DecodePayDay(short code, short& day, short& type) {
  // Code 0 is read as day 30 of type 1.
  if (code == 0) code = 30;
  if (code > 200) {
    day = static_cast<short>(code - 200), type = 0;
  } else if (code > 100) {
    day = static_cast<short>(code - 100), type = 2;
  } else {
    day = code, type = 1;
  }
}

// 31 December becomes 12 * 100 + 31 = 1231, which DecodeMonthDay() splits by 100.
short EncodeMonthDay(short day, short month) { return static_cast<short>(month * 100 + day); }

void DecodeMonthDay(short code, short& day, short& month) {
  day = static_cast<short>(code % 100);
  month = static_cast<short>(code / 100);
}

namespace {

// The day capped at the last day of the month, so that 31 in a short month is no invalid date.
TDateTime cappedDate(int y, int m, int d) { return EncodeDate(y, m, std::min(d, calendar::DaysInMonth(y, m))); }

}  // namespace

// n counts from 1, which stays in month m. A February start computes the target month directly,
// because a day already capped by February would stay low: 2023, 2, 31 with n = 3 gives t = 4 and
// 30.04.2023, not 28.04.
TDateTime GetPayDate(int y, int m, int d, int n) {
  const int t = m + n - 1;
  if (t == 2) return IncMonth(cappedDate(y, m, std::min(d, 28)), n - 1);
  // A month past December runs into the next year instead of making an invalid date.
  if (m == 2) return cappedDate(y + (t - 1) / 12, (t - 1) % 12 + 1, d);
  return IncMonth(cappedDate(y, m, d), n - 1);
}

std::string EncodeConsume(bool b1, bool b2, bool b3, bool b4, bool b5) {
  std::string out;
  const bool flags[] = {b1, b2, b3, b4, b5};
  for (int i = 0; i < 5; ++i)
    if (flags[i]) out += static_cast<char>('1' + i);
  return out;
}

// Sets all five flags whatever the order of the digits; other characters are ignored. "13" sets b1
// and b3 only.
void DecodeConsume(const std::string& s, bool& b1, bool& b2, bool& b3, bool& b4, bool& b5) {
  bool* flags[] = {&b1, &b2, &b3, &b4, &b5};
  for (int i = 0; i < 5; ++i) *flags[i] = s.find(static_cast<char>('1' + i)) != std::string::npos;
}

}  // namespace formkit
