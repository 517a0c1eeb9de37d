// The WordprocessingML helpers of word_xml.h.
#include "platform/docx/word_xml.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace docx::wordxml {

namespace {

// Finds, empties and refills bookmark ranges in a WordprocessingML tree. The searches walk the
// tree in document order and can skip excluded subtrees; removeBetween clears a range,
// insertTextRuns writes new text, and ensureInParagraph first brings a marker to a place where
// runs may stand. Table cells are emptied rather than deleted while a range is cleared, and
// repairContainer mends what a removal left empty. Nodes are light handles, so passing one by
// value still changes the same tree.
bool isElement(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Elements a run may stand in.
bool holdsRuns(pugi::xml_node node) {
  return isElement(node, "w:p") || isElement(node, "w:hyperlink") || isElement(node, "w:smartTag") ||
         isElement(node, "w:ins") || isElement(node, "w:fldSimple");
}

bool excludedNode(pugi::xml_node node, const std::vector<pugi::xml_node>& excluded) {
  return std::any_of(excluded.begin(), excluded.end(), [&](pugi::xml_node e) { return isWithin(node, e); });
}

// The list starts at the document node, so two chains can be compared from the top until they
// part.
std::vector<pugi::xml_node> chainToRoot(pugi::xml_node node) {
  std::vector<pugi::xml_node> chain;
  for (; node; node = node.parent()) chain.push_back(node);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The ancestor of node (or node itself) whose parent is ancestor.
pugi::xml_node childOf(pugi::xml_node node, pugi::xml_node ancestor) {
  while (node && node.parent() != ancestor) node = node.parent();
  return node;
}

// The properties of a paragraph, cell, row or table and the grid are the frame, not the content.
bool framesContent(pugi::xml_node node) {
  for (const char* name : {"w:pPr", "w:tcPr", "w:trPr", "w:tblPr", "w:tblPrEx", "w:tblGrid", "w:sectPr"})
    if (isElement(node, name)) return true;
  return false;
}

// The properties stay, and a new empty paragraph is added because a cell must contain one.
void clearCell(pugi::xml_node cell) {
  for (pugi::xml_node n = cell.first_child(); n;) {
    const pugi::xml_node next = n.next_sibling();
    if (!isElement(n, "w:tcPr")) cell.remove_child(n);
    n = next;
  }
  cell.append_child("w:p");
}

// Content removed from the range goes, but a table keeps its rows and cells: every row keeps as
// many cells as the table's grid, as a word processor empties cells rather than deleting them.
void discard(pugi::xml_node node) {
  if (framesContent(node)) return;
  if (isElement(node, "w:tc")) return clearCell(node);
  if (isElement(node, "w:tr")) {
    for (pugi::xml_node cell : node.children("w:tc")) clearCell(cell);
    return;
  }
  node.parent().remove_child(node);
}

// The next sibling is read before discard, which may take the node out of the tree. Rows, cells
// and properties stay in place, so the loop cannot simply ask for the first one left.
void removeFollowing(pugi::xml_node node) {
  for (pugi::xml_node n = node.next_sibling(); n;) {
    const pugi::xml_node next = n.next_sibling();
    discard(n);
    n = next;
  }
}

void removePreceding(pugi::xml_node node) {
  for (pugi::xml_node n = node.previous_sibling(); n;) {
    const pugi::xml_node previous = n.previous_sibling();
    discard(n);
    n = previous;
  }
}

// The innermost table cell holding the node; empty outside tables.
pugi::xml_node cellOf(pugi::xml_node node) {
  for (node = node.parent(); node; node = node.parent())
    if (isElement(node, "w:tc")) return node;
  return {};
}

}  // namespace

// Goes to the first child, else to the next sibling of the node or of its nearest ancestor that
// has one, and never leaves root. For a root with a (holding b) and c the order is root, a, b, c,
// then an empty node.
pugi::xml_node nextInOrder(pugi::xml_node node, pugi::xml_node root) {
  if (pugi::xml_node child = node.first_child()) return child;
  for (; node && node != root; node = node.parent())
    if (pugi::xml_node next = node.next_sibling()) return next;
  return {};
}

bool isWithin(pugi::xml_node node, pugi::xml_node ancestor) {
  for (; node; node = node.parent())
    if (node == ancestor) return true;
  return false;
}

// False as well when both are the same node or one contains the other: then one chain is the
// beginning of the other.
bool precedes(pugi::xml_node a, pugi::xml_node b) {
  const std::vector<pugi::xml_node> ca = chainToRoot(a), cb = chainToRoot(b);
  std::size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size() || i == cb.size()) return false;
  for (pugi::xml_node n = ca[i].next_sibling(); n; n = n.next_sibling())
    if (n == cb[i]) return true;
  return false;
}

// Folds the letters A to Z alone; other bytes, such as those of Cyrillic letters, must match
// exactly.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

pugi::xml_node findEnd(pugi::xml_node root, std::string_view id, const std::vector<pugi::xml_node>& excluded) {
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root))
    if (isElement(n, "w:bookmarkEnd") && id == n.attribute("w:id").value() && !excludedNode(n, excluded)) return n;
  return {};
}

Bookmark findBookmark(pugi::xml_node root, std::string_view name, const std::vector<pugi::xml_node>& excluded) {
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root)) {
    if (!isElement(n, "w:bookmarkStart") || !sameName(n.attribute("w:name").value(), name) || excludedNode(n, excluded))
      continue;
    // The end follows its start; a start without an end marks no range.
    const std::string id = n.attribute("w:id").value();
    // The search begins behind the start, so an end with the same id further up is not taken. If
    // none follows, the outer loop goes on to the next start of that name.
    for (pugi::xml_node e = nextInOrder(n, root); e; e = nextInOrder(e, root))
      if (isElement(e, "w:bookmarkEnd") && id == e.attribute("w:id").value() && !excludedNode(e, excluded))
        return {n, e};
  }
  return {};
}

std::vector<std::string> bookmarkNames(pugi::xml_node root) {
  std::vector<std::string> names;
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root))
    if (isElement(n, "w:bookmarkStart")) names.push_back(n.attribute("w:name").value());
  return names;
}

void removeBookmark(pugi::xml_node root, std::string_view name, const std::vector<pugi::xml_node>& excluded) {
  // Nodes are collected first and removed afterwards, because the walk needs the current node
  // still in the tree to find the next one.
  std::vector<pugi::xml_node> doomed;
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root)) {
    if (!isElement(n, "w:bookmarkStart") || !sameName(n.attribute("w:name").value(), name) || excludedNode(n, excluded))
      continue;
    doomed.push_back(n);
    if (pugi::xml_node end = findEnd(root, n.attribute("w:id").value(), excluded)) doomed.push_back(end);
  }
  for (pugi::xml_node n : doomed) n.parent().remove_child(n);
}

// One more than the highest id in use, counting stray ends too: ids 1 and 9 give 10, and a tree
// without bookmarks gives 0.
int unusedBookmarkId(pugi::xml_node root) {
  int id = 0;
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root))
    if (isElement(n, "w:bookmarkStart") || isElement(n, "w:bookmarkEnd"))
      id = std::max(id, n.attribute("w:id").as_int() + 1);
  return id;
}

// The first run inside the range decides, even if it has no properties; failing that, the nearest
// run before the start in the same parent.
pugi::xml_node runPropertiesFor(const Bookmark& bookmark) {
  const pugi::xml_node root = bookmark.start.root();
  for (pugi::xml_node n = nextInOrder(bookmark.start, root); n && n != bookmark.end; n = nextInOrder(n, root))
    if (isElement(n, "w:r")) return n.child("w:rPr");
  for (pugi::xml_node n = bookmark.start.previous_sibling(); n; n = n.previous_sibling())
    if (isElement(n, "w:r")) return n.child("w:rPr");
  return {};
}

// The start must come before the end, as findBookmark returns them. Both markers stay in the tree.
void removeBetween(const Bookmark& bookmark) {
  const pugi::xml_node s = bookmark.start, e = bookmark.end;
  if (s.parent() == e.parent()) {
    pugi::xml_node parent = s.parent();
    while (s.next_sibling() != e) parent.remove_child(s.next_sibling());
    return;
  }
  // The chains part just below the deepest common ancestor. For markers in two paragraphs of the
  // body the first three nodes agree, so depth is 3 and common is the body, cs[2].
  const std::vector<pugi::xml_node> cs = chainToRoot(s), ce = chainToRoot(e);
  std::size_t depth = 0;
  while (depth < cs.size() && depth < ce.size() && cs[depth] == ce[depth]) ++depth;
  pugi::xml_node common = cs[depth - 1];
  // Climbing from each marker clears, level by level, what follows the start and what precedes the
  // end; the loop after that clears what lies between the two branches.
  for (pugi::xml_node n = s; n.parent() != common; n = n.parent()) removeFollowing(n);
  for (pugi::xml_node n = e; n.parent() != common; n = n.parent()) removePreceding(n);
  const pugi::xml_node first = childOf(s, common), last = childOf(e, common);
  for (pugi::xml_node n = first.next_sibling(); n && n != last;) {
    const pugi::xml_node next = n.next_sibling();
    discard(n);
    n = next;
  }
  // Two paragraphs side by side: the end and the rest of the second paragraph join the first.
  pugi::xml_node into = s.parent(), from = e.parent();
  if (isElement(into, "w:p") && isElement(from, "w:p") && from == last) {
    // Every node goes behind the one moved before it, which keeps their order. The second
    // paragraph's own properties are not moved and go with it, so the joined paragraph has the
    // format of the first.
    pugi::xml_node after = s;
    for (pugi::xml_node n = e; n;) {
      const pugi::xml_node next = n.next_sibling();
      after = into.insert_move_after(n, after);
      n = next;
    }
    common.remove_child(from);
  }
}

void closeAfter(const Bookmark& bookmark, pugi::xml_node last) {
  // A range over several cells keeps its end in its last cell, so that it still spans the cells.
  if (cellOf(bookmark.start) == cellOf(bookmark.end)) last.parent().insert_move_after(bookmark.end, last);
}

void ensureInParagraph(const Bookmark& bookmark) {
  if (holdsRuns(bookmark.start.parent())) return;
  // A start between the cells of a row goes into the next cell: a row holds no paragraph.
  pugi::xml_node cell = bookmark.start.next_sibling();
  while (cell && !isElement(cell, "w:tc")) cell = cell.next_sibling();
  // The start goes behind the paragraph's properties if it has any, since these must stay first in
  // it.
  if (isElement(bookmark.start.parent(), "w:tr") && cell) {
    pugi::xml_node paragraph = cell.child("w:p");
    if (!paragraph) paragraph = cell.append_child("w:p");
    if (pugi::xml_node props = paragraph.child("w:pPr"))
      paragraph.insert_move_after(bookmark.start, props);
    else
      paragraph.prepend_move(bookmark.start);
    return;
  }
  // Elsewhere the start gets a new paragraph of its own. The end comes along if it stood right
  // behind the start, so an empty bookmark stays in one piece.
  pugi::xml_node paragraph = bookmark.start.parent().insert_child_after("w:p", bookmark.start);
  paragraph.append_move(bookmark.start);
  if (bookmark.end.parent() == paragraph.parent() && bookmark.end == paragraph.next_sibling())
    paragraph.append_move(bookmark.end);
}

// Builds a single run behind the given node and returns it. The properties are copied here, so the
// run they come from must not have been removed yet.
pugi::xml_node insertTextRuns(pugi::xml_node after, std::string_view text, pugi::xml_node properties, bool hidden) {
  pugi::xml_node run = after.parent().insert_child_after("w:r", after);
  pugi::xml_node props = properties ? run.append_copy(properties) : run.append_child("w:rPr");
  // Copied properties may come from a hidden blank, so the mark is dropped first and set again on
  // request.
  props.remove_child("w:vanish");
  if (hidden) props.append_child("w:vanish");
  if (!props.first_child()) run.remove_child(props);
  std::string piece;
  auto flush = [&] {
    if (piece.empty()) return;
    pugi::xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    t.text().set(piece.c_str());
    piece.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // "a\r\nb" thus gives text, one break, text. The flush before each break or tab keeps the
      // pieces in order.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
      run.append_child("w:br");
    } else if (c == '\t') {
      flush();
      run.append_child("w:tab");
    } else {
      piece += c;
    }
  }
  flush();
  return run;
}

void repairContainer(pugi::xml_node container) {
  if (isElement(container, "w:tbl") && !container.child("w:tr")) {
    container.parent().remove_child(container);
  } else if (isElement(container, "w:tc") && !container.child("w:p") && !container.child("w:tbl")) {
    container.append_child("w:p");
  } else if (isElement(container, "w:tr") && !container.child("w:tc")) {
    // The table is looked up before the row is removed, as the row has no parent afterwards. If
    // that was the last row, the call below removes the table too.
    pugi::xml_node table = container.parent();
    table.remove_child(container);
    repairContainer(table);
  }
}

}  // namespace docx::wordxml
