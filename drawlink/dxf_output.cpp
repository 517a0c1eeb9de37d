// Groups are formatted straight into one buffer that is moved on to the file when full.
#include "drawlink/dxf_output.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <utility>

#include "drawlink/dxf_utils.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace drawlink {

namespace {

bool IsAscii(std::string_view text) {
  unsigned char bits = 0;
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

}  // namespace

DXF_Output::DXF_Output(std::string fileName) : fileName_(std::move(fileName)), save_(fileName_), buffer_(kBufferSize) {
  file_ = fdopen(dup(save_.fd()), "wb");
  if (!file_) throw Exception("Файлът " + fileName_ + " не може да се създаде");
}

// A file not committed leaves nothing beside the target (the save's temporary goes with it).
DXF_Output::~DXF_Output() {
  if (file_) std::fclose(file_);
}

char* DXF_Output::begin_group(int code, std::size_t valueRoom) {
  if (buffer_.size() - size_ < kGroupRoom + valueRoom) {
    flush();
    if (buffer_.size() < kGroupRoom + valueRoom) buffer_.resize(kGroupRoom + valueRoom);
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
  char* at = begin_group(code, kFloatOutRoom);
  end_group(float_out(at, value));
}

void DXF_Output::number_group(int code, std::string_view ascii) {
  char* at = begin_group(code, ascii.size());
  std::memcpy(at, ascii.data(), ascii.size());
  end_group(at + ascii.size());
}

void DXF_Output::text_group(int code, std::string_view utf8) {
  if (IsAscii(utf8)) return number_group(code, utf8);
  // The layer name recurs in every vertex: its last encoding is kept.
  if (utf8 != encodedFrom_) {
    try {
      cp1251::encode(utf8, encoded_);
    } catch (const cp1251::EncodeError& e) {
      fail(e.what());
    }
    encodedFrom_.assign(utf8);
  }
  number_group(code, encoded_);
}

void DXF_Output::flush() {
  if (size_ != 0 && std::fwrite(buffer_.data(), 1, size_, file_) != size_) fail("");
  size_ = 0;
}

void DXF_Output::fail(const std::string& reason) {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  save_.Abandon();
  throw Exception("Файлът " + fileName_ + " не може да се запише" + (reason.empty() ? "" : ": " + reason));
}

void DXF_Output::commit() {
  flush();
  if (std::fclose(std::exchange(file_, nullptr)) != 0) fail("");
  save_.Commit();  // its failure names the file and leaves the old one
}

}  // namespace drawlink
