// The marks that stand before a line's text in Markdown (quote marks, list
// markers and the indentation around them) as the document keeps them: as
// typed, but that each mark is followed by one tab (the tab code) in place
// of the white space character after it, or before the text where none
// was. The tab tells a list item or a quoted line from text that only looks
// like one ("1\. foo" reads as "1. foo", a list item "1. foo" as "1.", tab,
// "foo"); the export writes a mark followed by a tab back as the mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// A list marker at the start of the text ("-", "+", "*", or 1 to 9 digits
// and "." or ")"), followed by a space, a tab or nothing: its length, or 0.
std::size_t list_marker_length(std::string_view text);

// The document's text of the marks on a line: the bytes before a block's
// text on its first line (`list_markers`), or before the text of a line that
// continues a paragraph (quote marks and white space only).
std::string marks_text(std::string_view marks, bool list_markers);

// The marks before the text on a line that continues a paragraph after a
// hard line break: white space and, before it, at most `quotes` quote
// marks (the paragraph's), as a reader takes them.
std::string_view continuation_marks(std::string_view line, std::size_t quotes);

// Whether a line holds nothing but quote marks and white space.
bool is_quote_marks_only(std::string_view line);

}  // namespace vt
