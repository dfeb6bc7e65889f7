// How a CommonMark reader groups lines into blocks, as far as the Markdown
// import and export need it: whether the line feed between two lines that
// hold something ends a block (a hard return: the next line starts a list
// item, heading, quote, fence, rule, table row or HTML block, or the line
// before cannot go on) or goes on in the same paragraph (a soft line end,
// which readers show as a space), and which lines underline the paragraph
// above them as a heading.
//
// The import reads a file's lines with it, and the export reads its own
// lines with it before it writes the line feeds between them, so both take
// the same line feeds for soft ones. A line that a reader would take for a
// list item after another list item starts a new item at any indent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vt {

enum class LineJoin : std::uint8_t {
    Soft,       // the line goes on in the paragraph above
    Hard,       // the line starts a block of its own
    Underline,  // "===" or "---" under a paragraph: the paragraph is a heading
};

// Spaces and tabs only (or nothing).
bool is_blank_line(std::string_view line);
// "---", "***", "___" and the like: three or more of one of the three, with
// spaces and tabs between them, indented at most three columns.
bool is_thematic_break(std::string_view line);
// A run of "=" or of "-", indented at most three columns, spaces after it.
bool is_underline(std::string_view line);
// 1 to 6 "#" followed by a space, a tab or nothing.
bool is_atx_heading(std::string_view line);
// Indented at most three columns, the first character a bar.
bool is_bar_line(std::string_view line);
// The columns of spaces and tabs at the start (a tab to the next multiple
// of four).
std::size_t indent_columns(std::string_view line);

// A list item's marker with nothing after it ("-", "1. "), indented at most
// three columns: a backslash after it would give the item a text.
bool is_empty_list_item(std::string_view line);

// Where a backslash goes so that a line no longer starts a list item, a
// rule, an underline, a table row or a fence (before the marker's "-", "+"
// or "*", the "." or ")" after the item's number, the first "=", "-", bar,
// "~" or backtick, a fence's after white space of any width); npos when the
// line starts none of them.
std::size_t block_start_escape_at(std::string_view line);

// Reads lines in order: `join` says how a line follows the lines before
// it, `take` moves on past it (with the join it was taken with).
class BlockLineReader {
  public:
    // How the line follows the lines taken so far; Hard for the first line,
    // a line after a blank one and a blank line.
    LineJoin join(std::string_view line) const;
    void take(std::string_view line, LineJoin join);
    // A block the reader does not see (a code fence) ended before the next line.
    void end_block();

  private:
    enum class Open : std::uint8_t {
        Nothing,    // the start, or after a blank line
        Paragraph,  // a paragraph that can go on
        Quote,      // a paragraph in a block quote
        Closed,     // a heading, rule or underline: the next line starts anew
        Table,      // a table row
        Code,       // an indented code block
        Html,       // an HTML block, to the next blank line
    };
    Open open_ = Open::Nothing;
    bool in_list_ = false;
};

}  // namespace vt
