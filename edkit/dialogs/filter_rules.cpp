// The display-filter dialogs' rules without windows.
#include "edkit/dialogs/filter_rules.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "layerstore/map.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/memory_stream.h"

namespace filter_rules {

namespace {
// A filter file starts with the 32-bit length of its name.
constexpr std::size_t kLengthBytes = 4;
constexpr const char* kCaptions[kLabelStates] = {"Без етикет", "Номер", "Кота", "Номер и Кота"};
constexpr int kNumberBit = 1, kHeightBit = 2;

constexpr std::uint8_t kNotAFlag = 0xFF;
// Bytes 16 to 19 hold a colour, every other one a flag.
constexpr int kColorFirst = 16, kColorLast = 19;

bool ReachedOptions(const TTempObjViewFilter& options) {
  for (int i = 0; i < TTempObjViewFilter::kSize; ++i)
    if ((i < kColorFirst || i > kColorLast) && options.Flags[static_cast<std::size_t>(i)] != kNotAFlag) return true;
  return false;
}

bool Within(QPoint offset, int limit) { return offset.x() < limit && offset.y() < limit; }
}  // namespace

THit RowHit(QPoint offset) {
  if (Within(offset, kIconWidth)) return THit::kVisible;
  if (Within(offset, 2 * kIconWidth)) return THit::kSelectable;
  return THit::kNone;
}

bool UserObjectHit(QPoint offset) { return Within(offset, 2 * kIconWidth); }

int LabelState(std::uint8_t number, std::uint8_t height) {
  return (number ? kNumberBit : 0) | (height ? kHeightBit : 0);
}

std::pair<std::uint8_t, std::uint8_t> LabelPair(int state) {
  return {(state & kNumberBit) ? 1 : 0, (state & kHeightBit) ? 1 : 0};
}

int NextLabelState(int state) { return (state + 1) % kLabelStates; }

QString LabelCaption(int state) { return QString::fromUtf8(kCaptions[state]); }

TListButtons ListButtons(int count, int row) {
  const bool chosen = count > 0 && row >= 0 && row < count;
  return {chosen, chosen && row > 0};
}

int RowAfterRemove(int removed, int count) { return std::min(removed, count - 1); }

bool IsHidden(const TBits* mask, int userIndex) {
  return mask && userIndex >= 0 && static_cast<std::size_t>(userIndex) < mask->size() &&
         (*mask)[static_cast<std::size_t>(userIndex)];
}

void ToggleHidden(std::unique_ptr<TBits>& mask, int userIndex) {
  if (userIndex < 0) return;
  if (!mask) mask = std::make_unique<TBits>();
  const auto at = static_cast<std::size_t>(userIndex);
  if (at >= mask->size()) mask->resize(at + 1, false);
  (*mask)[at] = !(*mask)[at];
}

void SetAllHidden(std::unique_ptr<TBits>& mask, bool hidden) {
  if (!mask) mask = std::make_unique<TBits>();
  std::fill(mask->begin(), mask->end(), hidden);
}

std::string CheckedFilterFile(const std::string& bytes, const std::vector<std::string>& taken) {
  if (bytes.size() < kLengthBytes) throw Exception(kLoadError);
  std::int32_t n = 0;
  std::memcpy(&n, bytes.data(), kLengthBytes);
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - kLengthBytes) throw Exception(kLoadError);
  const std::string stored = bytes.substr(kLengthBytes, static_cast<std::size_t>(n));
  const std::string name = cp1251::decode(stored.substr(0, stored.find('\0')));
  if (name.empty() || std::find(taken.begin(), taken.end(), name) != taken.end()) throw Exception(kLoadError);
  // The data are read by the map's own reader into a map without layers, which walks every
  // record and keeps nothing. Its drawing options start out as no flag can be, so that a file cut
  // before the end of its layer list, which the reader takes as ending there, is told apart.
  const std::string data = bytes.substr(kLengthBytes + static_cast<std::size_t>(n));
  TMemoryStream s;
  s.LoadFromBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  TMap scratch;
  scratch.TempObjFilter.Flags.fill(kNotAFlag);
  try {
    scratch.Filter_Read(s);
  } catch (const std::exception&) {
    throw Exception(kLoadError);
  }
  if (!ReachedOptions(scratch.TempObjFilter)) throw Exception(kLoadError);
  return name;
}

}  // namespace filter_rules
