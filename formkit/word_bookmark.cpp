// The repeated block of word_bookmark.h.
#include "formkit/word_bookmark.h"

namespace {

// Repeats one employed block of the report's document: Employ picks it, Duplicate copies it and
// Resign ends it, while texts go through the report itself. The anchor given to Employ decides the
// mode of the copies until the next Employ.
constexpr const char* kNoneEmployed = "There is no bookmark employed.";

}  // namespace

void TWordRange::InsertPicture(const std::string& png, long long widthEmu, long long heightEmu) {
  document_.InsertPicture(bookmark_, png, widthEmu, heightEmu);
}

TWTBookmark::TWTBookmark(BookmarkedReport& report) : report_(report) {}

docx::DocxTemplate& TWTBookmark::document() {
  docx::DocxTemplate* doc = report_.Document();
  if (!doc) throw EWTError("Template not loaded.");
  return *doc;
}

void TWTBookmark::Employ(const std::string& name, const std::string& anchor) {
  // Resign must run before anchor_ changes, since it decides by the old anchor whether the old
  // pattern is removed.
  Resign();
  anchor_ = anchor;
  if (!document().HasBookmark(name)) throw EWTError(kMissingBookmark);
  employed_ = document().Block(name);
}

void TWTBookmark::MeasureSubBmks() {
  if (!employed_) throw EWTError(kNoneEmployed);
  // Fetches the block afresh by its own name, so InnerBookmarks then answers for the document as
  // it stands now.
  employed_ = document().Block(employed_->Name());
}

std::vector<std::string> TWTBookmark::InnerBookmarks() const {
  return employed_ ? employed_->InnerBookmarks() : std::vector<std::string>();
}

void TWTBookmark::Duplicate() {
  if (!employed_) throw EWTError(kNoneEmployed);
  if (!anchor_.empty() && !document().HasBookmark(anchor_)) throw EWTError(kMissingBookmark);
  employed_->Duplicate(anchor_);
}

void TWTBookmark::Resign() {
  if (employed_ && !anchor_.empty()) employed_->Remove();
  employed_.reset();
}

void TWTBookmark::SetBmkText(const std::string& name, const std::string& text) { report_.SetBmkText(name, text); }

TWordRange TWTBookmark::GetBmkRange(const std::string& name) {
  if (!document().HasBookmark(name)) throw EWTError(kMissingBookmark);
  return TWordRange(document(), name);
}
