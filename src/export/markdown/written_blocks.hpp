// How a CommonMark reader (libcmark-gfm, as the import reads) takes the
// lines the export writes, one after another: whether a line is blank,
// goes on in the paragraph above it (its line feed then ends a line inside
// the paragraph), starts a block of its own, or would be read as code. It
// follows the reader's quote marks and list items with their widths, and
// the block starts the export writes bare (quote marks and list markers);
// the other block starts (headings, fences, HTML, rules, underlines, table
// rules) the export escapes, and they are told only so that a line holding
// one is never taken for a paragraph's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vt {

enum class LineReading : std::uint8_t {
    Blank,      // nothing but white space once the marks are taken
    Continues,  // goes on in the open paragraph
    Starts,     // starts a block (a paragraph, an item, a quote)
    Code,       // indented code, or a block the export does not write bare
};

class WrittenBlocks {
  public:
    // How the line, as it will be written, is read after the lines taken.
    LineReading read(std::string_view line) const;
    // Takes the line as written.
    void take(std::string_view line);
    // A line of a block of its own (a table's, a fence's) was written: the
    // containers it does not go on in end, and no paragraph is open.
    void block_written(std::string_view line);
    // How many of the open quotes the line's marks go on in (its other
    // quote marks being text, or opening quotes of their own).
    std::size_t quotes_held(std::string_view line) const;
    // Whether a paragraph is open after the lines taken.
    bool paragraph_open() const { return paragraph_; }

    // An open quote or list item.
    struct Container {
        bool quote = false;
        std::size_t width = 0;  // an item's: the columns its text is indented by
        bool empty = false;     // an item with nothing on its line, and none since
    };
  private:
    struct Match {
        std::size_t matched = 0;  // containers whose marks the line holds
        std::size_t at = 0;       // the byte after them
        std::size_t column = 0;   // and its column
    };
    Match match(std::string_view line) const;

    std::vector<Container> open_;
    bool paragraph_ = false;
};

// Spaces and tabs only (or nothing).
bool is_blank_line(std::string_view line);
// "---", "***", "___" and the like: three or more of one of the three, with
// spaces and tabs between them, indented at most three columns.
bool is_thematic_break(std::string_view line);
// Where a backslash goes so that a line's text no longer starts a block: a
// list item, a rule, an underline, a table's rule or a fence (before the
// marker's "-", "+" or "*", the "." or ")" after the item's number, the
// first "=", "-", bar, "~" or backtick); npos when it starts none of them.
// A bare "*" or "-" that would start an emphasis or a rule is included.
std::size_t block_start_escape_at(std::string_view text);

}  // namespace vt
