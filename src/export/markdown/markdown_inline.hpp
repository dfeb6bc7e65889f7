// Inline Markdown: one block of text (a paragraph, no fences inside)
// appended to the end of a document. At each position the first rule that
// applies consumes its bytes:
//   1. math: "$$" up to the next "$$"; "$" before a character that is
//      neither white space nor "$", up to the next "$" when that one stands
//      after something other than white space and before no digit (as
//      GitHub-style readers take it; "$5 and $6" is text); closers after an
//      odd number of backslashes skipped; the content, trimmed but for a
//      space a backslash keeps, becomes an equation through the LaTeX
//      reader (LaTeX it cannot convert is kept as LATEXHEX);
//   2. code span: a run of backticks up to the next run of exactly as
//      many; the content is text as it is, a line end in it a space, one
//      space at each end dropped when both are there; a run without its
//      closer is text;
//   3. heading, at the start of the document or after a break: 1 to 6 "#"
//      and a space; the trimmed rest of the line in bold, the line feed left
//      for the next rule;
//   4. autolink: "<scheme:address>" or "<name@example.org>": the address;
//   5. emphasis: "*" and "_" runs paired by the CommonMark rules
//      (emphasis_pairs.hpp) once over the whole text, two characters bold
//      and one italics; a nested text keeps the pairs that lie in it, and a
//      run that opens nothing there is text; "<u>" to "</u>" underline,
//      escaped closers skipped, never empty;
//   6. link "[text](target)": the text parsed, then " (", the target as it
//      is, and ")";
//   7. a character reference ("&amp;", "&#169;", "&#x263A;"): its
//      character, "&#9;" a tab, "&#10;" (a line feed) a space;
//   8. a backslash before ASCII punctuation: that character ("\[" is "[");
//      a backslash before a line feed (a hard line break): a hard return,
//      unless the line after it is empty or the text ends there;
//   9. a line feed: a hard return after two spaces or more (they stay),
//      else a soft return;
//  10. anything else: one character, a TAB a tab.
// A rule whose closer is missing does not apply. Nested text is parsed one
// level deeper; beyond depth 32 a text goes in literally.
//
// Every closer search is linear over the block (see closer_search.hpp and
// backtick_runs.hpp), so no text takes more than time proportional to its
// length times the nesting limit.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/model/document.hpp"
#include "export/markdown/document_appender.hpp"

namespace vt {

// Deeper texts go in as they are.
inline constexpr std::uint32_t kMarkdownInlineDepthLimit = 32;

// Appends the elements of the text at the end of the document. Bytes that are
// not UTF-8 are read as U+FFFD.
void parse_markdown_inline(Document& document, std::string_view text, std::uint32_t depth);

// The same through an appender, for a caller that appends more around it.
// The text must be UTF-8.
void parse_markdown_inline(DocumentAppender& out, std::string_view text, std::uint32_t depth);

}  // namespace vt
