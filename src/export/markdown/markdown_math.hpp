// Dollar math as GitHub-style readers take it, taught to libcmark-gfm as an
// inline extension: "$$" up to the next "$$", or "$" before a character that
// is neither white space nor "$" up to the next "$" when that one stands
// after something other than white space and before no digit ("$5 and $6"
// is text); a dollar after an odd run of backslashes is no closer. The span
// is read like a code span, its content as it stands; content that is only
// white space, or that holds a control character
// other than white space, makes no math. The reader sees no math inside code, autolinks
// or HTML, and none where a backslash or a character reference wrote the
// dollar.
//
// Every search for a closer is remembered for the block it ran in, so a
// block full of dollars that close nothing costs time linear in its length.
#pragma once

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <string_view>

namespace vt {

// The extension, made once; attach it to each parser.
cmark_syntax_extension* markdown_math_extension();
// Whether a node is a math span: a code span (which every container of
// inline text takes) marked as math, its literal the span as written,
// dollars included.
bool is_math_span(cmark_node* node);
// Forgets the searches of the last parse; to be called before each parse.
void reset_markdown_math();

// Whether text as the reader kept it holds a character LaTeX has none of (a
// control character other than white space, U+0000 among them): such text
// makes no math, between dollars or in a "latex" or "math" fence.
bool holds_control_character(std::string_view text);

// The LaTeX of a span as written: without its dollars, trimmed of white
// space but for a space that a backslash keeps ("x^{2}\ ").
std::string_view math_span_latex(std::string_view span);

}  // namespace vt
