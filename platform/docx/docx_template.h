// A DOCX template opened for filling: texts written into bookmarks, bookmarked blocks repeated or
// removed, PNG pictures put at bookmarks, and the result saved as a new document. The template file
// itself is never written.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/docx/bookmark_block.h"
#include "platform/docx/docx_package.h"

namespace docx {

class DocxTemplate {
public:
  // Raise DocxError when the file is no DOCX document.
  static DocxTemplate Open(const std::filesystem::path& fileName);
  static DocxTemplate FromBytes(std::string_view bytes);
  static DocxTemplate FromPackage(DocxPackage package);

  DocxTemplate(DocxTemplate&&) noexcept;
  DocxTemplate& operator=(DocxTemplate&&) noexcept;
  ~DocxTemplate();

  bool HasBookmark(std::string_view name) const;
  std::vector<std::string> BookmarkNames() const;

  // Replaces the bookmark's content by the text, hidden when asked; the bookmark stays over it.
  // Raises DocxError when the bookmark is missing.
  void SetText(std::string_view name, std::string_view text, bool hidden);
  // Replaces the bookmark's content by the PNG picture, of the given size in EMU (914400 to the
  // inch), or of its pixel size at 96 dots per inch when a size is 0. Raises DocxError for a
  // missing bookmark or bytes that are no PNG picture.
  void InsertPicture(std::string_view name, const std::string& png, long long widthEmu = 0, long long heightEmu = 0);
  // The block of a bookmark, measured now; raises DocxError when it is missing.
  std::unique_ptr<BookmarkBlock> Block(const std::string& name);

  // Writes the filled document to a new file (whole or not at all); raises DocxError.
  void Save(const std::filesystem::path& fileName);

private:
  struct Parts;
  explicit DocxTemplate(DocxPackage package);

  std::unique_ptr<Parts> parts_;
};

}  // namespace docx
