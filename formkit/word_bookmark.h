// TWTBookmark: one bookmarked block of a report's document, repeated once per record. In the append
// mode each copy goes after the block and the next texts go into the newest copy; in the anchor mode
// each copy of the untouched pattern goes before an anchor bookmark and Resign removes the pattern.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/docx/bookmark_block.h"
#include "platform/docx/docx_template.h"
#include "utils/exception.h"

// The exception of the bookmark reports.
class EWTError : public Exception {
public:
  using Exception::Exception;
};

// What a report says of a bookmark its template lacks.
constexpr const char* kMissingBookmark = "Desired bookmark does not exist.";

// The report (word_report.h) as its block objects see it: its document and its writing of a text
// into a bookmark.
class BookmarkedReport {
public:
  // Null when no template is loaded.
  virtual docx::DocxTemplate* Document() = 0;
  virtual void SetBmkText(const std::string& name, const std::string& text) = 0;

protected:
  ~BookmarkedReport() = default;
};

// The place of a bookmark, where the main program puts pictures.
class TWordRange {
public:
  TWordRange(docx::DocxTemplate& document, std::string bookmark)
      : document_(document), bookmark_(std::move(bookmark)) {}
  // A PNG picture in place of the bookmark's content; a size of 0 takes the picture's own.
  void InsertPicture(const std::string& png, long long widthEmu = 0, long long heightEmu = 0);

private:
  docx::DocxTemplate& document_;
  std::string bookmark_;
};

class TWTBookmark {
public:
  explicit TWTBookmark(BookmarkedReport& report);

  // Ends the block employed before and employs the named one; an empty anchor is the append mode.
  // Raises EWTError "Desired bookmark does not exist." when the bookmark is missing.
  void Employ(const std::string& name, const std::string& anchor);
  // Raises EWTError "There is no bookmark employed." before Employ.
  void Duplicate();
  // In the anchor mode the pattern block is deleted; the block is let go in both modes.
  void Resign();
  void SetBmkText(const std::string& name, const std::string& text);
  // Raises EWTError "Desired bookmark does not exist." when the bookmark is missing.
  TWordRange GetBmkRange(const std::string& name);
  void MeasureSubBmks();
  // The bookmarks inside the employed block, as last measured.
  std::vector<std::string> InnerBookmarks() const;

private:
  docx::DocxTemplate& document();

  BookmarkedReport& report_;
  std::string anchor_;
  std::unique_ptr<docx::BookmarkBlock> employed_;
};
