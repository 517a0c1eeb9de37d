// The number boxes and date pickers of the record sheets and dialogs: a strict conversion that
// beeps, empties and focuses a box that holds no integer, a lenient one with 0 for such a box,
// and the day numbers of the tables as the pickers' dates.
#pragma once

#include <QDate>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace boxes {

// The beep, the box emptied and focused: how a box whose text is refused is shown.
void Refuse(QLineEdit* box);
// The box's integer; none, after the beep, with the box emptied and focused, when it holds none.
std::optional<std::int32_t> Strict(QLineEdit* box);
// The box's integer, 0 when it holds none.
std::int32_t Lenient(const QLineEdit* box);

inline QDate DayZero() { return {1899, 12, 30}; }
inline double DayNumber(const QDate& date) { return static_cast<double>(DayZero().daysTo(date)); }
inline QDate DateOfDay(double dayNumber) { return DayZero().addDays(static_cast<qint64>(dayNumber)); }

}  // namespace boxes
