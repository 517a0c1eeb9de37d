// Groups are formatted straight into one buffer that is moved on to the file when full.
#include "drawlink/dxf_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "drawlink/dxf_utils.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/write_failure.h"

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
    : fileName_(std::move(fileName)), save_(fileName_), buffer_(kFirstBufferSize) {
  file_ = fdopen(dup(save_.fd()), "wb");
  if (!file_) fail(errno);
}

// A file not committed leaves nothing beside the target (the save's temporary goes with it).
DXF_Output::~DXF_Output() {
  if (file_) std::fclose(file_);
}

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
  // An entity being written stays in the buffer, which grows instead.
  if (inEntity_) {
    buffer_.resize(buffer_.size() * 2);
    return;
  }
  if (size_ != 0 && std::fwrite(buffer_.data(), 1, size_, file_) != size_) fail(errno);
  size_ = 0;
}

// The cause named as every writer of the program names it (a full disk, a failing disk, ...).
void DXF_Output::fail(int error) {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  save_.Abandon();
  write_failure::Throw(error, fileName_);
}

void DXF_Output::commit() {
  flush();
  if (std::fclose(std::exchange(file_, nullptr)) != 0) fail(errno);
  save_.Commit();  // its failure names the file and leaves the old one
}

}  // namespace drawlink
