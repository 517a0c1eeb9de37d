// NxString: the small text class of the bitmap library's interface. Every file name the library
// takes or keeps is one; a string may hold no buffer at all, and that and a zero-length text are the
// same empty string everywhere.
#pragma once

#include <cstring>

// What indexing a string out of its range throws: a plain record carrying a short message.
struct NxStringErr {
  char message[40];
};

class NxString {
public:
  NxString(const char* text = nullptr);
  NxString(const NxString& other);
  ~NxString();

  unsigned len() const { return len(buffer_); }
  static unsigned len(const char* text) { return text ? static_cast<unsigned>(std::strlen(text)) : 0; }

  // n = 0 clears; a smaller n cuts the text; a larger one only reserves room behind the text.
  void SetSize(unsigned n);
  void Clear();
  operator const char*() const { return buffer_; }

  // Positions 0 to len() are valid, len() being the terminator.
  char& operator[](unsigned i);

  NxString& operator+=(const NxString& other);
  NxString& operator+=(const char* text);
  NxString& operator+=(char c);
  NxString operator+(const NxString& other) const;
  NxString operator+(const char* text) const;
  NxString& operator=(const NxString& other);

  int operator==(const NxString& other) const { return *this == other.buffer_; }
  int operator==(const char* text) const;
  int operator!=(const NxString& other) const { return !(*this == other); }
  int operator!=(const char* text) const { return !(*this == text); }

  void TrimLeft();
  void TrimRight();

  // Replaces the buffer by a copy of the text (no buffer for a null text).
  char* StrDupl(const char* text);

private:
  char* buffer_ = nullptr;
};
