/*
 * Checks how SourceLines splits text where LF, CR and CR LF are mixed, comparing each text's
 * lines, gathered in order, with a table.
 */
#include "export/markdown/source_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
    const SourceLines lines(text);
    std::vector<std::string> out;
    // Lines are numbered from 1, so count() is itself the last valid number.
    for (std::size_t n = 1; n <= lines.count(); ++n) out.emplace_back(lines.line(n));
    return out;
}

TEST(SourceLines, EveryLineEndEndsALine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line end at the text's end opens no further line. In "\r\r\n\n" the first CR, the CR LF
    // pair and the last LF each end an empty line: three, not four.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        // Carriage returns alone before and after a line feed further on.
        {"a\rb\rc\nd\re\r\n\nf", {"a", "b", "c", "d", "e", "", "f"}},
        {"\r\r\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace vt
