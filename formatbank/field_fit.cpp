// The field fit of the row writer and the texts of what did not fit.
#include "formatbank/field_fit.h"

#include <cmath>

namespace formatbank {

namespace field_fit {

std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) break;
  }
  return utf8.substr(0, i);
}

bool NeedsRounding(double value, int decimals) {
  if (!std::isfinite(value)) return false;
  const double scaled = value * std::pow(10.0, decimals);
  // What the scaling itself adds is no decimal of the value.
  const double noise = 1e-6 + 1e-12 * std::fabs(scaled);
  return std::fabs(scaled - std::nearbyint(scaled)) > noise;
}

}  // namespace field_fit

void TFieldLosses::Add(std::string_view table, const TableFieldDef& field, Unfit what) {
  for (Loss& loss : losses_)
    if (loss.field == &field && loss.what == what && loss.table == table) {
      ++loss.rows;
      return;
    }
  losses_.push_back({std::string(table), &field, what, 1, {}});
}

void TFieldLosses::AddReplaced(std::string_view table, const TableFieldDef& field, std::string given) {
  const int row = !rowCounts_.empty() && table == rowTable_ ? rowCounts_[rowAt_].second : 0;
  losses_.push_back({std::string(table), &field, Unfit::Replaced, row, std::move(given)});
}

void TFieldLosses::CountRowsOf(std::string_view table) {
  rowTable_ = table;
  for (rowAt_ = 0; rowAt_ < rowCounts_.size(); ++rowAt_)
    if (rowCounts_[rowAt_].first == table) return;
  rowCounts_.emplace_back(std::string(table), 0);
}

std::vector<std::string> TFieldLosses::Texts() const {
  std::vector<std::string> texts;
  for (Said& said : Warnings()) texts.push_back(std::move(said.text));
  return texts;
}

std::vector<TFieldLosses::Said> TFieldLosses::Warnings() const {
  std::vector<Said> said;
  said.reserve(losses_.size());
  for (const Loss& loss : losses_) {
    const TableFieldDef& f = *loss.field;
    std::string declared = std::string(1, f.type) + ' ' + std::to_string(f.length);
    if (f.kind == ValueKind::Real) declared += ' ' + std::to_string(f.decimals);
    const std::string rows = std::to_string(loss.rows) + (loss.rows == 1 ? " ред" : " реда");
    std::string text = "Таблица " + loss.table + ", колона " + f.name + " (" + declared + ")";
    text += loss.what == Unfit::Replaced ? ", ред " + std::to_string(loss.rows) + ": " : std::string(": ");
    switch (loss.what) {
      case Unfit::TooWide:
        text += "стойността на " + rows + " е по-голяма от допустимата за полето и не е изведена";
        break;
      case Unfit::Rounded:
        text += "стойността на " + rows + " има повече знаци след десетичната точка от полето и е закръглена";
        break;
      case Unfit::Cut: text += "текстът на " + rows + " е по-дълъг от полето и е съкратен"; break;
      case Unfit::Replaced:
        text += "текстът \"" + loss.given +
                "\" съдържа знаци, които кодовата таблица MIK няма, и е изведен с най-близките им";
        break;
      case Unfit::None: break;
    }
    said.push_back({loss.table, loss.what == Unfit::Replaced ? loss.rows : 0, std::move(text)});
  }
  return said;
}

}  // namespace formatbank
