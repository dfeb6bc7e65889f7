// Markdown text to a document, lossily: text, hard and soft returns, bold,
// italics and underline, equations from math spans and LaTeX code fences,
// links written out as text. Page and font settings, tables and the exact
// Markdown spelling are not kept.
//
// The text is read line by line (split at line feeds, a carriage return
// before a line feed dropped with it). Outside code fences the lines are
// grouped as CommonMark readers group them (block_lines.hpp): a line that
// goes on in the paragraph above it is joined to it by a soft return, which
// shows as a space where the paragraph flows; every other line end is a
// hard return, a blank line an empty line. Each paragraph is one block of
// inline Markdown (markdown_inline.hpp); an underlined one ("===" or "---"
// under it) is a heading, in bold like a "#" heading, its underline
// dropped. A TAB, in code too, is the tab code the Tab key inserts. A
// fence opens at a line whose text, leading white space removed, starts
// with three backticks or "~~~"; its fence string is the whole run of that
// character, and a line of at least that run and nothing after it but
// spaces and tabs closes it. A fence whose info string is exactly "latex"
// or "math" gives one equation; any other fence, and a fence never closed,
// gives its lines as plain text.
#pragma once

#include <string_view>

#include "document/model/document.hpp"

namespace vt {

// The document, not modified, without initial codes. Bytes that are not
// UTF-8 are read as U+FFFD. The final hard return is dropped when the text
// is empty or does not end in a line feed.
Document import_markdown(std::string_view text);
// The same from bytes the document may keep: its text points into them
// where it stands there as it is, instead of a copy.
Document import_markdown(const PlainSource& text);

// The run of characters at the start of the line equal to its first one.
std::string_view fence_run(std::string_view line);

}  // namespace vt
