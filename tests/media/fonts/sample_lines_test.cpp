// Splitting a font sample's text into the lines it draws.
#include "media/fonts/sample_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

TEST(SampleLines, SplitsAtLineFeedsWithinTheLimits) {
    std::string ten_lines;
    for (int i = 0; i < 10; ++i) ten_lines += std::to_string(i) + "\n";
    std::string accents;  // 300 two-byte characters
    // Limits count characters: 256 of these are 512 bytes, where a cut counted in bytes would come
    // at 256.
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line feed ends a line and does not begin another, so "a\n" is one line. Only the one
    // carriage return right before a line feed goes with it; others stay in the text. In the last
    // case each invalid byte counts as one character, so the first 0xFF is the 256th and is kept.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\n\r\nb", {"", "", "b"}},
        {"a\rb", {"a\rb"}},
        {"a\r", {"a\r"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {ten_lines, {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {std::string(300, 'x') + "\ny", {std::string(256, 'x'), "y"}},
        {accents, {accents.substr(0, 512)}},
        {std::string(255, 'x') + "\xFF\xFFy", {std::string(255, 'x') + "\xFF"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> lines = sample_lines(c.text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace vt
