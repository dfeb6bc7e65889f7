/*
 * Checks three helpers for lists of MIME types and URIs: splitting a URI list into entries,
 * choosing a type by the order in which types are offered, and choosing one by the order in which
 * they are wanted. The last two differ in which list wins when several types match.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "terminal/objects/mime_lists.hpp"

namespace vt {
namespace {

using Entries = std::vector<std::string>;

TEST(MimeLists, UriListEntriesAsTheyStand) {
    const std::pair<std::string, Entries> cases[] = {
        {"", {}},
        {"file:///a\r\n", {"file:///a"}},
        {"# comment\n\nfile:///a b\nfile:///%41", {"file:///a b", "file:///%41"}},
        // One carriage return before a line feed goes; others stay, so do
        // blanks.
        {"a\r\r\n b \nc\r", {"a\r", " b ", "c\r"}},
        {"\r\n#x\r\n", {}},
    };
    for (const auto& [text, entries] : cases) EXPECT_EQ(parse_uri_list(text), entries) << text;
    EXPECT_EQ(parse_uri_list("a\nb\nc\n", 2), (Entries{"a", "b"}));
}

TEST(MimeLists, FirstSupportedFollowsTheOfferedOrder) {
    const std::array<std::string_view, 2> supported = {"image/png", "text/plain"};
    // Both offered types after text/html are supported; text/plain wins because it is offered
    // earlier, although supported names image/png first.
    EXPECT_EQ(first_supported_mime(Entries{"text/html", "text/plain", "image/png"}, supported), "text/plain");
    EXPECT_EQ(first_supported_mime(Entries{"TEXT/PLAIN", "image/png;x"}, supported), std::nullopt);
    EXPECT_EQ(first_supported_mime(Entries{}, supported), std::nullopt);
}

TEST(MimeLists, SupportedWordFollowsTheWantedOrder) {
    const std::string_view wanted = "image/png image/jpeg text/uri-list";
    const auto found = find_supported_mime_word(wanted, "text/uri-list\t image/jpeg\r\nimage/png\f");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->type, "image/png");
    // Positions count the offered words from 0, whatever blanks separate them: text/uri-list is 0,
    // image/jpeg 1 and image/png 2.
    EXPECT_EQ(found->position, 2u);
    const auto jpeg = find_supported_mime_word(wanted, " text/uri-list image/jpeg");
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->type, "image/jpeg");
    EXPECT_EQ(jpeg->position, 1u);
    EXPECT_EQ(find_supported_mime_word(wanted, "image/pngx text/plain"), std::nullopt);
    EXPECT_EQ(find_supported_mime_word(wanted, ""), std::nullopt);
}

}  // namespace
}  // namespace vt
