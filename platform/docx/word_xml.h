// Helpers over the WordprocessingML of a document part: bookmark markers, document order, runs of
// text and removal of content between two markers. Elements are taken with the usual "w:" prefix.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace docx::wordxml {

// The next node in document order (depth first) below root, or an empty node.
pugi::xml_node nextInOrder(pugi::xml_node node, pugi::xml_node root);
// Whether a comes before b in document order (neither contains the other).
bool precedes(pugi::xml_node a, pugi::xml_node b);
bool isWithin(pugi::xml_node node, pugi::xml_node ancestor);

// Bookmark names compare without regard to the case of Latin letters, as Word compares them.
bool sameName(std::string_view a, std::string_view b);

struct Bookmark {
  pugi::xml_node start, end;
  explicit operator bool() const { return start && end; }
};
// The first bookmark of the name whose markers are not inside the excluded nodes.
Bookmark findBookmark(pugi::xml_node root, std::string_view name, const std::vector<pugi::xml_node>& excluded = {});
pugi::xml_node findEnd(pugi::xml_node root, std::string_view id, const std::vector<pugi::xml_node>& excluded = {});
std::vector<std::string> bookmarkNames(pugi::xml_node root);
// Removes both markers of every bookmark of the name outside the excluded nodes.
void removeBookmark(pugi::xml_node root, std::string_view name, const std::vector<pugi::xml_node>& excluded = {});
// A bookmark id not used in the part yet.
int unusedBookmarkId(pugi::xml_node root);

// The properties of the run the text of a bookmark should take: those of the first run inside it,
// else of the last run before its start in the same paragraph; empty when there is none.
pugi::xml_node runPropertiesFor(const Bookmark& bookmark);
// Removes everything between the two markers; when they lay in two paragraphs side by side, the
// rest of the second one joins the first, as a range of text replaced in a word processor does.
// Table cells and rows in the range are emptied, never removed, so that no row loses cells.
void removeBetween(const Bookmark& bookmark);
// Moves the end marker right after the last node written at the start, unless the two markers lie
// in different table cells.
void closeAfter(const Bookmark& bookmark, pugi::xml_node last);
// Makes sure the start marker stands in a paragraph, where runs may go.
void ensureInParagraph(const Bookmark& bookmark);
// Adds after node the runs of a text (line breaks and tabs as their elements) with the given run
// properties and the hidden flag; returns the last run added.
pugi::xml_node insertTextRuns(pugi::xml_node after, std::string_view text, pugi::xml_node properties, bool hidden);

// A table that lost its last row goes too, and a cell that lost its last paragraph gets an empty
// one, so that the document stays valid for every reader.
void repairContainer(pugi::xml_node container);

}  // namespace docx::wordxml
