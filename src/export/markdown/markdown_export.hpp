// A document's elements as Markdown text, lossily, written so that
// CommonMark and GitHub-style readers show the document.
//
// Characters go out with a backslash before each Markdown punctuation
// character that a reader would read as syntax (an underscore inside a
// word needs none; a single tilde a word touches, an ampersand that would
// start a character reference and a bullet's asterisk first on a line are
// decided by what stands around them). A soft page is a space, every other
// break a line feed: a soft return a line feed inside the paragraph (a
// space where the next line would start a block of its own or the line
// ends in two spaces), a hard return a hard line break (a backslash before
// it, two spaces after a web address) where it ends a line inside a
// paragraph, so that readers keep the line, and a plain line feed before a
// line that starts a block (a list item, a table row), after a table row
// and next to an empty line; a line that a reader would take for a rule or
// a heading's underline gets a backslash (block_lines.hpp reads the lines,
// as the import does). A WP 6.x table end with no table ends its line. A
// hard space is U+00A0 and a hard hyphen U+2010; a centring, flush-right or
// indent code inside a line a space; soft hyphens, codes, formatting,
// fonts, notes and headers are left out; a character without a Unicode
// mapping is "\[WPChar set:number]" (read back as that text); an equation
// is "$", its LaTeX and "$", with no white space just inside the dollars
// and a digit after it as a character reference (retained LaTeX written as
// it was given, its line feeds as spaces); a web address as readers that
// link addresses link it (web_addresses.hpp); a picture is
// "[Image omitted by lossy Markdown export]".
//
// A table becomes a pipe table: one line per row with its cells between
// bars ("\|" for a bar in a cell), the first row a header with a rule of
// dashes under it, both with as many cells as the widest row. Spaces at the
// start of a line are left out and a tab there is "&#9;": Markdown has no
// indent, and a leading tab would make a code block.
//
// Bold, italics, underline and double underline become "**", "*" and
// "<u>"..."</u>" markers. At every change of one of them every open marker is
// closed, newest first, and those still on are opened again, oldest first,
// so the markers always nest, at the price of repeated markers. What is
// still open at the end is closed; no line feed is added.
#pragma once

#include <string>
#include <string_view>

#include "document/model/document.hpp"

namespace vt {

inline constexpr const char* kImageOmittedText = "[Image omitted by lossy Markdown export]";
inline constexpr std::string_view kMarkdownLeftOut = "Left out of the Markdown: ";

std::string export_markdown(const Document& document);

// What the export leaves out that a reader would miss, for a note after the
// lossy-export one: "Left out of the Markdown: " and the counts of
// footnotes, endnotes, headers, footers and comments ("1 footnote, 2 headers"), those
// a WP 6.x file keeps as codes included; empty when the document has none.
std::string markdown_left_out(const Document& document);
// The counts alone ("1 footnote, 2 headers"); empty for none.
std::string markdown_left_out_parts(const Document& document);

}  // namespace vt
