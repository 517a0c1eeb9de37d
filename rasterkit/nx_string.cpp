// NxString: the buffer is exactly as long as the text it was last given (plus the terminator), so
// every change of length allocates a new one; the library's file names are short.
#include "rasterkit/nx_string.h"

#include <cctype>

// buffer_ is null from its declaration, so the Clear inside StrDupl frees nothing here, and a null
// text leaves the string without a buffer.
NxString::NxString(const char* text) { StrDupl(text); }

NxString::NxString(const NxString& other) { StrDupl(other.buffer_); }

NxString::~NxString() { Clear(); }

void NxString::Clear() {
  delete[] buffer_;
  buffer_ = nullptr;
}

char* NxString::StrDupl(const char* text) {
  // The text may live in the buffer about to be freed.
  char* copy = nullptr;
  if (text) {
    const unsigned n = len(text);
    copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
  }
  Clear();
  buffer_ = copy;
  return buffer_;
}

// The comparison is with the text's length, not with the room reserved: "abc" with n = 10 gets 11
// bytes while len() stays 3, and the same call again allocates anew.
void NxString::SetSize(unsigned n) {
  if (n == 0) {
    Clear();
    return;
  }
  const unsigned length = len();
  if (length == n) return;
  const unsigned kept = length < n ? length : n;
  char* resized = new char[n + 1];
  if (kept) std::memcpy(resized, buffer_, kept);
  resized[kept] = '\0';
  Clear();
  buffer_ = resized;
}

// Position len() passes, but a string without a buffer has no terminator to refer to, so even 0
// throws.
char& NxString::operator[](unsigned i) {
  if (!buffer_ || i > len()) {
    NxStringErr error{};
    std::strcpy(error.message, "bad index");
    throw error;
  }
  return buffer_[i];
}

// The old buffer is freed only after both copies. For "ab" += itself, 5 bytes are allocated and 3
// are copied from that buffer to offset 2, terminator included.
NxString& NxString::operator+=(const NxString& other) {
  const unsigned added = other.len();
  if (added == 0) return *this;
  const unsigned length = len();
  char* joined = new char[length + added + 1];
  if (length) std::memcpy(joined, buffer_, length);
  std::memcpy(joined + length, other.buffer_, added + 1);  // other may be this string itself
  Clear();
  buffer_ = joined;
  return *this;
}

NxString& NxString::operator+=(const char* text) { return *this += NxString(text); }

NxString& NxString::operator+=(char c) {
  const char text[2] = {c, '\0'};
  return *this += text;
}

NxString NxString::operator+(const NxString& other) const {
  NxString sum(*this);
  sum += other;
  return sum;
}

NxString NxString::operator+(const char* text) const { return *this + NxString(text); }

NxString& NxString::operator=(const NxString& other) {
  if (this == &other) return *this;
  if (other.len() == 0)
    Clear();
  else
    StrDupl(other.buffer_);
  return *this;
}

// A null text has length 0 and so equals any empty string; the length test also keeps memcmp from
// getting a null pointer.
int NxString::operator==(const char* text) const {
  const unsigned length = len();
  if (length != len(text)) return 0;
  return length == 0 || std::memcmp(buffer_, text, length) == 0;
}

namespace {

// A plain char may be negative, which std::isspace does not accept, hence the cast.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void NxString::TrimLeft() {
  const unsigned length = len();
  unsigned lead = 0;
  while (lead < length && IsSpace(buffer_[lead])) ++lead;
  // The ranges may overlap, so memcpy would not do. For two spaces and "ab", 3 bytes move, the
  // last being the terminator.
  if (lead) std::memmove(buffer_, buffer_ + lead, length - lead + 1);
}

void NxString::TrimRight() {
  unsigned length = len();
  while (length > 0 && IsSpace(buffer_[length - 1])) --length;
  // The buffer keeps its size; without one there is no place for a terminator.
  if (buffer_) buffer_[length] = '\0';
}
