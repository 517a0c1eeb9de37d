// The bookmark report of word_report.h.
#include "formkit/word_report.h"

#include "formkit/word_bookmark.h"
#include "platform/docx/docx_error.h"

namespace {

// Keeps one open document and the block objects handed out for it. LoadTemplate must succeed
// before texts, blocks or saving are possible, and Close, also run by the destructor and by
// LoadTemplate, ends document and blocks together.
constexpr const char* kNotLoaded = "Template not loaded";
constexpr const char* kNotLoadedForBookmark = "Template not loaded.";

}  // namespace

TWTReport::TWTReport() = default;

TWTReport::~TWTReport() { Close(); }

bool TWTReport::LoadTemplate(const std::filesystem::path& fileName) {
  Close();
  try {
    // Only DocxError becomes false; another exception passes on to the caller.
    document_.emplace(docx::DocxTemplate::Open(fileName));
  } catch (const docx::DocxError&) {
    return false;
  }
  return true;
}

void TWTReport::Close() {
  // The blocks point into the document: they go with it.
  bookmarks_.clear();
  document_.reset();
}

void TWTReport::SaveAs(const std::filesystem::path& fileName) {
  if (!document_) throw EWTError(kNotLoaded);
  document_->Save(fileName);
}

void TWTReport::SetBmkText(const std::string& name, const std::string& text) {
  if (!document_) throw EWTError(kNotLoaded);
  if (!document_->HasBookmark(name)) {
    if (IgnoreMissing) return;
    throw EWTError(kMissingBookmark);
  }
  if (text.empty()) {
    document_->SetText(name, " ", true);
  } else {
    document_->SetText(name, text, false);
  }
}

bool TWTReport::Exists(const std::string& name) const {
  if (!document_) throw EWTError(kNotLoaded);
  return document_->HasBookmark(name);
}

TWTBookmark* TWTReport::AllocBookmark() {
  if (!document_) throw EWTError(kNotLoadedForBookmark);
  // Held by unique_ptr, so the pointer returned stays good while the vector grows, until Close or
  // the next LoadTemplate destroys the object.
  bookmarks_.push_back(std::make_unique<TWTBookmark>(*this));
  return bookmarks_.back().get();
}
