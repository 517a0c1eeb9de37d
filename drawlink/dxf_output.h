// The text of a DXF file being written: groups of two lines, the code and the value, each ended by
// CR LF. The text goes to a file beside the target, which replaces the target only when the whole
// drawing is written, so that a failed write leaves no partial file behind.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "utils/atomic_save.h"

namespace drawlink {

class DXF_Output {
public:
  // Raises Exception naming the file when it cannot be created.
  explicit DXF_Output(std::string fileName);
  // An output never committed removes what it wrote.
  ~DXF_Output();
  DXF_Output(const DXF_Output&) = delete;
  DXF_Output& operator=(const DXF_Output&) = delete;

  void int_group(int code, long long value);
  // The value as float_out gives it.
  void real_group(int code, double value);
  // A text in UTF-8, written in Windows-1251; a character the code page lacks is written as the
  // format's escape \U+XXXX, and a control character (a line break, a tab) as a space, so that
  // the value stays on its one line.
  void text_group(int code, std::string_view utf8);
  // A value already formatted, ASCII.
  void number_group(int code, std::string_view ascii);

  // The groups of one entity: when any of its numbers is not finite the entity is taken back
  // whole, as no reader could take it.
  void begin_entity();
  // False when the entity was taken back.
  bool end_entity();

  // Writes out the rest and puts the file in the target's place; raises Exception naming the file
  // when it cannot.
  void commit();

  const std::string& file_name() const { return fileName_; }

private:
  static constexpr std::size_t kBufferSize = 1 << 18, kFirstBufferSize = 1 << 12;
  // The most one group takes besides its text: the code, a number and two line ends.
  static constexpr std::size_t kGroupRoom = 512;

  char* begin_group(int code, std::size_t valueRoom);
  void end_group(char* at);
  void flush();

  std::string fileName_;
  atomic_save::File save_;  // the temporary beside the target
  std::vector<char> buffer_;
  std::size_t size_ = 0;
  std::string encodedFrom_, encoded_;  // the last text encoded, and its encoding
  // Inside an entity the buffer is not flushed, so that the entity can be taken back.
  bool inEntity_ = false, notFinite_ = false;
  std::size_t entityStart_ = 0;
  // The bytes gone to the file.
  std::size_t written_ = 0;
};

}  // namespace drawlink
