// Groups are formatted straight into one buffer that is moved on to the file when full.
#include "drawlink/dxf_output.h"

#include <fcntl.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "drawlink/dxf_utils.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace drawlink {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;

// Printable ASCII, written as it is.
bool OutputIsPlain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte >= 0x80) return false;
  }
  return true;
}

void AppendUnicodeEscape(std::string& out, unsigned unit) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unit);
  out += "\\U+";
  out += hex;
}

// The bytes of the value: Windows-1251 where it has the character, the escape elsewhere (two, of
// the surrogates, past the first 65536), a space for a control character or broken UTF-8.
void EncodeOutputValue(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!cp1251::detail::nextCodePoint(utf8, i, cp)) {
      ++i;
      out += ' ';
      continue;
    }
    if (cp < kFirstPrintable) {
      out += ' ';
    } else if (const int byte = cp1251::detail::encodeCodePoint(cp); byte >= 0) {
      out += static_cast<char>(byte);
    } else if (cp > 0xFFFF) {
      AppendUnicodeEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnicodeEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnicodeEscape(out, cp);
    }
  }
}

}  // namespace

DXF_Output::DXF_Output(std::string fileName)
    : fileName_(std::move(fileName)), save_(fileName_), buffer_(kFirstBufferSize) {}

// A file not committed leaves nothing beside the target (the save's temporary goes with it).
DXF_Output::~DXF_Output() = default;

char* DXF_Output::begin_group(int code, std::size_t valueRoom) {
  while (buffer_.size() - size_ < kGroupRoom + valueRoom) {
    // The buffer grows with the file up to its full size: a small file touches little memory.
    if (buffer_.size() < kBufferSize) {
      buffer_.resize(buffer_.size() * 2);
      continue;
    }
    flush();
    if (buffer_.size() - size_ < kGroupRoom + valueRoom && !inEntity_) buffer_.resize(size_ + kGroupRoom + valueRoom);
  }
  char* at = buffer_.data() + size_;
  at = std::to_chars(at, at + kGroupRoom, code).ptr;
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

void DXF_Output::end_group(char* at) {
  *at++ = '\r';
  *at++ = '\n';
  size_ = static_cast<std::size_t>(at - buffer_.data());
}

void DXF_Output::int_group(int code, long long value) {
  char* at = begin_group(code, 0);
  end_group(std::to_chars(at, at + kGroupRoom, value).ptr);
}

void DXF_Output::real_group(int code, double value) {
  if (!std::isfinite(value)) {
    notFinite_ = true;
    value = 0;
  }
  char* at = begin_group(code, kFloatOutRoom);
  end_group(float_out(at, value));
}

void DXF_Output::number_group(int code, std::string_view ascii) {
  char* at = begin_group(code, ascii.size());
  std::memcpy(at, ascii.data(), ascii.size());
  end_group(at + ascii.size());
}

void DXF_Output::text_group(int code, std::string_view utf8) {
  if (OutputIsPlain(utf8)) return number_group(code, utf8);
  // The layer name recurs in every vertex: its last encoding is kept.
  if (utf8 != encodedFrom_) {
    EncodeOutputValue(utf8, encoded_);
    encodedFrom_.assign(utf8);
  }
  number_group(code, encoded_);
}

void DXF_Output::begin_entity() {
  inEntity_ = true;
  notFinite_ = false;
  entityStart_ = size_;
}

bool DXF_Output::end_entity() {
  inEntity_ = false;
  if (!notFinite_) return true;
  size_ = entityStart_;
  notFinite_ = false;
  return false;
}

void DXF_Output::flush() {
  // Only what precedes an entity being written goes out, so that the entity can still be taken
  // back; it moves to the front of the buffer, which grows only for an entity larger than itself.
  const std::size_t kept = inEntity_ ? size_ - entityStart_ : 0;
  const std::size_t out = size_ - kept;
  if (out == 0) {
    if (inEntity_) buffer_.resize(buffer_.size() * 2);
    return;
  }
  save_.Write({buffer_.data(), out});  // its failure names the file and its cause
  // The disk takes each piece while the next is formatted: the commit's sync then waits only for
  // the last. Only a start, its failure is the commit's to tell.
  ::sync_file_range(save_.fd(), static_cast<off_t>(written_), static_cast<off_t>(out), SYNC_FILE_RANGE_WRITE);
  written_ += out;
  std::memmove(buffer_.data(), buffer_.data() + out, kept);
  size_ = kept;
  entityStart_ = 0;
}

void DXF_Output::commit() {
  flush();
  save_.Commit();  // its failure names the file and leaves the old one
}

}  // namespace drawlink
