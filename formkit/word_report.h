// TWTReport: a document made from a DOCX template whose variable places are bookmarks. Texts are
// written into named bookmarks; TWTBookmark objects of the report repeat bookmarked blocks per
// record. The filled document is saved under a new name; the template is never written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formkit/word_bookmark.h"
#include "platform/docx/docx_template.h"

class TWTReport : public BookmarkedReport {
public:
  TWTReport();
  ~TWTReport();
  TWTReport(const TWTReport&) = delete;
  TWTReport& operator=(const TWTReport&) = delete;

  // Closes the document held and opens the template; false (and no document) when it cannot be read.
  bool LoadTemplate(const std::filesystem::path& fileName);
  // Drops the document without saving it; never fails.
  void Close();
  // The filled document; null when no template is loaded.
  docx::DocxTemplate* Document() override { return document_ ? &*document_ : nullptr; }
  // Writes the filled document to a new file; raises EWTError without a template and
  // docx::DocxError when the file cannot be written.
  void SaveAs(const std::filesystem::path& fileName);

  // An empty text is written as a hidden blank, so that the bookmark keeps a place that does not
  // print. Raises EWTError without a template, and for a missing bookmark unless IgnoreMissing.
  void SetBmkText(const std::string& name, const std::string& text) override;
  // Raises EWTError without a template.
  bool Exists(const std::string& name) const;
  // A block object owned by the report; raises EWTError without a template.
  TWTBookmark* AllocBookmark();

  // When set, writing into a bookmark that does not exist is skipped silently.
  bool IgnoreMissing = false;

private:
  std::optional<docx::DocxTemplate> document_;
  std::vector<std::unique_ptr<TWTBookmark>> bookmarks_;
};
