// The last step of the Markdown export: the lines the writer made, with
// how each line feed came about, laid out so that a CommonMark reader reads
// the document back (written_blocks.hpp says how it reads them).
//
// - A hard return is a plain line feed before a line that starts a block,
//   else a hard line break: a backslash before the line feed, or two
//   spaces where the line's last word holds a web address (which would take
//   the backslash in). A soft return is a line feed, its next line written
//   so that it goes on in the paragraph.
// - A line's marks (quote marks and list markers, each with its tab, and
//   the white space around them) are written as marks, the tab as a space,
//   where the reader takes them so; else as text: the line's first
//   character escaped, or its reference where it is white space. So is the
//   white space first on a line the reader would take for code or drop.
// - What starts a line's text after its marks and would start a block
//   (a list marker, a rule, an underline, a table's rule, a fence) gets a
//   backslash; white space last on a line is written last as its reference,
//   so that the reader keeps it.
// - Lines of tables, fences and LaTeX are written as they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

enum class FeedKind : std::uint8_t { Hard, Soft, Raw };

// A line feed of the draft, where it stands.
struct DraftFeed {
    std::size_t at;
    FeedKind kind;
};

// The lines of a table, of a fence, or of LaTeX going on from the line
// before, which are written as they stand.
enum class RawKind : std::uint8_t { Table, Fence, Latex };
struct RawLine {
    std::size_t start;
    RawKind kind;
};

// A line that starts with marks: where it starts, and where its marks end.
struct LineMarks {
    std::size_t start;
    std::size_t end;
};

struct DraftLines {
    std::string text;
    std::vector<DraftFeed> feeds;  // one for each line feed of the text, in order
    std::vector<LineMarks> marks;  // in order
    std::vector<RawLine> raw;      // in order
};

std::string lay_out_lines(const DraftLines& draft);

}  // namespace vt
