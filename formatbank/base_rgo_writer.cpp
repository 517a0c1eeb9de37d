// The RGO writer: lines in memory, saved in one write.
#include "formatbank/base_rgo_writer.h"

#include <utility>

#include "formatbank/file_output.h"
#include "formatbank/point_name.h"
#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace formatbank {

TBaseRGOWriter::TBaseRGOWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : ProgressManager(progress), ErrorManager(errors), fileName_(fileName) {}

TBaseRGOWriter::~TBaseRGOWriter() noexcept(false) {
  // saved_ starts out false, so a writer that was given no lines still saves here, with empty
  // content, unless Discard was called.
  if (!saved_) SaveFromDestructor([this] { SaveFile(); });
}

void TBaseRGOWriter::PutHEADER(const std::string& text) {
  std::string line;
  try {
    // Encoding comes before lines_ is touched: a text that cannot be encoded throws and leaves the
    // lines collected so far as they were.
    line = cp1251::encode(text);
  } catch (const cp1251::EncodeError& e) {
    throw Exception(std::string(e.what()) + " (файл " + fileName_ + ")");
  }
  // Replaces all lines collected before, stations included, by the header alone.
  lines_.assign(1, std::move(line));
  saved_ = false;
}

void TBaseRGOWriter::PutPOINT(unsigned number, int type, const std::vector<RGOVisPnt>& visible) {
  lines_.push_back("S\t" + TypeToString(type) + std::to_string(number));
  // The second flag goes first: number 7 with second set and first clear ends in 7, tab, 1, tab,
  // 0.
  for (const RGOVisPnt& p : visible)
    lines_.push_back("N\t" + TypeToString(p.type) + std::to_string(p.number) + (p.second ? "\t1\t" : "\t0\t") +
                     (p.first ? "1" : "0"));
  saved_ = false;
}

void TBaseRGOWriter::SaveFile() {
  std::string bytes;
  for (const std::string& line : lines_) bytes += line + "\r\n";
  atomic_save::WriteWhole(fileName_, bytes);
  // Set only once the write has returned; after a failed save the destructor tries again.
  saved_ = true;
}

void TBaseRGOWriter::Discard() {
  lines_.clear();
  // Holds until the next PutHEADER or PutPOINT, which clears the mark and makes the writer save
  // again.
  saved_ = true;
}

}  // namespace formatbank
