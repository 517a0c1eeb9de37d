// TBaseReader: the root of every exchange-format reader. It reads the file a block at a time, hands
// it out line by line, cuts lines into tokens and classifies them (numbers, dates, quoted texts,
// keywords of the current dictionary, other words), keeping each token's line and column.
// Texts stay Windows-1251 bytes inside the reader, so that columns count the file's characters;
// the grammars decode them to UTF-8 where they hand them on.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formatbank/fbank_typedefs.h"
#include "formatbank/symbol.h"
#include "formatbank/token_values.h"

class TProgressMngrBase;

namespace formatbank {

class BlockFeed;

// The entry of a keyword in a dictionary.
struct SymbolClass {
  Symbol symbol;
};

class TBaseReader {
public:
  // Loads the file; throws Exception("Can't find CAD file") when it does not exist.
  TBaseReader(const std::string& fileName, TProgressMngrBase* progress);
  virtual ~TBaseReader();
  TBaseReader(const TBaseReader&) = delete;
  TBaseReader& operator=(const TBaseReader&) = delete;

  // Makes the next line current; false at the end of the file.
  bool GetNextLine();
  // The rest of the current line (emptied); the column becomes where it begins, 0 when empty.
  std::string GetCurrentLine();
  // Reads the next token, fetching lines as needed; symEOF at the end of the file.
  Symbol GetSymbol(bool lookUp);
  // Classifies a text as a number or a date and sets the value fields.
  Symbol ConvertSymbol(std::string_view text);
  // Takes the first character of the line rest; NUL when it is empty.
  void GetNextChar(char& c);
  // Splits the next word off text at separator.
  std::string_view GetWord(std::string_view& text, std::string_view separator, bool failWhenEmpty);
  static void RemoveTabs(std::string& text);
  // The integer a whole text stands for, else kMissingInt (also when it does not fit 32 bits).
  int QStrToInt(std::string_view text);
  // The message of a reader error code; empty for a code without one.
  static std::string GetError(int code);
  // Where the reader is: the 0-based index of the line being read and the column of the current
  // token, at which the importers report what they find.
  int CurrentLine() const { return lineIndex_; }
  int CurrentColumn() const { return column_; }

  // Classification without touching a reader: the rules of ConvertSymbol.
  static Symbol Classify(std::string_view text, TokenValue& value);
  // Windows-1251 bytes decoded to UTF-8 into a string the caller keeps, so that its buffer serves
  // text after text.
  static void DecodeText(std::string& out, std::string_view bytes);

protected:
  // Keyword dictionary: letters compared without regard to case; a word added twice keeps its
  // first number.
  void AddWord(std::string_view word, Symbol symbol);
  void ClearWords();
  // The dictionary becomes these words.
  template <class Words>
  void SetWords(const Words& words) {
    ClearWords();
    for (const auto& [word, symbol] : words) AddWord(word, symbol);
  }
  // Reads the next token only when the current line still holds one.
  bool GetSymbolOnLine(bool lookUp = true) { return !rest_.empty() && (GetSymbol(lookUp), true); }
  // The token decoded to UTF-8.
  std::string TokenUtf8() const;
  // Reads one value of an item on the item's own line; false when the line has run out.
  bool NextValue() { return GetSymbolOnLine(true); }
  // The current token as a 32-bit integer: false for anything else (a 64-bit value that does not
  // fit included).
  bool TokenInt(int& value) const;
  // The current token as a number (integer or real).
  bool TokenNumber(double& value) const;
  // Asks the progress interface whether to stop; true when the reader is to stop.
  bool PollStop();
  // Reads the fields (int or double) of the line's rest in place, as NextValue with TokenInt or
  // TokenNumber would, when each is a common number of its kind, up to the end of the line: read
  // then grows by the count read and the last of them is the current token. False, taking
  // nothing, at anything else. Defined in common_fields.h.
  template <class... Fields>
  bool TakeCommonFields(int& read, Fields&... fields);
  // Makes the value a scanner read in place from begin up to stop the current token, as GetSymbol
  // would have cut it; the caller moves the line's rest past it. Defined in common_fields.h.
  inline void SetScannedToken(const char* begin, const char* stop, Symbol symbol);

  TProgressMngrBase* progress_;
  std::string fileName_;
  // The file is read a block at a time, small enough to stay in the core's cache while it is
  // scanned and parsed; the feed's two slots, their pages touched once, serve the whole file. The
  // views of the current line and token hold until the next line is fetched.
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::unique_ptr<BlockFeed> feed_;
  // The current block with what was kept of the one before, and after it room for the mark
  // after the bytes and the two words a number scanner reads from a number's start. It lies in
  // the feed, or for a line longer than a block in longLine_.
  char* data_ = nullptr;
  std::unique_ptr<char[]> longLine_;
  std::size_t longLineSize_ = 0;
  std::string_view buffer_;     // the bytes of data_
  std::size_t blockStart_ = 0;  // the file position of data_[0]
  std::size_t readPos_ = 0;     // in data_
  bool fileEnd_ = false;
  // Where the lines of data_ end (their LF bytes), noted as each block is read; those before
  // nextLineEnd_ are handed out.
  std::vector<std::size_t> lineEnds_;
  std::size_t lineEndCount_ = 0;
  std::size_t nextLineEnd_ = 0;
  std::string_view line_;  // the current line as read
  std::string_view rest_;  // what is not yet taken of it
  int lineIndex_ = 0;
  int recordLine_ = 0;
  std::string separator_ = " ";

  // The last token.
  std::string_view token_;
  Symbol symbol_ = symEmpty;
  TokenValue value_;
  int column_ = 1;
  RealShape realShape_;
  DateMemo dateMemo_;

  bool newLine_ = false;
  // The common records (the points of a line, the rows of a table) are read by scanners of their
  // own that hand anything unusual to the general path; false reads every record the general way,
  // so that the two can be checked against each other.
  bool fastRecords_ = true;
  bool lineBound_ = false;  // a token from a new line raises EReaderNewLine
  bool stopped_ = false;

private:
  void ReadQuoted();
  // Keeps the unread bytes and reads the next block after them; false at the file's end.
  bool ReadBlock();
  // Takes a plain number up to the separator; false, taking nothing, when the token is another.
  bool TakePlainNumber();
  Symbol Lookup(std::string_view word) const;

  struct Entry {
    std::string key;  // upper case
    SymbolClass value;
  };
  // Sets wordRange_ from words_.
  void IndexWords();
  std::vector<Entry> words_;
  // For each first letter, the entries [first, second) of words_ that begin with it.
  std::array<std::pair<std::uint16_t, std::uint16_t>, 256> wordRange_{};
  // The keywords of one character, found without a search.
  std::array<Symbol, 256> oneLetterWords_{};
  std::size_t longestWord_ = 0;
  std::string quoted_;  // storage of a quoted token without its escapes
  bool atEnd_ = false;
};

}  // namespace formatbank
