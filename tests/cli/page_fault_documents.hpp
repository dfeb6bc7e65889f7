// Documents that mix what page faults of the PDF export came from, for the
// page checker: headers and footers of one to six lines on odd and even
// pages with margins that differ, notes; left, right, centre, decimal and
// dot-leader tabs with and without room, tabs under centred and
// right-justified lines, a tab-separated table with no tab set, contents
// lines whose page number follows a single tab; tables of 1 to 16 columns
// made as the editor makes them; every kind of face name with the
// characters typed that TeX would change, and characters no face has; a
// letter in a sans face and no other.
// Every code is built as the editor or WordPerfect writes it, so the
// documents save as WP 5.1 files and read back the same.
#pragma once

#include <string>
#include <vector>

#include "document/model/document.hpp"

namespace vt::test {

struct NamedDocument {
    std::string name;
    Document document;
};

std::vector<NamedDocument> page_fault_documents();

// The parts of those documents that the tests look at by their words.
// Headers: a left margin of 2 in and a right one of 0.5 in; on odd pages a
// header of six lines "Odd head 1" to "Odd head 6", on even pages one of
// six lines "Even head 1" ..., on every page a footer of six lines
// "Foot 1" ... "Foot 6"; paragraphs that begin "Paragraph N"; a footnote
// and two endnotes.
inline constexpr int kHeaderLines = 6;
inline constexpr double kHeadersLeftMargin = 2.0;
inline constexpr double kHeadersRightMargin = 0.5;
// Faces: a paragraph per face name, each starting with the name's first
// word, then "--", "---", "'quoted'", "``back``", ",,low,,"; fixed-pitch
// faces then hold the words "iiiiii" and "MMMMMM" on lines of their own.
std::vector<std::string> face_names();
// Characters no installed face has, in the faces document.
inline constexpr char32_t kCatFace = 0x1F431;
inline constexpr char32_t kHieroglyph = 0x13000;

}  // namespace vt::test
