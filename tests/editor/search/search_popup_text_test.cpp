// The Search popup's title and text line.
#include "editor/search/search_popup_text.hpp"

#include <gtest/gtest.h>

#include "editor/harness/fixture_notation.hpp"

namespace vt {
namespace {

// The stage picks the title, and the direction shows in it at stage 0: the stage 2 row is a
// backward search and still reads "Replace with".
TEST(SearchPopupText, TitleByStage) {
    struct Case {
        std::uint8_t stage;
        bool backward;
        const char* title;
    };
    const Case cases[] = {
        {0, false, "Forward Search"},
        {0, true, "Backward Search"},
        {1, false, "Replace: confirm each replacement? Y/N"},
        {2, true, "Replace with"},
        {3, false, "Replace this occurrence? Y/N/A (all)"},
    };
    for (const Case& c : cases) {
        mode::Search search;
        search.stage = c.stage;
        search.backward = c.backward;
        // The stage is a std::uint8_t, which a stream would print as a character, hence the int.
        EXPECT_EQ(search_popup_title(search), c.title) << int(c.stage);
    }
}

// The cursor counts elements, not characters of the notation: [HRt] is one element, so 1 lies
// before it and 3 is the end of the pattern.
TEST(SearchPopupText, FieldWithTheEditMark) {
    mode::Search search;
    search.pattern = test::fixture_document("a[HRt]b");
    search.replacement = test::fixture_document("xy");
    search.cursor = 1;
    EXPECT_EQ(search_popup_text_line(search), "a\u258C[HRt]b");
    search.cursor = 3;
    EXPECT_EQ(search_popup_text_line(search), "a[HRt]b\u258C");
    // From here the line shows the replacement instead of the pattern, with the same cursor field
    // now placed in that text.
    search.stage = 2;
    search.cursor = 0;
    EXPECT_EQ(search_popup_text_line(search), "\u258Cxy");
}

}  // namespace
}  // namespace vt
