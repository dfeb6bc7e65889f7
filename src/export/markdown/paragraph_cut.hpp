// Where a long one-line paragraph may be read in parts, each parsed on its
// own, and give what the whole line parsed at once gives. A part ends after
// a single space and the next starts with text no line could start a block
// with; the library drops the space from the end of the part, so the reader
// puts it back. A part's inline tree must leave nothing that text after it
// could still change: no delimiter (`*`, `_`, `~`), bracket, backtick, `<` or
// `$` left as plain text, for such a one could still open or close a span
// with what follows, and no raw HTML, whose tags reach to their closing tags.
// Everything else a part holds ended within it, and the spaces at the cut
// read as the line's start and end do.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>
#include <string_view>

namespace vt {

// The characters that may close what a character left as plain text
// opens: "*", "_" and "~" themselves, "]" for "[", a backtick for a
// backtick, ">" for "<", "$" for "$", and ")" for "]" (a bracket that ended
// no link as far as the text went may end the label of one whose address
// and title go on past it).
inline constexpr std::string_view kOpenableClosers = "*_~]`>$)";

// Whether the paragraph's inlines leave nothing open for text after them,
// where that text holds only the closers named in `closers_after` (those
// of `kOpenableClosers` it holds): a character left as plain text whose
// closer the text after lacks opens nothing.
bool closes_everything(cmark_node* paragraph, std::string_view closers_after = kOpenableClosers);

// Whether the character at `at` is an underscore between two ASCII letters
// or digits, which neither opens nor closes emphasis.
bool underscore_inside_word(std::string_view text, std::size_t at);

// Whether a line may start with `rest` and be a paragraph's text whatever
// follows: no list marker, rule, fence or other block may start there.
bool starts_paragraph_text(std::string_view rest);

// Whether `text` may be cut at `cut` (0 < cut < size) between two parts of
// one line: a single space before the cut, after it text that starts a
// paragraph and nothing else.
bool may_cut_line_at(std::string_view text, std::size_t cut);

}  // namespace vt
