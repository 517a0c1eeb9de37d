// The rules of the right sheet's save.
#include "app/gui/semantic/cadastre/pravo_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "app/core/semantic/cadastre/sd_prava.h"
#include "utils/message_box.h"

namespace pravo {

namespace {

std::string_view Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  return std::string_view(text).substr(from, text.find_last_not_of(" \t") - from + 1);
}

// from_chars takes no plus sign.
std::string_view Unsigned(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

template <class T, class... Format>
bool Parse(const std::string& text, PartVals::StateVal<T>& value, Format... format) {
  const std::string_view digits = Unsigned(Trimmed(text));
  if (digits.empty()) {
    if (!Trimmed(text).empty()) return false;
    value.Clear();
    return true;
  }
  T number{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, format...);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(number)) return false;
  value.Set(number);
  return true;
}

constexpr int kQuestion = MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION;
constexpr const char* kConflict = "Новото право е в конфликт със съществуващи! Да бъде ли въведено?";

}  // namespace

std::string GeneralText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

bool ReadInteger(const std::string& text, OptionalInt& value) { return Parse(text, value); }

bool ReadReal(const std::string& text, OptionalDouble& value) { return Parse(text, value, std::chars_format::general); }

NumberFault ReadNumbers(const std::string& chpart, const std::string& znpart, const std::string& docarea,
                        TSDPravoData& right) {
  if (!ReadInteger(chpart, right.chpart)) return NumberFault::kChPart;
  if (!ReadReal(znpart, right.znpart)) return NumberFault::kZnPart;
  if (!ReadReal(docarea, right.docarea)) return NumberFault::kDocarea;
  return NumberFault::kNone;
}

TSDPravoData NewPravo(std::uint32_t imotId, std::int32_t personId) {
  TSDPravoData right;
  right.imot_id = imotId;
  right.person_id = personId;
  right.enddoc.Set(0);
  return right;
}

CheckReply ReplyToCheck(std::uint8_t code, bool newRight) {
  switch (code) {
    case CSDPrava::kCoOwnership:
      return {CheckReply::kAsk, newRight ? "Новото право се въвежда като съсобственост?" : "Правото е съсобственост?",
              "Потвърждение", kQuestion};
    case CSDPrava::kConflict: return {CheckReply::kAsk, kConflict, "Внимание", kQuestion};
    case CSDPrava::kPartsExceed:
      return {CheckReply::kRefuse, "Идеалните части на правата за този имот надвишават единица!", "Грешка",
              MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING};
    default: return {};
  }
}

bool Answer(const CheckReply& reply) {
  switch (reply.kind) {
    case CheckReply::kWrite: return true;
    case CheckReply::kAsk: return MessageBoxes::Show(reply.text, reply.caption, reply.flags) == MessageBoxes::IDYES;
    case CheckReply::kRefuse: MessageBoxes::Show(reply.text, reply.caption, reply.flags); return false;
  }
  return false;
}

}  // namespace pravo
