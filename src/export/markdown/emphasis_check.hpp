// The asterisks the Markdown export wrote for bold and italics, checked
// against how libcmark-gfm (as the import reads) takes them: the blocks
// whose emphasis the reader finds otherwise than written, so that the
// export writes their markers as HTML tags instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vt {

// One run of asterisks the export wrote: on which line of its text (from
// 0), the element where the marker it opens or closes was opened, where it
// stands in the writer's draft, whether it is bold's (else italics'),
// whether it opens or closes, whether anything was written since the run
// before it, and whether it is plain: opening after white space or at a
// line's start before a printable ASCII character, or closing after one
// before white space or a line's end, where every reader takes it so.
struct WrittenStars {
    std::uint32_t line;
    std::uint32_t opened_at;
    std::uint32_t at;
    bool bold;
    bool opens;
    bool text_before;
    bool plain;
};

// Whether the run of `length` asterisks at `at` of the text is plain.
bool plain_stars(std::string_view text, std::size_t at, std::size_t length, bool opens);

// The elements (`opened_at`) of the markers written in a block that the
// reader reads with other emphasis, sorted, each once. `stars` are in the
// order written; the text is read only around runs that are not plain and
// around `bare_lines` (lines with asterisks or underscores the writer left
// unescaped, in order): elsewhere a block whose runs are all plain is
// taken to read as written.
std::vector<std::size_t> misread_stars(std::string_view markdown, std::span<const WrittenStars> stars,
                                       std::span<const std::uint32_t> bare_lines = {});

}  // namespace vt
