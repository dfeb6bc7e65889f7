// A parsed Markdown text (commonmark_document.hpp) turned into document
// elements, line by line, lossily:
// - each line of text a block has is a line of the document, ended by a hard
//   return where the source line has an end; a blank line is an empty line,
//   a line of quote marks only those marks; lines the document cannot hold
//   (rules, HTML blocks, link definitions) are left out, with an empty line
//   in their place where they parted two lines of text;
// - a paragraph's soft line breaks are soft returns, its hard ones hard
//   returns; a heading is a bold line;
// - a line's quote marks, list markers and indentation stand before its
//   text as line_marks.hpp keeps them (on a line after a hard line break,
//   white space and quote marks only; none after a soft one);
// - a code block is its lines as they stand (marks and indentation of the
//   source line included), parted from text right before or after it by a
//   line of its quote marks, a closed fence whose info is exactly "latex"
//   or "math" one equation on its line;
// - a table is a table of the document (definition, row and cell codes,
//   table end), a blank line before it and after it no empty line (the
//   export writes them, so that the table stands alone); a table wider
//   than 32 columns keeps the rest in its last cell, each after a bar, and
//   tables whose codes would cost more memory than the text allows them are
//   lines of cells apart by tabs;
// - emphasis is italics, strong emphasis bold, and so are the HTML tags
//   "<i>", "<em>", "<b>", "<strong>" to their closing tags; "<u>" to "</u>"
//   underline (a tag's attribute ends with the emphasis or link it opened
//   in, or its block, where no closing tag comes first);
//   struck text stays between "~~"; a link is its text and " (address)" (an
//   address shown as its own text is that text alone); a picture is its
//   description; a code span its characters; math an equation (as text
//   inside a link); other HTML is left out.
// The library leaves some positions out (a paragraph a table was cut
// from); they are mended from the blocks around them.
#pragma once

#include <cmark-gfm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/markdown/document_appender.hpp"
#include "export/markdown/source_lines.hpp"

namespace vt {

class MarkdownTreeReader {
  public:
    // `text_size`: the size of the whole text, which bounds what tables may
    // cost.
    MarkdownTreeReader(DocumentAppender& out, std::size_t text_size);

    // The next piece of the text, parsed; its own lines start at
    // `first_line` (those before it are a prelude the reader skips).
    void begin_piece(const SourceLines& lines, std::size_t first_line);
    // Reads the top-level blocks from `from` up to `stop` (not included;
    // nullptr: to the end).
    void read_blocks(cmark_node* from, cmark_node* stop);
    // Takes the lines before `line` that no block took: empty lines, quote
    // marks, lines left out.
    void lines_before(std::size_t line, bool before_table = false);
    // The first line of a block.
    std::size_t first_line_of(cmark_node* node) const;
    // The white space a line was cut after, between two pieces of it,
    // which the library leaves out of the end of the first.
    void space_at_cut(std::string_view space = " ") { out().text(space); }
    // The last paragraph read ends on a soft return: the next piece goes on
    // with its text, which starts with no marks (after a soft one none).
    void paragraph_goes_on() { paragraph_goes_on_ = true; }
    // The last paragraph read ends where its line was cut anyway, inside
    // whatever its tags ("<b>", "<i>", "<u>") had switched on: those stay
    // on in the next piece, which goes on with that line.
    void tags_go_on() { tags_go_on_ = true; }
    // The most rows a table of as many columns as `table` may have and be
    // a table of the document; one with more goes as lines of cells, its
    // codes costing more than the text allows them.
    std::size_t table_rows_room(cmark_node* table) const;
    // Reads a table up to its row `stop` (not included), the rest read in
    // the next piece after its header and delimiter rows again, whose row
    // is left out there. The piece that starts the table tells whether it
    // goes as lines (as all its rows decide). Inside the top-level block
    // `top` (a quote or list holding it last), what comes before the table
    // there is read first.
    void read_table_until(cmark_node* top, cmark_node* table, cmark_node* stop, bool as_lines);
    // A table read on from a piece before ended with it: the next piece
    // holds none of its rows.
    void end_open_table() {
        if (open_table_) end_table();
    }

  private:
    void block(cmark_node* node);
    void container_line(cmark_node* node);
    void paragraph(cmark_node* node, bool heading);
    void code_block(cmark_node* node);
    void part_from_text(std::size_t line, cmark_node* node);
    void table(cmark_node* node);
    void start_table(cmark_node* node, bool as_lines);
    void table_rows(cmark_node* node, cmark_node* stop);
    void table_row(cmark_node* row);
    void row_as_line(cmark_node* row, std::size_t line);
    void end_table();
    std::size_t table_codes_of(cmark_node* node) const;
    void left_out(cmark_node* node);
    std::size_t last_line_of(cmark_node* node) const;

    void begin_line(std::size_t line, bool before_table = false);
    void end_line(std::size_t line);
    void marks(std::size_t line, cmark_node* node);
    void inlines(cmark_node* leaf);
    void next_lines(std::size_t count);
    std::string_view marks_after_break() const;
    void inline_enter(cmark_node* node, cmark_node_type type);
    void inline_exit(cmark_node_type type);
    void attribute(std::size_t which, bool on);
    void end_attributes();
    DocumentAppender& out();
    void html_tag(std::string_view tag);
    void close_tags(std::size_t depth);
    void source_text(std::string_view text);

    DocumentAppender& out_;
    std::size_t table_room_;  // what table codes may still cost
    const SourceLines* lines_ = nullptr;
    std::size_t first_line_ = 1;      // the piece's own first line
    bool paragraph_goes_on_ = false;  // the next paragraph's line goes on after a soft return
    bool paragraph_went_on_ = false;  // the first paragraph of this piece does
    bool tags_go_on_ = false;         // the last paragraph's tags stay open
    bool tags_went_on_ = false;       // and the next text's go on with them
    std::size_t next_line_ = 1;       // the first line no block has taken
    bool left_out_ = false;           // lines left out since the last line of text
    bool parting_ = false;            // a code block's edge since the last line of text
    std::string parting_marks_;       // the quote marks of the line that parts it from text
    bool empty_since_text_ = false;   // an empty line written since the last line of text
    bool wrote_text_ = false;         // a line of text written
    bool after_table_ = false;        // the next line is the first after a table
    bool table_last_ = false;         // the last text written is a table
    // The table being read, which a piece may end inside of: whether it
    // goes as lines, its columns, its rows read so far and those of its
    // part (a table of the document holds up to kMostRows).
    struct OpenTable {
        bool as_lines = false;
        std::size_t columns = 1;
        std::size_t rows = 0;
        std::size_t in_part = 0;
    };
    std::optional<OpenTable> open_table_;
    // Inside a block: the source line its text is on, its quote marks, the
    // attributes on (bold, italics, underline: how many times), the open
    // inline containers and links.
    std::size_t line_ = 0;
    std::size_t quotes_ = 0;
    // The block's text as the reader kept it, line by line: where the
    // current line starts in it, and the line before.
    std::string_view content_;
    std::size_t content_at_ = 0;
    std::string_view previous_content_;
    std::array<std::size_t, 3> on_{};
    std::vector<std::size_t> waiting_;  // attributes switched on that hold nothing yet
    std::vector<std::size_t> ending_;   // attributes switched off, their ends not written yet
    std::vector<std::size_t> shown_;    // attributes on in the document, the innermost last
    std::size_t depth_ = 0;
    // For each attribute switched on by an HTML tag, the depth it opened at
    // plus one; 0 when none is on.
    std::array<std::size_t, 3> tag_depth_{};
    std::array<std::size_t, 3> tags_open_{};  // the tags of each open
    std::vector<std::string> link_ends_;
    std::size_t links_ = 0;
};

}  // namespace vt
