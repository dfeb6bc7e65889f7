// The two lines the print preview reads from pdfinfo's output. Lines end at
// a line feed; a carriage return before it is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

// The first line that begins with "Pages:" and whose rest, white space
// trimmed, is an unsigned 32-bit decimal number (an optional "+", nothing
// else) gives the count.
std::optional<std::uint32_t> parse_page_count(std::string_view text);

struct PageSize {
    double width = 0;  // points
    double height = 0;
    friend bool operator==(const PageSize&, const PageSize&) = default;
};

// The first line whose text after its first "size:" splits (at white space)
// into a number W, the token "x" and a number H, both finite and above 0
// (what follows H is ignored). A "File size: ... bytes" line is passed over.
std::optional<PageSize> parse_page_size(std::string_view text);

}  // namespace vt
