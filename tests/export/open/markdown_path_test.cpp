// The file-name rule that picks Markdown over a WP document.
#include <gtest/gtest.h>

#include <string>

#include "export/open/markdown_path.hpp"

namespace vt {
namespace {

struct NameCase {
    std::string path;
    bool markdown;
};

TEST(MarkdownPath, ExtensionDecidesWithAsciiLettersFolded) {
    const NameCase cases[] = {
        {"notes.md", true},
        {"README.MD", true},
        {"a.Md", true},
        {"a.markdown", true},
        {"a.MarkDown", true},
        {"dir/sub/a.md", true},
        {"/abs/a.md", true},
        {"a.wp.md", true},
        {"..md", true},   // the name before the last dot is "."
        {"a.md/", true},  // trailing slashes and "." components are skipped
        {"a.md/.", true},
        {"a.md/./", true},
        {"a.md.bak", false},
        {"a.mdown", false},
        {"a.mdx", false},
        {"a.md~", false},
        {"a.txt", false},
        {"a.wp", false},
        {".md", false},  // a name that starts with its only dot has no extension
        {"dir/.md", false},
        {".markdown", false},
        {"a.", false},
        {"md", false},
        {"a.md/b", false},  // the extension of the last component only
        {"", false},
        {".", false},
        {"..", false},
        {"/", false},
        {"a.md/..", false},
        // Only A-Z fold: the Kelvin sign and a dotted capital I do not.
        {"a.m\xe2\x84\xaa", false},
        {"a.\xc4\xb0md", false},
        // An extension that is not UTF-8 is never Markdown.
        {"a.md\xff", false},
        {"a.\xff", false},
        // A name that is not UTF-8 before the extension still counts.
        {"\xff\xfe.md", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_markdown_path(std::filesystem::path(c.path)), c.markdown) << c.path;
    }
}

TEST(MarkdownPath, ExtensionOfTheLastNormalComponent) {
    EXPECT_EQ(path_extension("a/b.c.d"), std::optional<std::string_view>("d"));
    EXPECT_EQ(path_extension("a."), std::optional<std::string_view>(""));
    EXPECT_EQ(path_extension("x.y/"), std::optional<std::string_view>("y"));
    EXPECT_EQ(path_extension("x.y/z"), std::nullopt);
    EXPECT_EQ(path_extension(".hidden"), std::nullopt);
    EXPECT_EQ(path_extension(".hidden.md"), std::optional<std::string_view>("md"));
}

}  // namespace
}  // namespace vt
