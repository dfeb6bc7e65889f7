// The check that an export would not replace the document it comes from,
// under both rules its callers use: the command line's (paths compared by
// their components, "neither resolves" is no replacement) and the editor's
// (paths compared by equality, "neither resolves" counts as a replacement).
#include "base/would_replace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace vt {
namespace {

constexpr ReplaceRule kCommandLine{PathSpelling::Components, BothUnresolved::Distinct};
constexpr ReplaceRule kEditor{PathSpelling::PathEquality, BothUnresolved::Replaces};

TEST(WouldReplace, BothRulesCaseByCase) {
    test::TempDir dir;
    test::write_file(dir.file("doc.wp"), Bytes{1});
    test::write_file(dir.file("other.wp"), Bytes{2});
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_symlink(dir.file("doc.wp"), dir.file("link.wp"));
    std::filesystem::create_symlink(dir.file("gone.wp"), dir.file("dangling.wp"));

    struct Case {
        std::string title;
        std::string kept;
        std::string target;
        bool command_line;
        bool editor;
    };
    const Case cases[] = {
        {"the same path", dir.file("doc.wp"), dir.file("doc.wp"), true, true},
        {"a doubled separator, nothing on disk", dir.file("new.wp"), dir.path() + "//new.wp", true, true},
        // Only the components drop "." and a trailing separator.
        {"a dot component, nothing on disk", dir.file("new.wp"), dir.path() + "/./new.wp", true, false},
        {"a trailing separator, nothing on disk", dir.file("new.wp"), dir.file("new.wp/"), true, false},
        {"another spelling of an existing file", dir.file("doc.wp"), dir.file("sub/../doc.wp"), true, true},
        {"a link to the document", dir.file("doc.wp"), dir.file("link.wp"), true, true},
        {"another existing file", dir.file("doc.wp"), dir.file("other.wp"), false, false},
        {"a target not there yet", dir.file("doc.wp"), dir.file("doc.tex"), false, false},
        {"a dangling link beside a document that resolves", dir.file("doc.wp"), dir.file("dangling.wp"), false,
         false},
        // Neither resolves: the rules differ.
        {"a dangling link beside a missing document", dir.file("missing.wp"), dir.file("dangling.wp"), false,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(would_replace(c.kept, c.target, kCommandLine), c.command_line) << c.title;
        EXPECT_EQ(would_replace(c.kept, c.target, kEditor), c.editor) << c.title;
    }
}

}  // namespace
}  // namespace vt
