// The bookmarked block of bookmark_block.h.
#include "platform/docx/bookmark_block.h"

#include <algorithm>
#include <cstring>

#include "platform/docx/docx_error.h"
#include "platform/docx/word_xml.h"

namespace docx {

namespace {

using wordxml::Bookmark;

std::string missing(const std::string& name) { return "Документът няма показалец \"" + name + "\""; }

bool named(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// Children of parent from the one holding first to the one holding last.
std::vector<pugi::xml_node> siblingsBetween(pugi::xml_node parent, pugi::xml_node first, pugi::xml_node last) {
  while (first.parent() != parent) first = first.parent();
  while (last.parent() != parent) last = last.parent();
  std::vector<pugi::xml_node> nodes;
  for (pugi::xml_node n = first;; n = n.next_sibling()) {
    nodes.push_back(n);
    if (n == last) break;
  }
  return nodes;
}

bool inside(pugi::xml_node node, const std::vector<pugi::xml_node>& nodes) {
  return std::any_of(nodes.begin(), nodes.end(), [&](pugi::xml_node n) { return wordxml::isWithin(node, n); });
}

// Removes from the copied nodes every marker whose bookmark is not to travel with the copy.
void keepOnlyMarkers(const std::vector<pugi::xml_node>& copies, const std::vector<std::string>& keep) {
  std::vector<std::string> keptIds;
  std::vector<pugi::xml_node> doomed;
  for (pugi::xml_node top : copies)
    for (pugi::xml_node n = top; n; n = wordxml::nextInOrder(n, top))
      if (named(n, "w:bookmarkStart")) {
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
          return wordxml::sameName(k, n.attribute("w:name").value());
        });
        if (kept) {
          keptIds.push_back(n.attribute("w:id").value());
        } else {
          doomed.push_back(n);
        }
      }
  for (pugi::xml_node top : copies)
    for (pugi::xml_node n = top; n; n = wordxml::nextInOrder(n, top))
      if (named(n, "w:bookmarkEnd") &&
          std::find(keptIds.begin(), keptIds.end(), n.attribute("w:id").value()) == keptIds.end())
        doomed.push_back(n);
  for (pugi::xml_node n : doomed) n.parent().remove_child(n);
}

}  // namespace

BookmarkBlock::BookmarkBlock(pugi::xml_node root, std::string name) : root_(root), name_(std::move(name)) { measure(); }

BookmarkBlock::Span BookmarkBlock::span() const {
  const Bookmark b = wordxml::findBookmark(root_, name_);
  if (!b) throw DocxError(missing(name_));
  // The deepest element that holds both markers; a bookmark over cells of one row stands for the row.
  pugi::xml_node parent = b.start.parent();
  while (!wordxml::isWithin(b.end, parent)) parent = parent.parent();
  if (named(parent, "w:tr")) parent = parent.parent();
  return {parent, siblingsBetween(parent, b.start, b.end)};
}

void BookmarkBlock::measure() {
  const Span block = span();
  inner_.clear();
  for (const std::string& name : wordxml::bookmarkNames(root_)) {
    if (wordxml::sameName(name, name_)) continue;
    const Bookmark b = wordxml::findBookmark(root_, name);
    if (b && inside(b.start, block.nodes) && inside(b.end, block.nodes)) inner_.push_back(name);
  }
  snapshot_.reset();
  for (pugi::xml_node n : block.nodes) snapshot_.append_copy(n);
}

pugi::xml_node BookmarkBlock::insertionPointBefore(const std::string& anchor, const Span& block) const {
  const Bookmark a = wordxml::findBookmark(root_, anchor);
  if (!a) throw DocxError(missing(anchor));
  // The copy takes the block's place in the structure (rows stay in their table), right before the
  // anchor in document order: the first child of the block's parent that holds or follows the anchor.
  for (pugi::xml_node n = block.parent.first_child(); n; n = n.next_sibling())
    if (wordxml::isWithin(a.start, n) || wordxml::precedes(a.start, n)) return n;
  return {};
}

void BookmarkBlock::Duplicate(const std::string& anchor) {
  const bool appending = anchor.empty();
  if (appending) measure();
  Span block = span();
  std::vector<std::string> travelling = inner_;
  if (appending) travelling.push_back(name_);

  // Copies go in first, so that the markers left behind can be told from theirs.
  pugi::xml_node before = appending ? block.nodes.back().next_sibling() : insertionPointBefore(anchor, block);
  if (!before && named(block.parent, "w:body")) before = block.parent.child("w:sectPr");
  std::vector<pugi::xml_node> copies;
  for (pugi::xml_node n : snapshot_.children())
    copies.push_back(before ? block.parent.insert_copy_before(n, before) : block.parent.append_copy(n));
  keepOnlyMarkers(copies, travelling);
  for (const std::string& name : travelling) wordxml::removeBookmark(root_, name, copies);
}

void BookmarkBlock::Remove() {
  Span block = span();
  for (pugi::xml_node n : block.nodes) block.parent.remove_child(n);
  wordxml::repairContainer(block.parent);
}

}  // namespace docx
