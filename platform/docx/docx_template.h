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
  // inch), or of its pixel size at 96 dots per inch when a size is 0, with a thin black border
  // when asked. Raises DocxError for a missing bookmark or bytes that are no PNG picture.
  void InsertPicture(std::string_view name, const std::string& png, long long widthEmu = 0, long long heightEmu = 0,
                     bool border = false);
  // The INCLUDETEXT and INCLUDEPICTURE fields of the main text, or when it has no field at all those
  // of the first section's first-page footer, take the content of their file (a relative name is
  // taken from `folder`) and are locked, so that a word processor keeps it; a field whose file
  // cannot be read, or whose picture is no PNG, stays as it is, and so do other fields. The number
  // of fields updated.
  int UpdateLinkedFields(const std::filesystem::path& folder);
  // The block of a bookmark, measured now; raises DocxError when it is missing.
  std::unique_ptr<BookmarkBlock> Block(const std::string& name);

  // Writes the filled document to a new file (whole or not at all); raises DocxError.
  void Save(const std::filesystem::path& fileName);

private:
  struct Parts;
  struct Picture {
    std::string target;  // below word/
    std::string relId;
    int number = 0;
  };
  explicit DocxTemplate(DocxPackage package);
  // The picture as a new media part related to the part.
  Picture AddPicturePart(const std::string& part, const std::string& png);
  // The drawing run of the picture inserted after the node of the part; raises for no PNG.
  pugi::xml_node InsertDrawing(pugi::xml_node after, const std::string& part, const std::string& png,
                               long long widthEmu, long long heightEmu, bool border);
  int UpdateFieldsOf(pugi::xml_node root, const std::string& part, const std::filesystem::path& folder);

  std::unique_ptr<Parts> parts_;
};

}  // namespace docx
