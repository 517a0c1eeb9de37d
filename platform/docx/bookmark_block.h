// A bookmarked block of a document (typically a table row holding inner bookmarks) that is copied
// once per record: the copy goes after the block, or before an anchor bookmark, and takes the inner
// bookmarks with it so that the next record's texts go into the newest copy.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace docx {

class BookmarkBlock {
public:
  // Measures the bookmark's block in the document part; raises DocxError when it is missing.
  BookmarkBlock(pugi::xml_node root, std::string name);

  const std::string& Name() const { return name_; }
  // The bookmarks wholly inside the block, in document order, as last measured.
  const std::vector<std::string>& InnerBookmarks() const { return inner_; }

  // Without an anchor: measures the block again and copies it right after itself; the block's own
  // bookmark moves onto the copy. With an anchor: copies the block as it was first measured before
  // the anchor bookmark; raises DocxError when the anchor is missing.
  void Duplicate(const std::string& anchor);
  // Deletes the block from the document (the pattern block of the anchor mode).
  void Remove();

private:
  struct Span {
    pugi::xml_node parent;
    std::vector<pugi::xml_node> nodes;  // siblings, in order
  };
  Span span() const;
  void measure();
  pugi::xml_node insertionPointBefore(const std::string& anchor, const Span& block) const;

  pugi::xml_node root_;
  std::string name_;
  std::vector<std::string> inner_;
  pugi::xml_document snapshot_;  // the block's nodes as last measured
};

}  // namespace docx
